// Screens a run of I (ik_kind 1) or K (ik_kind 2) values of orders
// nu, ..., nu + n - 1 for overflow and underflow from the leading terms of
// the uniform expansions, before the run is computed.
//
// zero_count: -1 overflow (y untouched); n every member underflows (all set
// to zero); 0 <= k < n (I only) the k highest members underflow and are set
// to zero, the others are left for the caller.
//
// Re z < 0 is tested at zp = -z.  The overflow decision is made on the value
// asked for (for scaled K that is K(z) exp(z), whose leading term is
// K(zp) exp(-zp)); a scaled K underflow is judged at K(zp) exp(zp).  A NaN
// argument or order gives 0 (nothing zeroed; the caller's method sees the
// NaN).  Members are written only within y.
#pragma once

#include "foundation/foundation.hpp"

#include <span>

namespace cylfun {

namespace detail {

// True when bounds on the real part of the leading exponent (from |z|,
// |Re z| and the orders alone, or from the real part in closed form) prove
// that the screen's answer is 0 with nothing written: every exponent it
// would test lies strictly inside (-exp_scale_limit, exp_scale_limit) by a
// margin that covers rounding.  False says nothing (the exponents must be
// formed).
bool pretest_exponents_inside(complex z, double nu, int scaling, int ik_kind, int n,
                              double exp_scale_limit) noexcept;

// A box of runs that the bounds of pretest_exponents_inside put inside the range,
// decided on the inputs alone (no call, no logarithm): orders nu >= 0 up to
// nu + n - 1 <= 86 (above the order of the uniform expansions, so every
// single order that reaches the screen), n <= 86, and 1/8 <= |z| <= 256 in
// any direction, I or K, either scaling.  The screen's exponents at an
// order v lie in [lo - Re zp, hi + Re zp] with Re zp <= m = |z| and
//   -lo = v ln 2 + m/2 + v max(0, ln(v/m)),  hi = sqrt(v^2 + m^2) + v max(0, ln(m/v)),
// so it acts on none of them when -lo + m and hi stay below
// exp_scale_limit - 1 (about 663.9) for the largest order tested, v <= 86.
// -lo + m is nondecreasing in v and convex in m, so its largest value on the
// box is at v = 86 and an end of the m range: 621.7 at m = 1/8, 443.7 at
// m = 256; hi is at most v + m + m/e <= 436.2.  m is taken through its
// square, whose bounds 0.0157 and 65000 keep clear of 1/64 and 65536 by far
// more than its rounding.  False says nothing.
inline bool pretest_box_inside(complex z, double nu, int n) noexcept {
  const double m2 = z.real() * z.real() + z.imag() * z.imag();
  return n >= 1 && n <= 86 && nu >= 0.0 && nu + static_cast<double>(n - 1) <= 86.0 && m2 >= 0.0157 &&
         m2 <= 65000.0;
}

// The screen with every exponent formed (no bound-based shortcut); the
// same results as overflow_pretest.
void overflow_pretest_full(complex z, double nu, int scaling, int ik_kind, int n, std::span<complex> y,
                           int& zero_count, double tolerance, double exp_limit, double exp_scale_limit) noexcept;

// The screen after the box: the bound-based shortcut, then the full screen.
void overflow_pretest_outside_box(complex z, double nu, int scaling, int ik_kind, int n, std::span<complex> y,
                                  int& zero_count, double tolerance, double exp_limit,
                                  double exp_scale_limit) noexcept;

}  // namespace detail

// The screen described at the top.  The box is decided inline, without a
// call, for the many runs it covers (every single order of moderate size).
inline void overflow_pretest(complex z, double nu, int scaling, int ik_kind, int n, std::span<complex> y,
                             int& zero_count, double tolerance, double exp_limit, double exp_scale_limit) noexcept {
  if (detail::pretest_box_inside(z, nu, n)) {
    zero_count = 0;
    return;
  }
  detail::overflow_pretest_outside_box(z, nu, scaling, ik_kind, n, y, zero_count, tolerance, exp_limit,
                                       exp_scale_limit);
}

}  // namespace cylfun
