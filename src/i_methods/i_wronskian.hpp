// I_nu(z), ..., I_(nu+n-1)(z) for Re z >= 0 from the ratios of consecutive
// members and the Wronskian
//     I_nu(z) K_(nu+1)(z) + I_(nu+1)(z) K_nu(z) = 1/z,
// that is I_nu = 1 / (z (r_1 K_nu + K_(nu+1))) with r_1 = I_(nu+1)/I_nu, and
// I_(nu+j) = r_j I_(nu+j-1).  K_nu, K_(nu+1) come from k_right_half_plane,
// the ratios from i_ratios.  Used in the middle range, |z| beyond
// asym_radius with an order too large for the large-argument expansion.
//
// scaling 1: I itself; 2: I exp(-Re z) (the K pair then carries exp(z) and
// the phase exp(i Im z) completes the factor).
// underflow_count: 0 normal; -1 the K pair had trouble (a member underflowed,
// so I would overflow); -2 no convergence (of the K start-index test or of
// the ratio test pass); on -1 and -2 y holds no result.
// k_pair (size >= 2) is the caller's work space and receives K_nu, K_(nu+1)
// (times exp(z) when scaling = 2).  y.size() >= n >= 1; y[j-1] receives order
// nu + j - 1.  The ratios are formed in y itself; nothing is allocated.
#pragma once

#include "foundation/foundation.hpp"

#include <span>

namespace cylfun {

void i_wronskian(complex z, double nu, int scaling, int n, std::span<complex> y, int& underflow_count,
                 std::span<complex> k_pair, double tolerance, double exp_limit, double exp_scale_limit) noexcept;

}  // namespace cylfun
