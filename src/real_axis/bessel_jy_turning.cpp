// J and Y near the turning point by Olver's Airy-type expansion with the
// real Airy functions (bessel_jy_turning.hpp).
//
// With t = x/v, w^2 = 1 - t^2 = (v - x)(v + x)/v^2 and
//   (2/3) zeta^(3/2) = atanh(w) - w = w^3 F(w^2),  F(s) = sum_k s^k/(2k + 3),
// (the same series continues to t > 1, where w^2 < 0 and zeta < 0),
//   zeta = w^2 (3 F / 2)^(2/3),
//   v^(2/3) zeta = w^2 g,  g = ((3/2) F v)^(2/3),
//   P = (4 zeta/w^2)^(1/4) v^(-1/3) = (2 sqrt(g) / v)^(1/2).
// The argument of the Airy functions is formed in long double from the exact
// x and v: v - x is exact (x/2 <= v <= 2x), F's first terms are summed in
// long double and its tail, below 4 10^-4 of it, in double, and g is the cube
// root of ((3/2) F v)^2 by one Newton step in long double from the double
// root.  The argument a = a_hi + a_lo, split into two doubles, enters the
// Airy functions by their first-order Taylor step,
//   Ai(a) = Ai(a_hi) + a_lo Ai'(a_hi),  Ai'(a) = Ai'(a_hi) + a_lo a_hi Ai(a_hi)
// (the same for Bi), so that the value keeps the accuracy of the Airy
// functions at an exact argument: relative near the zeros of the oscillatory
// side, where the argument reaches -60 for v = 10^4 and its rounding to a
// double would shift the phase (2/3)|a|^(3/2) by some 10^2 ulps.
//
// The sums A = 1 + sum_s A_s(zeta) v^(-2s) and
// B = v^(-4/3) sum_s B_s(zeta) v^(-2s) are the Taylor series in w^2 of
// uniform/airy_type_coef.hpp, summed in double (their errors are scaled down
// by v^(-2) in A and by B's own smallness against A), with fixed lengths: for
// |w^2| <= 1/4 and v >= 50 the terms left out are below 10^-17 of the
// value.
#include "real_axis/bessel_jy_turning.hpp"

#include <array>
#include <cmath>
#include <cstddef>

#include "real_axis/airy_real.hpp"
#include "real_axis/polynomial.hpp"
#include "uniform/airy_type_coef.hpp"
#include "real_axis/debye_real.hpp"

namespace cylfun::real_axis {

namespace {

using real = long double;

// c[First .. First + Count - 1] of a generated table, as its own array (for
// Estrin's scheme).
template <std::size_t First, std::size_t Count, std::size_t N>
constexpr std::array<double, Count> slice(const std::array<double, N>& c) noexcept {
  static_assert(First + Count <= N);
  std::array<double, Count> s{};
  for (std::size_t i = 0; i < Count; ++i) s[i] = c[First + i];
  return s;
}

// Taylor coefficients of A_1 .. A_4 and B_0 .. B_3 in w^2 (30 per group in
// the table), cut to the lengths the range needs: the short set where
// |w^2| <= 0.21 (0.9 <= x/v <= 1.1) and v >= 100, the long one for the rest
// of |w^2| <= 1/4 and for orders from 50.
constexpr std::size_t group = 30;
template <bool Long>
struct TaylorSums {
  static constexpr auto a1 = slice<0 * group, Long ? 20 : 16>(a_coef);
  static constexpr auto a2 = slice<1 * group, Long ? 13 : 10>(a_coef);
  static constexpr auto a3 = slice<2 * group, Long ? 8 : 4>(a_coef);
  static constexpr auto a4 = slice<3 * group, 4>(a_coef);
  static constexpr auto b0 = slice<0 * group, Long ? 26 : 22>(b_coef);
  static constexpr auto b1 = slice<1 * group, Long ? 14 : 12>(b_coef);
  static constexpr auto b2 = slice<2 * group, Long ? 8 : 4>(b_coef);
  static constexpr auto b3 = slice<3 * group, 4>(b_coef);
  // F's tail (below): k = head_terms .. head_terms + tail - 1, below 2^-64
  // of F beyond it for |s| <= 1/4 (long) or 0.21.
  static constexpr std::size_t tail = Long ? 26 : 22;
};

// F(s) = sum_k s^k/(2k + 3): the terms k < head_terms in long double, the
// tail in double.
constexpr std::size_t head_terms = 6;
template <std::size_t Tail>
constexpr std::array<double, Tail> f_tail = [] {
  std::array<double, Tail> c{};
  for (std::size_t k = 0; k < Tail; ++k) c[k] = 1.0 / static_cast<double>(2 * (k + head_terms) + 3);
  return c;
}();

template <std::size_t Tail>
real series_f(real s) noexcept {
  const double sd = static_cast<double>(s);
  const double s2 = sd * sd;
  const double s6 = s2 * s2 * s2;  // s^head_terms
  real head = 1.0L / 13.0L;
  for (int k = static_cast<int>(head_terms) - 2; k >= 0; --k) head = head * s + 1.0L / static_cast<real>(2 * k + 3);
  return head + static_cast<real>(s6 * estrin(f_tail<Tail>, sd));
}

// q^(1/3) for q > 0: the double root and one Newton step in long double,
// y = y0 - (y0 - q/y0^2)/3.
real cube_root(real q) noexcept {
  const real y0 = std::cbrt(static_cast<double>(q));
  return y0 - (y0 - q / (y0 * y0)) / 3.0L;
}

struct TurningPieces {
  double arg_hi;  // v^(2/3) zeta = arg_hi + arg_lo
  double arg_lo;
  double p;  // P
  double a;  // A
  double b;  // B
};

template <bool Long>
TurningPieces turning_pieces(real v, real s) noexcept {
  using T = TaylorSums<Long>;
  const real h = 1.5L * series_f<T::tail>(s) * v;
  const real g = cube_root(h * h);
  const real arg = s * g;
  const double arg_hi = static_cast<double>(arg);
  const double arg_lo = static_cast<double>(arg - arg_hi);
  const double vd = static_cast<double>(v);
  const double gd = static_cast<double>(g);
  const double p = std::sqrt(2.0 * std::sqrt(gd) / vd);
  const double sd = static_cast<double>(s);
  const double rv2 = 1.0 / (vd * vd);
  // A = 1 + (A_1 + (A_2 + (A_3 + A_4 v^-2) v^-2) v^-2) v^-2, and B likewise
  // with B_0 .. B_3 (the short set without A_4 and B_3).
  double a3 = estrin(T::a3, sd);
  double b2 = estrin(T::b2, sd);
  if constexpr (Long) {
    a3 += rv2 * estrin(T::a4, sd);
    b2 += rv2 * estrin(T::b3, sd);
  }
  const double a = 1.0 + rv2 * (estrin(T::a1, sd) + rv2 * (estrin(T::a2, sd) + rv2 * a3));
  const double bsum = estrin(T::b0, sd) + rv2 * (estrin(T::b1, sd) + rv2 * b2);
  const double b = bsum / (vd * std::cbrt(vd));
  return {arg_hi, arg_lo, p, a, b};
}

// Away from the turning point (|w^2| > 1/4) zeta in closed form in long
// double,
//   x < v:  (2/3) zeta^(3/2) = atanh(w) - w,  atanh(w) = log1p(2w/(1 - w))/2,
//   x > v:  (2/3) (-zeta)^(3/2) = |w| - atan|w|,  |w|^2 = (x/v)^2 - 1,
// v^(2/3) zeta = +-((3/2) v (...))^(2/3) by the cube root above, and
// P = (4 v^(2/3) zeta / w^2)^(1/4) v^(-1/2).  The cancellation in atanh(w) - w
// or |w| - atan|w| costs at most a factor 12 of the long double rounding.
//
// A and B there from Debye's polynomials u_k(p) = p^k P_k(p^2), p = 1/w
// (uniform/debye_coef.hpp), and Olver's mu_j, lambda_j
// (uniform/airy_type_coef.hpp), with th = |zeta|^(3/2):
//   A = 1 + sum_(j + k even, 2 <= j + k <= 12) mu_j (v th)^-j u_k(p)/v^k,
//   B = -v^(-1/3) zeta^(-1/2) sum_(j + k odd, <= 13) lambda_j (v th)^-j u_k(p)/v^k,
// six groups A_1 .. A_6 and seven B_0 .. B_6.  For x > v, w = i|w| and
// zeta^(3/2) = -i th, and each product is real up to the factor
// i^(j+k) (-1)^k: (-1)^(floor(j/2) + floor(k/2)) for j + k even, and i times
// the same, negated for even j, for j + k odd, with zeta^(1/2) = i |zeta|^(1/2)
// taking the i out of B.  So the sums are formed in real arithmetic with
// a = 1/(v th), b = 1/(v |w|), s = 1/w^2 and those signs, grouped as in
// uniform/airy_type_sums.cpp: each mu_j or lambda_j factor times a partial
// sum of the u_k(p)/v^k of one parity.
struct OlverSums {
  double a;
  double b;
};

OlverSums far_sums(double a, double b, double s, bool beyond, double b_scale) noexcept {
  constexpr std::size_t kmax = 13;
  // tu[k] = (sign) b^k P_k(s); the sign (-1)^floor(k/2) beyond the turning point.
  std::array<double, kmax + 1> tu{};
  double pk[kmax + 1];
  debye_polynomials(s, pk);
  double bk = 1.0;
  for (std::size_t k = 0; k <= kmax; ++k) {
    const double sign = (beyond && (k / 2) % 2 == 1) ? -1.0 : 1.0;
    tu[k] = sign * bk * pk[k];
    bk *= b;
  }
  // ps[m] = tu[m] + tu[m - 2] + ... (tu[0] = 1 included in the even ones).
  std::array<double, kmax + 1> ps{};
  ps[0] = 1.0;
  ps[1] = tu[1];
  for (std::size_t m = 2; m <= kmax; ++m) ps[m] = ps[m - 2] + tu[m];
  double sum_a = ps[12] - 1.0;
  double sum_b = (beyond ? -1.0 : 1.0) * ps[13];
  double aj = 1.0;
  for (std::size_t j = 1; j <= kmax; ++j) {
    aj *= a;
    const double flip = (beyond && (j / 2) % 2 == 1) ? -1.0 : 1.0;
    if (j <= 12) sum_a += flip * mu_coef[j] * aj * ps[12 - j];
    const double flip_b = (beyond && j % 2 == 0) ? -flip : flip;
    sum_b += flip_b * lambda_coef[j] * aj * ps[13 - j];
  }
  return {1.0 + sum_a, -b_scale * sum_b};
}

TurningPieces far_pieces(double x, real v) noexcept {
  const real s = (v - x) * (v + x) / (v * v);  // w^2
  const bool beyond = s < 0.0L;
  const real w = std::sqrt(beyond ? -s : s);  // |w|
  const real th = beyond ? 1.5L * (w - std::atan(w)) : 1.5L * (0.5L * std::log1p(2.0L * w / (1.0L - w)) - w);
  const real h = v * th;
  const real g = cube_root(h * h);  // |v^(2/3) zeta|
  const real arg = beyond ? -g : g;
  const double arg_hi = static_cast<double>(arg);
  const double arg_lo = static_cast<double>(arg - arg_hi);
  const double vd = static_cast<double>(v);
  const double p = std::sqrt(std::sqrt(4.0 * static_cast<double>(arg / s)) / vd);
  // v^(-1/3) / |zeta|^(1/2) = 1/sqrt(|v^(2/3) zeta|).
  const double b_scale = 1.0 / std::sqrt(static_cast<double>(g));
  const OlverSums o = far_sums(static_cast<double>(1.0L / h), static_cast<double>(1.0L / (v * w)),
                               static_cast<double>(1.0L / s), beyond, b_scale);
  return {arg_hi, arg_lo, p, o.a, o.b};
}

// P (f(a) A + f'(a) B) for f = Ai or Bi at a = arg_hi + arg_lo.
double combine(const TurningPieces& t, bool bi) noexcept {
  const AiryPair f = airy_real_pair(t.arg_hi, bi);
  const double value = f.value + t.arg_lo * f.derivative;
  const double derivative = f.derivative + t.arg_lo * (t.arg_hi * f.value);
  return t.p * (value * t.a + derivative * t.b);
}

// The exponent v (atanh(w) - w) of the largest |Y| and smallest |J| of the
// run, at its top order, below the limit Debye's expansion keeps.
bool within_exponent_limit(double x, double top) noexcept {
  if (!(x < top)) return true;
  const real v = top;
  const real w = std::sqrt((v - x) * (v + x)) / v;
  return v * (0.5L * std::log1p(2.0L * w / (1.0L - w)) - w) <= airy_form_exponent_limit;
}

}  // namespace

bool bessel_jy_turning(double x, double nu, int n, std::span<double> j, std::span<double> y) noexcept {
  if (n < 1 || !(nu >= turning_order_lower) || !(x > 0.0)) return false;
  const double top = nu + static_cast<double>(n - 1);
  if (!(top <= turning_order_upper) || !(x >= airy_form_ratio_lower * top && x <= airy_form_ratio_upper * nu)) {
    return false;
  }
  if (!within_exponent_limit(x, top)) return false;
  for (int k = 0; k < n; ++k) {
    // The member's order exactly (nu + k may round in double).
    const real v = static_cast<real>(nu) + static_cast<real>(k);
    const real s = (v - x) * (v + x) / (v * v);  // w^2
    const bool near = s <= 0.25L && s >= -0.25L;
    const bool short_sums = s <= 0.21L && s >= -0.21L && v >= 100.0L;
    const TurningPieces t = !near        ? far_pieces(x, v)
                            : short_sums ? turning_pieces<false>(v, s)
                                         : turning_pieces<true>(v, s);
    const auto i = static_cast<std::size_t>(k);
    if (!j.empty()) j[i] = combine(t, false);
    if (!y.empty()) y[i] = -combine(t, true);
  }
  return true;
}

}  // namespace cylfun::real_axis
