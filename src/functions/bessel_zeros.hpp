// Double-double arithmetic for the leading terms of the asymptotic forms of
// the zeros (bessel_zeros.cpp, airy_zeros.cpp): a value as the unevaluated
// sum hi + lo of two doubles, |lo| <= ulp(hi) / 2, from the error-free
// transformations of Knuth (two_sum) and of the fused multiply-add
// (two_prod).
#pragma once

#include <cmath>

namespace cylfun::derived {

struct DoubleDouble {
  double hi, lo;
};

inline DoubleDouble two_sum(double a, double b) noexcept {
  const double s = a + b;
  const double bb = s - a;
  return {s, (a - (s - bb)) + (b - bb)};
}

inline DoubleDouble two_prod(double a, double b) noexcept {
  const double p = a * b;
  return {p, std::fma(a, b, -p)};
}

inline DoubleDouble dd_add(DoubleDouble a, DoubleDouble b) noexcept {
  const DoubleDouble s = two_sum(a.hi, b.hi);
  return two_sum(s.hi, s.lo + a.lo + b.lo);
}

inline DoubleDouble dd_mul(DoubleDouble a, DoubleDouble b) noexcept {
  const DoubleDouble p = two_prod(a.hi, b.hi);
  return two_sum(p.hi, p.lo + (a.hi * b.lo + a.lo * b.hi));
}

inline DoubleDouble dd_mul(DoubleDouble a, double b) noexcept {
  const DoubleDouble p = two_prod(a.hi, b);
  return two_sum(p.hi, p.lo + a.lo * b);
}

// x (1 + d) rounded once, for a small double d.
inline double dd_round_times_one_plus(DoubleDouble x, double d) noexcept { return x.hi + (x.lo + x.hi * d); }

}  // namespace cylfun::derived
