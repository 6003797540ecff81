// K_nu(z), K_(nu+1)(z), ..., K_(nu+n-1)(z) for Re z >= 0, z != 0, nu >= 0,
// optionally times exp(z).  Miller's recurrence holds a little beyond:
// for |z| >= 12 within 0.15 radians left of the imaginary axis (where the
// Airy functions ask for K of order 1/3 and 2/3) it keeps its accuracy.
//
// The order is reduced to d = nu - m, m = trunc(nu + 1/2), |d| <= 1/2.  K_d
// and K_(d+1) come from
//   - Temme's series when |z| <= 2 (and d is not +-1/2): with
//     f_0 = (cosh(d L) Gamma1(d) + sinh(d L)/d Gamma2(d)) pi d / sin(pi d),
//     L = ln(2/z), p_0 = (z/2)^-d Gamma(1 + d) / 2, q_0 = (z/2)^d Gamma(1 - d) / 2,
//       f_j = (j f_(j-1) + p_(j-1) + q_(j-1)) / (j^2 - d^2),
//       p_j = p_(j-1) / (j - d),  q_j = q_(j-1) / (j + d),  c_j = (z^2/4)^j / j!,
//       K_d = sum c_j f_j,  K_(d+1) = (2/z) sum c_j (p_j - j f_j);
//   - otherwise Miller's backward recurrence for the confluent
//     hypergeometric function U(d + 1/2, 2d + 1, 2z), normalised by its own
//     sum, times sqrt(pi/(2z)) exp(-z); K_(+-1/2)(z) = sqrt(pi/(2z)) exp(-z).
// The wanted orders follow from the forward recurrence
//     K_(v+1)(z) = K_(v-1)(z) + (2v/z) K_v(z),
// stable in that direction, carried through three scale sets as the values
// grow.  For unscaled values with Re z > exp_scale_limit the recurrence runs
// on K exp(w) and the leading members that underflow become counted zeros.
//
// underflow_count: 0 all computed; k >= 1 the first k members are zero because
// they underflow (near-underflow mode only); -1 a member overflows (y is then
// not usable); -2 no convergence (the start index test of the backward
// recurrence failed, or the argument or order is not a finite number the
// method can use: z not finite, nu outside [0, 2^17)); y is then not written.
// Every loop is bounded: the forward recurrence runs at most nu + n steps
// and stops at the first member that overflows.
// scaling: 1 K itself, 2 K exp(z).  y.size() >= n >= 1 is the caller's
// contract; y[j-1] receives order nu + j - 1.  No allocation, no exceptions.
#pragma once

#include "foundation/foundation.hpp"

#include <span>

namespace cylfun {

void k_right_half_plane(complex z, double nu, int scaling, int n, std::span<complex> y, int& underflow_count,
                        double tolerance, double exp_limit, double exp_scale_limit) noexcept;

}  // namespace cylfun
