// J and Y of real order nu >= 0 and real x in (0, general_order_x_limit],
// for a run of orders nu .. nu + n - 1 whose highest order is at most
// general_top_order, and beyond, for x > 50 and orders up to x/2 (at most
// 1000 beyond x = 1000), by Hankel's expansion (bessel_jy_large_x.hpp), for
// orders 100 to 10^4 below the turning point by Debye's expansion where its
// terms fall fast enough (bessel_jy_debye.hpp, ahead of the next), and for
// the other orders 50 to 10^4 with 0.3 <= x/v <= 2 by Olver's Airy-type
// expansion (bessel_jy_turning.hpp);
// below x = 50 and by Hankel's expansion each value within about half an
// ulp (the sums and recurrences carried in long double, rounded once):
//   a single J with x^2 <= ascending_bound (nu + 1): the ascending series;
//   other J: Miller's backward recurrence, normalised by Neumann's sum below
//     x = 5 and by the Wronskian with Steed's second fraction above
//     (bessel_jy_miller.hpp);
//   Y, x < miller_x_lower = 4: mu = nu - round(nu), |mu| <= 1/2, Y_mu and
//     Y_(mu+1) by Temme's series, then up the run by the forward recurrence
//     Y_(v+1) = (2v/x) Y_v - Y_(v-1) (stable upward);
//   Y, x >= 4: Steed's method (bessel_jy_miller.hpp).
// Returns false, writing nothing, beyond those ranges and where the top
// member nears the underflow (J) or overflow (Y) limits (ln |J_top| <= -600
// or ln |Y_top| >= 600 by the leading terms of the small-argument forms), so
// that the complex path keeps the decisions there.
#pragma once

#include <span>

namespace cylfun::real_axis {

inline constexpr double general_order_x_limit = 50.0;
inline constexpr double general_top_order = 120.0;

// j[k] = J_(nu+k)(x), y[k] = Y_(nu+k)(x), k = 0 .. n-1 (either span may be
// empty when that function is not wanted).
bool bessel_jy_general(double x, double nu, int n, std::span<double> j, std::span<double> y) noexcept;

}  // namespace cylfun::real_axis
