// overflow_pretest: the overflow and underflow screen of runs of large order;
// formula and range in overflow_pretest.hpp.  The screen as formed here:
//
// Screens a run of I or K values of large order for overflow and underflow
// from the leading exponential factor of the uniform expansions, in
// logarithmic form, before any expensive method runs:
//
//   Debye form (|Im z| <= 1.7321 |Re z|):
//     ln I_g(z) ~ v sqrt(1 + w^2) - v ln((1 + sqrt(1 + w^2))/w) + ln |prefactor|,
//   Airy form (closer to the imaginary axis), with J of the rotated argument
//   and Ai(a) ~ exp(-(2/3) a^(3/2)) / (2 sqrt(pi) a^(1/4)):
//     ln I_g(z) ~ root_part - log_part + ln |prefactor| - ln |a|/4 - ln(2 sqrt(pi)),
//
// and ln K_g the same with the exponent negated.  For Re z < 0 the test is
// made at the reflected argument zp = -z.  Exponents close to the underflow
// threshold are decided on the factor itself, formed at 1/tolerance times
// its size and passed to underflow_check.
//
// Almost every run lies far inside the range, and there the answer (nothing
// zeroed, no overflow) is proved from bounds on the exponent before it is
// formed.  With v > 0, m = |z|, a = m/v and l = ln(v/m), the exponent
// c = v r - v ln((1 + r)/w') has
//
//   Debye form: r = sqrt(1 + w^2), w = zp/v, Re r >= 0, w' = w;
//   Airy form away from the turning point: r = sqrt(1 - x^2), x = za/v,
//     held in Re r >= 0, Im r >= 0, w' = x, with the real part of the
//     logarithm held >= 0;
//
// and in both |r| <= sqrt(1 + a^2) <= 1 + a, 1 <= |1 + r| <= 2 + a, so
// ln |1 + r| lies in [0, ln 2 + a/2] and
//
//   -(v ln 2 + m/2 + v max(0, l))  <=  Re c  <=  sqrt(v^2 + m^2) + v max(0, -l).
//
// Near the turning point (|1 - x^2| <= 1/4, so m >= 0.866 v) c is
// -(2/3) v zeta^(3/2) = v (w - ln((1 + w)/x)), below 0.05 v in modulus, formed
// as the difference of parts below 0.6 v: inside the same bounds, which
// there reach beyond -1.12 v and 1.32 v.  The limits
// formed for a vanishing z/v lie outside: they need m < 1e-304 v, and the
// bounds are used only for 1e-150 <= m <= 1e150, so only for v > 1e150,
// where hi > v is far beyond exp_scale_limit.  The scaled exponents and the reflected scaled K
// differ from c by multiples of Re zp = |Re z|, added exactly to the bounds.
// The bounds are tried first in a coarser form that needs no logarithm or
// root (binary exponents for l, |Re z| + |Im z| for m), then as they stand,
// and last (for large orders, where they are too loose) Re c itself is
// formed in closed form from real parts and moduli, without the complex
// logarithm, the divisions and the prefactor of the expansion routines.
#include "uniform/overflow_pretest.hpp"

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

#include "uniform/airy_type_sums.hpp"
#include "uniform/debye_sums.hpp"

namespace cylfun {

namespace {

constexpr double ln_two_sqrt_pi = 1.2655121234846454;  // ln(2 sqrt(pi))
constexpr double airy_slope = 1.7321;

// The leading exponent of I of order g at the test argument (zp in the
// Debye form, za in the Airy form), with the moduli that refine it; the
// Debye prefactor carries the constant of the kind tested.
struct Exponent {
  complex c;         // root_part - log_part
  complex prefactor;
  complex airy_arg;  // Airy form only
  double log_p;      // ln |prefactor|
  double log_a;      // ln |airy_arg| (Airy form only)
};

Exponent leading_exponent(bool airy_form, complex zp, complex za, double g, int ik_kind, double tolerance) noexcept {
  Exponent x{};
  complex log_part;
  complex root_part;
  if (airy_form) {
    complex a_sum;
    complex b_sum;
    airy_type_sums(za, g, 1, tolerance, x.prefactor, x.airy_arg, log_part, root_part, a_sum, b_sum);
    // The phase of the factor decides which component underflows: the
    // quarter turn that the log part may leave out goes back in.
    if (airy_type_log_reduced(za, g)) log_part += complex(0.0, g * 1.5707963267948966);
    x.log_a = std::log(complex_modulus(x.airy_arg));
  } else {
    std::array<complex, 16> terms{};
    int term_count = 0;
    complex series_sum;
    debye_sums(zp, g, ik_kind, 1, tolerance, term_count, x.prefactor, log_part, root_part, series_sum, terms);
    x.airy_arg = complex(1.0, 0.0);
    x.log_a = 0.0;
  }
  x.c = root_part - log_part;
  x.log_p = std::log(complex_modulus(x.prefactor));
  return x;
}

// The real part e refined by the modulus of the prefactor (and, in the Airy
// form, by the Airy function's algebraic factor), for I and K alike.
double refined(double e, const Exponent& x, bool airy_form) noexcept {
  e += x.log_p;
  if (airy_form) e += -0.25 * x.log_a - ln_two_sqrt_pi;
  return e;
}

// Does the factor exp(c) prefactor (Ai's algebraic factor in the Airy
// form), carried at 1/tolerance times its size, lose a component to
// underflow?  e is the refined real part of its logarithm.  A NaN gives no.
bool factor_underflows(complex c, double e, const Exponent& x, bool airy_form, double tolerance) noexcept {
  const double limit = 1000.0 * machine_real(1) / tolerance;
  c += std::log(x.prefactor);
  if (airy_form) {
    c -= 0.25 * std::log(x.airy_arg);
    c = complex(c.real() - ln_two_sqrt_pi, c.imag());
  }
  const double g = std::exp(e) / tolerance;
  const complex v(g * std::cos(c.imag()), g * std::sin(c.imag()));
  int flag = 0;
  underflow_check(v, flag, limit, tolerance);
  return flag == 1;
}

// The binary exponent E of a positive normal double a: 2^E <= a < 2^(E+1).
int binary_exponent(double a) noexcept {
  return static_cast<int>((std::bit_cast<std::uint64_t>(a) >> 52) & 0x7ffU) - 1023;
}

// max(0, t) for a t that is never NaN, the value of t > 0 ? t : +0 (a
// negative t, -0 included, gives +0), formed on the bits: a compare and
// select compiles to a branch on the sign of t, which follows the point (v
// against |z|) and is not predictable.
inline double positive_part(double t) noexcept {
  const std::uint64_t bits = std::bit_cast<std::uint64_t>(t);
  const std::uint64_t keep = (bits >> 63) - 1U;  // all ones for a clear sign bit, else 0
  return std::bit_cast<double>(bits & keep);
}

// Re c at order v in closed form, the same function that leading_exponent
// forms (with the branch clamps of the Airy form):
//   Debye: c = v (r - ln((1 + r)/w)), w = zp/v, r = sqrt(1 + w^2);
//   Airy:  c = v (w - ln((1 + w)/x)), x = za/v, w = sqrt(1 - x^2) held in
//          the closed first quadrant, the logarithm's real part held >= 0
//          (near the turning point the same function, v (w - atanh w)).
double exponent_real_part(bool airy_form, complex zp, complex za, double v) noexcept {
  const double rv = 1.0 / v;
  if (airy_form) {
    const complex x = real_times(rv, za);
    complex w = complex_sqrt(complex(1.0, 0.0) - x * x);
    if (w.real() < 0.0) w = complex(0.0, w.imag());
    if (w.imag() < 0.0) w = complex(w.real(), 0.0);
    const double l = 0.5 * std::log(std::norm(1.0 + w) / std::norm(x));
    return v * (w.real() - positive_part(l));
  }
  const complex w = real_times(rv, zp);
  const complex r = complex_sqrt(1.0 + w * w);
  return v * (r.real() - 0.5 * std::log(std::norm(1.0 + r) / std::norm(w)));
}

}  // namespace

namespace detail {

bool pretest_exponents_inside(complex z, double nu, int scaling, int ik_kind, int n,
                              double exp_scale_limit) noexcept {
  constexpr double ln_two = 0.6931471805599453;
  const double x = std::fabs(z.real());
  const double y = std::fabs(z.imag());
  const double m2 = x * x + y * y;
  // Also false for a NaN or infinite part.
  if (!(m2 >= 1e-300 && m2 <= 1e300) || !std::isfinite(nu) || n < 1) return false;
  // A margin of 1 on the exponent covers the rounding of every exponent the
  // screen forms (all of modulus below exp_scale_limit here, with errors of
  // a few ulps of that) and of the bounds.
  const double limit = exp_scale_limit - 1.0;
  const double shift = scaling == 2 ? x : 0.0;  // Re zp, for the scaled forms
  const double top = nu + static_cast<double>(n - 1);
  const double g = ik_kind == 2 ? (top > static_cast<double>(n) ? top : static_cast<double>(n))
                                : (nu > 1.0 ? nu : 1.0);

  // The tests of the screen on bounds (hi, lo) of Re c at order v.
  // K of the highest order g: e = shift - Re c, less 2 Re zp for the value
  // asked for when scaled and reflected; overflow tested on that, underflow
  // on e.  I: e = Re c - shift at g = max(nu, 1) for both sides; in a run
  // the screen then stops at its top member when that one is clear of
  // underflow.
  auto inside = [&](auto bounds) {
    double hi = 0.0;
    double lo = 0.0;
    bounds(g, hi, lo);
    if (ik_kind == 2) {
      const double over = (scaling == 2 && z.real() < 0.0) ? -lo + shift - 2.0 * x : -lo + shift;
      return over < limit && shift - hi > -limit;
    }
    if (!(hi - shift < limit && lo - shift > -limit)) return false;
    if (n == 1) return true;
    bounds(top, hi, lo);
    return lo - shift > -limit;
  };

  // First without a logarithm or a root: m <= x + y, and with
  // ln(v/m) = (ln v^2 - ln m^2)/2 bracketed by the binary exponents of v^2
  // and m^2 to within ln 2 / 2 on either side.
  const double m_up = x + y;
  const int e_m2 = binary_exponent(m2);
  auto coarse = [&](double v, double& hi, double& lo) {
    if (!(v >= 1e-100 && v <= 1e100)) {
      hi = lo = std::numeric_limits<double>::quiet_NaN();  // fails every test
      return;
    }
    const double d = static_cast<double>(binary_exponent(v * v) - e_m2);
    hi = v + m_up + v * positive_part(0.5 * (1.0 - d)) * ln_two;
    lo = -(v * ln_two + 0.5 * m_up + v * positive_part(0.5 * (d + 1.0)) * ln_two);
  };
  if (inside(coarse)) return true;
  // Then with the logarithm.
  const double m = std::sqrt(m2);
  auto fine = [&](double v, double& hi, double& lo) {
    if (!(v > 0.0)) {
      hi = lo = std::numeric_limits<double>::quiet_NaN();
      return;
    }
    const double l = 0.5 * std::log(v * v / m2);
    hi = std::sqrt(v * v + m2) + v * positive_part(-l);
    lo = -(v * ln_two + 0.5 * m + v * positive_part(l));
  };
  if (inside(fine)) return true;
  // Last, Re c itself in closed form (real parts and moduli only), within a
  // relative 1e-6 of v + m: far more than the rounding of either form and
  // than the truncation of the Taylor series that stands for the closed
  // form near the turning point.  Only for moderate sizes, where those
  // errors are far below the margin and the vanishing-z/v limits cannot
  // arise.
  if (!(m2 >= 1e-200 && m2 <= 1e16)) return false;
  const bool airy_form = y > airy_slope * x;
  const complex zp(x, z.real() < 0.0 ? -z.imag() : z.imag());  // -z for Re z < 0
  const complex za(y, -x);  // the rotated argument of the Airy form
  auto closed = [&](double v, double& hi, double& lo) {
    if (!(v > 0.0 && v <= 1e8)) {
      hi = lo = std::numeric_limits<double>::quiet_NaN();
      return;
    }
    const double e = exponent_real_part(airy_form, zp, za, v);
    const double delta = 1e-6 * (v + m);
    hi = e + delta;
    lo = e - delta;
  };
  return inside(closed);
}

}  // namespace detail

void detail::overflow_pretest_outside_box(complex z, double nu, int scaling, int ik_kind, int n,
                                          std::span<complex> y, int& zero_count, double tolerance, double exp_limit,
                                          double exp_scale_limit) noexcept {
  if (detail::pretest_exponents_inside(z, nu, scaling, ik_kind, n, exp_scale_limit)) {
    zero_count = 0;
    return;
  }
  detail::overflow_pretest_full(z, nu, scaling, ik_kind, n, y, zero_count, tolerance, exp_limit, exp_scale_limit);
}

void detail::overflow_pretest_full(complex z, double nu, int scaling, int ik_kind, int n, std::span<complex> y,
                                   int& zero_count, double tolerance, double exp_limit,
                                   double exp_scale_limit) noexcept {
  zero_count = 0;
  // Nothing to screen; a NaN argument or order is left to the caller's
  // method (no member is zeroed as if it underflowed).
  if (n < 1 || std::isnan(nu) || std::isnan(z.real()) || std::isnan(z.imag())) return;
  // Members are written only within the caller's array.
  const int stored = y.size() < static_cast<std::size_t>(n) ? static_cast<int>(y.size()) : n;
  auto set_zero = [&](int j) {  // member j counted from 1
    if (j >= 1 && j <= stored) y[static_cast<std::size_t>(j - 1)] = complex(0.0, 0.0);
  };

  // A zero part of either sign counts as +0.
  z = complex(z.real() + 0.0, z.imag() + 0.0);
  const bool reflected = z.real() < 0.0;
  const complex zp = reflected ? -z : z;
  const bool airy_form = std::fabs(z.imag()) > airy_slope * std::fabs(z.real());
  // Airy form: the rotated argument (|Im z|, -|Re z|) of the J expansion.
  complex za(zp.imag(), -zp.real());
  if (!(zp.imag() > 0.0)) za = complex(-za.real(), za.imag());

  // First test: the largest member, I of the lowest order (at least 1) or K
  // of the highest (at least n).  A NaN order takes the second operand.
  const double top = nu + static_cast<double>(n - 1);
  double g;
  if (ik_kind == 2) {
    g = top > static_cast<double>(n) ? top : static_cast<double>(n);
  } else {
    g = nu > 1.0 ? nu : 1.0;
  }
  const Exponent x = leading_exponent(airy_form, zp, za, g, ik_kind, tolerance);
  complex c = x.c;
  if (scaling == 2) c -= zp;
  if (ik_kind == 2) c = -c;
  double e = c.real();

  // Overflow side.  The exponent is that of the value the caller asked for:
  // for scaled K at Re z < 0 that is K(zp) exp(-zp), the leading term of
  // K(z) exp(z), which lies 2 |Re z| below the K(zp) exp(zp) formed above.
  double e_over = e;
  if (ik_kind == 2 && scaling == 2 && reflected) e_over -= 2.0 * zp.real();
  if (e_over > exp_limit) {
    zero_count = -1;
    return;
  }
  bool settled = false;
  if (!(e_over < exp_scale_limit)) {  // at or beyond, or NaN
    if (refined(e_over, x, airy_form) > exp_limit) {
      zero_count = -1;
      return;
    }
    settled = true;
  }

  // Underflow side: every member underflows when the largest one does.
  if (!settled && !(e > -exp_scale_limit)) {
    bool all_under = e < -exp_limit;
    if (!all_under) {
      const double er = refined(e, x, airy_form);
      all_under = er <= -exp_limit || factor_underflows(c, er, x, airy_form, tolerance);
    }
    if (all_under) {
      for (int j = 1; j <= n; ++j) set_zero(j);
      zero_count = n;
      return;
    }
  }
  if (ik_kind == 2 || n == 1) return;

  // The highest members of an I run, one by one from the top.
  for (int nn = n; nn >= 1; --nn) {
    const double gm = nu + static_cast<double>(nn - 1);
    const Exponent xm = leading_exponent(airy_form, zp, za, gm, 1, tolerance);
    complex cm = xm.c;
    if (scaling == 2) cm -= zp;
    const double em = cm.real();
    bool under = em < -exp_limit;
    if (!under) {
      // A NaN exponent (NaN order) leaves the member to the caller.
      if (!(em <= -exp_scale_limit)) return;
      const double er = refined(em, xm, airy_form);
      under = er <= -exp_limit || factor_underflows(cm, er, xm, airy_form, tolerance);
      if (!under) return;
    }
    set_zero(nn);
    ++zero_count;
  }
}

}  // namespace cylfun
