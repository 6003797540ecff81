// Ai, Ai', Bi, Bi' of real x in real arithmetic, with the fits of
// airy_real_coef.hpp (tools/gen_airy_real_coef.py).
//
// |x| <= 2: on the sixteen intervals of width 1/4, f = head + (low + u T(u)),
//   u = x minus the interval's centre, T a polynomial (Estrin's scheme) and
//   head + low the leading coefficient as a double-double, added last.
// |x| > 2, t = |x|, zeta = (2/3) t^(3/2), d = t^(-3/2), each fit a polynomial
// on one of the intervals of t (for x > 2 seven, the half binades from 2 to
// 16 and t >= 16; for x < -2 nine, the half binades from 2 to 32 and
// t >= 32), chosen from the exponent and the leading mantissa bit of t:
//   x > 2:   Ai = exp(-zeta) t^(-1/4) a(d),   Ai' = -exp(-zeta) t^(1/4) a1(d),
//            Bi = exp(zeta) t^(-1/4) b(d),    Bi' =  exp(zeta) t^(1/4) b1(d);
//   x < -2:  Ai = M cos psi,                  Bi  = -M sin psi,
//            Ai' = N sin psi1,                Bi' =  N cos psi1,
//            psi = zeta - pi/4 + e(d), psi1 = zeta - pi/4 + e1(d)
// (the modulus and phase form: M, N the moduli of Ai - i Bi, Ai' - i Bi' at
// -t, e, e1 the corrections of their phases), a, a1, b, b1, e, e1 in powers
// of d - c.  The moduli are fitted themselves in powers of t - c below
// t = 32 (t - c exact), M = t^(-1/4) m(d), N = t^(1/4) n(d) beyond, each
// as a double-double with its head added last, and the sine or cosine of
// the phase is a double-double too: what is left is the rounding of the
// leading product and of the final sum.  At the extrema of f, where
// max(|f|, |x f'|) is |f| itself, every rounding of the modulus would show
// in full (t^(-1/4) from two square roots and a division, a rounded product).
//
// zeta is formed as a double-double: sqrt(t) = s + s_lo with s_lo from the
// residual s^2 - t (Dekker's split of s), t s and (2/3)(t s) by Dekker's
// exact products.  For x > 2, exp(-+zeta) of the double-double zeta
// (exp_double_double): the exponential keeps its relative accuracy though
// zeta reaches 700.  For
// x < -2, zeta - pi/4 as a double-double is reduced modulo pi/2 by Cody and
// Waite's scheme (reduce_half_pi) while the fit of e is evaluated, e is added
// to the reduced rest, and the sine and cosine are the Taylor sums on
// |r| <= 0.95 corrected to first order by the low part: the value keeps its
// accuracy relative to the amplitude near the zeros, where psi is a large
// multiple of pi/2 plus a small rest.
//
// The statuses follow the complex forms at the same x: the range check on
// |x|, and for x > 2 unscaled the same pretest on zeta_hi (the complex
// forms' zeta, 0.6666666666666666 (x sqrt x)) and log x that sets Ai, Ai' to
// a counted zero or flags Bi, Bi' as overflowing, and for Ai, Ai' the
// complex form's test on K_nu(zeta) beyond the scaling limit (see ai_real).
#include "real_axis/airy_real.hpp"

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>

#include "functions/airy_power_series.hpp"
#include "real_axis/airy_exp.hpp"
#include "real_axis/airy_real_coef.hpp"
#include "real_axis/airy_real_sincos_table.hpp"
#include "real_axis/phase_reduction.hpp"
#include "real_axis/polynomial.hpp"

namespace cylfun::real_axis {

namespace {

using detail::airy_interval_count;
using detail::airy_outer_centres;

enum Kind { ai = 0, ai1 = 1, bi = 2, bi1 = 3 };

// Dekker's split of a into halves of 26 bits or fewer.
struct Split {
  double hi;
  double lo;
};
inline Split split(double a) noexcept {
  const double c = 134217729.0 * a;
  const double h = c - (c - a);
  return {h, a - h};
}

// a b - p exactly, p = a b rounded (Dekker's product; no fused
// multiply-add).
inline double product_error(double a, double b, double p) noexcept {
  const Split x = split(a);
  const Split y = split(b);
  return ((x.hi * y.hi - p) + x.hi * y.lo + x.lo * y.hi) + x.lo * y.lo;
}

struct DoubleDouble {
  double hi;
  double lo;
};

// Two polynomials of one length at once, each by Estrin's scheme in the
// order of estrin (the same bits), coefficient i of both side by side.  With
// GCC and Clang the pair is one vector of two doubles (elementwise IEEE
// products and sums, the same bits as two scalar passes, on any machine).
using Pair = std::array<double, 2>;

#if defined(__GNUC__)
using Lanes = double __attribute__((vector_size(16)));
inline Lanes lanes(const Pair& p) noexcept {
  Lanes v;
  __builtin_memcpy(&v, p.data(), sizeof v);
  return v;
}
inline Pair pair(Lanes v) noexcept { return {v[0], v[1]}; }
#else
struct Lanes {
  double a, b;
  Lanes operator*(const Lanes& o) const noexcept { return {a * o.a, b * o.b}; }
  Lanes operator+(const Lanes& o) const noexcept { return {a + o.a, b + o.b}; }
};
inline Lanes lanes(const Pair& p) noexcept { return {p[0], p[1]}; }
inline Pair pair(Lanes v) noexcept { return {v.a, v.b}; }
#endif

template <std::size_t First, std::size_t Count, std::size_t N, std::size_t P>
inline Lanes estrin_pair_part(const std::array<Pair, N>& c, const std::array<Lanes, P>& powers) noexcept {
  if constexpr (Count == 1) {
    return lanes(c[First]);
  } else {
    constexpr std::size_t h = detail::largest_power_of_two_below(Count);
    return estrin_pair_part<First, h>(c, powers) + powers[detail::log2_exact(h)] * estrin_pair_part<First + h, Count - h>(c, powers);
  }
}

template <std::size_t N>
inline Pair estrin_pair(const std::array<Pair, N>& c, Pair x) noexcept {
  constexpr std::size_t levels = detail::log2_exact(detail::largest_power_of_two_below(N)) + 1;
  std::array<Lanes, levels> powers{};
  powers[0] = lanes(x);
  for (std::size_t j = 1; j < levels; ++j) powers[j] = powers[j - 1] * powers[j - 1];
  return pair(estrin_pair_part<0, N>(c, powers));
}

// Tables a, b of J rows of N coefficients as J rows of N pairs.
template <std::size_t J, std::size_t N>
constexpr std::array<std::array<Pair, N>, J> side_by_side(const std::array<std::array<double, N>, J>& a,
                                                          const std::array<std::array<double, N>, J>& b) {
  std::array<std::array<Pair, N>, J> r{};
  for (std::size_t j = 0; j < J; ++j) {
    for (std::size_t i = 0; i < N; ++i) r[j][i] = {a[j][i], b[j][i]};
  }
  return r;
}

// x < -2: the tail of the modulus beside the phase correction, M with e (Ai,
// Bi) and N with e1 (Ai', Bi').
inline constexpr auto negative_m_e = side_by_side(detail::airy_negative_m, detail::airy_negative_e);
inline constexpr auto negative_n_e1 = side_by_side(detail::airy_negative_n, detail::airy_negative_e1);

// |x| <= 2: head + (low + u T(u)) on the interval j of x, u = x - c_j; the
// leading constant added last to the smaller rest, whose rounding comes back
// as the low part.

template <Kind k>
inline DoubleDouble inner_parts(double x) noexcept {
  using namespace detail;
  constexpr const auto& head = (k == ai) ? airy_inner_ai_head : (k == ai1) ? airy_inner_ai1_head
                               : (k == bi) ? airy_inner_bi_head : airy_inner_bi1_head;
  constexpr const auto& low = (k == ai) ? airy_inner_ai_low : (k == ai1) ? airy_inner_ai1_low
                              : (k == bi) ? airy_inner_bi_low : airy_inner_bi1_low;
  constexpr const auto& tail = (k == ai) ? airy_inner_ai : (k == ai1) ? airy_inner_ai1
                               : (k == bi) ? airy_inner_bi : airy_inner_bi1;
  int j = static_cast<int>((x + 2.0) * 4.0);  // 0..16 on [-2, 2]
  j = (j < 15) ? j : 15;
  const auto i = static_cast<std::size_t>(j);
  const double u = x - (-1.875 + 0.25 * static_cast<double>(j));
  const double rest = low[i] + u * estrin(tail[i], u);
  const double hi = head[i] + rest;
  const double b = hi - head[i];
  return {hi, (head[i] - (hi - b)) + (rest - b)};
}

template <Kind k>
inline double inner(double x) noexcept {
  return inner_parts<k>(x).hi;
}

// (hi + lo) c with the rounding error of hi c carried (Dekker's product):
// the value's own last rounding and the product's drop out.
inline double product(const DoubleDouble& v, double c) noexcept {
  const double p = v.hi * c;
  return p + (product_error(v.hi, c, p) + v.lo * c);
}

// (hi + lo)(c_hi + c_lo) with the rounding error of hi c_hi carried.
inline double product(const DoubleDouble& v, const DoubleDouble& c) noexcept {
  const double p = v.hi * c.hi;
  return p + (product_error(v.hi, c.hi, p) + (v.hi * c.lo + v.lo * c.hi));
}

// cos zeta and sin zeta of zeta = hi + lo in [0, 1.89] (|x| <= 2) as
// double-doubles (airy_real_sincos_table.hpp, tools/gen_airy_real_sincos_table.py):
// zeta = j/16 + r + lo, j the integer nearest 16 hi, r = hi - j/16 exact
// (|r| <= 1/32), and with C = cos(j/16), S = sin(j/16) (double-doubles),
//   cos r = 1 + c_r,   c_r = r^2 (-1/2 + r^2/4! - r^4/6! + r^6/8!) - r lo,
//   sin r = r + s_r,   s_r = r^3 (-1/3! + r^2/5! - r^4/7! + r^6/9!) + lo (1 - r^2/2),
//   cos zeta = (C_hi - S_hi r) + (C_lo + C_hi c_r - S_hi s_r - S_lo r),
//   sin zeta = (S_hi + C_hi r) + (S_lo + S_hi c_r + C_hi s_r + C_lo r),
// the leading sums and products exact (Knuth's two-sum, Dekker's product),
// the rest within about 2^-64: each result within about 2^-63 absolute.
struct CosSin {
  DoubleDouble cos;
  DoubleDouble sin;
};

inline DoubleDouble exact_sum_product(double a, double b, double r, double tail) noexcept {
  // a + b r + tail as hi + lo, a + b r exact.
  const double p = b * r;
  const double pe = product_error(b, r, p);
  const double s = a + p;
  const double bv = s - a;
  const double e = (a - (s - bv)) + (p - bv);
  return {s, e + (pe + tail)};
}

inline CosSin cos_sin_small(const DoubleDouble& z) noexcept {
  using namespace detail;
  int j = static_cast<int>(z.hi * 16.0 + 0.5);  // z.hi >= 0
  j = (j < airy_sincos_count - 1) ? j : airy_sincos_count - 1;
  const auto i = static_cast<std::size_t>(j);
  const double r = z.hi - 0.0625 * static_cast<double>(j);
  const double r2 = r * r;
  const double c_r = r2 * estrin(airy_sincos_cos_rest, r2) - r * z.lo;
  const double s_r = r * (r2 * estrin(airy_sincos_sin_rest, r2)) + (z.lo - (0.5 * r2) * z.lo);
  const double ch = airy_sincos_cos_hi[i], cl = airy_sincos_cos_lo[i];
  const double sh = airy_sincos_sin_hi[i], sl = airy_sincos_sin_lo[i];
  return {exact_sum_product(ch, -sh, r, cl + (ch * c_r - (sh * s_r + sl * r))),
          exact_sum_product(sh, ch, r, sl + (sh * c_r + (ch * s_r + cl * r)))};
}

// The low part of zeta = (2/3) t^(3/2) = zeta_hi + zeta_low, given s =
// sqrt(t), inv_s = 1/s and p = t s rounded and zeta_hi = two_thirds_hi p:
// sqrt(t) = s - (s^2 - t) / (2 s), the residual exact from the halves of s;
// t sqrt(t) = p + p_lo with the rounding error of t s exact; zeta =
// (2/3)(p + p_lo) with the rounding error of two_thirds_hi p exact.  Beyond
// p = 1e290 the split would overflow, and below 1e-290 the low part is
// negligible (and 1/s may not exist): 0 there.
inline double zeta_low(double t, double s, double inv_s, double p, double zeta_hi) noexcept {
  using namespace detail;
  if (!(p > 1e-290 && p < 1e290)) return 0.0;
  const Split sh = split(s);
  const double residual = ((sh.hi * sh.hi - t) + 2.0 * (sh.hi * sh.lo)) + sh.lo * sh.lo;
  const double s_lo = -0.5 * residual * inv_s;
  const double p_lo = product_error(t, s, p) + t * s_lo;
  return product_error(two_thirds_hi, p, zeta_hi) + (two_thirds_hi * p_lo + two_thirds_lo * p);
}

// The quantities of t = |x| > 2 that every form takes, and those that some
// take, formed where they are needed (t^(-1/4), the low part of zeta).
struct Outer {
  double t;
  double s;        // sqrt(t) rounded
  double p;        // t s rounded
  double d;        // t^(-3/2)
  double v;        // d minus the centre of the interval
  double q;        // t^(1/4)
  double zeta_hi;  // zeta = zeta_hi + zeta_lo()
  int j;           // the interval
  // The half binade of t: 0 on [2, 3), 1 on [3, 4), 2 on [4, 6), ...
  int half_binade;

  double r() const noexcept { return 1.0 / q; }  // t^(-1/4)

  double zeta_lo() const noexcept { return zeta_low(t, s, t * d, p, zeta_hi); }  // t d = 1/s
};

inline Outer outer(double t) noexcept {
  using namespace detail;
  const double s = std::sqrt(t);
  const double p = t * s;
  const double d = 1.0 / p;
  const auto bits = std::bit_cast<std::uint64_t>(t);
  const int half_binade = static_cast<int>(bits >> 51) - 2048;
  const int j = (half_binade < airy_interval_count - 1) ? half_binade : airy_interval_count - 1;
  return {t, s, p, d, d - airy_outer_centres[static_cast<std::size_t>(j)], std::sqrt(s), two_thirds_hi * p, j,
          half_binade};
}

// x > 2: the amplitudes a, a1, b, b1.
template <Kind k>
inline double amplitude(const Outer& o) noexcept {
  using namespace detail;
  const auto j = static_cast<std::size_t>(o.j);
  switch (k) {
    case ai: return estrin(airy_outer_a[j], o.v);
    case ai1: return estrin(airy_outer_a1[j], o.v);
    case bi: return estrin(airy_outer_b[j], o.v);
    default: return estrin(airy_outer_b1[j], o.v);
  }
}

// x < -2, on the nine intervals of t (the half binades from 2 to 32 and
// t >= 32): the modulus M(-t) (Ai, Bi) or N(-t) (Ai', Bi') as a
// double-double, head + (low + w T(w)) with the leading constant added last,
// w = t - c_j below t = 32 (exact: c_j lies within a factor 2 of every t of
// its interval), so that neither t^(-+1/4) nor a product rounds it; for
// t >= 32 M = t^(-1/4) m(d), N = t^(1/4) n(d) with w = d - c, the one
// product by t^(-+1/4) rounded.  The modulus and the phase correction e(d)
// (e1 for Ai', Bi', in d - c) come from one pass over the pairs of their
// tables.
struct ModulusPhase {
  DoubleDouble modulus;
  double e;
};

template <Kind k>
inline ModulusPhase negative_modulus(const Outer& o) noexcept {
  using namespace detail;
  constexpr bool value = (k == ai || k == bi);
  constexpr const auto& head = value ? airy_negative_m_head : airy_negative_n_head;
  constexpr const auto& low = value ? airy_negative_m_low : airy_negative_n_low;
  constexpr const auto& tails = value ? negative_m_e : negative_n_e1;
  constexpr int last = airy_negative_interval_count - 1;
  static_assert(airy_negative_centres[last] == airy_negative_phase_centres[last]);
  const int jn = (o.half_binade < last) ? o.half_binade : last;
  const auto j = static_cast<std::size_t>(jn);
  const bool far = jn == last;
  const double v = o.d - airy_negative_phase_centres[j];
  const double w = far ? v : o.t - airy_negative_centres[j];
  const Pair sums = estrin_pair(tails[j], Pair{w, v});
  const double rest = low[j] + w * sums[0];
  const double hi = head[j] + rest;
  const double b = hi - head[j];
  const double lo = (head[j] - (hi - b)) + (rest - b);
  const double factor = far ? (value ? o.r() : o.q) : 1.0;
  return {{factor * hi, factor * lo}, sums[1]};
}

// zeta - pi/4 reduced modulo pi/2: r = hi + lo, |hi| <= pi/4, and the
// quadrant; beyond the reduction's range (reduced false) the unreduced
// double-double.
struct ReducedZeta {
  double hi;
  double lo;
  std::size_t quadrant;
  bool reduced;
};

inline ReducedZeta reduced_zeta(const Outer& o) noexcept {
  using namespace detail;
  const double a = o.zeta_hi - quarter_pi_hi;
  const double b = a - o.zeta_hi;
  const double a_err = (o.zeta_hi - (a - b)) + (-quarter_pi_hi - b);
  const double lo = (a_err + o.zeta_lo()) - quarter_pi_lo;
  if (!(std::fabs(a) < 6.7e9)) return {a, lo, 0, false};
  const ReducedPhase p = reduce_half_pi(a, lo);
  return {p.hi, p.lo, static_cast<std::size_t>(p.quadrant), true};
}

// cos psi (want_sin false) or sin psi alone, as a double-double: cos(k pi/2
// + r) is +-cos r for even k and -+sin r for odd k, sin psi the cosine of
// quadrant k - 1; the one Taylor sum needed, chosen by the quadrant's parity
// through tables rather than branches (the quadrant of random points is
// unpredictable), its leading term a (1 or r) added last with the rounding
// of that sum kept, and the low part l of r to first order: sin(r + l) =
// sin r + l (1 - r^2/2), cos(r + l) = cos r - r l.
struct SignedPart {
  double hi;  // the value is sign (hi + lo)
  double lo;
  double sign;
};

inline SignedPart phase_part(const ReducedZeta& z, double e, bool want_sin) noexcept {
  const double h = z.hi + e;
  const double b = h - z.hi;
  const double l = z.lo + ((z.hi - (h - b)) + (e - b));
  if (!z.reduced) {
    const SinCos sc = sin_cos_phase(h, l);
    return {want_sin ? sc.sin : sc.cos, 0.0, 1.0};
  }
  const std::size_t k = want_sin ? ((z.quadrant + 3) & 3) : z.quadrant;
  const std::size_t odd = k & 1;
  constexpr std::array<const std::array<double, 9>*, 2> sums{&detail::airy_cos_taylor, &detail::airy_sin_taylor};
  constexpr std::array<double, 4> signs{1.0, -1.0, -1.0, 1.0};
  const double r2 = h * h;
  const std::array<double, 2> lead{1.0, h};
  const double a = lead[odd];
  const double rest = a * (r2 * estrin(*sums[odd], r2));  // |rest| < |a| / 2
  const double v = a + rest;
  const std::array<double, 2> corrections{-(h * l), l - (0.5 * r2) * l};
  const double v_lo = ((a - v) + rest) + corrections[odd];
  return {v, v_lo, signs[k]};
}

// x > 2, scaled: the amplitude times t^(-+1/4), no exponential.
template <Kind k>
inline double outer_scaled_positive(const Outer& o) noexcept {
  const double u = ((k == ai || k == bi) ? o.r() : o.q) * amplitude<k>(o);
  return (k == ai1) ? -u : u;
}

// exp(-+zeta) of the double-double zeta (Ai, Ai': minus; Bi, Bi': plus).
template <Kind k>
inline double exponential(const Outer& o) noexcept {
  const double lo = o.zeta_lo();
  return (k == ai || k == ai1) ? exp_double_double(-o.zeta_hi, -lo) : exp_double_double(o.zeta_hi, lo);
}

// f(-t) for t > 2, given zeta - pi/4 reduced: the modulus times the cosine
// or sine of the phase, both double-doubles, with the rounding error of the
// leading product carried (Dekker's product), so that only the last addition
// rounds: within about half an ulp of f also at its extrema, where f itself
// is the measure of the error.
template <Kind k>
inline double negative_value(const Outer& o, const ReducedZeta& z) noexcept {
  const ModulusPhase mp = negative_modulus<k>(o);
  const DoubleDouble& m = mp.modulus;
  const SignedPart c = phase_part(z, mp.e, k == bi || k == ai1);
  const double p = m.hi * c.hi;
  const double v = p + (m.hi * c.lo + m.lo * c.hi);
  return ((k == bi) ? -c.sign : c.sign) * v;
}

// f(x) for |x| > 2, x = -t when negative; unscaled.
template <Kind k>
inline double outer_value(const Outer& o, bool negative) noexcept {
  if (negative) return negative_value<k>(o, reduced_zeta(o));
  return exponential<k>(o) * outer_scaled_positive<k>(o);
}

template <Kind k>
inline double value(double x) noexcept {
  const double t = std::fabs(x);
  if (t <= 2.0) return inner<k>(x);
  return outer_value<k>(outer(t), x < 0.0);
}

// zeta = (2/3) t sqrt(t) for |x| <= 2 as a double-double; its high part is
// the complex forms' zeta.
inline DoubleDouble inner_zeta(double t) noexcept {
  const double s = std::sqrt(t);
  const double p = t * s;
  const double hi = detail::two_thirds_hi * p;
  return {hi, zeta_low(t, s, 1.0 / s, p, hi)};
}

// The complex forms' range check on |x| (status 3 beyond about 1024, 4
// beyond about 1048576), which below t = 1000 has nothing to do.
inline void range_check(double x, double t, int& status) noexcept {
  if (t > 1000.0) cylfun::detail::airy_outer_range_check(complex(x, 0.0), t, tolerance_limit(), status);
}

template <Kind k>
void ai_real(double x, int scaling, complex& result, int& underflow_count, int& status) noexcept {
  constexpr WorkLimits limits = work_limits();
  const double t = std::fabs(x);
  if (t <= 2.0) {
    if (scaling == 1) {
      result = complex(inner<k>(x), 0.0);
      return;
    }
    // The value as a double-double times the factor, so that the product
    // adds no rounding of its own to the factor's.
    const DoubleDouble v = inner_parts<k>(x);
    const DoubleDouble z = inner_zeta(t);
    if (x >= 0.0) {
      result = complex(product(v, exp_double_double(z.hi, z.lo)), 0.0);
    } else {
      // exp(zeta), zeta = -i (2/3) t^(3/2) on the upper side of the cut:
      // v (cos - i sin) of the real (2/3) t^(3/2), all three as
      // double-doubles, so that each part rounds once.
      const CosSin cs = cos_sin_small(z);
      result = complex(product(v, cs.cos), -product(v, cs.sin));
    }
    return;
  }
  range_check(x, t, status);
  const Outer o = outer(t);
  if (x > 0.0 && scaling == 1 && o.zeta_hi >= limits.exp_scale_limit) {
    if (-o.zeta_hi - 0.25 * std::log(complex_modulus(complex(x, 0.0))) < -limits.exp_limit) {
      result = complex(0.0, 0.0);
      underflow_count = 1;
      return;
    }
    if (std::isfinite(o.zeta_hi)) {
      // The complex form then takes K_nu(zeta) from its value carried at
      // exp(zeta) and counts an underflow where ln(K_nu(zeta) exp(zeta)) -
      // zeta < -exp_limit: K_(1/3)(zeta) = Ai / (c3 sqrt x), K_(2/3)(zeta) =
      // -Ai' / (c3 x).  Decided here from the scaled value, and by the
      // complex form itself within a band around the limit where the two
      // logarithms could round to different sides.
      constexpr double c3 = 0.18377629847393068;  // 1 / (pi sqrt 3)
      const double scaled = outer_scaled_positive<k>(o);
      const double kv = (k == ai) ? scaled / (c3 * std::sqrt(t)) : -scaled / (c3 * t);
      const double margin = std::log(kv) - o.zeta_hi + limits.exp_limit;
      if (std::fabs(margin) < 1e-9) {
        status = 0;
        cylfun::detail::airy_ai_complex_form(complex(x, 0.0), k == ai ? 0 : 1, scaling, result, underflow_count,
                                             status);
        return;
      }
      if (margin < 0.0) {
        result = complex(0.0, 0.0);
        underflow_count = 1;
        return;
      }
    }
  }
  if (!std::isfinite(o.zeta_hi)) {
    status = 5;  // |x| so large that zeta is not representable
    return;
  }
  if (x > 0.0) {
    result = complex(scaling == 1 ? exponential<k>(o) * outer_scaled_positive<k>(o) : outer_scaled_positive<k>(o), 0.0);
    return;
  }
  const double v = negative_value<k>(o, reduced_zeta(o));
  if (scaling == 1) {
    result = complex(v, 0.0);
    return;
  }
  const SinCos sc = sin_cos_phase(o.zeta_hi, o.zeta_lo());
  result = complex(v * sc.cos, -(v * sc.sin));
}

template <Kind k>
void bi_real(double x, int scaling, complex& result, int& status) noexcept {
  constexpr WorkLimits limits = work_limits();
  const double t = std::fabs(x);
  if (t <= 2.0) {
    if (scaling == 2 && x > 0.0) {
      const DoubleDouble z = inner_zeta(t);
      result = complex(product(inner_parts<k>(x), exp_double_double(-z.hi, -z.lo)), 0.0);
    } else {
      result = complex(inner<k>(x), 0.0);
    }
    return;
  }
  range_check(x, t, status);
  const Outer o = outer(t);
  if (x > 0.0 && scaling == 1 && o.zeta_hi >= limits.exp_scale_limit &&
      o.zeta_hi + 0.25 * std::log(complex_modulus(complex(x, 0.0))) > limits.exp_limit) {
    status = 2;
    return;
  }
  if (!std::isfinite(o.zeta_hi)) {
    status = 5;
    return;
  }
  const double v = (x > 0.0 && scaling == 2) ? outer_scaled_positive<k>(o) : outer_value<k>(o, x < 0.0);
  result = complex(v, 0.0);
}

}  // namespace

AiryPair airy_real_pair(double x, bool want_bi) noexcept {
  const double t = std::fabs(x);
  if (t <= 2.0) return want_bi ? AiryPair{inner<bi>(x), inner<bi1>(x)} : AiryPair{inner<ai>(x), inner<ai1>(x)};
  const Outer o = outer(t);
  if (x < 0.0) {
    // Both phases from the one reduction of zeta - pi/4.
    const ReducedZeta z = reduced_zeta(o);
    return want_bi ? AiryPair{negative_value<bi>(o, z), negative_value<bi1>(o, z)}
                   : AiryPair{negative_value<ai>(o, z), negative_value<ai1>(o, z)};
  }
  // One exponential for both.
  if (want_bi) {
    const double e = exponential<bi>(o);
    return {e * outer_scaled_positive<bi>(o), e * outer_scaled_positive<bi1>(o)};
  }
  const double e = exponential<ai>(o);
  return {e * outer_scaled_positive<ai>(o), e * outer_scaled_positive<ai1>(o)};
}

double airy_ai_value(double x) noexcept { return value<ai>(x); }
double airy_ai_derivative(double x) noexcept { return value<ai1>(x); }
double airy_bi_value(double x) noexcept { return value<bi>(x); }
double airy_bi_derivative(double x) noexcept { return value<bi1>(x); }

void airy_ai_real(double x, int id, int scaling, complex& result, int& underflow_count, int& status) noexcept {
  if (id == 0) {
    ai_real<ai>(x, scaling, result, underflow_count, status);
  } else {
    ai_real<ai1>(x, scaling, result, underflow_count, status);
  }
}

void airy_bi_real(double x, int id, int scaling, complex& result, int& status) noexcept {
  if (id == 0) {
    bi_real<bi>(x, scaling, result, status);
  } else {
    bi_real<bi1>(x, scaling, result, status);
  }
}

}  // namespace cylfun::real_axis
