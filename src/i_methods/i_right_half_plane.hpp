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

}  // namespace cylfun
