// J and Y of real order nu >= 0 and real x > 0 where the forms below are at
// least as accurate as the complex path (measured against Arb: the ascending
// and Temme's series below 2, Hankel's expansion from 25), for a run of
// orders nu .. nu + n - 1 whose highest order is at most general_top_order:
//   mu = nu - round(nu), |mu| <= 1/2, and J_mu, J_(mu+1), Y_mu, Y_(mu+1) from
//     x < 2:        Temme's series for Y (in long double) and the ascending
//                   series for J;
//     25 <= x <= 50: Hankel's expansion, its phase x - (mu/2 + 1/4) pi a
//                   double-double reduced modulo pi/2 in four parts;
//   then Y up the run by the forward recurrence Y_(v+1) = (2v/x) Y_v - Y_(v-1)
//   (stable upward), and J by the forward recurrence while the order is
//   below x, above by the first continued fraction at the top order and the
//   backward recurrence matched to the forward values.
// Elsewhere (2 <= x < 25, orders above 2, beyond 50) Steed's method and the
// recurrences over many orders lose digits the complex path keeps, and the
// routine returns false, writing nothing.
#pragma once

#include <span>

namespace cylfun::real_axis {

inline constexpr double general_order_x_limit = 50.0;
inline constexpr double hankel_expansion_x = 25.0;
inline constexpr double general_top_order = 120.0;

// j[k] = J_(nu+k)(x), y[k] = Y_(nu+k)(x), k = 0 .. n-1 (either span may be
// empty when that function is not wanted).
bool bessel_jy_general(double x, double nu, int n, std::span<double> j, std::span<double> y) noexcept;

}  // namespace cylfun::real_axis
