// K_nu(z), ..., K_(nu+n-1)(z) (times exp(z) for scaling 2) for Re z < 0, by
// analytic continuation from w = -z:
//
//   K_v(z) = exp(-i m pi v) K_v(w) - i m pi I_v(w),   m = rotation = +-1.
//
// underflow_count: k >= 0 members zeroed by select_scaled_pair (scaled
// values only); -1 overflow; -2 no convergence.
#pragma once

#include <cylfun/foundation.hpp>

#include <span>

namespace cylfun {

void k_continuation(complex z, double nu, int scaling, int rotation, int n, std::span<complex> y,
                    int& underflow_count, double asym_radius, double uniform_order, double tolerance,
                    double exp_limit, double exp_scale_limit) noexcept;

}  // namespace cylfun
