// i_power_series: the ascending power series for I_nu(z) on a run of orders;
// formula and range in i_power_series.hpp.
#include "i_methods/i_power_series.hpp"

#include "foundation/log_gamma_extended.hpp"

#include <array>
#include <cassert>
#include <cmath>
#include <cstddef>
#include <limits>
#include <utility>

namespace cylfun {

using extended = long double;

namespace {

// The double evaluation of exp(t) is used only where it is exact to working
// precision: |t| small and ln Gamma(d + 1) an exact table entry (integer
// orders).  Otherwise the error of exp(t), about |t| units in the last place
// plus the absolute error of ln Gamma, would pass unchanged down the
// recurrence to the lower members.
constexpr double extended_threshold = 4.0;

// The leading factor exp(t) * scale, t = d ln(z/2) - ln Gamma(d + 1) - shift,
// with t formed in extended precision: ln|z/2| (ln_h, see series_argument)
// from the sum of squares in extended precision,
// the phase d arg(z/2) and ln Gamma(d + 1) all to about 64 bits, so the
// factor is correct to working precision even when |t| is in the hundreds.
// The order d = nu + k is itself formed in extended precision from nu and
// the integer k: its double value can be off by half a unit, which |ln(z/2)|
// (up to 745) would turn into hundreds of units in the factor.
// t is split as hi + lo (hi its double value, lo the rest, below half a unit
// of hi); exp, cos and sin are taken of hi in double precision and corrected
// to first order in lo.
// On the positive real axis the phase is exactly zero (atan2 of +0 and a
// positive number), cos and sin of it exactly 1 and 0, and the factor is the
// real a (1 + re_lo) that the general form then yields, formed without the
// phase.
complex leading_factor_extended(complex h, extended ln_h, double nu, int k, double shift, double scale) noexcept {
  const extended hx = h.real();
  const extended hy = h.imag();
  const extended d = static_cast<extended>(nu) + static_cast<extended>(k);
  const extended re = d * ln_h - log_gamma_extended(d + 1.0L) - static_cast<extended>(shift);
  const double re_hi = static_cast<double>(re);
  const double re_lo = static_cast<double>(re - re_hi);
  if (h.imag() == 0.0 && h.real() > 0.0) {
    const double a = std::exp(re_hi) * scale;
    if (std::isfinite(a)) return complex(a + a * re_lo, 0.0);
  }
  const extended theta = std::atan2(hy, hx);
  const extended im = d * theta;
  const double im_hi = static_cast<double>(im);
  const double im_lo = static_cast<double>(im - im_hi);
  const double a = std::exp(re_hi) * scale;
  const double a_lo = a * re_lo;
  const double c = std::cos(im_hi);
  const double s = std::sin(im_hi);
  // a (1 + re_lo) (cos im_hi - im_lo sin im_hi, sin im_hi + im_lo cos im_hi)
  return complex(a * c + (a_lo * c - a * im_lo * s), a * s + (a_lo * s + a * im_lo * c));
}

// The quantities of z that every phase uses.
struct SeriesArgument {
  complex z;
  complex h;          // z/2
  complex q;          // z^2/4, dropped when it underflows
  double aq;          // |z^2/4|
  complex direction;  // a positive multiple of z/2, for its phase
  extended zx, zy;    // the parts of z
  extended ln_h;      // ln|z/2| in extended precision
  complex log_h;      // ln(z/2) in double precision
};

// The carrying of values near underflow: once a leading factor falls below
// exp(-exp_scale_limit), values are carried at 1/tolerance times their size
// (factor s) and multiplied by tolerance (back) when stored; low is the
// underflow bound of the carried values.
struct Carrying {
  bool scaled = false;
  double s = 1.0;
  double back = 1.0;
  double low = 0.0;
};

// z/2 and z^2/4, ln(z/2) and the phase direction, for r = |z| > 0.
SeriesArgument series_argument(complex z, double r, double tiny) noexcept {
  SeriesArgument a;
  a.z = z;
  const double root = std::sqrt(tiny);
  a.h = real_times(0.5, z);
  a.q = (r > root) ? a.h * a.h : complex(0.0, 0.0);
  a.aq = complex_modulus(a.q);
  // Below 1000 x the smallest normal double the parts of z/2 may lose bits
  // to gradual underflow (z/2 of the smallest subnormal rounds to 0): the
  // phase and ln|z/2| are then taken from z itself.  The leading factor
  // (z/2)^d / Gamma(d + 1) is formed through its logarithm, so that the
  // member of an order below 1 comes out accurate however small |z| is;
  // every order from 1 up then lies below exp(-exp_limit) (ln(|z|/2) < -702)
  // and is a counted zero, so neither the step to a lower order by 1/h nor
  // the recurrence by 2/z is reached there.
  a.direction = (r < tiny) ? z : a.h;
  // ln(z/2): ln|z/2| from the sum of squares in extended precision (absolute
  // error near 2^-65, which d ln|z/2| needs), its double value for the
  // exponent tests and the double leading factor; the phase atan2, as the
  // library's complex logarithm forms it.  (That logarithm spends its time
  // near |z/2| = 1 on a relatively exact ln|z/2|, which is not needed here.)
  // |z/2|^2 = |z|^2 / 4 exactly in extended precision, whose range holds the
  // square of the smallest subnormal double.
  a.zx = z.real();
  a.zy = z.imag();
  a.ln_h = 0.5L * std::log((a.zx * a.zx + a.zy * a.zy) * 0.25L);
  a.log_h = complex(static_cast<double>(a.ln_h), std::atan2(a.direction.imag(), a.direction.real()));
  return a;
}

// Leading factor (z/2)^d / Gamma(d + 1) of the order d = nu + (m - 1), as
// t = d ln(z/2) - ln Gamma(d + 1), lowered by Re z for scaled values.
// Returns false when it falls below exp(-exp_limit) (the member underflows);
// switches to carried values below exp(-exp_scale_limit).
bool leading_factor(const SeriesArgument& a, double nu, int m, int scaling, double tolerance, double exp_limit,
                    double exp_scale_limit, double tiny, Carrying& carry, complex& lead) noexcept {
  const double d = nu + static_cast<double>(m - 1);
  const double d1 = d + 1.0;
  int domain_error = 0;
  complex t = real_times(d, a.log_h) - complex(log_gamma(d1, domain_error), 0.0);
  if (scaling == 2) t.real(t.real() - a.z.real());
  if (t.real() <= -exp_limit) return false;
  if (t.real() <= -exp_scale_limit) {
    carry.scaled = true;
    carry.s = 1.0 / tolerance;
    carry.back = tolerance;
    carry.low = tiny * carry.s;
  }
  if (std::fabs(t.real()) + std::fabs(t.imag()) <= extended_threshold && d == std::trunc(d) && d1 <= 100.0) {
    double f = std::exp(t.real());
    if (carry.scaled) f *= carry.s;
    lead = complex(f * std::cos(t.imag()), f * std::sin(t.imag()));
  } else {
    lead = leading_factor_extended(a.direction, a.ln_h, nu, m - 1, scaling == 2 ? a.z.real() : 0.0,
                                   carry.scaled ? carry.s : 1.0);
  }
  // On the imaginary axis (z/2)^d of an integer order d is (+-i)^d |z/2|^d,
  // real for even d and imaginary for odd d; the other part, left by the
  // rounded phase d (+-pi/2), is exactly 0.
  if (a.z.real() == 0.0 && d == std::trunc(d)) {
    if (std::fmod(d, 2.0) == 0.0) {
      lead.imag(0.0);
    } else {
      lead.real(0.0);
    }
  }
  return true;
}

// The series sum_(j>=0) (z^2/4)^j / (j! (d+1)...(d+j)) for d1 = d + 1.  The
// j-th term is the previous one times (z^2/4) / (j (d + j)); `bound` follows
// the same recursion on moduli, starting from 2 to cover the tail, until it
// falls below stop_level.  Returns false when the bound grows beyond the
// double range before the terms turn: |z^2/4| is far above the order and
// the series cannot be summed here.
bool series_sum(const SeriesArgument& a, double d1, double stop_level, complex& sum) noexcept {
  double step = d1 + 2.0;
  double den = d1;  // j (d + j) on the j-th pass
  double bound = 2.0;
  if (a.q.imag() == 0.0) {
    // z on either axis: z^2/4 is real, |z^2/4| = |Re|, and every
    // term is real.  The term's factor (z^2/4) / (j (d + j)) is taken
    // as one quotient, off the chain of terms (two roundings a term,
    // as the product and the quotient of the general form; measured
    // against Arb as accurate); the bound's factor is its modulus.
    const double qr = a.q.real();
    double term = 1.0;
    double total = 1.0;
    do {
      const double ratio = qr / den;
      term = term * ratio;
      total += term;
      bound = bound * std::fabs(ratio);
      den += step;
      step += 2.0;
    } while (bound > stop_level && bound <= machine_real(2));
    sum = complex(total, 0.0);
  } else {
    complex term(1.0, 0.0);
    do {
      term = term * a.q / den;
      sum += term;
      bound = bound * a.aq / den;
      den += step;
      step += 2.0;
    } while (bound > stop_level && bound <= machine_real(2));
  }
  return !(bound > stop_level);
}

enum class TopMembers { computed, underflows, diverges };

// Series for the two highest remaining orders, members m and m - 1, from the
// leading factor of member m; stores them and keeps the carried values in
// w1 and w2.  d is left at the order of the last member treated.
TopMembers top_members(const SeriesArgument& a, double nu, int m, complex lead, const Carrying& carry,
                       double tolerance, std::span<complex> y, complex& w1, complex& w2, double& d) noexcept {
  d = nu + static_cast<double>(m - 1);
  double d1 = d + 1.0;
  const double stop_level = tolerance * a.aq / d1;
  const int top = m < 2 ? m : 2;
  for (int i = 1; i <= top; ++i) {
    d = nu + static_cast<double>(m - i);
    d1 = d + 1.0;
    complex sum(1.0, 0.0);
    if (a.aq >= tolerance * d1 && !series_sum(a, d1, stop_level, sum)) return TopMembers::diverges;
    const complex v = sum * lead;
    (i == 1 ? w1 : w2) = v;
    if (carry.scaled) {
      int flag = 0;
      underflow_check(v, flag, carry.low, tolerance);
      if (flag != 0) return TopMembers::underflows;
    }
    y[static_cast<std::size_t>(m - i)] = real_times(carry.back, v);
    // (z/2)^(d-1)/Gamma(d) = (z/2)^d/Gamma(d+1) * d / (z/2), with
    // d = nu + (m - 1) applied as nu and the integer separately so that
    // the rounding of d does not enter.
    if (i < top) lead = (real_times(nu, lead) + real_times(static_cast<double>(m - 1), lead)) / a.h;
  }
  return TopMembers::computed;
}

// Backward recurrence I_(v-1) = (2v/z) I_v + I_(v+1), v = nu + k, for the
// members y[m-3], ..., y[0].  While the values are carried scaled, they are
// recurred on the carried pair (w1, w2) and stored unscaled; once a stored
// value has risen above the underflow bound the plain recurrence takes over.
// For small |z| every step multiplies by 2v/z, so the relative rounding
// errors of the steps add up along the run (up to 17 units in the last
// place over 20 members); the recurrence is therefore carried in extended
// precision, with 2/z and the order nu + k (which as a double can be off
// by half a unit) formed there too, and only the stored members rounded.
void backward_recurrence(const SeriesArgument& a, double nu, int m, const Carrying& carry, complex w1, complex w2,
                         std::span<complex> y) noexcept {
  const extended zz = a.zx * a.zx + a.zy * a.zy;
  const extended gr = 2.0L * a.zx / zz;  // 2/z
  const extended gi = -2.0L * a.zy / zz;
  const extended nu_x = nu;
  // (a_r, a_i) <- (2v/z) (b_r, b_i) + (a_r, a_i), v = nu + k; then swap roles.
  auto step = [&](extended& ar, extended& ai, extended br, extended bi, int kk) noexcept {
    const extended v = nu_x + static_cast<extended>(kk);
    const extended cr = v * gr;
    const extended ci = v * gi;
    ar = cr * br - ci * bi + ar;
    ai = cr * bi + ci * br + ai;
  };
  int k = m - 2;
  if (carry.scaled) {
    extended p1r = w1.real(), p1i = w1.imag();  // order v + 1
    extended p2r = w2.real(), p2i = w2.imag();  // order v
    for (; k >= 1; --k) {
      step(p1r, p1i, p2r, p2i, k);
      std::swap(p1r, p2r);
      std::swap(p1i, p2i);
      const complex v(static_cast<double>(p2r), static_cast<double>(p2i));
      y[static_cast<std::size_t>(k - 1)] = real_times(carry.back, v);
      if (complex_modulus(y[static_cast<std::size_t>(k - 1)]) > carry.low) {
        --k;
        break;
      }
    }
  }
  if (k < 1) return;
  extended ar = y[static_cast<std::size_t>(k + 1)].real(), ai = y[static_cast<std::size_t>(k + 1)].imag();
  extended br = y[static_cast<std::size_t>(k)].real(), bi = y[static_cast<std::size_t>(k)].imag();
  for (; k >= 1; --k) {
    step(ar, ai, br, bi, k);
    std::swap(ar, br);
    std::swap(ai, bi);
    y[static_cast<std::size_t>(k - 1)] = complex(static_cast<double>(br), static_cast<double>(bi));
  }
}

}  // namespace

void i_power_series(complex z, double nu, int scaling, int n, std::span<complex> y, int& underflow_count,
                    double tolerance, double exp_limit, double exp_scale_limit) noexcept {
  assert(n < 1 || y.size() >= static_cast<std::size_t>(n));
  underflow_count = 0;
  if (n < 1) return;

  z = complex(z.real() + 0.0, z.imag() + 0.0);  // a zero part of either sign as +0
  const double r = complex_modulus(z);
  const double tiny = underflow_limit(tolerance) * tolerance;  // 1000 x the smallest normal

  // z = 0: I_0(0) = 1 and I_v(0) = 0 for v > 0.
  if (r == 0.0) {
    y[0] = complex(nu == 0.0 ? 1.0 : 0.0, 0.0);
    for (int j = 1; j < n; ++j) y[static_cast<std::size_t>(j)] = complex(0.0, 0.0);
    return;
  }
  const SeriesArgument a = series_argument(z, r, tiny);

  int m = n;  // highest member still to be computed
  Carrying carry;
  complex w1, w2;  // carried series values of the two highest orders
  for (;;) {
    double d = nu + static_cast<double>(m - 1);
    complex lead;
    if (leading_factor(a, nu, m, scaling, tolerance, exp_limit, exp_scale_limit, tiny, carry, lead)) {
      const TopMembers result = top_members(a, nu, m, lead, carry, tolerance, y, w1, w2, d);
      if (result == TopMembers::diverges) {
        underflow_count = -2;
        return;
      }
      if (result == TopMembers::computed) break;
    }
    // Member m underflows: zero it and count it.  Once the member being
    // computed has an order below |z^2/4| the series no longer suits the
    // lower members; hand them back with a negative count.
    underflow_count += 1;
    y[static_cast<std::size_t>(m - 1)] = complex(0.0, 0.0);
    if (a.aq > d) {
      underflow_count = -underflow_count;
      return;
    }
    m -= 1;
    if (m == 0) return;
  }
  if (m <= 2) return;
  backward_recurrence(a, nu, m, carry, w1, w2, y);
}

}  // namespace cylfun
