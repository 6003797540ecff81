// K_nu(z), ..., K_(nu+n-1)(z) (times exp(z) for scaling 2) for Re z < 0, by
// analytic continuation from w = -z in the right half plane:
//
//   K_v(w e^(i pi m)) = e^(-i pi m v) K_v(w) - i pi m I_v(w),   m = rotation = +-1,
//
// so z = w e^(i pi m).  The I values come from i_right_half_plane, the first
// two K values of w from k_right_half_plane and the others from the forward
// recurrence K_(v+1)(w) = K_(v-1)(w) + (2v/w) K_v(w) through the scale sets.
// For scaled values the K term carries exp(-2w), formed without overflow and
// dropped when negligible, as select_scaled_pair does.
//
// underflow_count: k >= 0 members whose two terms were both zeroed (scaled
// values only); -1 overflow; -2 no convergence.
#pragma once

#include "foundation/foundation.hpp"

#include <span>

namespace cylfun {

void k_continuation(complex z, double nu, int scaling, int rotation, int n, std::span<complex> y,
                    int& underflow_count, double asym_radius, double uniform_order, double tolerance,
                    double exp_limit, double exp_scale_limit) noexcept;

}  // namespace cylfun
