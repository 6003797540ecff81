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
#include "real_axis/double_double.hpp"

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

// The sums for z in the unit disc below |z|^2 = 1e-10 (above it the
// routines take the tails below): a = modulus(z) (the caller's form of |z|)
// serves the tests.  Returns false, with s and t unset, when |z| is below
// the tolerance, where the caller takes the first terms alone; square_term
// tells whether the z^2 term of the derivative enters (|z| above the
// tolerance).
template <class Modulus>
inline bool airy_power_series_inside(complex z, double q, double tolerance, Modulus modulus, complex& s, complex& t,
                                     double& a, bool& square_term) noexcept {
  a = modulus(z);
  if (a < tolerance) return false;
  airy_power_series(z, a, q, tolerance, s, t);
  square_term = a > tolerance;
  return true;
}

// Where |z|^2 >= 1e-10 (|z| >= 1e-5 to within roundings, |z|^3 above the
// tolerance): the sums less their leading 1, s1 = S - 1 and t1 = T - 1, by
// Estrin's form without the 1, so that the small rest keeps its own
// precision for the combination below.
inline bool airy_tails_apply(complex z) noexcept { return z.real() * z.real() + z.imag() * z.imag() >= 1e-10; }

inline void airy_power_series_tails(complex z, double q, complex& s1, complex& t1) noexcept {
  const AirySeriesCoefficients& c = airy_coefficients[q == 0.0 ? 0 : 1];
  const complex w = z * z * z;
  const complex w2 = w * w;
  const complex w4 = w2 * w2;
  auto tail = [&](const std::array<double, 8>& k) {
    const complex p0(k[1] * w.real(), k[1] * w.imag());
    const complex p1(k[2] + k[3] * w.real(), k[3] * w.imag());
    const complex p2(k[4] + k[5] * w.real(), k[5] * w.imag());
    const complex p3(k[6] + k[7] * w.real(), k[7] * w.imag());
    return (p0 + w2 * p1) + w4 * (p2 + w2 * p3);
  };
  s1 = tail(c.c1);
  t1 = tail(c.c2);
}

// A value as hi + lo in each part (|lo| at most half an ulp of hi): the
// routines round it once, or take it on to the scale factor unrounded.
struct AiryValueParts {
  real_axis::DoubleDouble re;
  real_axis::DoubleDouble im;
  complex rounded() const noexcept { return complex(re.hi, im.hi); }
};

// (re + re_lo) + i (im + im_lo) with |re_lo| below |re| and |im_lo| below
// |im| (or either sum 0), normalised.
inline AiryValueParts airy_value_parts(double re, double re_lo, double im, double im_lo) noexcept {
  return AiryValueParts{real_axis::two_sum(re, re_lo), real_axis::two_sum(im, im_lo)};
}


// The Maclaurin combination of the derivative of f = a f_1 + b f_2 (Ai:
// a = Ai(0), b = Ai'(0)), the constants as double-doubles hi + lo, from the
// tails s1 = S - 1, t1 = T - 1 (the values themselves take the folded form
// below):
//   f' = b T + (a/2) z^2 S  = b_hi + [(b_lo + (a_lo/2) z^2) + (a_hi/2) z^2 + (b t1 + (a/2) z^2 s1)],
// the bracket summed from its small parts up and the leading constant added
// last, rounded once (the error of that last sum kept as a low part).  The roundings of the constants themselves (half a
// unit of Ai(0) = 0.355 is a unit of Ai near |z| = 1, where the terms cancel
// to a third of their size) no longer enter, nor a rounding of 1 + s1.
struct AiryMaclaurinConstants {
  real_axis::DoubleDouble a;  // the value at 0
  real_axis::DoubleDouble b;  // the derivative at 0
};

inline AiryValueParts airy_maclaurin_prime(const AiryMaclaurinConstants& m, complex z, complex s1,
                                           complex t1) noexcept {
  // c + k w + (u + v): c the constant b, k w the term (a/2) z^2, u + v the
  // rest of the sums.
  const double c = m.b.hi;
  const double c_lo = m.b.lo;
  const double k = 0.5 * m.a.hi;
  const double k_lo = 0.5 * m.a.lo;
  const complex w = z * z;
  const complex u = real_times(m.b.hi, t1);
  const complex v = real_times(k, w * s1);
  const double bracket = ((c_lo + k_lo * w.real()) + k * w.real()) + (u.real() + v.real());
  const double im = ((k_lo * w.imag()) + k * w.imag()) + (u.imag() + v.imag());
  // c + bracket, its rounding error kept for the scale factor.
  return airy_value_parts(c, bracket, im, 0.0);
}

// The same combination with the constants' high parts folded into the
// coefficients, for the routines' path where |z|^2 >= 1e-10:
//   f  - a = (a_lo + b_lo z) + b_hi z + w (P(w) + z Q(w)),
//   f' - b = (b_lo + (a_lo/2) z^2) + (a_hi/2) z^2 + w (P(w) + z^2 Q(w)),
// w = z^3, with P, Q of degree 6 in w (the sums' terms k = 1..7 over w):
//   f:  P_j = a_hi / P1_(j+1), Q_j = b_hi / P2_(j+1)          (q = 0),
//   f': P_j = b_hi / P2_(j+1), Q_j = (a_hi/2) / P1_(j+1)      (q = 1),
// each coefficient one correctly rounded quotient of the constant by the
// exact integer P_k.  The terms past the first by Estrin's scheme in w,
// w^2, w^4, two complex products deep each; the products of S - 1 and
// T - 1 by the constants are gone.
struct AiryFoldedCoefficients {
  std::array<double, 7> p{};
  std::array<double, 7> q{};
};

constexpr AiryFoldedCoefficients airy_folded_coefficients(const AiryMaclaurinConstants& m, bool derivative) noexcept {
  AiryFoldedCoefficients f;
  AiryDenominatorSteps e(derivative ? 1.0 : 0.0);
  const double s_factor = derivative ? 0.5 * m.a.hi : m.a.hi;  // the constant of S
  const double t_factor = m.b.hi;                              // the constant of T
  double p1 = 1.0;
  double p2 = 1.0;
  for (std::size_t k = 0; k < 7; ++k) {
    p1 *= e.e1;
    p2 *= e.e2;
    e.next();
    f.p[k] = derivative ? t_factor / p2 : s_factor / p1;
    f.q[k] = derivative ? s_factor / p1 : t_factor / p2;
  }
  return f;
}

// c_1 + c_2 w + ... + c_6 w^5 by Estrin's scheme, given w^2 and w^4.
inline complex airy_estrin5(const std::array<double, 7>& c, complex w, complex w2, complex w4) noexcept {
  const complex l0(c[1] + c[2] * w.real(), c[2] * w.imag());
  const complex l1(c[3] + c[4] * w.real(), c[4] * w.imag());
  const complex l2(c[5] + c[6] * w.real(), c[6] * w.imag());
  return (l0 + w2 * l1) + w4 * l2;
}

// The value of f or f' as hi + lo (see above), from z with |z|^2 >= 1e-10.
// The first terms of P and Q, the largest of the rest, are taken apart,
// P_0 w + Q_0 (v w), so that they carry the roundings of their own products
// only.
inline AiryValueParts airy_maclaurin_folded(const AiryMaclaurinConstants& m, const AiryFoldedCoefficients& f,
                                            complex z, bool derivative) noexcept {
  const complex zz = z * z;
  const complex w = zz * z;
  const complex w2 = w * w;
  const complex w4 = w2 * w2;
  const complex v = derivative ? zz : z;
  const complex vw = v * w;
  const complex higher = w2 * (airy_estrin5(f.p, w, w2, w4) + v * airy_estrin5(f.q, w, w2, w4));
  const complex rest((f.p[0] * w.real() + f.q[0] * vw.real()) + higher.real(),
                     (f.p[0] * w.imag() + f.q[0] * vw.imag()) + higher.imag());
  const double c = derivative ? m.b.hi : m.a.hi;
  const double c_lo = derivative ? m.b.lo : m.a.lo;
  const double k = derivative ? 0.5 * m.a.hi : m.b.hi;
  const double k_lo = derivative ? 0.5 * m.a.lo : m.b.lo;
  const double bracket = ((c_lo + k_lo * v.real()) + k * v.real()) + rest.real();
  const double im = ((k_lo * v.imag()) + k * v.imag()) + rest.imag();
  return airy_value_parts(c, bracket, im, 0.0);
}

// zeta = (2/3) z sqrt(z), principal square root.
inline complex airy_zeta(complex z) noexcept { return real_times(0.6666666666666666, z * complex_sqrt(z)); }

// zeta = (2/3) z^(3/2) as a double-double pair of complex values, for the
// scale factors exp(zeta) and exp(-|Re zeta|) for 1 < |z| < 1000: with r
// the double principal root of z and r_lo = (z - r^2)/(2 r) its first-order
// correction (z - r^2 from Dekker's products), z (r + r_lo) times 2/3 as
// hi + lo.  A double zeta of size up to 3.5 near |z| = 3 (and far more
// beyond) would carry a few roundings of its size into the factor; in the
// unit disc, |zeta| <= 2/3, they are a fraction of a unit, and the rounded
// zeta (airy_zeta_rounded) serves.
struct AiryZeta {
  complex hi;
  complex lo;
};

// zeta rounded, with a zero low part.
inline AiryZeta airy_zeta_rounded(complex z) noexcept { return AiryZeta{airy_zeta(z), complex(0.0, 0.0)}; }

// zeta in the unit disc as hi + lo, the low part the term of 2/3 - t_hi
// (t_hi = 2/3 rounded): a bias of a third of a rounding of |z r|, the one
// error of the rounded zeta that does not average out.
inline AiryZeta airy_zeta_disc(complex z) noexcept {
  constexpr double t_hi = 0x1.5555555555555p-1;
  constexpr double t_lo = 0x1.5555555555555p-55;
  const complex zr = z * complex_sqrt(z);
  return AiryZeta{real_times(t_hi, zr), complex(t_lo * zr.real(), t_lo * zr.imag())};
}

inline AiryZeta airy_zeta_parts(complex z) noexcept {
  using real_axis::DoubleDouble;
  using real_axis::two_product;
  using real_axis::two_sum;
  const double x = z.real();
  const double y = z.imag();
  const complex r = complex_sqrt(z);
  const double a = r.real();
  const double b = r.imag();
  // z - r^2 = (x - a^2 + b^2) + i (y - 2 a b).
  const DoubleDouble aa = two_product(a, a);
  const DoubleDouble bb = two_product(b, b);
  const DoubleDouble ab = two_product(a, b);
  // x - a^2 + b^2 in exact steps: x and a^2 - b^2 agree to about a rounding,
  // but either square alone may be far larger than x (a or b near 0).
  const DoubleDouble u1 = two_sum(x, bb.hi);
  const DoubleDouble u2 = two_sum(u1.hi, -aa.hi);
  const double e_re = u2.hi + ((u1.lo + u2.lo) + (bb.lo - aa.lo));
  const double e_im = (y - 2.0 * ab.hi) - 2.0 * ab.lo;
  // (z - r^2) / (2 r) = (z - r^2) conj(r) / (2 |r|^2).
  const complex r_lo = complex(e_re, e_im) * complex(a, -b) * (0.5 / (a * a + b * b));
  // z r = (x a - y b) + i (x b + y a).
  const DoubleDouble p1 = two_product(x, a);
  const DoubleDouble p2 = two_product(y, b);
  const DoubleDouble p3 = two_product(x, b);
  const DoubleDouble p4 = two_product(y, a);
  const DoubleDouble s_re = two_sum(p1.hi, -p2.hi);
  const DoubleDouble s_im = two_sum(p3.hi, p4.hi);
  const complex zr_lo = complex(s_re.lo + (p1.lo - p2.lo), s_im.lo + (p3.lo + p4.lo)) + z * r_lo;
  constexpr double t_hi = 0x1.5555555555555p-1;  // 2/3 = t_hi + t_lo
  constexpr double t_lo = 0x1.5555555555555p-55;
  const DoubleDouble q_re = two_product(t_hi, s_re.hi);
  const DoubleDouble q_im = two_product(t_hi, s_im.hi);
  const complex lo = complex(q_re.lo + t_lo * s_re.hi, q_im.lo + t_lo * s_im.hi) + real_times(t_hi, zr_lo);
  const DoubleDouble n_re = two_sum(q_re.hi, lo.real());
  const DoubleDouble n_im = two_sum(q_im.hi, lo.imag());
  return AiryZeta{complex(n_re.hi, n_im.hi), complex(n_re.lo, n_im.lo)};
}

// cos y and sin y for |y| <= 2/3 (the imaginary part of zeta in the unit
// disc) by their Taylor series in t = y^2,
//   cos y = 1 + t sum_(k=1..8) (-t)^(k-1) (-1)^k / (2k)!,
//   sin y = y + y t sum_(k=1..8) (-1)^k t^(k-1) / (2k+1)!,
// the first omitted terms below 2^-60 of the value there; both sums by
// Estrin's scheme in t, t^2, t^4.  The factorials up to 17! are exact in
// double arithmetic, so each coefficient is one correctly rounded division.
struct AiryCosSinCoefficients {
  std::array<double, 8> c{};
  std::array<double, 8> s{};
};

constexpr AiryCosSinCoefficients airy_cos_sin_coefficients() noexcept {
  AiryCosSinCoefficients r;
  double f = 1.0;  // (2k)!
  double sign = -1.0;
  for (std::size_t k = 1; k <= 8; ++k) {
    f *= static_cast<double>(2 * k - 1) * static_cast<double>(2 * k);
    r.c[k - 1] = sign / f;
    r.s[k - 1] = sign / (f * static_cast<double>(2 * k + 1));
    sign = -sign;
  }
  return r;
}

inline constexpr AiryCosSinCoefficients airy_cos_sin{airy_cos_sin_coefficients()};

inline double airy_estrin_real(const std::array<double, 8>& c, double t, double t2, double t4) noexcept {
  return ((c[0] + c[1] * t) + t2 * (c[2] + c[3] * t)) + t4 * ((c[4] + c[5] * t) + t2 * (c[6] + c[7] * t));
}

// cos y + i sin y for |y| <= 2/3 from the sums above.
inline complex airy_cos_sin_small(double y) noexcept {
  const double t = y * y;
  const double t2 = t * t;
  const double t4 = t2 * t2;
  const double c = 1.0 + t * airy_estrin_real(airy_cos_sin.c, t, t2, t4);
  const double s = y + (y * t) * airy_estrin_real(airy_cos_sin.s, t, t2, t4);
  return complex(c, s);
}

// v exp(zeta), the scaled Ai (or Ai') from its unrounded value v near the
// origin, zeta given as hi + lo: exp(zeta) = exp(zeta_hi) (1 + zeta_lo) with the products
// exp(Re zeta_hi) cos(Im zeta_hi), ... as double-doubles, and the complex
// product with v in double-double too, rounded once; what remains are the
// roundings of exp, cos and sin.
inline complex airy_times_exp_zeta(const AiryValueParts& v, const AiryZeta& zeta, bool small = false) noexcept {
  using real_axis::DoubleDouble;
  using real_axis::two_product;
  using real_axis::two_sum;
  const double m = std::exp(zeta.hi.real());
  const complex cs = small ? airy_cos_sin_small(zeta.hi.imag())
                           : complex(std::cos(zeta.hi.imag()), std::sin(zeta.hi.imag()));
  DoubleDouble e_re = two_product(m, cs.real());
  DoubleDouble e_im = two_product(m, cs.imag());
  // times 1 + zeta_lo, to first order.
  const double zr = zeta.lo.real();
  const double zi = zeta.lo.imag();
  const double c_re = e_re.hi * zr - e_im.hi * zi;
  const double c_im = e_re.hi * zi + e_im.hi * zr;
  e_re.lo += c_re;
  e_im.lo += c_im;
  const DoubleDouble p1 = two_product(v.re.hi, e_re.hi);
  const DoubleDouble p2 = two_product(v.im.hi, e_im.hi);
  const DoubleDouble p3 = two_product(v.re.hi, e_im.hi);
  const DoubleDouble p4 = two_product(v.im.hi, e_re.hi);
  const DoubleDouble s_re = two_sum(p1.hi, -p2.hi);
  const DoubleDouble s_im = two_sum(p3.hi, p4.hi);
  const double lo_re = (s_re.lo + (p1.lo - p2.lo)) + ((v.re.hi * e_re.lo + v.re.lo * e_re.hi) -
                                                       (v.im.hi * e_im.lo + v.im.lo * e_im.hi));
  const double lo_im = (s_im.lo + (p3.lo + p4.lo)) + ((v.re.hi * e_im.lo + v.re.lo * e_im.hi) +
                                                       (v.im.hi * e_re.lo + v.im.lo * e_re.hi));
  return complex(s_re.hi + lo_re, s_im.hi + lo_im);
}

// v exp(-|Re zeta|), the scaled Bi (or Bi') from its unrounded value v
// near the origin, zeta given as hi + lo: the factor exp(-|Re zeta_hi|) (1 -+ Re zeta_lo), its
// products with v as double-doubles, rounded once.
inline complex airy_times_exp_minus_abs_re_zeta(const AiryValueParts& v, const AiryZeta& zeta) noexcept {
  using real_axis::DoubleDouble;
  using real_axis::two_product;
  const double re = zeta.hi.real();
  const double e = std::exp(-std::fabs(re));
  const double e_lo = -e * std::copysign(zeta.lo.real(), re);
  const DoubleDouble p = two_product(v.re.hi, e);
  const DoubleDouble q = two_product(v.im.hi, e);
  return complex(p.hi + (p.lo + (v.re.hi * e_lo + v.re.lo * e)), q.hi + (q.lo + (v.im.hi * e_lo + v.im.lo * e)));
}

// Argument checks of both Airy routines: status 1 (and false) for a scaling
// other than 1 or 2 or an id other than 0 or 1, else status 0.
inline bool airy_arguments_valid(int id, int scaling, int& status) noexcept {
  status = (scaling == 1 || scaling == 2) && (id == 0 || id == 1) ? 0 : 1;
  return status == 0;
}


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
