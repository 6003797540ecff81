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
// long double and its tail, below 10^-4 of it, in double, and g is the cube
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
// |w^2| <= 0.21 and v >= 100 the terms left out are below 10^-17 of the
// value.
#include "real_axis/bessel_jy_turning.hpp"

#include <array>
#include <cmath>
#include <cstddef>

#include "real_axis/airy_real.hpp"
#include "real_axis/polynomial.hpp"
#include "foundation/foundation.hpp"
#include "uniform/airy_type_coef.hpp"
#include "uniform/airy_type_sums.hpp"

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

// Taylor coefficients of A_1, A_2, A_3 and B_0, B_1, B_2 in w^2 (30 per
// group in the table), cut to the lengths the range needs.
constexpr std::size_t group = 30;
constexpr auto a1 = slice<0 * group, 16>(a_coef);
constexpr auto a2 = slice<1 * group, 10>(a_coef);
constexpr auto a3 = slice<2 * group, 4>(a_coef);
constexpr auto b0 = slice<0 * group, 22>(b_coef);
constexpr auto b1 = slice<1 * group, 12>(b_coef);
constexpr auto b2 = slice<2 * group, 4>(b_coef);

// F(s) = sum_k s^k/(2k + 3): the terms k < head_terms in long double, the
// tail k = head_terms .. head_terms + 21 (below 2^-64 of F beyond it for
// |s| <= 0.21) in double.
constexpr std::size_t head_terms = 6;
constexpr std::size_t tail_terms = 22;
constexpr std::array<double, tail_terms> f_tail = [] {
  std::array<double, tail_terms> c{};
  for (std::size_t k = 0; k < tail_terms; ++k) c[k] = 1.0 / static_cast<double>(2 * (k + head_terms) + 3);
  return c;
}();

real series_f(real s) noexcept {
  const double sd = static_cast<double>(s);
  const double s2 = sd * sd;
  const double s6 = s2 * s2 * s2;  // s^head_terms
  real head = 1.0L / 13.0L;
  for (int k = static_cast<int>(head_terms) - 2; k >= 0; --k) head = head * s + 1.0L / static_cast<real>(2 * k + 3);
  return head + static_cast<real>(s6 * estrin(f_tail, sd));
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

TurningPieces turning_pieces(double x, real v) noexcept {
  const real vx = v * v;
  const real s = (v - x) * (v + x) / vx;  // w^2
  const real h = 1.5L * series_f(s) * v;
  const real g = cube_root(h * h);
  const real arg = s * g;
  const double arg_hi = static_cast<double>(arg);
  const double arg_lo = static_cast<double>(arg - arg_hi);
  const double vd = static_cast<double>(v);
  const double gd = static_cast<double>(g);
  const double p = std::sqrt(2.0 * std::sqrt(gd) / vd);
  const double sd = static_cast<double>(s);
  const double rv2 = 1.0 / (vd * vd);
  // A = 1 + (A_1 + (A_2 + A_3 v^-2) v^-2) v^-2, and B likewise with B_0 first.
  const double a = 1.0 + rv2 * (estrin(a1, sd) + rv2 * (estrin(a2, sd) + rv2 * estrin(a3, sd)));
  const double bsum = estrin(b0, sd) + rv2 * (estrin(b1, sd) + rv2 * estrin(b2, sd));
  const double b = bsum / (vd * std::cbrt(vd));
  return {arg_hi, arg_lo, p, a, b};
}

// Away from the turning point (x/v outside [0.9, 1.1]) zeta in closed form
// in long double,
//   x < v:  (2/3) zeta^(3/2) = atanh(w) - w,  atanh(w) = log1p(2w/(1 - w))/2,
//   x > v:  (2/3) (-zeta)^(3/2) = |w| - atan|w|,  |w|^2 = (x/v)^2 - 1,
// v^(2/3) zeta = +-((3/2) v (...))^(2/3) by the cube root above, and
// P = (4 v^(2/3) zeta / w^2)^(1/4) v^(-1/2).  The cancellation in atanh(w) - w
// or |w| - atan|w| costs at most a factor 15 of the long double rounding
// (|w|^2 >= 0.19).  A and B, scaled down as near the turning point, come
// from Olver's sums of uniform/airy_type_sums.hpp (Debye's polynomials),
// real for real x: their rounding of x/v is far below the value's.
TurningPieces far_pieces(double x, real v) noexcept {
  const real s = (v - x) * (v + x) / (v * v);  // w^2
  real th;
  if (s > 0.0L) {
    const real w = std::sqrt(s);
    th = 1.5L * (0.5L * std::log1p(2.0L * w / (1.0L - w)) - w);
  } else {
    const real w = std::sqrt(-s);
    th = 1.5L * (w - std::atan(w));
  }
  const real h = v * th;
  const real g = cube_root(h * h);  // |v^(2/3) zeta|
  const real arg = s > 0.0L ? g : -g;
  const double arg_hi = static_cast<double>(arg);
  const double arg_lo = static_cast<double>(arg - arg_hi);
  const double vd = static_cast<double>(v);
  const double p = std::sqrt(std::sqrt(4.0 * static_cast<double>(arg / s)) / vd);
  complex prefactor, airy_arg, log_part, root_part, a_sum, b_sum;
  airy_type_sums(complex(x, 0.0), vd, 0, work_limits().tolerance, prefactor, airy_arg, log_part, root_part, a_sum,
                 b_sum);
  return {arg_hi, arg_lo, p, a_sum.real(), b_sum.real()};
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
    const bool near = x >= turning_ratio_lower * v && x <= turning_ratio_upper * v;
    const TurningPieces t = near ? turning_pieces(x, v) : far_pieces(x, v);
    const auto i = static_cast<std::size_t>(k);
    if (!j.empty()) j[i] = combine(t, false);
    if (!y.empty()) y[i] = -combine(t, true);
  }
  return true;
}

}  // namespace cylfun::real_axis
