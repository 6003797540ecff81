// J and Y of large order near the turning point, for every member order v
// of the run nu .. nu + n - 1 with turning_order_lower <= v <=
// turning_order_upper and turning_ratio_lower <= x / v <=
// turning_ratio_upper, by Olver's uniform expansion in terms of Airy
// functions of real argument:
//   J_v(x) ~ P (Ai(v^(2/3) zeta) A + Ai'(v^(2/3) zeta) B),
//   Y_v(x) ~ -P (Bi(v^(2/3) zeta) A + Bi'(v^(2/3) zeta) B),
//   P = (4 zeta / (1 - (x/v)^2))^(1/4) v^(-1/3),
//   (2/3) zeta^(3/2) = ln((1 + w)/(x/v)) - w,  w^2 = 1 - (x/v)^2,
// A and B the sums over Olver's coefficients A_k(zeta), B_k(zeta) (the
// Taylor series about the turning point of uniform/airy_type_sums.hpp, real
// for real x there), Ai, Ai', Bi, Bi' from airy_real.hpp.  Each member is
// formed on its own.  The accuracy is that of the expansion's pieces in
// double: x/v rounded once shifts v^(2/3) zeta by about v^(2/3) ulps, an
// error within about an ulp of max(|f|, |x f'|) but up to some 10^3 eps of
// the value for v near 1000.  Returns false, writing nothing, outside that
// range.
#pragma once

#include <span>

namespace cylfun::real_axis {

inline constexpr double turning_order_lower = 100.0;
inline constexpr double turning_order_upper = 1e4;
inline constexpr double turning_ratio_lower = 0.9;
inline constexpr double turning_ratio_upper = 1.1;

// j[k] = J_(nu+k)(x), y[k] = Y_(nu+k)(x), k = 0 .. n-1 (either span may be
// empty when that function is not wanted).
bool bessel_jy_turning(double x, double nu, int n, std::span<double> j, std::span<double> y) noexcept;

}  // namespace cylfun::real_axis
