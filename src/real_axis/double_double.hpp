// Error-free transformations of double arithmetic, for the few steps of the
// real-axis methods whose rounding would otherwise show in the result:
// Knuth's two-sum, the fast two-sum (|a| >= |b|), and Dekker's product with
// Veltkamp's split (no fused multiply-add, so the bits are the same on every
// machine; the build forbids contraction).  A value hi + lo with |lo| at most
// half an ulp of hi.
#pragma once

namespace cylfun::real_axis {

struct DoubleDouble {
  double hi;
  double lo;
};

// a + b = hi + lo exactly.
inline DoubleDouble two_sum(double a, double b) noexcept {
  const double s = a + b;
  const double v = s - a;
  return {s, (a - (s - v)) + (b - v)};
}

// a + b = hi + lo exactly, for |a| >= |b| (or a = 0).
inline DoubleDouble fast_two_sum(double a, double b) noexcept {
  const double s = a + b;
  return {s, b - (s - a)};
}

// a b = hi + lo exactly (barring underflow and overflow), by Veltkamp's split
// of each factor into two halves of 26 bits and Dekker's sum of the partial
// products.
inline DoubleDouble two_product(double a, double b) noexcept {
  constexpr double split = 134217729.0;  // 2^27 + 1
  const double p = a * b;
  const double ca = split * a;
  const double a_hi = ca - (ca - a);
  const double a_lo = a - a_hi;
  const double cb = split * b;
  const double b_hi = cb - (cb - b);
  const double b_lo = b - b_hi;
  return {p, ((a_hi * b_hi - p) + a_hi * b_lo + a_lo * b_hi) + a_lo * b_lo};
}

// (a_hi + a_lo)(b_hi + b_lo) to about 2^-104 relative, not normalised.
inline DoubleDouble dd_product(DoubleDouble a, DoubleDouble b) noexcept {
  const DoubleDouble p = two_product(a.hi, b.hi);
  return {p.hi, p.lo + (a.hi * b.lo + a.lo * b.hi)};
}

}  // namespace cylfun::real_axis
