// The real-axis path of bessel_i and bessel_k; see bessel_ik_real.hpp.
//
// Orders 0 and 1 (single members, and the run 0, 1): the fits of
// bessel_ik01.hpp.
//
// Single members with r = sqrt(nu^2 + x^2) >= 35 and x >= nu/2, any
// order: Debye's expansion in real arithmetic (debye_real.hpp), its exponent
// carried in double-double.
//
// Otherwise orders nu <= uniform_order only, with nu = m + d,
// m = floor(nu + 1/2), d in [-1/2, 1/2):
//   - single members of I up to x = 50: the ascending series;
//   - K_d, K_(d+1): for d = 0 the fits of K0 and K1; otherwise Temme's series
//     for x <= 2, Steed's form of the second continued fraction (Thompson
//     and Barnett) for x > 2, which gives exp(x) K directly;
//   - K up the run by the forward recurrence
//       K_(v+1) = (2v/x) K_v + K_(v-1),
//     stable in that direction (K grows with the order);
//   - runs of I (up to x = 60): Miller's backward recurrence
//       I_(v-1) = (2v/x) I_v + I_(v+1),
//     stable in that direction, from the ratio f = I_(t+1)/I_t at the top
//     order t by the first continued fraction
//       f = 1/(2(t+1)/x + 1/(2(t+2)/x + ...)) (Lentz's method),
//     normalised by the first member from the single-member methods.
// Everything else keeps the complex path.
//
// The path stays clear of the complex path's decisions:
//   - tiny |x| (below 1e-150): the power series' and Temme's underflow and
//     overflow tests;
//   - plain I beyond exp_limit where the complex path's large-argument
//     expansion reports overflow (top order at most 1, or 2x >= top^2);
//   - plain K beyond exp_scale_limit for orders up to uniform_order: the
//     complex path carries K exp(x) and tests the product with exp(-x) for
//     underflow;
//   - general orders: any member (or, for I, its K partner) outside
//     [1e-280, 1e280], far inside the bounds exp(+-(exp_scale_limit - 1))
//     of the overflow and underflow pre-test and its estimates; orders above
//     uniform_order (the uniform expansions); plain I beyond exp_limit.
#include "real_axis/bessel_ik_real.hpp"

#include <array>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "real_axis/airy_exp.hpp"
#include "real_axis/bessel_ik01.hpp"
#include "real_axis/bessel_ik_debye_exponent.hpp"
#include "real_axis/debye_real.hpp"
#include "real_axis/double_double.hpp"
#include "real_axis/polynomial.hpp"
#include "real_axis/temme_gamma.hpp"

namespace cylfun::real_axis {

namespace {
constexpr double tiny_x = 1e-150;
constexpr double eps = 2.220446049250313e-16;
constexpr double pi = 3.141592653589793;
constexpr long double pi_ld = 3.14159265358979323846264338327950288L;
// pi/2 and 1/(2 pi) as double-doubles, for the factors sqrt(pi/(2x)) and
// 1/sqrt(2 pi x) of the expansions.
constexpr DoubleDouble half_pi{0x1.921fb54442d18p+0, 0x1.1a62633145c07p-54};
constexpr DoubleDouble inv_two_pi{0x1.45f306dc9c883p-3, -0x1.6b01ec5417056p-57};
// Debye's expansion serves single members with r = sqrt(nu^2 + x^2) >= 35,
// where the terms r^-k Q_k(t^2) (the expansion of I and K is uniform in
// t = nu/r on [0, 1]) fall by about 5 from one to the next and the
// fifteenth, the last of the table, is below 0.13 eps (the first omitted
// below 0.03 eps), as long as w = (nu/x)^2 <= 4, x >= nu/2 (the interval of
// the fit of its exponent).
constexpr double debye_r = 35.0;
constexpr double debye_w = 4.0;
// Single members of I below Debye's region by the ascending series up to
// x = series_x.
constexpr double series_x = 50.0;
// Below Debye's region: Hankel's large-argument expansion from x = hankel_x
// for orders with nu^2 <= x; beyond x = wronskian_x (and x > nu) I from the
// Wronskian with K, whose rounding does not grow with x as the series' does.
constexpr double hankel_x = 22.0;
constexpr double wronskian_x = 12.0;
// Members beyond these bounds go to the complex path.
constexpr double box_low = 1e-280;
constexpr double box_high = 1e280;
// Caps of the series and fractions (never reached inside the box).
constexpr int max_terms = 100000;
// Longer runs of K go to the complex path (the real path keeps the run on the
// stack).
constexpr int max_run = 256;
constexpr double i_run_limit = 60.0;

inline void store(std::span<complex> y, std::size_t j, double v) noexcept { y[j] = complex(v, 0.0); }

inline bool inside(double v) noexcept { return v >= box_low && v <= box_high; }

// sqrt(c/x), x > 0 normal, within about half an ulp: the quotient
// q = c/x carried with its remainder, q (1 + q_lo/q), so that only the
// square root rounds (against three roundings and the constant's of
// sqrt(c)/sqrt(x)):  sqrt(q + q_lo) = sqrt(q) (1 + q_lo/(2q)).
inline double sqrt_constant_over(DoubleDouble c, double x) noexcept {
  const double q = c.hi / x;
  const DoubleDouble back = two_product(q, x);
  const double q_lo = (((c.hi - back.hi) - back.lo) + c.lo) / x;
  const double root = std::sqrt(q);
  return root + root * (0.5 * q_lo / q);
}

// sqrt(c/x) as a double-double (to about 2^-100), x = x_hi + x_lo: the
// quotient q with its remainder, and the square root r of q with the
// correction (q + q_lo - r^2) / (2r), r^2 formed exactly.
inline DoubleDouble sqrt_constant_over_dd(DoubleDouble c, DoubleDouble x) noexcept {
  const double q = c.hi / x.hi;
  const DoubleDouble back = two_product(q, x.hi);
  const double q_lo = ((((c.hi - back.hi) - back.lo) + c.lo) - q * x.lo) / x.hi;
  const double root = std::sqrt(q);
  const DoubleDouble square = two_product(root, root);
  return {root, (((q - square.hi) - square.lo) + q_lo) / (root + root)};
}

// 1/k in extended precision, from a table formed at compile time up to 32.
constexpr std::array<long double, 33> inverse_integers = [] {
  std::array<long double, 33> t{};
  for (std::size_t k = 1; k < t.size(); ++k) t[k] = 1.0L / static_cast<long double>(k);
  return t;
}();
inline long double inverse_integer(int k) noexcept {
  return k < 33 ? inverse_integers[static_cast<std::size_t>(k)] : 1.0L / static_cast<long double>(k);
}

// The Maclaurin coefficients (-1)^k / (2k+1)! of sin(y)/y and 1/(2k+1)!
// of sinh(s)/s in extended precision, formed at compile time.
constexpr std::array<long double, 14> sinc_coefficients = [] {
  std::array<long double, 14> t{};
  long double c = 1.0L;
  for (std::size_t k = 0; k < t.size(); ++k) {
    t[k] = c;
    c = -c / static_cast<long double>((2 * k + 2) * (2 * k + 3));
  }
  return t;
}();

// sin(y)/y, 0 <= y <= pi/2, in extended precision: its Maclaurin series
// to y^26/27! (the first term omitted is below 1e-24 there), by Horner's
// rule in y^2.
inline long double sin_over(long double y) noexcept {
  const long double y2 = y * y;
  long double r = sinc_coefficients.back();
  for (std::size_t k = sinc_coefficients.size() - 1; k-- > 0;) r = r * y2 + sinc_coefficients[k];
  return r;
}

// sinh(s)/s from s2 = s^2 <= 1/4, in extended precision: sum s^(2k)/(2k+1)!
// to k = 9 (the first term omitted below 1e-23 of the sum), by Horner's
// rule.
inline long double sinh_over(long double s2) noexcept {
  long double r = 0.0L;
  for (std::size_t k = 10; k-- > 0;) {
    const long double c = sinc_coefficients[k];
    r = r * s2 + (c < 0.0L ? -c : c);
  }
  return r;
}

// exp(s) in extended precision, |s| < 708: with k the integer nearest
// s 128/ln 2, k = 128 m + j, 0 <= j < 128,
//   exp(s) = 2^m 2^(j/128) exp(r),  r = (s - k L1) - k L2,
// ln 2/128 = L1 + L2 (k L1 exact), |r| <= ln 2/256 + tiny, 2^(j/128) from
// the double-double table of airy_exp.hpp and
//   exp(r) = 1 + r + r^2/2! + ... + r^7/7!
// (the first term omitted below 1e-22): within a few units of 2^-64, at a
// fraction of the cost of the library's long double exponential.  Beyond
// |s| = 708 the library's.
inline long double exp_extended(long double s) noexcept {
  using namespace detail;
  if (!(std::fabs(s) < 708.0L)) return std::exp(s);
  constexpr double shifter = 0x1.8p52;  // the nearest integer by adding and taking away 1.5 2^52
  const double k = (static_cast<double>(s * static_cast<long double>(inv_ln2_times_128)) + shifter) - shifter;
  const long double kl = k;
  const long double r = (s - kl * ln2_over_128_hi) - kl * ln2_over_128_lo;
  long double p = 1.0L / 5040.0L;
  p = p * r + 1.0L / 720.0L;
  p = p * r + 1.0L / 120.0L;
  p = p * r + 1.0L / 24.0L;
  p = p * r + 1.0L / 6.0L;
  p = p * r + 0.5L;
  p = r + (r * r) * p;
  const auto ki = static_cast<std::int64_t>(k);
  const auto j = static_cast<std::size_t>(ki & 127);
  const std::int64_t m = ki >> 7;  // floor(k / 128)
  const long double t = static_cast<long double>(exp_table_hi[j]) + exp_table_lo[j];
  const double power = std::bit_cast<double>(static_cast<std::uint64_t>(m + 1023) << 52);
  return (t + t * p) * power;
}

// A pair of members in extended precision, carried so into the recurrences.
struct Pair {
  long double lo;  // K_d
  long double hi;  // K_(d+1)
};

// Temme's series for K_d(x), K_(d+1)(x), |d| <= 1/2, 0 < x <= 2:
//   K_d = sum c_k f_k,  K_(d+1) = (2/x) sum c_k (p_k - k f_k),  c_k = (x^2/4)^k / k!,
//   f_0 = (pi d / sin(pi d)) (cosh(s) Gamma1 + (sinh(s)/s) ln(2/x) Gamma2),
//   p_0 = (x/2)^(-d) Gamma(1 + d) / 2,  q_0 = (x/2)^d Gamma(1 - d) / 2,
//   f_k = (k f_(k-1) + p_(k-1) + q_(k-1)) / (k^2 - d^2),
//   p_k = p_(k-1) / (k - d),  q_k = q_(k-1) / (k + d),  s = d ln(2/x).
// Near x = 2 the sum is about a tenth of its largest parts (K_0(2) against
// (ln(x/2) + Euler's constant) I_0(2)): the series, its first terms and
// Gamma1, Gamma2 (from the coefficients with their rounding errors) are
// carried in extended precision, and the scaled values take exp(x) there
// too, so that each value rounds once.
struct TemmeState {
  double f, p, q, c, q4, d;
};

// The terms k = 4, 5, ... of Temme's series (see below) onto the sums.
bool temme_tail(TemmeState t, long double& sum, long double& sum1) noexcept {
  for (int i = 4; i < max_terms; ++i) {
    const double di = static_cast<double>(i);
    // The reciprocals of i - d and i + d depend on i alone: formed off the
    // chains of f, p and q, which then take one product each.
    const double r_minus = 1.0 / (di - t.d);
    const double r_plus = 1.0 / (di + t.d);
    t.f = (di * t.f + t.p + t.q) * (r_minus * r_plus);
    t.c *= t.q4 * static_cast<double>(inverse_integer(i));
    t.p *= r_minus;
    t.q *= r_plus;
    const double term = t.c * t.f;
    sum += term;
    sum1 += t.c * (t.p - di * t.f);
    if (std::fabs(term) < std::fabs(sum) * 0x1p-64L) return true;
  }
  return false;
}

bool temme_series(double x, double d, bool scaled, Pair& k) noexcept {
  using ld = long double;
  const ld half_x = 0.5L * static_cast<ld>(x);
  const ld l = -std::log(half_x);
  const ld dl = d;
  const ld s = dl * l;
  // pi d / sin(pi d) = 1 / sinc(pi |d|) (sin_over).
  const ld fact = 1.0L / sin_over(pi_ld * static_cast<ld>(std::fabs(d)));
  // cosh(s) and sinh(s)/s from exp(s); for |s| < 1/2 sinh(s)/s by its
  // Maclaurin series (sinh_over), free of the cancellation of
  // exp(s) - exp(-s).
  const ld es = exp_extended(s);
  const TemmeGammaExtended g = temme_gamma_extended(d);
  const ld inv_gamma_plus = g.gamma2 - dl * g.gamma1;   // 1/Gamma(1 + d)
  const ld inv_gamma_minus = g.gamma2 + dl * g.gamma1;  // 1/Gamma(1 - d)
  // 1/exp(s), Gamma(1 + d) and Gamma(1 - d) from the one quotient
  // r = 1/(exp(s) / (Gamma(1 + d) Gamma(1 - d))).
  const ld r = 1.0L / (es * inv_gamma_plus * inv_gamma_minus);
  const ld inv_es = r * (inv_gamma_plus * inv_gamma_minus);
  const ld cosh_s = 0.5L * (es + inv_es);
  const ld sinhc = std::fabs(s) < 0.5L ? sinh_over(s * s) : (es - inv_es) / (s + s);
  ld f = fact * (g.gamma1 * cosh_s + g.gamma2 * sinhc * l);
  ld p = 0.5L * (es * es) * (r * inv_gamma_minus);  // exp(s) Gamma(1 + d) / 2
  ld q = 0.5L * (r * inv_gamma_plus);               // exp(-s) Gamma(1 - d) / 2
  const ld q4 = half_x * half_x;
  ld c = 1.0L;
  ld sum = f;
  ld sum1 = p;
  for (int i = 1; i <= 3; ++i) {
    const ld di = static_cast<ld>(i);
    // The quotients by k - d and k + d (exact in extended precision) as
    // products with their reciprocals, each from the double quotient and
    // one Newton step, off the chains of f, p and q.
    const ld minus = di - dl;
    const ld plus = di + dl;
    const double r_minus0 = 1.0 / static_cast<double>(minus);
    const double r_plus0 = 1.0 / static_cast<double>(plus);
    const ld r_minus = r_minus0 + r_minus0 * (1.0L - minus * r_minus0);
    const ld r_plus = r_plus0 + r_plus0 * (1.0L - plus * r_plus0);
    f = (di * f + p + q) * (r_minus * r_plus);
    c *= q4 * inverse_integer(i);
    p *= r_minus;
    q *= r_plus;
    sum += c * f;
    sum1 += c * (p - di * f);
  }
  // From k = 4 on the terms are below about 1/10 of the sum together (at
  // x = 2; far less below): in double, their roundings stay below 0.1 eps
  // of K.
  TemmeState t{static_cast<double>(f), static_cast<double>(p), static_cast<double>(q), static_cast<double>(c),
               static_cast<double>(q4), d};
  if (!temme_tail(t, sum, sum1)) return false;
  const ld e = scaled ? static_cast<ld>(exp_double_double(x, 0.0)) : 1.0L;
  k = {sum * e, sum1 / half_x * e};
  return true;
}

// Steed's algorithm for the second continued fraction (Thompson and
// Barnett): exp(x) K_d(x) = sqrt(pi/(2x)) / S and
// K_(d+1) = K_d (d + x + 1/2 - a1 H) / x, x > 2, a1 = 1/4 - d^2.  The sums
// S and H are carried with Knuth's two-sum at each term, and the last steps
//   exp(x) K_d = sqrt(pi/(2x)) / S,  K_(d+1) = K_d (1 + (d + 1/2 - a1 H)/x)
// with the factor as a double-double and the quotient's remainder, so that
// each value rounds about once after the sums.
bool steed_fraction(double x, double d, Pair& k) noexcept {
  double b = 2.0 * (1.0 + x);
  double dd = 1.0 / b;
  double h = dd;
  double h_lo = 0.0;
  double delh = dd;
  double q1 = 0.0;
  double q2 = 1.0;
  const double a1 = 0.25 - d * d;
  double q = a1;
  double c = a1;
  double a = -a1;
  double dels = q * delh;
  const DoubleDouble s0 = two_sum(1.0, dels);
  double s = s0.hi;
  double s_lo = s0.lo;
  for (int i = 2; i < max_terms; ++i) {
    const double di = static_cast<double>(i);
    a -= 2.0 * (di - 1.0);
    // The quotients by a and i depend on i alone: formed off the chains of
    // c and q.
    const double inv_a = 1.0 / a;
    c *= -a / di;
    const double qnew = (q1 - b * q2) * inv_a;
    q1 = q2;
    q2 = qnew;
    q += c * qnew;
    b += 2.0;
    // b D_i - 1 = -a D_(i-1) D_i with D_i = 1/(b + a D_(i-1)): the factor of
    // the next term of H without the cancellation of b D_i against 1.
    const double previous = dd;
    dd = 1.0 / (b + a * previous);
    const double delh_previous = delh;
    delh = -(a * previous * dd) * delh;
    const DoubleDouble hn = two_sum(h, delh);
    h = hn.hi;
    h_lo += hn.lo;
    const double dels_previous = dels;
    dels = q * delh;
    const DoubleDouble sn = two_sum(s, dels);
    s = sn.hi;
    s_lo += sn.lo;
    if (std::fabs(dels) < std::fabs(s) * (4.0 * eps)) {
      // The terms of both sums fall nearly geometrically: the tails past
      // the last terms, about dels r/(1 - r) and delh r/(1 - r) with r the
      // ratio of the last two terms, would otherwise bias S and H by
      // several ulps where the fraction converges slowly (x below 5); with
      // them the sums stop at terms below 4 eps of S.
      const double rs = dels / dels_previous;
      const double rh = delh / delh_previous;
      s_lo += dels * (rs / (1.0 - rs));
      h_lo += delh * (rh / (1.0 - rh));
      const DoubleDouble f = sqrt_constant_over_dd(half_pi, {x, 0.0});
      const double kd = f.hi / s;
      const DoubleDouble back = two_product(kd, s);
      const double kd_lo = (((f.hi - back.hi) - back.lo) + (f.lo - kd * s_lo)) / s;
      const long double kd_ld = static_cast<long double>(kd) + kd_lo;
      const long double t = ((d + 0.5L) - a1 * (static_cast<long double>(h) + h_lo)) / x;
      k = {kd_ld, kd_ld + kd_ld * t};
      return true;
    }
  }
  return false;
}

// exp(x) K_d(x), exp(x) K_(d+1)(x), |d| <= 1/2, x >= hankel_x, by Hankel's
// large-argument expansion (see hankel below), the two sums in one loop:
//   exp(x) K_v(x) = sqrt(pi / (2x)) sum_k a_k(v) / x^k,
//   a_k(v) / a_(k-1)(v) = (4v^2 - (2k-1)^2) / (8k),
// the quotients 1/(8kx) off the chains of terms.  Both orders have
// v^2 <= 9/4 < x: the terms fall from the first on, to below 2^-57 before k
// reaches 2x (the smallest term is about exp(-2x) <= exp(-44)).  The terms
// past the leading 1 (together at most about 1/10) are summed apart, so that
// their roundings stay below 2^-56 of the sum; the factor is a
// double-double, and the pair is formed in extended precision.
Pair hankel_k_pair(double x, double d) noexcept {
  const double mu0 = 4.0 * d * d;
  const double mu1 = 4.0 * (d + 1.0) * (d + 1.0);
  const double inv_8x = 0.125 / x;
  double t0 = 1.0, t1 = 1.0, s0 = 0.0, s1 = 0.0;
  for (int j = 1; j < max_terms; ++j) {
    const double odd = static_cast<double>(2 * j - 1);
    const double q = inv_8x / static_cast<double>(j);
    t0 *= (mu0 - odd * odd) * q;
    t1 *= (mu1 - odd * odd) * q;
    s0 += t0;
    s1 += t1;
    if (std::fabs(t0) < 0x1p-57 && std::fabs(t1) < 0x1p-57) break;
  }
  const DoubleDouble c = sqrt_constant_over_dd(half_pi, {x, 0.0});
  const long double cl = static_cast<long double>(c.hi) + c.lo;
  return {cl + cl * s0, cl + cl * s1};
}

// K_d, K_(d+1) at x, scaled by exp(x) or not.
bool k_reduced_pair(double x, double d, bool scaled, Pair& k) noexcept {
  if (x >= hankel_x) {
    k = hankel_k_pair(x, d);
    if (!scaled) {
      const long double e = std::exp(-x);
      k = {k.lo * e, k.hi * e};
    }
    return true;
  }
  if (x <= 2.0) {
    return temme_series(x, d, scaled, k);
  }
  if (!steed_fraction(x, d, k)) return false;
  if (!scaled) {
    const long double e = std::exp(-x);
    k = {k.lo * e, k.hi * e};
  }
  return true;
}

// f = I_(v+1)(x) / I_v(x) by Lentz's method on
// f = 1/(b_1 + 1/(b_2 + ...)), b_k = 2(v + k)/x (every b_k > 0), in
// extended precision (the product of the factors C_k D_k carries a rounding
// of each).
bool i_ratio(double x, double v, long double& f) noexcept {
  using ld = long double;
  const ld tx = 2.0L / static_cast<ld>(x);
  const ld vl = v;
  ld g = (vl + 1.0L) * tx;
  ld c = g;
  ld dd = 0.0L;
  for (int k = 2; k < max_terms; ++k) {
    const ld b = (vl + static_cast<ld>(k)) * tx;
    dd = 1.0L / (b + dd);
    c = b + 1.0L / c;
    const ld delta = c * dd;
    g *= delta;
    if (std::fabs(delta - 1.0L) < 0x1p-63L) {
      f = 1.0L / g;
      return true;
    }
  }
  return false;
}

// G(w) = asinh(sqrt w)/sqrt w - 1/(1 + sqrt(1 + w)) as a double-double, to
// about 2^-70, from w = w_hi + w_lo in [0, 4] and its fit on the piece of
// w (bessel_ik_debye_exponent.hpp): with s = 32 w - (2i + 1) in [-1, 1],
//   G = c0 + c1 s + s^2 T(s),
// c0, c1 double-doubles, the tail T (at most about 2^-16 of G in size) in
// double.
DoubleDouble debye_exponent_g(DoubleDouble w) noexcept {
  // The piece of w; a w out of range (or a NaN from the splits of values
  // near the double range's end, which the caller's box rejects) takes the
  // last piece.
  constexpr int last = static_cast<int>(detail::debye_exponent_g.size()) - 1;
  const double f = std::floor(16.0 * w.hi);
  const int i = (f >= 0.0 && f < static_cast<double>(last)) ? static_cast<int>(f) : last;
  const detail::DebyeExponentPiece& c = detail::debye_exponent_g[static_cast<std::size_t>(i)];
  const DoubleDouble s = two_sum(32.0 * w.hi, -static_cast<double>(2 * i + 1));
  const double s_lo = s.lo + 32.0 * w.lo;
  const double tail = estrin(c.tail, s.hi);
  const DoubleDouble linear = two_product(c.c1_hi, s.hi);
  const DoubleDouble g = two_sum(c.c0_hi, linear.hi);
  return {g.hi, g.lo + (c.c0_lo + linear.lo + (c.c1_hi * s_lo + c.c1_lo * s.hi) + (s.hi * s.hi) * tail)};
}

// Debye's expansion (debye_real.hpp) of I_v(x) (k false) or K_v(x), scaled
// or not.  Its exponent r - v asinh(v/x) is carried as x + e with
//   e = -(v^2/x) G(w),  w = (v/x)^2,
// v^2/x, w and G (debye_exponent_g) as double-doubles: e reaches about v/2
// in size, so that a single rounding of it, or of G, would cost v/2 ulps;
// exp(+-x) of the exact x takes the large part and e enters with a rounding
// of about one ulp of the value.
double debye(double x, double v, bool k, bool scaled) noexcept {
  const DoubleDouble vv = two_product(v, v);
  const double r = std::sqrt(vv.hi + x * x);
  const double rho = 1.0 / r;
  const double t = v * rho;
  // The sum 1 + rest as sum_hi + sum_lo (|rest| < 1/10 for r >= 35).
  const DoubleDouble sum = fast_two_sum(1.0, debye_series_rest_for(r, rho, t * t, k ? -1.0 : 1.0));
  // a = v^2/x = a_hi + a_lo.
  const double a_hi = vv.hi / x;
  const DoubleDouble back = two_product(a_hi, x);
  const double a_lo = (((vv.hi - back.hi) - back.lo) + vv.lo) / x;
  // w = (v/x)^2 = a/x = w_hi + w_lo.
  const double w_hi = a_hi / x;
  const DoubleDouble wx = two_product(w_hi, x);
  const DoubleDouble w = fast_two_sum(w_hi, (((a_hi - wx.hi) - wx.lo) + a_lo) / x);
  const DoubleDouble g = debye_exponent_g(w);
  const DoubleDouble ag = two_product(a_hi, g.hi);
  const double e_hi = -ag.hi;
  const double e_lo = -(ag.lo + (a_hi * g.lo + a_lo * g.hi));
  // The factor sqrt(pi/(2r)) or 1/sqrt(2 pi r) times the sum, exactly as
  // p (1 + p_rel).
  const DoubleDouble c = sqrt_constant_over_dd(k ? half_pi : inv_two_pi, {r, 0.0});
  const DoubleDouble p = two_product(c.hi, sum.hi);
  const double p_rel = (p.lo + (c.hi * sum.lo + c.lo * sum.hi)) / p.hi;
  // The exponent, -+e scaled, -+(x + e) plain (exp(x) and exp(e) apart
  // would leave the double range where e < -708 while x + e and the value
  // do not), as a double-double whose exponential (airy_exp.hpp) takes in
  // the low parts: the value rounds in the exponential and the last
  // product.  Beyond +-708 the library's exp gives inf or 0 and the
  // subnormals, values far outside the caller's box.
  DoubleDouble exponent = fast_two_sum(e_hi, e_lo);
  if (!scaled) {
    const DoubleDouble sx = two_sum(x, exponent.hi);
    exponent = fast_two_sum(sx.hi, sx.lo + exponent.lo);
  }
  if (k) exponent = {-exponent.hi, -exponent.lo};
  return p.hi * exp_double_double(exponent.hi, exponent.lo + p_rel);
}

// 1/Gamma(v + 1) for 0 <= v <= uniform_order, in extended precision: with
// v = m + d, m = floor(v + 1/2), d in [-1/2, 1/2),
//   Gamma(v + 1) = Gamma(1 + d) (d + 1) (d + 2) ... (d + m),
// 1/Gamma(1 + d) = Gamma2 - d Gamma1 from Temme's pieces, the product in four
// independent chains.
long double inverse_gamma_one_plus(double v) noexcept {
  using ld = long double;
  const double m = std::floor(v + 0.5);
  const ld d = v - m;  // exact
  const TemmeGammaExtended g = temme_gamma_extended(v - m);
  ld p[4] = {1.0L, 1.0L, 1.0L, 1.0L};
  ld j = 1.0L;
  const ld ml = m;
  for (; j + 3.0L <= ml; j += 4.0L) {
    p[0] *= d + j;
    p[1] *= d + (j + 1.0L);
    p[2] *= d + (j + 2.0L);
    p[3] *= d + (j + 3.0L);
  }
  for (int i = 0; j <= ml; j += 1.0L, ++i) p[i] *= d + j;
  return (g.gamma2 - d * g.gamma1) / ((p[0] * p[1]) * (p[2] * p[3]));
}

// g exp(hi + lo), g in extended precision, rounded about once after the
// exponential: g = g_hi (1 + g_rel), g_rel entering the exponent.
inline double times_exp(long double g, double hi, double lo) noexcept {
  const double g_hi = static_cast<double>(g);
  const double g_rel = static_cast<double>((g - g_hi) / g_hi);
  return g_hi * exp_double_double(hi, lo + g_rel);
}

// The ascending series
//   I_v(x) = (x/2)^v / Gamma(v + 1) sum_k (x^2/4)^k / (k! (v + 1)_k),
// every term positive, the quotients q/(k (v + k)) formed off the chain of
// terms, in extended precision (far from x = 0 the sum has many terms, each
// carrying the roundings of the ones before it).  The power, times exp(-x)
// when scaled, is exp(E), E = v ln(x/2) (- x) as a double-double from the
// logarithm in extended precision: E reaches a few hundred, so that
// pow(x/2, v) rounded alone would leave about an ulp.
double i_series(double x, double v, bool scaled) noexcept {
  using ld = long double;
  const ld q = 0.25L * x * x;
  const ld vl = v;
  ld term = 1.0L;
  ld sum = 1.0L;
  for (int k = 1; k < max_terms; ++k) {
    const ld dk = static_cast<ld>(k);
    term *= q / (dk * (vl + dk));
    sum += term;
    if (term < sum * 0x1p-65L) break;
  }
  const ld l = std::log(0.5L * x);
  const double l_hi = static_cast<double>(l);
  const double l_lo = static_cast<double>(l - l_hi);
  const DoubleDouble vl_hi = two_product(v, l_hi);
  DoubleDouble e = fast_two_sum(vl_hi.hi, vl_hi.lo + v * l_lo);
  if (scaled) {
    const DoubleDouble t = two_sum(e.hi, -x);
    e = fast_two_sum(t.hi, t.lo + e.lo);
  }
  return times_exp(inverse_gamma_one_plus(v) * sum, e.hi, e.lo);
}

bool k_general(double x, double nu, bool scaled, int n, double* k, Pair* top = nullptr) noexcept;

// Hankel's large-argument expansion
//   I_v(x) = exp(x) / sqrt(2 pi x) sum_k (-1)^k a_k(v) / x^k,
//   K_v(x) = exp(-x) sqrt(pi / (2x)) sum_k a_k(v) / x^k,
//   a_k(v) = (4v^2 - 1^2) (4v^2 - 3^2) ... (4v^2 - (2k-1)^2) / (k! 8^k),
// (for I the exponentially small term exp(-x) ... is below exp(-2x) < 1e-19
// of the value for x >= hankel_x), summed while the terms fall: with
// v^2 <= x the ratio of terms (4v^2 - (2k-1)^2) / (8 k x) stays below 1/2
// in size up to k near 2x, where the smallest term is about exp(-2x).
bool hankel_applies(double x, double nu) noexcept { return x >= hankel_x && nu * nu <= x; }

double hankel(double x, double nu, bool k, bool scaled) noexcept {
  const double mu = 4.0 * nu * nu;
  const double inv_8x = 0.125 / x;
  const double sign = k ? 1.0 : -1.0;
  double term = 1.0;
  // The sum as sum + sum_lo (Knuth's two-sum at each term), the factor
  // sqrt(pi/(2x)) or 1/sqrt(2 pi x) as a double-double and their product
  // exact: the value rounds once (in the exponential's product when plain).
  double sum = 1.0;
  double sum_lo = 0.0;
  for (int j = 1; j < max_terms; ++j) {
    const double odd = static_cast<double>(2 * j - 1);
    term *= sign * ((mu - odd * odd) * inv_8x) / static_cast<double>(j);
    const DoubleDouble next = two_sum(sum, term);
    sum = next.hi;
    sum_lo += next.lo;
    if (std::fabs(term) < (0.5 * eps) * std::fabs(sum)) break;
  }
  const DoubleDouble c = sqrt_constant_over_dd(k ? half_pi : inv_two_pi, {x, 0.0});
  const DoubleDouble p = two_product(c.hi, sum);
  const double p_lo = p.lo + (c.hi * sum_lo + c.lo * sum);
  if (scaled) return p.hi + p_lo;
  return p.hi * exp_double_double(k ? -x : x, p_lo / p.hi);
}

// I_nu(x) from the Wronskian I_nu K_(nu+1) + I_(nu+1) K_nu = 1/x with the
// ratio f = I_(nu+1)/I_nu from the first continued fraction and the scaled
// K pair:
//   exp(-x) I_nu(x) = 1 / (x (f exp(x) K_nu + exp(x) K_(nu+1))).
bool i_wronskian(double x, double nu, bool scaled, double& v) noexcept {
  long double f = 0.0L;
  if (!i_ratio(x, nu, f)) return false;
  double k[2];
  Pair top{};
  if (!k_general(x, nu, true, 1, k, &top)) return false;
  const long double s = 1.0L / (x * (f * top.lo + top.hi));
  v = scaled ? static_cast<double>(s) : times_exp(s, x, 0.0);
  return true;
}

bool debye_applies(double x, double nu) noexcept {
  const double x2 = x * x;
  return nu * nu <= debye_w * x2 && nu * nu + x2 >= debye_r * debye_r;
}

// A single member I_nu(x), x > 0 (plain: x <= exp_limit): the fits for
// orders 0 and 1; Debye's expansion for r = sqrt(nu^2 + x^2) >= 35 and
// x >= nu/2; otherwise, for orders up to uniform_order and x <= 50,
// the ascending series.  false elsewhere.
bool i_single(double x, double nu, bool scaled, const WorkLimits& lim, double& v) noexcept {
  if (nu == 0.0) {
    v = bessel_i0_real(x, scaled);
  } else if (nu == 1.0) {
    v = bessel_i1_real(x, scaled);
  } else if (debye_applies(x, nu)) {
    v = debye(x, nu, false, scaled);
  } else if (hankel_applies(x, nu)) {
    v = hankel(x, nu, false, scaled);
  } else if (nu <= lim.uniform_order && x <= series_x) {
    if (x > wronskian_x && x > nu) {
      return i_wronskian(x, nu, scaled, v);
    } else {
      v = i_series(x, nu, scaled);
    }
  } else {
    return false;
  }
  return true;
}

// K_(nu+j), j = 0 .. n (one member beyond the run, for the Wronskian of I),
// into k[0 .. n]; false when a member leaves the box or a method fails.
bool k_general(double x, double nu, bool scaled, int n, double* k, Pair* top) noexcept {
  const double m = std::floor(nu + 0.5);
  const double d = nu - m;  // exact, in [-1/2, 1/2)
  Pair p{};
  if (d == 0.0) {
    // Integer orders start from the fits of K0 and K1.
    const K01 k01 = bessel_k01_real(x, scaled);
    p = {static_cast<long double>(k01.k0), static_cast<long double>(k01.k1)};
  } else if (!k_reduced_pair(x, d, scaled, p)) {
    return false;
  }
  // Up to order nu: m steps from (K_d, K_(d+1)) give (K_(d+m), K_(d+m+1)),
  // two at a time (after one single step when m is odd):
  //   K_(v+1) = a_v K_v + K_(v-1),
  //   K_(v+2) = (a_(v+1) a_v + 1) K_v + a_(v+1) K_(v-1),   a_v = 2v/x,
  // both from the same pair, so that the dependent chain is one product and
  // one sum per two orders; the coefficients are formed off it.  The
  // recurrence runs in extended precision: each step's rounding is carried
  // to every higher order (a random walk of about sqrt(m) roundings in
  // double).  The orders d + j and nu + j are exact there.  K grows with
  // the order: the box is tested at the end.
  // (m <= uniform_order + 1: the callers' bound on the order.)
  using ld = long double;
  const ld two_over_x = 2.0L / static_cast<ld>(x);
  ld lo = p.lo;
  ld hi = p.hi;
  ld v = static_cast<ld>(d) + 1.0L;
  const int steps = static_cast<int>(m);
  if ((steps & 1) != 0) {
    const ld next = (v * two_over_x) * hi + lo;
    lo = hi;
    hi = next;
    v += 1.0L;
  }
  // a_v advances by 4/x every two orders (its roundings, about 2^-64
  // each, add up to far below a double's).
  const ld four_over_x = two_over_x + two_over_x;
  ld a0 = v * two_over_x;
  for (int j = steps >> 1; j > 0; --j) {
    const ld a1 = a0 + two_over_x;
    const ld first = a0 * hi + lo;
    const ld second = (a1 * a0 + 1.0L) * hi + a1 * lo;
    lo = first;
    hi = second;
    a0 += four_over_x;
  }
  if (!(hi <= box_high)) return false;
  // lo = K_nu, hi = K_(nu+1).
  if (top != nullptr) *top = {lo, hi};
  k[0] = static_cast<double>(lo);
  k[1] = static_cast<double>(hi);
  // The run two orders at a time as above, from a_(nu+1) = 2(nu + 1)/x
  // (nu + 1 exact in extended precision) advanced by 4/x; the pair stays in
  // registers and the stores are off the recurrence's chain.  K grows along
  // the run, so the box is tested at its end.
  ld a = (static_cast<ld>(nu) + 1.0L) * two_over_x;
  int j = 2;
  for (; j < n; j += 2) {
    const ld a1 = a + two_over_x;
    const ld first = a * hi + lo;
    const ld second = (a1 * a + 1.0L) * hi + a1 * lo;
    k[j] = static_cast<double>(first);
    k[j + 1] = static_cast<double>(second);
    lo = first;
    hi = second;
    a += four_over_x;
  }
  if (j == n) k[j] = static_cast<double>(a * hi + lo);
  return inside(k[0]) && k[n] <= box_high;
}

}  // namespace

bool bessel_i_real(double x, double nu, int scaling, int n, std::span<complex> y, int& underflow_count,
                   const WorkLimits& lim) noexcept {
  const double a = std::fabs(x);
  if (!(a >= tiny_x)) return false;
  const bool scaled = scaling == 2;
  // Plain I beyond exp_limit: the complex path's large-argument expansion
  // (top order at most 1, or 2x >= top^2) reports overflow there; larger
  // orders take its pre-test and uniform expansions, whose decisions the
  // box below stays clear of.
  const double top_order = nu + static_cast<double>(n - 1);
  if (!scaled && a > lim.exp_limit && !(top_order > 1.0 && 2.0 * a < top_order * top_order)) return false;
  if (x < 0.0 && std::trunc(nu) != nu) return false;
  // Orders 0 and 1.
  if (nu == 0.0 && n <= 2) {
    store(y, 0, bessel_i0_real(a, scaled));
    if (n == 2) store(y, 1, x < 0.0 ? -bessel_i1_real(a, scaled) : bessel_i1_real(a, scaled));
    underflow_count = 0;
    return true;
  }
  if (nu == 1.0 && n == 1) {
    const double v = bessel_i1_real(a, scaled);
    store(y, 0, x < 0.0 ? -v : v);
    underflow_count = 0;
    return true;
  }
  if (n == 1) {
    double v = 0.0;
    if (!i_single(a, nu, scaled, lim, v)) return false;
    if (!inside(v)) return false;
    const bool negative = x < 0.0 && std::fmod(nu, 2.0) == 1.0;
    store(y, 0, negative ? -v : v);
    underflow_count = 0;
    return true;
  }
  // Runs below x = 60: Miller's backward recurrence
  //   I_(v-1) = (2v/x) I_v + I_(v+1),
  // stable in that direction, from the ratio f = I_(t+1)/I_t at the top
  // order t (the first continued fraction), normalised by the first member
  // from the single-member methods (stable recurrence: each member keeps
  // the accuracy of that value and of f).
  if (!(nu <= lim.uniform_order) || n > max_run || a > i_run_limit) return false;
  const double top = nu + static_cast<double>(n - 1);
  long double f = 0.0L;
  if (!i_ratio(a, top, f)) return false;
  double first = 0.0;
  if (!i_single(a, nu, scaled, lim, first) || !inside(first)) return false;
  // The recurrence in extended precision (the orders nu + j exact there).
  using ld = long double;
  ld w[max_run];
  ld hi = 1.0L;
  ld upper = f;
  const ld two_over_a = 2.0L / static_cast<ld>(a);
  const ld nu_ld = nu;
  for (int j = n - 1;; --j) {
    w[j] = hi;
    if (j == 0) break;
    const ld next = ((nu_ld + static_cast<ld>(j)) * two_over_a) * hi + upper;
    upper = hi;
    hi = next;
  }
  if (!(hi <= box_high)) return false;  // also a NaN
  const ld scale = first / hi;
  if (!inside(static_cast<double>(scale))) return false;  // the top member I_t
  double out[max_run];
  for (int j = 0; j < n; ++j) out[j] = static_cast<double>(w[j] * scale);
  out[0] = first;
  // I_(nu+j)(-x) = (-1)^(nu+j) I_(nu+j)(x) for an integer nu.
  bool negative = x < 0.0 && std::fmod(nu, 2.0) == 1.0;
  for (int j = 0; j < n; ++j) {
    store(y, static_cast<std::size_t>(j), negative ? -out[j] : out[j]);
    negative = x < 0.0 && !negative;
  }
  underflow_count = 0;
  return true;
}

bool bessel_k_real(double x, double nu, int scaling, int n, std::span<complex> y, int& underflow_count,
                   const WorkLimits& lim) noexcept {
  if (!(x >= tiny_x)) return false;
  const bool scaled = scaling == 2;
  // Plain K beyond exp_scale_limit: the complex path's methods for orders up
  // to uniform_order carry K exp(x) and test the product for underflow; the
  // uniform expansions above it decide on estimates the box stays clear of.
  if (!scaled && x > lim.exp_scale_limit && !(nu > lim.uniform_order)) return false;
  if (nu == 0.0 && n == 1) {
    store(y, 0, bessel_k0_real(x, scaled));
    underflow_count = 0;
    return true;
  }
  if (nu == 1.0 && n == 1) {
    store(y, 0, bessel_k1_real(x, scaled));
    underflow_count = 0;
    return true;
  }
  if (n == 1 && (debye_applies(x, nu) || hankel_applies(x, nu))) {
    const double v = debye_applies(x, nu) ? debye(x, nu, true, scaled) : hankel(x, nu, true, scaled);
    if (!inside(v)) return false;
    store(y, 0, v);
    underflow_count = 0;
    return true;
  }
  if (!(nu <= lim.uniform_order) || n > max_run) return false;
  double k[max_run + 1];
  if (!k_general(x, nu, scaled, n, k)) return false;
  for (int j = 0; j < n; ++j) store(y, static_cast<std::size_t>(j), k[j]);
  underflow_count = 0;
  return true;
}

bool bessel_ik_real_outside_box(bool k, double x, double nu, int scaling, double& v) noexcept {
  if (!(x >= tiny_x) || !std::isfinite(nu)) return false;
  const bool scaled = scaling == 2;
  if (debye_applies(x, nu)) {
    v = debye(x, nu, k, scaled);
  } else if (hankel_applies(x, nu)) {
    v = hankel(x, nu, k, scaled);
  } else {
    return false;
  }
  return std::isnormal(v);
}

bool keep_real_value_outside_box(bool k, double x, double nu, int scaling, int n, std::span<complex> y,
                                 int underflow_count, int status) noexcept {
  if (!(n == 1 && x > 0.0 && underflow_count == 0 && (status == 0 || status == 3 || status == 4))) return false;
  const double c = y[0].real();
  if (!(std::isnormal(c) && y[0].imag() == 0.0)) return false;
  double v = 0.0;
  if (!bessel_ik_real_outside_box(k, x, nu, scaling, v)) return false;
  // Both describe the same value: a wide disagreement would mean a method
  // outside its range, and the complex path's value stays.
  if (!(std::fabs(v - c) <= 1e-8 * std::fabs(c))) return false;
  y[0] = complex(v, 0.0);
  return true;
}

}  // namespace cylfun::real_axis
