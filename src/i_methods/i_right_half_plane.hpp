// I_nu(z), ..., I_(nu+n-1)(z) (times exp(-Re z) for scaling 2) for
// Re z >= 0, nu >= 0: chooses among the power series, the large-argument
// expansion, Miller's algorithm, the uniform expansions (with an order
// shift) and the ratios normalised by the Wronskian with K.
//
// underflow_count: k >= 0 highest members set to zero by underflow; -1
// overflow (or a method failure other than non-convergence); -2 no
// convergence.  y is not usable for a negative count.
#pragma once

#include "foundation/foundation.hpp"

#include <span>

namespace cylfun {

void i_right_half_plane(complex z, double nu, int scaling, int n, std::span<complex> y, int& underflow_count,
                        double asym_radius, double uniform_order, double tolerance, double exp_limit,
                        double exp_scale_limit) noexcept;

// The selector's regions, by r = |z| and the top order d still to be
// computed.  Callers that choose a method for I themselves decide with these
// so that they take the method the selector would.
//
// The ascending power series: r <= 2 or r^2/4 <= d + 1.
constexpr bool i_series_region(double r, double d) noexcept { return r <= 2.0 || r * r / 4.0 <= d + 1.0; }

// Outside the series region, Hankel's large-argument expansion: r at least
// asym_radius, and d <= 1 or d^2 <= 2r (a NaN r lands here too).  Below
// asym_radius with d <= 1 Miller's algorithm; everywhere else the overflow
// and underflow pre-test and then the uniform expansions, Miller's algorithm
// or the ratios normalised by the Wronskian.
constexpr bool i_large_argument_region(double r, double d, double asym_radius) noexcept {
  return !(r < asym_radius) && !(d > 1.0 && 2.0 * r < d * d);
}

}  // namespace cylfun
