// The real-axis path of bessel_j, bessel_y and hankel_h: J, Y and the Hankel
// functions of real x, in real arithmetic.
//
// Each entry serves the orders and arguments its methods cover and returns
// false, writing nothing, for the others, which the public routine then
// hands to the complex path.  Served today, at |x| >= real_path_smallest:
// orders 0 and 1 by the dedicated kernels of bessel_jy01.hpp, runs of
// integer orders up to max_run_order by recurrences from them
// (bessel_jy_integer_runs.hpp), and every other order up to
// general_top_order on 0 < x <= 50, up to x/2 on 50 < x <= 1000, from 100
// to 10^4 below the turning point where Debye's expansion serves, and from
// 100 to 10^4 within 10% of x (bessel_jy_general.hpp), unless a member
// comes near the underflow or overflow limits.  The values are those of the
// complex path's contract at the same x: real J and Y with an imaginary
// part of exactly +0; no member of a served run overflows or underflows, so
// the count is 0.
#pragma once

#include <span>

#include "foundation/foundation.hpp"

namespace cylfun::real_axis {

// Below this |x| the complex path keeps the tiny-argument decisions (the
// underflow of J1 near x/2, the overflow of Y1 near -2/(pi x)).
inline constexpr double real_path_smallest = 0x1p-900;

// J_(nu+k)(x), k = 0 .. n-1, for x > 0, or x < 0 with an integer nu
// (J_m(-x) = (-1)^m J_m(x)).
bool bessel_j_real(double x, double nu, int n, std::span<complex> y) noexcept;

// Y_(nu+k)(x), x > 0.
bool bessel_y_real(double x, double nu, int n, std::span<complex> y) noexcept;

// H(kind)_(nu+k)(x) = J +- i Y, x > 0; scaling 2 times exp(-+i x).
bool hankel_h_real(double x, double nu, int scaling, int kind, int n, std::span<complex> y) noexcept;

}  // namespace cylfun::real_axis
