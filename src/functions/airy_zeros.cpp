// Zeros of Ai, Ai', Bi and Bi' on the negative real axis (more_functions.hpp)
// with the other function at each zero.
//
// The first 128 zeros and the values there come from a table (mpmath, to the
// nearest double: tools/gen_airy_zero_table.py).  Beyond, the asymptotic
// forms with t = 3 pi (4k - 1) / 8 (or (4k - 3)) of 600 and more, where the
// terms kept (to t^-8) leave less than 1e-22, give the zeros to rounding:
// the leading term in double-double arithmetic, rounded once.
#include <cmath>

#include <cylfun/more_functions.hpp>

#include "functions/airy_zeros.hpp"
#include "functions/bessel_derivatives.hpp"
#include "functions/bessel_zeros.hpp"
#include "functions/airy_zeros_table.hpp"
#include "functions/bessel_zeros_constants.hpp"

namespace cylfun {

namespace {

using derived::AiryZeroKind;

const double* table_zeros(AiryZeroKind kind) noexcept {
  switch (kind) {
    case AiryZeroKind::ai: return derived::airy_ai_zeros;
    case AiryZeroKind::ai_prime: return derived::airy_ai_prime_zeros;
    case AiryZeroKind::bi: return derived::airy_bi_zeros;
    case AiryZeroKind::bi_prime: break;
  }
  return derived::airy_bi_prime_zeros;
}

const double* table_values(AiryZeroKind kind) noexcept {
  switch (kind) {
    case AiryZeroKind::ai: return derived::airy_ai_values;
    case AiryZeroKind::ai_prime: return derived::airy_ai_prime_values;
    case AiryZeroKind::bi: return derived::airy_bi_values;
    case AiryZeroKind::bi_prime: break;
  }
  return derived::airy_bi_prime_values;
}

// The parameter t of the asymptotic forms: 3 pi (4k - 1) / 8 for a_k and
// b'_k, 3 pi (4k - 3) / 8 for a'_k and b_k, in double-double arithmetic.
derived::DoubleDouble asymptotic_t(AiryZeroKind kind, double k) noexcept {
  const bool minus_one = kind == AiryZeroKind::ai || kind == AiryZeroKind::bi_prime;
  return derived::dd_mul(derived::DoubleDouble{derived::three_pi_over_8_hi, derived::three_pi_over_8_lo},
                         4.0 * k - (minus_one ? 1.0 : 3.0));
}

// -T(t) or -U(t) for t >= 300, where the terms kept leave less than 1e-22:
// t^(2/3) = cbrt(t^2) in double-double by one step of Newton's method on
// y^3 = t^2, times 1 + d with d, below 1e-5, in double.
double asymptotic_zero(AiryZeroKind kind, derived::DoubleDouble t) noexcept {
  const derived::DoubleDouble t2 = derived::dd_mul(t, t);
  const double y0 = std::cbrt(t2.hi);
  const derived::DoubleDouble y3 = derived::dd_mul(derived::two_prod(y0, y0), y0);
  const derived::DoubleDouble r = derived::dd_add(y3, derived::DoubleDouble{-t2.hi, -t2.lo});
  const derived::DoubleDouble y = derived::two_sum(y0, -(r.hi + r.lo) / (3.0 * y0 * y0));
  const double s = 1.0 / (t.hi * t.hi);
  const bool t_form = kind == AiryZeroKind::ai || kind == AiryZeroKind::bi;
  const double d = t_form ? s * (5.0 / 48.0 + s * (-5.0 / 36.0 + s * (77125.0 / 82944.0 - s * (108056875.0 / 6967296.0))))
                          : s * (-7.0 / 48.0 + s * (35.0 / 288.0 + s * (-181223.0 / 207360.0 + s * (18683371.0 / 1244160.0))));
  return -derived::dd_round_times_one_plus(y, d);
}

// The other function at the zero from the Wronskian Ai Bi' - Ai' Bi = 1/pi:
//   Ai'(a_k) = -1/(pi Bi(a_k)),  Ai(a'_k) = 1/(pi Bi'(a'_k)),
//   Bi'(b_k) = 1/(pi Ai(b_k)),   Bi(b'_k) = -1/(pi Ai'(b'_k)),
// the partner there being near its extreme, where it is computed to its
// full relative accuracy (the other function itself is at its steepest).
// For t >= 1e4 the asymptotic forms
//   Ai'(a_k) = (-1)^(k-1) V(t),  Bi'(b_k) = (-1)^(k-1) V(t),
//   Ai(a'_k) = (-1)^(k-1) W(t),  Bi(b'_k) = (-1)^k W(t),
//   V(t) = pi^(-1/2) t^(1/6) (1 + 5/48 t^-2 - 1525/4608 t^-4),
//   W(t) = pi^(-1/2) t^(-1/6) (1 - 7/96 t^-2 + 1673/6144 t^-4),
// serve instead (the partner's argument then lies beyond the range of full
// accuracy of the value functions).
double value_at_zero(AiryZeroKind kind, unsigned k, double x, double t, Flag& flag) noexcept {
  constexpr double inv_pi = 0.31830988618379067154;
  constexpr double inv_sqrt_pi = 0.56418958354775628695;
  if (t >= 1e4) {
    const double s = 1.0 / (t * t);
    const bool v_form = kind == AiryZeroKind::ai || kind == AiryZeroKind::bi;
    const double sixth = std::pow(t, v_form ? 1.0 / 6.0 : -1.0 / 6.0);
    const double sum = v_form ? 1.0 + s * (5.0 / 48.0 - s * (1525.0 / 4608.0)) : 1.0 + s * (-7.0 / 96.0 + s * (1673.0 / 6144.0));
    const bool odd = k % 2 == 1;
    const bool negative = kind == AiryZeroKind::bi_prime ? odd : !odd;
    flag = Flag::ok;
    const double v = inv_sqrt_pi * sixth * sum;
    return negative ? -v : v;
  }
  Flag f{};
  switch (kind) {
    case AiryZeroKind::ai: {
      const double v = -inv_pi / airy_bi(x, f);
      flag = f;
      return v;
    }
    case AiryZeroKind::ai_prime: {
      const double v = inv_pi / airy_bi_prime(x, f);
      flag = f;
      return v;
    }
    case AiryZeroKind::bi: {
      const double v = inv_pi / airy_ai(x, f);
      flag = f;
      return v;
    }
    case AiryZeroKind::bi_prime: break;
  }
  const double v = -inv_pi / airy_ai_prime(x, f);
  flag = f;
  return v;
}

double airy_zero(AiryZeroKind kind, unsigned k, double* value, Flag& flag) noexcept {
  if (value != nullptr) *value = derived::nan_value();
  if (k == 0) {
    flag = Flag::input_error;
    return derived::nan_value();
  }
  if (k <= static_cast<unsigned>(derived::airy_zero_table_size)) {
    const int i = static_cast<int>(k) - 1;
    flag = Flag::ok;
    if (value != nullptr) *value = table_values(kind)[i];
    return table_zeros(kind)[i];
  }
  const derived::DoubleDouble t = asymptotic_t(kind, static_cast<double>(k));
  // Every k beyond the table has t >= 600.
  const double x = asymptotic_zero(kind, t);
  flag = Flag::ok;
  if (value != nullptr) *value = value_at_zero(kind, k, x, t.hi, flag);
  return x;
}

}  // namespace

#define CYLFUN_AIRY_ZERO(NAME, KIND)                                                             \
  double NAME(unsigned k, double& value, Flag& flag) noexcept { return airy_zero(KIND, k, &value, flag); } \
  double NAME(unsigned k, Flag& flag) noexcept { return airy_zero(KIND, k, nullptr, flag); }     \
  double NAME(unsigned k) noexcept {                                                             \
    /* The table at once (k = 0 wraps past its end). */                                         \
    if (k - 1u < static_cast<unsigned>(derived::airy_zero_table_size)) return table_zeros(KIND)[k - 1u]; \
    Flag flag{};                                                                                 \
    return NAME(k, flag);                                                                        \
  }

CYLFUN_AIRY_ZERO(airy_ai_zero, AiryZeroKind::ai)
CYLFUN_AIRY_ZERO(airy_ai_prime_zero, AiryZeroKind::ai_prime)
CYLFUN_AIRY_ZERO(airy_bi_zero, AiryZeroKind::bi)
CYLFUN_AIRY_ZERO(airy_bi_prime_zero, AiryZeroKind::bi_prime)
#undef CYLFUN_AIRY_ZERO

}  // namespace cylfun
