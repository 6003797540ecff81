// J and Y of large order on the monotone side of the turning point,
// 0 < x < v, by Debye's expansion in real arithmetic: with x = v sech(alpha),
// w = sqrt(v^2 - x^2) = v tanh(alpha),
//   eta = v (alpha - tanh(alpha)) = v ln((v + w)/x) - w,
//   J_v(x) ~  exp(-eta) / sqrt(2 pi w)   sum_k        u_k(coth alpha) / v^k,
//   Y_v(x) ~ -exp(eta) sqrt(2 / (pi w))  sum_k (-1)^k u_k(coth alpha) / v^k,
// coth(alpha) = v/w, so that u_k(v/w)/v^k = w^(-k) Q_k(v^2/w^2) with Q_k the
// polynomials of debye_real.hpp.  The terms fall roughly as (v^2/w^3)^k;
// 8 to 15 of them are summed, by v^2/w^3, and the expansion serves a
// member when v^2/w^3 is below a bound that falls slowly with v
// (debye_quotient_bound), where the terms after k = 14 are below 5e-18 of
// the sum: x up to 0.55 v at v = 120, 0.87 v at
// v = 1000, 0.97 v at v = 10^4.  eta and the factors are carried in long
// double, the sum in double, and each member rounded once.
// Every member v = nu .. nu + n - 1 must lie in debye_order_lower <= v <=
// debye_order_upper with v^2/w^3 within the bound, and the top member must
// keep eta <= debye_exponent_limit (|J| above about e^-696, 10^-302, |Y|
// below e^690, 10^300), so that no member nears the underflow or overflow
// limits and the complex path keeps the decisions there.  Returns false, writing
// nothing, otherwise.
#pragma once

#include <span>

namespace cylfun::real_axis {

inline constexpr double debye_order_lower = 100.0;
inline constexpr double debye_order_upper = 1e4;
inline constexpr double debye_exponent_limit = 690.0;

// j[k] = J_(nu+k)(x), y[k] = Y_(nu+k)(x), k = 0 .. n-1 (either span may be
// empty when that function is not wanted).
bool bessel_jy_debye(double x, double nu, int n, std::span<double> j,
                     std::span<double> y) noexcept;

} // namespace cylfun::real_axis
