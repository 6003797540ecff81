// J (0 < x <= general_order_x_limit) and Y (miller_x_lower <= x <=
// general_order_x_limit) of real order nu >= 0, a run of the orders
// nu .. nu + n - 1 (highest order at most general_top_order), in extended
// precision (long double), rounded once at the end:
//   mu = nu - round(nu), |mu| <= 1/2, orders mu + l, l = 0 .. L (L the top);
//   J by Miller's backward recurrence
//     q_(l-1) = (2 (mu + l) / x) q_l - q_(l+1),  q_(N+1) = 0, q_N = 1,
//   (two steps at a time), from a start N found by running the same
//   recurrence forward from M = max(L, x - mu) (M = x - mu for Y alone;
//   p_M = 1, p_(M-1) = 0) until |p_N| >= 2^66 (the truncated tail of the sum
//   below is about 1/p_N of the values) or 2^36 (the ratios are off by
//   about 1/p_N^2).  J alone below x = 5 is normalised by Neumann's sum
//     (x/2)^mu / Gamma(1 + mu) = J_mu + sum_(k>=1) (mu + 2k) h_k J_(mu+2k),
//     h_1 = 1,  h_(k+1) = h_k (mu + k) / (k + 1),
//   summed from the top in Horner form T_k = (mu + 2k) q_2k + ((mu + k) /
//   (k + 1)) T_(k+1); 1/Gamma(1 + mu) from its Maclaurin series in two parts
//   (k_temme_coefficients.hpp).
//   Otherwise (Y, or x >= 5) Steed's method: the second continued fraction
//   at mu (in double: its rounding enters J and Y as a relative error),
//     p + i q = (J'_mu + i Y'_mu) / (J_mu + i Y_mu)
//             = -1/(2x) + i + (i/x) a_1 / (b_1 + a_2 / (b_2 + ...)),
//     a_k = (k - 1/2)^2 - mu^2,  b_k = 2 (x + i k),
//   (modified Lentz; for x >= 4 it settles within a few dozen terms), and
//   with f = J'_mu / J_mu = mu/x - q_1/q_0, gamma = (p - f) / q, the
//   Wronskian J Y' - J' Y = 2/(pi x) gives
//     J_mu^2 = (2/(pi x)) / (q + (p - f) gamma)  (the sign of q_0),
//     Y_mu = gamma J_mu,  Y'_mu = (q + p gamma) J_mu,
//     Y_(mu+1) = (mu/x) Y_mu - Y'_mu,
//   and Y up the run by the forward recurrence (two steps at a time)
//     Y_(v+1) = (2v/x) Y_v - Y_(v-1)  (stable upward).
// Returns false, writing nothing, outside that range or if a recurrence or
// the fraction does not settle.
#pragma once

#include <span>

#include "real_axis/temme_gamma.hpp"

namespace cylfun::real_axis {

inline constexpr double miller_x_lower = 4.0;

// Temme's Gamma1 and Gamma2 of |mu| <= 1/2 with every step of Horner's rule
// in long double (temme_gamma_extended runs its high-order part in double),
// from the coefficients in two parts:
//   Gamma1 = (1/Gamma(1 - mu) - 1/Gamma(1 + mu)) / (2 mu),
//   Gamma2 = (1/Gamma(1 - mu) + 1/Gamma(1 + mu)) / 2.
TemmeGammaExtended temme_gamma_long(double mu) noexcept;

// J_nu(x) by the ascending series
//   J_nu(x) = (x/2)^nu / Gamma(nu + 1) sum_k (-x^2/4)^k / (k! (nu + 1)_k)
// in long double, for x^2 <= ascending_bound (nu + 1) (the terms fall from
// the first on, or after a few; the sum loses at most e^3 to cancellation),
// where the caller has seen that the value is within the double range;
// (x/2)^nu as exp(nu ln(x/2)) and Gamma(nu + 1) as Gamma(1 + mu) (mu + 1)
// ... (mu + m), nu = m + mu.
inline constexpr double ascending_bound = 6.0;
double bessel_j_ascending(double nu, double x) noexcept;

// j[k] = J_(nu+k)(x), y[k] = Y_(nu+k)(x), k = 0 .. n-1 (either span may be
// empty when that function is not wanted).
bool bessel_jy_miller(double x, double nu, int n, std::span<double> j, std::span<double> y) noexcept;

}  // namespace cylfun::real_axis
