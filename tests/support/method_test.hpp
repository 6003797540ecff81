// What the tests of the methods and routines share beside the tally: the
// working limits every method is called with, pi, NaN and infinity, the
// poison value a method must overwrite, and the Arb measures they check with.
#pragma once

#include "accuracy_tally.hpp"
#include "arb_reference.hpp"
#include "foundation/foundation.hpp"

#include <complex>
#include <limits>

namespace cylfun::testing {

inline constexpr WorkLimits lim = work_limits();
inline constexpr double pi = 3.141592653589793;
inline const std::complex<double> poison(-7.0, -7.0);
inline constexpr double nan = std::numeric_limits<double>::quiet_NaN();
inline constexpr double inf = std::numeric_limits<double>::infinity();

}  // namespace cylfun::testing

namespace cylfun {

using testing::inf;
using testing::lim;
using testing::nan;
using testing::pi;
using testing::poison;
using testing::ref_bessel_i;
using testing::ulp_error;

}  // namespace cylfun
