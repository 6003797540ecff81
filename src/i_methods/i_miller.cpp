// i_miller: Miller's backward recurrence for I_nu(z) on a run of orders;
// formula and range in i_miller.hpp.
#include "i_methods/i_miller.hpp"

#include "foundation/divide_pair.hpp"
#include "foundation/log_gamma_extended.hpp"
#include "foundation/two_over_z.hpp"

#include <cassert>
#include <climits>
#include <cmath>
#include <cstddef>

namespace cylfun {

namespace {

constexpr int max_estimate_passes = 80;

// Whether |p| > bound, decided on the squared modulus p_r^2 + p_i^2 against
// bound^2 (no division, no square root) and, within a few units of rounding
// of the boundary where the two forms could disagree, by complex_modulus.
// bound is positive and far inside the double range, and so are the moduli
// the estimates meet before they stop.
bool modulus_exceeds(complex p, double bound) noexcept {
  const double n2 = p.real() * p.real() + p.imag() * p.imag();
  const double b2 = bound * bound;
  if (std::fabs(n2 - b2) <= 8.0 * machine_real(4) * b2) return complex_modulus(p) > bound;
  return n2 > b2;
}

// Whether |p| < bound, by the same rule.
bool modulus_below(complex p, double bound) noexcept {
  const double n2 = p.real() * p.real() + p.imag() * p.imag();
  const double b2 = bound * bound;
  if (std::fabs(n2 - b2) <= 8.0 * machine_real(4) * b2) return complex_modulus(p) < bound;
  return n2 < b2;
}

// One pass of an estimate's forward recurrence on an axis,
// p_(k+1) = p_(k-1) - c_k p_k on the one nonzero part q of each value, with
// ci the nonzero part of c_k (grown by step): on the real axis all is
// real; on the imaginary axis the values are alternately real and
// imaginary (with t = p_(k) real, p_(k-1) - c_k t lies in the imaginary
// part as p_(k-1) - ci t; with t imaginary, -c_k t = ci t in the real part).
template <bool imaginary>
struct AxisForward {
  double ci;
  double q1;
  double q2;
  bool q2_real;
  void pass(double step) noexcept {
    const double t = q2;
    q2 = q2_real ? q1 - ci * t : q1 + ci * t;
    q1 = t;
    if (imaginary) q2_real = !q2_real;
    ci += step;
  }
};

// |p| > bound and |p| < bound for a value p whose one nonzero part is q: |p|
// is |q|, and modulus_exceeds / modulus_below decide as the plain
// comparisons do while the bound's square is inside the double range.
inline bool axis_exceeds(double q, double bound) noexcept {
  return bound < 0x1p500 ? std::fabs(q) > bound : modulus_exceeds(complex(q, 0.0), bound);
}
inline bool axis_below(double q, double bound) noexcept {
  return bound < 0x1p500 ? std::fabs(q) < bound : modulus_below(complex(q, 0.0), bound);
}

// The first estimate's forward recurrence on an axis (see starting_index
// and AxisForward): c_k = ci + (k - 1) gi the nonzero part of c on the pass k.
// Returns the first pass k at which |p_k| > test a_k^2, a_k = a + k - 1, or 0
// when none does within max_estimate_passes.  The bound rises with a_k
// (rounding is monotonic); when its last value is below 2^500 every test is
// |p_k| > bound, which is what modulus_exceeds decides there, and the passes
// go two at a time with the kinds of their values fixed: the same values
// and decisions as single passes that select their signs at run time.
static_assert(max_estimate_passes % 2 == 0);
template <bool imaginary>
int axis_first_estimate(double ci, double gi, double a, double test) noexcept {
  double q1 = 0.0, q2 = 1.0;
  const double a_last = a + static_cast<double>(max_estimate_passes - 1);
  if (test * a_last * a_last < 0x1p500) {
    for (int k = 1; k < max_estimate_passes; k += 2) {
      double t = q2;
      q2 = q1 - ci * t;
      q1 = t;
      ci += gi;
      if (std::fabs(q2) > test * a * a) return k;
      a += 1.0;
      t = q2;
      q2 = imaginary ? q1 + ci * t : q1 - ci * t;
      q1 = t;
      ci += gi;
      if (std::fabs(q2) > test * a * a) return k + 1;
      a += 1.0;
    }
    return 0;
  }
  AxisForward<imaginary> f{ci, q1, q2, true};
  for (int k = 1; k <= max_estimate_passes; ++k) {
    f.pass(gi);
    if (axis_exceeds(f.q2, test * a * a)) return k;
    a += 1.0;
  }
  return 0;
}

// Both estimates of i_miller on an axis: the first as axis_first_estimate
// (from c1, the bound test1 a^2), the second from c2 with the bound test2,
// raised once by the observed growth rate after its first crossing (see
// general_second_estimate).  The two forward recurrences are independent dependent chains;
// run pass by pass in one loop they overlap.  Each sees the same values and
// makes the same decisions as when run alone.  first and second receive the
// passes at which they settle, 0 when they do not within
// max_estimate_passes.
template <bool imaginary>
void axis_estimates(double c1, double c2, double gi, double a, double test1, double test2, int& first,
                    int& second) noexcept {
  AxisForward<imaginary> f1{c1, 0.0, 1.0, true};
  AxisForward<imaginary> f2{c2, 0.0, 1.0, true};
  bool raised = false;
  const auto first_settles = [&]() noexcept {
    if (axis_exceeds(f1.q2, test1 * a * a)) return true;
    a += 1.0;
    return false;
  };
  // The tests of the general form of the second estimate, on the one
  // nonzero part.
  const auto second_settles = [&]() noexcept {
    if (axis_below(f2.q2, test2)) return false;
    if (raised) return true;
    const double ac = std::fabs(f2.ci);
    const double lam = ac + std::sqrt(ac * ac - 1.0);
    const double kap = std::fabs(f2.q2) / std::fabs(f2.q1);
    const double rho = lam < kap ? lam : kap;
    test2 = test2 * std::sqrt(rho / (rho * rho - 1.0));
    raised = true;
    return false;
  };
  first = 0;
  second = 0;
  int k = 1;
  for (; k <= max_estimate_passes; ++k) {
    f1.pass(gi);
    f2.pass(gi);
    const bool d1 = first_settles();
    const bool d2 = second_settles();
    if (d1) first = k;
    if (d2) second = k;
    if (d1 || d2) {
      ++k;
      break;
    }
  }
  for (; first == 0 && k <= max_estimate_passes; ++k) {
    f1.pass(gi);
    if (first_settles()) first = k;
  }
  for (; second == 0 && k <= max_estimate_passes; ++k) {
    f2.pass(gi);
    if (second_settles()) second = k;
  }
}

// State of the backward recurrence together with the normalising sum.
//
// The weights are carried relative to the first one: wt starts at 1 for
// the starting index ks, so after the last pass it holds
// C(2f, 0) / C(ks + 2f, ks) = 1 / C(ks + 2f, ks), and the accumulated sum is
// brought to the true weights by dividing by it.  This gives the binomial
// coefficients to working precision without forming them from differences
// of large logarithms of Gamma.
// count passes of a Miller recurrence (stopping early once its values
// leave the double range), the weight quotients tf / (m + tf) of each two
// consecutive passes from one packed division: the same correctly rounded
// quotients as two scalar divisions at the cost of one.  The passes run on a
// local copy of the state whose address never escapes, so that the values,
// the weight and the sums stay in registers from pass to pass instead of
// being stored and reloaded on the dependent chain.
template <class Recurrence>
bool run_passes(Recurrence& state, long count) noexcept {
  Recurrence r = state;
  bool finite = true;
  long k = 0;
  for (; k + 2 <= count && finite; k += 2) {
    double qa = r.tf;
    double qb = r.tf;
    divide_pair(qa, qb, r.m + r.tf, (r.m - 1.0) + r.tf);
    finite = r.pass_two(qa, qb);
  }
  for (; k < count && finite; ++k) finite = r.pass();
  state = r;
  return finite;
}

struct MillerRecurrence {
  TwoOverZ g;   // 2 / z
  double f;     // fractional part of the order
  double tf;    // 2 f
  double m;     // index of p2 before the next pass
  double wt;    // C(m + 2f, m) / C(ks + 2f, ks)
  complex p1;   // p_(m+1)
  complex p2;   // p_m
  complex sum;  // weighted sum of the values passed so far

  // p_(m-1) = p_(m+1) + (2 (m + f) / z) p_m, and the weight
  // C(m - 1 + 2f, m - 1) = C(m + 2f, m) (1 - 2f / (m + 2f)) of the next index.
  // Returns false once the values have left the double range.
  bool pass() noexcept { return pass_with(tf / (m + tf)); }

  // One pass given the quotient q = 2f / (m + 2f) of its weight.
  bool pass_with(double q) noexcept {
    const complex t = p2;
    p2 = p1 + g.times(m + f) * t;
    p1 = t;
    const double w = wt * (1.0 - q);
    sum += real_times(w + wt, p1);
    wt = w;
    m -= 1.0;
    return std::fabs(p2.real()) <= machine_real(2) && std::fabs(p2.imag()) <= machine_real(2);
  }

  // Two passes given their quotients.
  bool pass_two(double qa, double qb) noexcept { return pass_with(qa) && pass_with(qb); }

  bool passes(long count) noexcept { return run_passes(*this, count); }
};

// The same recurrence for z on the real axis (Im z = 0 and the imaginary
// parts of 2/z zero; the imaginary axis has its own form below): every
// complex product above multiplies a part by an exact zero, so the
// recurrence and the sum are carried on the real parts alone, with the
// same roundings, at a quarter of the products.
struct AxisMillerRecurrence {
  double g_hi;  // the real part of 2/z, high part
  double g_lo;  // and low part
  double f;
  double tf;
  double m;
  double wt;
  double p1;
  double p2;
  double sum_re = 0.0;  // weighted sum of the values

  complex value() const noexcept { return complex(p2, 0.0); }
  complex sum() const noexcept { return complex(sum_re, 0.0); }

  // One pass: p_(m-1) = p_(m+1) + v p_m, v = (m + f)(2/z).
  bool step(double q) noexcept {
    const double t = p2;
    const double v = (m + f) * g_hi + (m + f) * g_lo;
    p2 = p1 + v * t;
    p1 = t;
    const double w = wt * (1.0 - q);
    sum_re += (w + wt) * t;
    wt = w;
    m -= 1.0;
    return std::fabs(p2) <= machine_real(2);
  }

  bool pass_with(double q) noexcept { return step(q); }

  bool pass() noexcept { return pass_with(tf / (m + tf)); }

  // Two passes given their quotients; both values are tested: once either
  // has left the double range the recurrence ends, as it would after the
  // first.
  bool pass_two(double qa, double qb) noexcept {
    const bool first = step(qa);
    const bool second = step(qb);
    return first & second;
  }

  bool passes(long count) noexcept { return run_passes(*this, count); }
};

// The backward recurrence from ks down to the fractional order (see
// backward_sum below), for either form of the recurrence; y receives the
// unnormalised members.  Returns false once the values leave the double
// range.
template <class Recurrence, class Value>
bool run_backward(Recurrence& rec, Value value, double ks, double top, double inu0, int n,
                  std::span<complex> y) noexcept {
  // Down to the highest wanted order ...
  const auto to_top = static_cast<long>(ks - top);
  bool finite = rec.passes(to_top);
  y[static_cast<std::size_t>(n - 1)] = value(rec);
  // ... through the wanted orders ...
  for (int j = 2; j <= n && finite; ++j) {
    finite = rec.pass();
    y[static_cast<std::size_t>(n - j)] = value(rec);
  }
  // ... and on to the fractional order f.
  const auto to_f = static_cast<long>(inu0);
  if (finite) finite = rec.passes(to_f);
  return finite;
}

// The quantities of z that the estimates and the recurrence share.  On the
// imaginary axis c = (trunc|z| + 1)/z and 2/z are purely imaginary and the
// values p of the forward recurrences alternately real and imaginary: with
// t real, p1 - c t = p1 - i Im(c) t in the
// imaginary part; with t imaginary, -c t = Im(c) t in the real part.  On the
// real axis c, 2/z and p are real.  |p| is then the modulus of the one
// nonzero part.
struct MillerArgument {
  complex z;
  double r;             // |z|
  double iz;            // trunc |z|
  complex c;            // (iz + 1) / z
  complex g;            // 2 / z
  TwoOverZ two_over_z;  // 2 / z as an unevaluated sum
  bool imaginary_axis;
  bool real_axis;
};

MillerArgument miller_argument(complex z) noexcept {
  const double r = complex_modulus(z);
  const double iz = std::trunc(r);
  const complex c = (iz + 1.0) / z;
  const complex g = 2.0 / z;
  const TwoOverZ two_over_z(z);
  const bool imaginary_axis = z.real() == 0.0 && c.real() == 0.0 && g.real() == 0.0 &&
                              two_over_z.hi.real() == 0.0 && two_over_z.lo.real() == 0.0;
  const bool real_axis = z.imag() == 0.0 && c.imag() == 0.0 && g.imag() == 0.0 && two_over_z.hi.imag() == 0.0 &&
                         two_over_z.lo.imag() == 0.0;
  return MillerArgument{z, r, iz, c, g, two_over_z, imaginary_axis, real_axis};
}

// The first estimate off the axes: the forward recurrence
// p_(k+1) = p_(k-1) - c_k p_k, c_k = c + (k - 1) g; returns the first pass k
// at which |p_k| > test a_k^2, a_k = a + k - 1, or 0 when none does within
// max_estimate_passes.
int general_first_estimate(complex c, complex g, double a, double test) noexcept {
  complex p1(0.0, 0.0);
  complex p2(1.0, 0.0);
  for (int i = 1; i <= max_estimate_passes; ++i) {
    const complex t = p2;
    p2 = p1 - c * t;
    p1 = t;
    c += g;
    if (modulus_exceeds(p2, test * a * a)) return i;
    a += 1.0;
  }
  return 0;
}

// The second estimate off the axes: the forward recurrence from top + 1
// must cross the bound sqrt((top + 1) / (|z| tolerance)) twice; after the
// first crossing the bound is raised by the observed growth rate (the
// smaller of the larger root of x^2 - |c_k| x + 1 and the last ratio).
// Returns the pass of the second crossing, or 0 when there is none within
// max_estimate_passes.
int general_second_estimate(const MillerArgument& x, double top, double tolerance) noexcept {
  complex p1(0.0, 0.0);
  complex p2(1.0, 0.0);
  const double a0 = top + 1.0;
  complex c = a0 / x.z;
  double test = std::sqrt(a0 / x.r / tolerance);
  bool second = false;
  for (int k = 1; k <= max_estimate_passes; ++k) {
    const complex t = p2;
    p2 = p1 - c * t;
    p1 = t;
    c += x.g;
    if (modulus_below(p2, test)) continue;
    const double mp = complex_modulus(p2);
    if (second) return k;
    const double ac = complex_modulus(c);
    const double lam = ac + std::sqrt(ac * ac - 1.0);
    const double kap = mp / complex_modulus(p1);
    const double rho = lam < kap ? lam : kap;
    test = test * std::sqrt(rho / (rho * rho - 1.0));
    second = true;
  }
  return 0;
}

// The starting index ks: the larger of trunc|z| + i + 1, i the pass at which
// the first estimate settles, and top + k + 1, k that of the second (0 when
// the highest order lies below |z| and the second is not needed).  False when
// an estimate does not settle or ks lies beyond the int range.
bool starting_index(const MillerArgument& x, double top, double tolerance, double& ks) noexcept {
  // First estimate: truncation of the normalising sum.  The forward
  // recurrence p_(k+1) = p_(k-1) - c_k p_k grows like rho^k, rho + 1/rho =
  // 2h; it has settled once |p| passes the bound derived from the geometric
  // tail of the sum.
  const double a0 = x.iz + 1.0;
  const double h = (a0 + 1.0) / x.r;
  const double rho = h + std::sqrt(h * h - 1.0);
  const double rho2 = rho * rho;
  const double test = 2.0 * rho2 / ((rho2 - 1.0) * (rho - 1.0)) / tolerance;
  const bool axis = x.imaginary_axis || x.real_axis;
  // The nonzero part of c and of 2/z on an axis.
  const bool imaginary_axis = x.imaginary_axis;
  const auto axis_part = [imaginary_axis](complex w) { return imaginary_axis ? w.imag() : w.real(); };
  int i = 0;
  int k = 0;
  // Second estimate, needed when the highest order is at least |z|:
  // truncation of the ratio at the top order.  On an axis both estimates run
  // together, their forward recurrences interleaved.
  const bool second_needed = top >= x.iz;
  if (axis && second_needed) {
    const double a2 = top + 1.0;
    const complex c2 = a2 / x.z;
    const double test2 = std::sqrt(a2 / x.r / tolerance);
    if (imaginary_axis) {
      axis_estimates<true>(axis_part(x.c), axis_part(c2), axis_part(x.g), a0, test, test2, i, k);
    } else {
      axis_estimates<false>(axis_part(x.c), axis_part(c2), axis_part(x.g), a0, test, test2, i, k);
    }
    if (k == 0) return false;
  } else if (axis) {
    i = imaginary_axis ? axis_first_estimate<true>(axis_part(x.c), axis_part(x.g), a0, test)
                       : axis_first_estimate<false>(axis_part(x.c), axis_part(x.g), a0, test);
  } else {
    i = general_first_estimate(x.c, x.g, a0, test);
    if (i != 0 && second_needed) {
      k = general_second_estimate(x, top, tolerance);
      if (k == 0) return false;
    }
  }
  if (i == 0) return false;
  i += 1;
  k += 1;
  const double ks_i = static_cast<double>(i) + x.iz;
  const double ks_k = static_cast<double>(k) + top;
  ks = ks_i > ks_k ? ks_i : ks_k;
  return ks <= static_cast<double>(INT_MAX);
}

// Backward recurrence from ks with p_(ks+1) = 0, p_ks = start, summing the
// binomially weighted values for the normalisation: y receives the
// unnormalised members and total P = p_0 + the sum of the weighted values,
// the weights brought back to C(m + 2f, m) (for integer orders they are 1
// throughout: wt stays 1).  False once the values leave the double range.
bool backward_sum(const MillerArgument& x, double fr, double ks, double top, double inu0, double start, int n,
                  std::span<complex> y, complex& total) noexcept {
  bool finite = true;
  if (x.real_axis) {
    AxisMillerRecurrence rec{x.two_over_z.hi.real(), x.two_over_z.lo.real(), fr, 2.0 * fr, ks, 1.0, 0.0, start};
    finite = run_backward(rec, [](const AxisMillerRecurrence& q) { return q.value(); }, ks, top, inu0, n, y);
    total = rec.value() + rec.sum() / rec.wt;
  } else {
    MillerRecurrence rec{x.two_over_z, fr, 2.0 * fr, ks, 1.0, complex(0.0, 0.0), complex(start, 0.0),
                         complex(0.0, 0.0)};
    finite = run_backward(rec, [](const MillerRecurrence& q) { return q.p2; }, ks, top, inu0, n, y);
    total = rec.p2 + rec.sum / rec.wt;
  }
  return finite && std::isfinite(total.real()) && std::isfinite(total.imag());
}

// Normalisation: multiply by e^u (z/2)^f / Gamma(1 + f) / P,
// u = z (or i Im z for scaled values), that is by cexp(lg) / P with
// lg = u - f ln(2/z) - ln Gamma(1 + f).  cexp(lg) is taken as
// cexp(u) cexp(lg - u): the imaginary part of u is as large as Im z, and
// rounding it together with the small remainder would shift the phase of
// every member by up to half a unit of Im z.  1/P is formed as
// conj(P)/|P| * 1/|P| so that |P|^2 is never computed.
void normalise(const MillerArgument& x, int scaling, double fr, complex total, int n, std::span<complex> y) noexcept {
  const complex z = x.z;
  const complex u = (scaling == 2) ? complex(z.real() - z.real(), z.imag()) : z;
  const double log_gamma_f = log_gamma_one_plus(fr);
  const complex rest = -real_times(fr, std::log(x.g)) - complex(log_gamma_f, 0.0);
  const complex factor = std::exp(u) * std::exp(rest);
  const double d = 1.0 / complex_modulus(total);
  const complex norm = real_times(d, factor) * real_times(d, std::conj(total));
  for (int j = 0; j < n; ++j) y[static_cast<std::size_t>(j)] = y[static_cast<std::size_t>(j)] * norm;
}

// Miller's algorithm exactly on the imaginary axis, z = i y.  There
// p_m = i^(m - ks) q_m turns the recurrence into that of J of the real
// argument y,
//
//   q_(m-1) = (2 (m + f) / y) q_m - q_(m+1),   q_(ks+1) = 0, q_ks = start,
//
// and the normalisation is Neumann's sum of J (I_(v)(i y) = i^v J_v(y)),
//
//   (|y|/2)^f / Gamma(1 + f) = Q = q_0 + sum_(k>=1) (f + 2k) h_k q_(2k),
//   h_1 = 1,  h_(k+1) = h_k (f + k) / (k + 1),
//
// summed from the top in Horner form T_k = (f + 2k) q_(2k) + ((f + k) /
// (k + 1)) T_(k+1), Q = q_0 + T_1.  Its terms all carry the weight of a J
// value, so it cancels far less than the sum of e^z with the binomial
// weights (whose terms grow like m^(2f) against a result of size
// |y/2|^f), and it needs no phase e^(i y).  Then
//
//   I_(m+f)(i y) = i^m e^(+-i pi f/2) (|y|/2)^f / Gamma(1 + f) q_m / Q,
//
// the sign that of y; I and I exp(-|Re z|) agree here.  The recurrence runs
// in double with 2/y as hi + lo and the factor m (2/y) + f (2/y), the
// integer index and the fraction apart, so that no rounding of m + f
// repeats in every step (that bias would shift the order the values belong
// to); Neumann's sum and the normalisation run in extended precision.
using extended = long double;

// Cosine and sine of pi f / 2 to working precision and 1 / Gamma(1 + f) as
// hi + lo (the Airy fractions from constants; otherwise lo = 0 and hi from
// ln Gamma(1 + f), |ln Gamma(1 + f)| < 0.13).
struct QuarterTurn {
  double c;
  double s;
  extended inv_gamma;
};
QuarterTurn quarter_turn(double f) noexcept {
  for (const detail::MillerPhase& p : detail::miller_airy_phases) {
    if (f == p.fraction) {
      return {p.cos_phase, p.sin_phase, static_cast<extended>(p.inv_gamma_hi) + static_cast<extended>(p.inv_gamma_lo)};
    }
  }
  // The angle rounded once: an error of at most 2^-53 pi/2 in the phase,
  // below one unit of the modulus 1.
  const double a = f * 1.5707963267948966;
  return {std::cos(a), std::sin(a), static_cast<extended>(std::exp(-log_gamma_one_plus(f)))};
}

// count pairs of steps of a recurrence on the imaginary axis or near it,
// on a local copy of the state whose address never escapes (the values
// stay in registers from step to step); with tested, false as soon as a
// value leaves the double range.
template <class Recurrence>
bool run_pairs(Recurrence& state, long count, bool tested) noexcept {
  Recurrence r = state;
  bool ok = true;
  for (long k = 0; k < count; ++k) {
    r.pair();
    if (tested && !r.finite()) {
      ok = false;
      break;
    }
  }
  state = r;
  return ok;
}

// The state of the recurrence on the imaginary axis at an even index m:
// q2 = q_m, q1 = q_(m+1).  Neumann's sum from the top, with
// k = m/2, is carried free of divisions as u_k = T_k D_k, D_k = (k + 1)
// (k + 2) ... (K + 1) (K the top even index over 2):
//   u_k = (f + 2k) q_(2k) D_k + (f + k) u_(k+1),   T_1 = u_1 / D_1.
// D_1 is about (K + 1)!, inside the extended range for K up to 1500.
struct AxisJRecurrence {
  double g_hi;  // 2 / y, high part
  double g_lo;  // and low part
  double q1;
  double q2;
  double m;     // the index of q2
  double fg;    // f 2/y
  extended f;
  extended fk;  // f + k
  extended k1;  // k + 1
  extended u = 0.0L;
  extended d = 1.0L;

  void step() noexcept {  // q_m -> q_(m-1)
    const double next = (m * g_hi + (m * g_lo + fg)) * q2 - q1;
    q1 = q2;
    q2 = next;
    m -= 1.0;
  }
  void take() noexcept {  // takes q_m into the sum (m >= 2 even)
    d *= k1;
    u = (static_cast<extended>(m) + f) * static_cast<extended>(q2) * d + fk * u;
    fk -= 1.0L;
    k1 -= 1.0L;
  }
  void pair() noexcept {  // takes q_m into the sum, then two steps
    take();
    step();
    step();
  }
  bool finite() const noexcept { return std::fabs(q2) <= machine_real(2); }
};
constexpr long axis_sum_top = 3000;  // the largest even start index

// The backward recurrence from ks, members stored in y (real parts, the
// imaginary parts 0), and Q = q_0 + T_1.  Above the highest wanted order
// the values grow only while m > |y|, from at most about 80 steps above the
// larger of |y| and that order (ks <= axis_sum_top), and stay inside the
// double range; below it they are tested.  False when they leave it or ks
// is beyond axis_sum_top (an order far beyond |z|, where the values would
// overflow on the way down in any case).
bool imaginary_axis_backward(double y_im, double fr, double ks, double inu0, double start, int n,
                             std::span<complex> y, extended& total) noexcept {
  if (!(ks <= static_cast<double>(axis_sum_top) + 1.0)) return false;
  const long low = static_cast<long>(inu0);
  const long high = low + n - 1;
  long m = static_cast<long>(ks);
  const extended f = fr;
  const TwoOverZ two_over_y(complex(y_im, 0.0));
  const double g_hi = two_over_y.hi.real();
  const double g_lo = two_over_y.lo.real();
  AxisJRecurrence r{g_hi, g_lo, 0.0, start, static_cast<double>(m), fr * g_hi + fr * g_lo, f, 0.0L, 0.0L};
  const auto store = [&]() noexcept {
    if (m <= high && m >= low) {
      y[static_cast<std::size_t>(m - low)] = complex(r.q2, 0.0);
    }
  };
  if (m % 2 != 0) {
    store();
    r.step();
    --m;
  }
  r.fk = f + static_cast<extended>(m / 2);
  r.k1 = static_cast<extended>(m / 2 + 1);
  // m even from here on.  Down to the highest wanted order ...
  for (; m - 1 > high; m -= 2) r.pair();
  // ... through the members ...
  for (; m >= low && m >= 2; m -= 2) {
    store();
    r.take();
    r.step();
    --m;
    store();
    r.step();
    ++m;
  }
  // ... and on to the fractional order, the values tested.
  for (; m >= 2; m -= 2) {
    r.pair();
    if (!r.finite()) return false;
  }
  store();
  total = static_cast<extended>(r.q2) + (r.d > 1.0L ? r.u / r.d : 0.0L);
  for (int j = 0; j < n; ++j) {
    if (!std::isfinite(y[static_cast<std::size_t>(j)].real())) return false;
  }
  return std::isfinite(total) && total != 0.0L;
}

// Normalisation on the imaginary axis (see imaginary_axis_backward).
void imaginary_axis_normalise(double y_im, double fr, double inu0, extended total, int n,
                              std::span<complex> y) noexcept {
  const QuarterTurn q = quarter_turn(fr);
  const double a = fr == 0.0 ? 1.0 : std::pow(std::fabs(y_im) * 0.5, fr);
  const extended scale = static_cast<extended>(a) * q.inv_gamma / total;
  const double c = q.c;
  const double s = y_im < 0.0 ? -q.s : q.s;
  for (int j = 0; j < n; ++j) {
    complex& v = y[static_cast<std::size_t>(j)];
    const extended w = (static_cast<extended>(v.real()) + static_cast<extended>(v.imag())) * scale;
    const double re = static_cast<double>(w * static_cast<extended>(c));
    const double im = static_cast<double>(w * static_cast<extended>(s));
    // times i^m, m = inu0 + j
    switch (static_cast<int>(std::fmod(inu0 + static_cast<double>(j), 4.0))) {
      case 0: v = complex(re, im); break;
      case 1: v = complex(-im, re); break;
      case 2: v = complex(-re, -im); break;
      default: v = complex(im, -re); break;
    }
  }
}

// Near the imaginary axis (0 < Re z <= neumann_real_bound; beyond about 3
// the sum of e^z is the better conditioned, and from about 1 on the two are
// alike while the Airy routines, which multiply the scaled I by e^(-i Im z)
// formed from the same Im z, lose less with the sum of e^z, whose factor
// e^(i Im z) they then cancel) the same
// Neumann sum in its form for I,
//
//   (z/2)^f / Gamma(1 + f) = p_0 + sum_(k>=1) (-1)^k (f + 2k) h_k p_(2k)
//                          = p_0 - T_1,
//   T_k = (f + 2k) p_(2k) - ((f + k) / (k + 1)) T_(k+1),
//
// normalises the complex recurrence p_(m-1) = p_(m+1) + (2 (m + f) / z) p_m:
// its terms are of the size e^|Re z| |I| against a result of the size of
// the wanted values, where the sum of e^z with the binomial weights loses
// the factor m^(2f) as on the axis.  T_k D_k (D_k as in AxisJRecurrence) is
// carried in extended precision.
constexpr double neumann_real_bound = 1.0;

struct NeumannRecurrence {
  TwoOverZ g;
  complex fg;  // f 2/z
  extended f;
  complex p1;
  complex p2;
  double m;     // the index of p2
  extended fk;  // f + k
  extended k1;  // k + 1
  extended u_re = 0.0L;
  extended u_im = 0.0L;
  extended d = 1.0L;

  // p_m -> p_(m-1), on the parts (so that they stay apart in registers).
  void step() noexcept {
    const double vr = m * g.hi.real() + (m * g.lo.real() + fg.real());
    const double vi = m * g.hi.imag() + (m * g.lo.imag() + fg.imag());
    const double ar = p2.real();
    const double ai = p2.imag();
    const double nr = p1.real() + (vr * ar - vi * ai);
    const double ni = p1.imag() + (vr * ai + vi * ar);
    p1 = p2;
    p2 = complex(nr, ni);
    m -= 1.0;
  }
  void take() noexcept {  // takes p_m into the sum (m >= 2 even)
    d *= k1;
    const extended w = (static_cast<extended>(m) + f) * d;
    u_re = w * static_cast<extended>(p2.real()) - fk * u_re;
    u_im = w * static_cast<extended>(p2.imag()) - fk * u_im;
    fk -= 1.0L;
    k1 -= 1.0L;
  }
  void pair() noexcept {
    take();
    step();
    step();
  }
  bool finite() const noexcept {
    return std::fabs(p2.real()) <= machine_real(2) && std::fabs(p2.imag()) <= machine_real(2);
  }
};

// The backward recurrence from ks with the sum above; y receives the
// unnormalised members and total P = p_0 - T_1.  False when the values
// leave the double range or ks lies beyond axis_sum_top.
struct ExtendedComplex {
  extended re;
  extended im;
};

bool neumann_backward(const MillerArgument& x, double fr, double ks, double inu0, double start, int n,
                      std::span<complex> y, ExtendedComplex& total) noexcept {
  if (!(ks <= static_cast<double>(axis_sum_top) + 1.0)) return false;
  const long low = static_cast<long>(inu0);
  const long high = low + n - 1;
  long m = static_cast<long>(ks);
  NeumannRecurrence r{x.two_over_z, x.two_over_z.times(fr), fr, complex(0.0, 0.0), complex(start, 0.0),
                      static_cast<double>(m), 0.0L, 0.0L};
  const auto store = [&]() noexcept {
    if (m <= high && m >= low) y[static_cast<std::size_t>(m - low)] = r.p2;
  };
  if (m % 2 != 0) {
    store();
    r.step();
    --m;
  }
  r.fk = r.f + static_cast<extended>(m / 2);
  r.k1 = static_cast<extended>(m / 2 + 1);
  if (m - 1 > high) {
    const long count = (m - high) / 2;
    if (!run_pairs(r, count, true)) return false;
    m -= 2 * count;
  }
  for (; m >= low && m >= 2; m -= 2) {
    store();
    r.take();
    r.step();
    --m;
    store();
    r.step();
    ++m;
    if (!r.finite()) return false;
  }
  if (m >= 2) {
    if (!run_pairs(r, m / 2, true)) return false;
    m = 0;
  }
  store();
  const bool any = r.d > 1.0L;
  total = {static_cast<extended>(r.p2.real()) - (any ? r.u_re / r.d : 0.0L),
           static_cast<extended>(r.p2.imag()) - (any ? r.u_im / r.d : 0.0L)};
  return r.finite() && std::isfinite(total.re) && std::isfinite(total.im) && (total.re != 0.0L || total.im != 0.0L);
}

// Multiplies the members by (z/2)^f / Gamma(1 + f) / P (times e^-Re z for
// scaled values), (z/2)^f = (|z|/2)^f e^(i f arg z).
void neumann_normalise(const MillerArgument& x, int scaling, double fr, ExtendedComplex total, int n,
                       std::span<complex> y) noexcept {
  const QuarterTurn q = quarter_turn(fr);  // for 1 / Gamma(1 + f)
  const double a = fr == 0.0 ? 1.0 : std::pow(x.r * 0.5, fr);
  const double phase = fr * std::atan2(x.z.imag(), x.z.real());
  extended mag = static_cast<extended>(a) * q.inv_gamma;
  if (scaling == 2) mag *= static_cast<extended>(std::exp(-x.z.real()));
  // mag e^(i phase) / P in extended precision (|P| far inside its range).
  const extended pp = total.re * total.re + total.im * total.im;
  const extended c = mag * static_cast<extended>(std::cos(phase));
  const extended s = mag * static_cast<extended>(std::sin(phase));
  const extended n_re = (c * total.re + s * total.im) / pp;
  const extended n_im = (s * total.re - c * total.im) / pp;
  for (int j = 0; j < n; ++j) {
    complex& v = y[static_cast<std::size_t>(j)];
    const extended vr = v.real();
    const extended vi = v.imag();
    v = complex(static_cast<double>(vr * n_re - vi * n_im), static_cast<double>(vr * n_im + vi * n_re));
  }
}

}  // namespace

void i_miller(complex z, double nu, int scaling, int n, std::span<complex> y, int& underflow_count,
              double tolerance) noexcept {
  assert(n < 1 || y.size() >= static_cast<std::size_t>(n));
  underflow_count = 0;
  if (n < 1) return;

  // Starting value: three decimal orders above the underflow threshold,
  // raised by 1/tolerance.
  const double start = underflow_limit(tolerance);
  const double inu0 = std::trunc(nu);
  const double top = inu0 + static_cast<double>(n - 1);  // integer part of the highest order
  // A negative, NaN or infinite order has no recurrence to run.
  if (!(nu >= 0.0) || !std::isfinite(top)) {
    underflow_count = -2;
    return;
  }
  const MillerArgument x = miller_argument(z);
  double ks = 0.0;
  if (!starting_index(x, top, tolerance, ks)) {
    underflow_count = -2;
    return;
  }
  const double fr = nu - inu0;
  if (x.imaginary_axis) {
    extended q_total = 0.0L;
    if (!imaginary_axis_backward(z.imag(), fr, ks, inu0, start, n, y, q_total)) {
      underflow_count = -2;
      return;
    }
    imaginary_axis_normalise(z.imag(), fr, inu0, q_total, n, y);
    return;
  }
  if (!x.real_axis && z.real() <= neumann_real_bound) {
    ExtendedComplex total;
    if (!neumann_backward(x, fr, ks, inu0, start, n, y, total)) {
      underflow_count = -2;
      return;
    }
    neumann_normalise(x, scaling, fr, total, n, y);
    return;
  }
  complex total;
  if (!backward_sum(x, fr, ks, top, inu0, start, n, y, total)) {
    underflow_count = -2;
    return;
  }
  normalise(x, scaling, fr, total, n, y);
}

}  // namespace cylfun
