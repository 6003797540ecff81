// cylfun: Bessel-type functions of complex argument.  Umbrella header of the
// public C++ API: the value functions (values.hpp) and the routines for
// runs of orders with their statuses (bessel.hpp, airy.hpp).
#pragma once

#include <cylfun/airy.hpp>
#include <cylfun/bessel.hpp>
#include <cylfun/values.hpp>
