// J and Y of large order near and on both sides of the turning point, for
// every member order v of the run nu .. nu + n - 1 with turning_order_lower
// <= v <= turning_order_upper and airy_form_ratio_lower <= x / v <=
// airy_form_ratio_upper (the top member's exponent within
// airy_form_exponent_limit), by Olver's uniform expansion in terms of Airy
// functions of real argument:
//   J_v(x) ~ P (Ai(v^(2/3) zeta) A + Ai'(v^(2/3) zeta) B),
//   Y_v(x) ~ -P (Bi(v^(2/3) zeta) A + Bi'(v^(2/3) zeta) B),
//   P = (4 zeta / (1 - (x/v)^2))^(1/4) v^(-1/3),
//   (2/3) zeta^(3/2) = ln((1 + w)/(x/v)) - w,  w^2 = 1 - (x/v)^2,
// A and B the sums over Olver's coefficients A_k(zeta), B_k(zeta) (their
// Taylor series about the turning point for |1 - (x/v)^2| <= 1/4, Debye's
// polynomials beyond; real for real x), Ai,
// Ai', Bi, Bi' from airy_real.hpp.  Each member is formed on its own, its
// order exact in long double.  The argument v^(2/3) zeta is formed in long
// double from the exact x and v and enters the Airy functions as two
// doubles (see bessel_jy_turning.cpp), so the value keeps the Airy
// functions' accuracy at an exact argument: a few eps of the value, and
// near a zero about |H1| / |f| times the long double rounding of the
// argument.  Returns false, writing nothing, outside that range.
#pragma once

#include <span>

namespace cylfun::real_axis {

inline constexpr double turning_order_lower = 50.0;
inline constexpr double turning_order_upper = 1e4;
// The whole range of the form: x/v from airy_form_ratio_lower (below it
// Debye's expansion serves every order from 100) to airy_form_ratio_upper
// (beyond x = 2v Hankel's expansion takes the orders up to 1000), the
// exponent v (atanh(w) - w) of the top member at most
// airy_form_exponent_limit.
inline constexpr double airy_form_ratio_lower = 0.3;
inline constexpr double airy_form_ratio_upper = 2.0;
inline constexpr double airy_form_exponent_limit = 690.0;

// j[k] = J_(nu+k)(x), y[k] = Y_(nu+k)(x), k = 0 .. n-1 (either span may be
// empty when that function is not wanted).
bool bessel_jy_turning(double x, double nu, int n, std::span<double> j, std::span<double> y) noexcept;

}  // namespace cylfun::real_axis
