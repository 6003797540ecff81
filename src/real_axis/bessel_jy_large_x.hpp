// J and Y of real order nu >= 0 for large_x_lower < x <= large_x_limit, a
// run of the orders nu .. nu + n - 1 whose highest order is at most x / 2,
// in long double, rounded once at the end:
//   mu = nu - round(nu), |mu| <= 1/2; at v = mu and v = mu + 1 Hankel's
//   expansion
//     J_v = sqrt(2/(pi x)) (P cos chi - Q sin chi),
//     Y_v = sqrt(2/(pi x)) (P sin chi + Q cos chi),  chi = x - (v/2 + 1/4) pi,
//     P = sum_k (-1)^k a_2k / x^2k,  Q = sum_k (-1)^k a_(2k+1) / x^(2k+1),
//     a_k = (4v^2 - 1)(4v^2 - 9) ... (4v^2 - (2k-1)^2) / (k! 8^k),
//   summed until the terms fall below 2^-66 (for x > 50 within about 20
//   terms, long before they grow again near k = 2x); chi_mu from the rest
//   of x modulo pi/2 (Cody and Waite's reduction with pi/2 in four parts, a
//   double-double rest) and the quadrant k, chi_(mu+1) = chi_mu - pi/2;
//   then J and Y up the run by the forward recurrence
//     V_(v+1) = (2v/x) V_v - V_(v-1)
//   (two steps at a time), which for orders below x / 2 neither grows nor
//   decays.
// Beyond x = large_x_near_limit the run's top order is held to
// large_x_far_top as well (the recurrence takes one step per order).
// Returns false, writing nothing, outside those ranges.
#pragma once

#include <span>

namespace cylfun::real_axis {

inline constexpr double large_x_lower = 50.0;
inline constexpr double large_x_limit = 6.5e9;
inline constexpr double large_x_near_limit = 1000.0;
inline constexpr double large_x_far_top = 1000.0;

// j[k] = J_(nu+k)(x), y[k] = Y_(nu+k)(x), k = 0 .. n-1 (either span may be
// empty when that function is not wanted).
bool bessel_jy_large_x(double x, double nu, int n, std::span<double> j,
                       std::span<double> y) noexcept;

} // namespace cylfun::real_axis
