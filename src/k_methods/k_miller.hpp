// Miller's backward recurrence for K_d and K_(d+1), |z| > 2 or d = +-1/2,
// and the forward recurrence from them; see k_miller.cpp and
// k_right_half_plane.hpp.
#pragma once

#include "foundation/foundation.hpp"

#include "k_methods/k_right_half_plane_run.hpp"

namespace cylfun::k_right_half_plane_detail {

// a = |z|, d2 = d^2 (0 when |d| is below the tolerance), m the forward steps.
// Returns 0, -1 when a member overflows, -2 when the start-index test does
// not stop within its cap.
int large_argument(Run& run, complex z, double a, double d2, int m, int scaling, double exp_scale_limit) noexcept;

}  // namespace cylfun::k_right_half_plane_detail
