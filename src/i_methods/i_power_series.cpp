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
// with t formed in extended precision: ln|z/2| (ln_h, see i_power_series)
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

}  // namespace

void i_power_series(complex z, double nu, int scaling, int n, std::span<complex> y, int& underflow_count,
                    double tolerance, double exp_limit, double exp_scale_limit) noexcept {
  assert(n < 1 || y.size() >= static_cast<std::size_t>(n));
  underflow_count = 0;
  if (n < 1) return;

  z = complex(z.real() + 0.0, z.imag() + 0.0);  // a zero part of either sign as +0
  const double r = complex_modulus(z);
  const double tiny = underflow_limit(tolerance) * tolerance;  // 1000 x the smallest normal
  const double root = std::sqrt(tiny);

  // z = 0: I_0(0) = 1 and I_v(0) = 0 for v > 0.
  if (r == 0.0) {
    y[0] = complex(nu == 0.0 ? 1.0 : 0.0, 0.0);
    for (int j = 1; j < n; ++j) y[static_cast<std::size_t>(j)] = complex(0.0, 0.0);
    return;
  }

  const complex h = real_times(0.5, z);                     // z/2
  const complex q = (r > root) ? h * h : complex(0.0, 0.0);  // z^2/4, dropped when it underflows
  const double aq = complex_modulus(q);
  // Below 1000 x the smallest normal double the parts of z/2 may lose bits
  // to gradual underflow (z/2 of the smallest subnormal rounds to 0): the
  // phase and ln|z/2| are then taken from z itself.  The leading factor
  // (z/2)^d / Gamma(d + 1) is formed through its logarithm, so that the
  // member of an order below 1 comes out accurate however small |z| is;
  // every order from 1 up then lies below exp(-exp_limit) (ln(|z|/2) < -702)
  // and is a counted zero, so neither the step to a lower order by 1/h nor
  // the recurrence by 2/z is reached there.
  const bool tiny_z = r < tiny;
  const complex direction = tiny_z ? z : h;  // a positive multiple of z/2, for its phase
  // ln(z/2): ln|z/2| from the sum of squares in extended precision (absolute
  // error near 2^-65, which d ln|z/2| needs), its double value for the
  // exponent tests and the double leading factor; the phase atan2, as the
  // library's complex logarithm forms it.  (That logarithm spends its time
  // near |z/2| = 1 on a relatively exact ln|z/2|, which is not needed here.)
  // |z/2|^2 = |z|^2 / 4 exactly in extended precision, whose range holds the
  // square of the smallest subnormal double.
  const extended zx = z.real();
  const extended zy = z.imag();
  const extended ln_h = 0.5L * std::log((zx * zx + zy * zy) * 0.25L);
  const complex log_h(static_cast<double>(ln_h), std::atan2(direction.imag(), direction.real()));

  int m = n;  // highest member still to be computed
  bool scaled = false;
  double s = 1.0;     // carrying factor 1/tolerance once the values approach underflow
  double back = 1.0;  // and its inverse, applied when a value is stored
  double low = 0.0;   // underflow bound of the carried values
  complex w1, w2;     // carried series values of the two highest orders

  for (;;) {
    // Leading factor (z/2)^d / Gamma(d + 1) of the highest remaining order,
    // as t = d ln(z/2) - ln Gamma(d + 1), lowered by Re z for scaled values.
    double d = nu + static_cast<double>(m - 1);
    double d1 = d + 1.0;
    int domain_error = 0;
    complex t = real_times(d, log_h) - complex(log_gamma(d1, domain_error), 0.0);
    if (scaling == 2) t.real(t.real() - z.real());

    bool underflows = t.real() <= -exp_limit;
    if (!underflows) {
      if (t.real() <= -exp_scale_limit) {
        scaled = true;
        s = 1.0 / tolerance;
        back = tolerance;
        low = tiny * s;
      }
      complex lead;
      if (std::fabs(t.real()) + std::fabs(t.imag()) <= extended_threshold && d == std::trunc(d) && d1 <= 100.0) {
        double a = std::exp(t.real());
        if (scaled) a *= s;
        lead = complex(a * std::cos(t.imag()), a * std::sin(t.imag()));
      } else {
        lead = leading_factor_extended(direction, ln_h, nu, m - 1, scaling == 2 ? z.real() : 0.0, scaled ? s : 1.0);
      }
      const double stop_level = tolerance * aq / d1;

      // Series for the two highest orders.  The j-th term is the previous one
      // times (z^2/4) / (j (d + j)); `bound` follows the same recursion on
      // moduli, starting from 2 to cover the tail.
      const int top = m < 2 ? m : 2;
      for (int i = 1; i <= top; ++i) {
        d = nu + static_cast<double>(m - i);
        d1 = d + 1.0;
        complex sum(1.0, 0.0);
        if (aq >= tolerance * d1) {
          double step = d1 + 2.0;
          double den = d1;  // j (d + j) on the j-th pass
          double bound = 2.0;
          if (q.imag() == 0.0) {
            // z on either axis: z^2/4 is real, |z^2/4| = |Re|, and every
            // term is real.  The term's factor (z^2/4) / (j (d + j)) is taken
            // as one quotient, off the chain of terms (two roundings a term,
            // as the product and the quotient of the general form; measured
            // against Arb as accurate); the bound's factor is its modulus.
            const double qr = q.real();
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
              term = term * q / den;
              sum += term;
              bound = bound * aq / den;
              den += step;
              step += 2.0;
            } while (bound > stop_level && bound <= machine_real(2));
          }
          // An infinite bound means the terms grow beyond the double range
          // before they turn: |z^2/4| is far above the order and the series
          // cannot be summed here.  Report it as non-convergence.
          if (bound > stop_level) {
            underflow_count = -2;
            return;
          }
        }
        const complex v = sum * lead;
        (i == 1 ? w1 : w2) = v;
        if (scaled) {
          int flag = 0;
          underflow_check(v, flag, low, tolerance);
          if (flag != 0) {
            underflows = true;
            break;
          }
        }
        y[static_cast<std::size_t>(m - i)] = real_times(back, v);
        // (z/2)^(d-1)/Gamma(d) = (z/2)^d/Gamma(d+1) * d / (z/2), with
        // d = nu + (m - 1) applied as nu and the integer separately so that
        // the rounding of d does not enter.
        if (i < top) lead = (real_times(nu, lead) + real_times(static_cast<double>(m - 1), lead)) / h;
      }
      if (!underflows) break;
    }

    // Member m underflows: zero it and count it.  Once the member being
    // computed has an order below |z^2/4| the series no longer suits the
    // lower members; hand them back with a negative count.
    underflow_count += 1;
    y[static_cast<std::size_t>(m - 1)] = complex(0.0, 0.0);
    if (aq > d) {
      underflow_count = -underflow_count;
      return;
    }
    m -= 1;
    if (m == 0) return;
  }

  if (m <= 2) return;

  // Backward recurrence I_(v-1) = (2v/z) I_v + I_(v+1), v = nu + k, for the
  // members y[m-3], ..., y[0].  While the values are carried scaled, they are
  // recurred on the carried pair and stored unscaled; once a stored value has
  // risen above the underflow bound the plain recurrence takes over.
  // For small |z| every step multiplies by 2v/z, so the relative rounding
  // errors of the steps add up along the run (up to 17 units in the last
  // place over 20 members); the recurrence is therefore carried in extended
  // precision, with 2/z and the order nu + k (which as a double can be off
  // by half a unit) formed there too, and only the stored members rounded.
  const extended zz = zx * zx + zy * zy;
  const extended gr = 2.0L * zx / zz;  // 2/z
  const extended gi = -2.0L * zy / zz;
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
  if (scaled) {
    extended p1r = w1.real(), p1i = w1.imag();  // order v + 1
    extended p2r = w2.real(), p2i = w2.imag();  // order v
    for (; k >= 1; --k) {
      step(p1r, p1i, p2r, p2i, k);
      std::swap(p1r, p2r);
      std::swap(p1i, p2i);
      const complex v(static_cast<double>(p2r), static_cast<double>(p2i));
      y[static_cast<std::size_t>(k - 1)] = real_times(back, v);
      if (complex_modulus(y[static_cast<std::size_t>(k - 1)]) > low) {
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

}  // namespace cylfun
