// The two power series behind Ai, Ai', Bi and Bi' for |z| <= 1.
//
// With q = 0 (function) or q = 1 (derivative) and w = z^3,
//   S = sum_k u_k,  u_0 = 1,  u_k = u_(k-1) w / e1_k,
//   T = sum_k v_k,  v_0 = 1,  v_k = v_(k-1) w / e2_k,
// where e1 = (2 + q)(3 + 2q), e2 = (3 - 2q)(4 - q) grow by h1 = 24 + 9q and
// h2 = 30 - 9q, and h1, h2 grow by 18 each step: e1_k = (3k - 1 + q)(3k + 2q)
// for the function and so on, the factorial-like denominators of
//   Ai(z) = c1 f(z) - c2 g(z),  f = sum 3^k (1/3)_k z^(3k) / (3k)!,
//   g = sum 3^k (2/3)_k z^(3k+1) / (3k+1)!.
// The terms are bounded by b_k = |z|^(3k) / prod emin; the sum stops when
// b < tolerance * emin, after at most 25 terms (|z| <= 1 needs far fewer).
//
// Each step of the term recurrence is a complex product on the dependent
// chain; the routines take the same sums as polynomials of degree 7 in w,
//   S = sum_(k=0..7) w^k / P1_k,  T = sum_(k=0..7) w^k / P2_k,
//   P1_k = e1_0 ... e1_(k-1),  P2_k = e2_0 ... e2_(k-1),
// by Estrin's scheme (w^2 and w^4, pairs of terms), three complex products
// deep instead of seven.  Degree 7 is the largest count of terms the
// stopping bound takes anywhere in |z| <= 1; the terms beyond it are below
// the tolerance there.
#pragma once

#include "foundation/foundation.hpp"

#include <array>
#include <cstddef>

namespace cylfun::detail {

// The denominators e1_k, e2_k of the series (see above), k = 0, 1, ...,
// stepped by their second differences; every value is an integer, exact in
// double arithmetic.
struct AiryDenominatorSteps {
  double e1;
  double e2;
  double h1;
  double h2;
  constexpr explicit AiryDenominatorSteps(double q) noexcept
      : e1((2.0 + q) * (3.0 + 2.0 * q)), e2((3.0 - 2.0 * q) * (4.0 - q)), h1(24.0 + 9.0 * q), h2(30.0 - 9.0 * q) {}
  constexpr void next() noexcept {
    e1 += h1;
    e2 += h2;
    h1 += 18.0;
    h2 += 18.0;
  }
};

// The denominators e1_k, e2_k and their smaller one for q = 0 and q = 1,
// with their reciprocals, formed at compile time (a correctly rounded
// reciprocal each), so that the terms are products only: w (1/e) differs
// from w / e by a rounding, and no division waits in the loop.
struct AirySeriesDenominators {
  std::array<double, 26> inv1{};
  std::array<double, 26> inv2{};
  std::array<double, 26> inv_min{};
  std::array<double, 26> emin{};
};

constexpr AirySeriesDenominators airy_series_denominators(double q) noexcept {
  AirySeriesDenominators d;
  AiryDenominatorSteps e(q);
  for (std::size_t k = 0; k < 26; ++k) {
    const double m = e.e1 < e.e2 ? e.e1 : e.e2;
    d.inv1[k] = 1.0 / e.e1;
    d.inv2[k] = 1.0 / e.e2;
    d.inv_min[k] = 1.0 / m;
    d.emin[k] = m;
    e.next();
  }
  return d;
}

inline constexpr std::array<AirySeriesDenominators, 2> airy_denominators{airy_series_denominators(0.0),
                                                                         airy_series_denominators(1.0)};

// The coefficients 1/P1_k and 1/P2_k, k = 0..7, of Estrin's form.  The
// products P_k are integers below 2^53 (at most about 5.3e14), exact in
// double arithmetic, so each coefficient is one correctly rounded division.
struct AirySeriesCoefficients {
  std::array<double, 8> c1{};
  std::array<double, 8> c2{};
};

constexpr AirySeriesCoefficients airy_series_coefficients(double q) noexcept {
  AirySeriesCoefficients c;
  AiryDenominatorSteps e(q);
  double p1 = 1.0;
  double p2 = 1.0;
  for (std::size_t k = 0; k < 8; ++k) {
    c.c1[k] = 1.0 / p1;
    c.c2[k] = 1.0 / p2;
    p1 *= e.e1;
    p2 *= e.e2;
    e.next();
  }
  return c;
}

inline constexpr std::array<AirySeriesCoefficients, 2> airy_coefficients{airy_series_coefficients(0.0),
                                                                         airy_series_coefficients(1.0)};

// sum_(k=0..7) c_k w^k by Estrin's scheme, given w^2 and w^4 (c_0 = 1).
inline complex airy_estrin(const std::array<double, 8>& c, complex w, complex w2, complex w4) noexcept {
  const complex p0(1.0 + c[1] * w.real(), c[1] * w.imag());
  const complex p1(c[2] + c[3] * w.real(), c[3] * w.imag());
  const complex p2(c[4] + c[5] * w.real(), c[5] * w.imag());
  const complex p3(c[6] + c[7] * w.real(), c[7] * w.imag());
  return (p0 + w2 * p1) + w4 * (p2 + w2 * p3);
}

inline complex scale_by_real(complex w, double r) noexcept { return complex(w.real() * r, w.imag() * r); }

// The sums term by term, stopping on the bound above: the reference of
// Estrin's form below.
inline void airy_power_series_terms(complex z, double a, double q, double tolerance, complex& s,
                                    complex& t) noexcept {
  s = complex(1.0);
  t = complex(1.0);
  if (a * a * a < tolerance) return;  // both sums are 1 to working precision
  const AirySeriesDenominators& den = airy_denominators[q == 0.0 ? 0 : 1];
  complex u(1.0);
  complex v(1.0);
  const complex w = z * z * z;
  const double a3 = a * a * a;
  double b = 1.0;
  for (std::size_t k = 0; k < 25; ++k) {
    u = u * scale_by_real(w, den.inv1[k]);
    s = s + u;
    v = v * scale_by_real(w, den.inv2[k]);
    t = t + v;
    b = b * (a3 * den.inv_min[k]);
    if (b < tolerance * den.emin[k + 1]) break;
  }
}

// Complex z: Estrin's form of the same sums, for callers that know |z|^3 to
// lie above the tolerance ...
inline void airy_power_series_estrin(complex z, double q, complex& s, complex& t) noexcept {
  const AirySeriesCoefficients& c = airy_coefficients[q == 0.0 ? 0 : 1];
  const complex w = z * z * z;
  const complex w2 = w * w;
  const complex w4 = w2 * w2;
  s = airy_estrin(c.c1, w, w2, w4);
  t = airy_estrin(c.c2, w, w2, w4);
}

// ... and with that test on a = |z| (1 for both sums below it, as in the
// loop).
inline void airy_power_series(complex z, double a, double q, double tolerance, complex& s, complex& t) noexcept {
  if (a * a * a < tolerance) {
    s = complex(1.0, 0.0);
    t = complex(1.0, 0.0);
    return;
  }
  airy_power_series_estrin(z, q, s, t);
}

// The sums for complex z in the unit disc as both Airy routines take them.
// Where |z|^2 >= 1e-10, |z| >= 1e-5 to within roundings: |z| and |z|^3 lie
// above the tolerance, each test on |z| goes the same way, and Estrin's form
// needs no |z|.  Below, a = modulus(z) (the caller's form of |z|) serves the
// tests.  Returns false, with s and t unset and a given, when |z| is below
// the tolerance, where the caller takes the first terms alone; square_term
// tells whether the z^2 term of the derivative enters (|z| above the
// tolerance).
template <class Modulus>
inline bool airy_power_series_inside(complex z, double q, double tolerance, Modulus modulus, complex& s, complex& t,
                                     double& a, bool& square_term) noexcept {
  square_term = true;
  if (z.real() * z.real() + z.imag() * z.imag() >= 1e-10) {
    airy_power_series_estrin(z, q, s, t);
    return true;
  }
  a = modulus(z);
  if (a < tolerance) return false;
  airy_power_series(z, a, q, tolerance, s, t);
  square_term = a > tolerance;
  return true;
}

// Argument checks of both Airy routines: status 1 (and false) for a scaling
// other than 1 or 2 or an id other than 0 or 1, else status 0.
inline bool airy_arguments_valid(int id, int scaling, int& status) noexcept {
  status = (scaling == 1 || scaling == 2) && (id == 0 || id == 1) ? 0 : 1;
  return status == 0;
}

// zeta = (2/3) z sqrt(z), principal square root.
inline complex airy_zeta(complex z) noexcept { return real_times(0.6666666666666666, z * complex_sqrt(z)); }

// Is |z| > 1?  Decided on n2 = x^2 + y^2 (no division, no square root)
// where n2 lies clear of 1 by more than its roundings, and on
// complex_modulus(z) in the band around 1 and where the squares could
// overflow or underflow, so that the decision is the one complex_modulus
// gives.
inline bool airy_beyond_unit_disc(complex z) noexcept {
  const double n2 = z.real() * z.real() + z.imag() * z.imag();
  if (n2 > 1e-290 && n2 < 1e290 && std::fabs(n2 - 1.0) > 16.0 * machine_real(4)) return n2 > 1.0;
  return complex_modulus(z) > 1.0;
}

// The quantities beyond the unit disc that both Airy routines form first:
// the principal square root r of z, zeta = (2/3) z r, and the range check
// on |z| (B^(2/3) and its root for the IEEE tolerance, status 4 and 3).
//
// They are the values of complex_sqrt, airy_zeta and airy_range_check on
// complex_modulus(z), formed with less work: the modulus sqrt(x^2 + y^2)
// that complex_sqrt forms is formed once and serves the range check as
// well, with complex_modulus
// itself only within a relative 1e-12 of a bound of the check, where the
// two could decide differently.
struct AiryOuterSetup {
  complex r;
  complex zeta;
};

inline void airy_outer_range_check(complex z, double m, double tolerance, int& status) noexcept {
  constexpr double b = 1048575.9999999992;
  constexpr double root_b = 1023.9999999999995;
  if (tolerance != tolerance_limit() || std::fabs(m - b) <= 1e-12 * b || std::fabs(m - root_b) <= 1e-12 * root_b) {
    airy_range_check(complex_modulus(z), tolerance, status);
    return;
  }
  if (m > b) {
    status = 4;
  } else if (m > root_b) {
    status = 3;
  }
}

inline AiryOuterSetup airy_outer_setup(complex z, double tolerance, int& status) noexcept {
  const double x = z.real();
  const double y = z.imag();
  complex r;
  const double big = std::max(std::fabs(x), std::fabs(y));
  if (big > 1e-150 && big < 1e150) {
    // complex_sqrt's own steps on m = sqrt(x^2 + y^2).
    const double m = std::sqrt(x * x + y * y);
    const double t = std::sqrt(0.5 * (std::fabs(x) + m));
    r = (x >= 0.0) ? complex(t, y / (t + t)) : complex(std::fabs(y) / (t + t), std::copysign(t, y));
    airy_outer_range_check(z, m, tolerance, status);
  } else {
    r = complex_sqrt(z);
    airy_range_check(complex_modulus(z), tolerance, status);
  }
  return AiryOuterSetup{r, real_times(0.6666666666666666, z * r)};
}

// Ai, Ai' for |z| > 1 from K of order 1/3, 2/3; Bi, Bi' from I.  Entered with
// a finite z whose zero parts are +0, |z| > 1, status 0 and underflow_count
// 0.
void airy_ai_outside_unit_disc(complex z, int id, int scaling, double tolerance, complex& result,
                               int& underflow_count, int& status) noexcept;
void airy_bi_outside_unit_disc(complex z, int id, int scaling, double tolerance, complex& result,
                               int& status) noexcept;

// The complex forms of airy_ai and airy_bi (argument checks included) on any
// z, real z too, which the public routines send to the methods of real
// arithmetic instead.
void airy_ai_complex_form(complex z, int id, int scaling, complex& result, int& underflow_count,
                          int& status) noexcept;
void airy_bi_complex_form(complex z, int id, int scaling, complex& result, int& status) noexcept;

}  // namespace cylfun::detail
