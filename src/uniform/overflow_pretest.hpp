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

#include <cylfun/foundation.hpp>

#include <span>

namespace cylfun {

void overflow_pretest(complex z, double nu, int scaling, int ik_kind, int n, std::span<complex> y, int& zero_count,
                      double tolerance, double exp_limit, double exp_scale_limit) noexcept;

namespace detail {

// True when bounds on the real part of the leading exponent (from |z|,
// |Re z| and the orders alone, or from the real part in closed form) prove
// that the screen's answer is 0 with nothing written: every exponent it
// would test lies strictly inside (-exp_scale_limit, exp_scale_limit) by a
// margin that covers rounding.  False says nothing (the exponents must be
// formed).
bool pretest_exponents_inside(complex z, double nu, int scaling, int ik_kind, int n,
                              double exp_scale_limit) noexcept;

// The screen with every exponent formed (no bound-based shortcut); the
// same results as overflow_pretest.
void overflow_pretest_full(complex z, double nu, int scaling, int ik_kind, int n, std::span<complex> y,
                           int& zero_count, double tolerance, double exp_limit, double exp_scale_limit) noexcept;

}  // namespace detail

}  // namespace cylfun
