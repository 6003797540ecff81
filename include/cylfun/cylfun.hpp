// cylfun: Bessel-type functions of complex argument.  Umbrella header of the
// public C++ API.
#pragma once

#include <cylfun/airy.hpp>
#include <cylfun/bessel.hpp>
#include <cylfun/foundation.hpp>
