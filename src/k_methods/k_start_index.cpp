// Start index of the backward recurrence for K; see k_start_index.hpp.
#include "k_methods/k_start_index.hpp"
#include "foundation/constants.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

namespace cylfun {

namespace {
using constants::pi;
constexpr double half_pi = 1.5707963267948966;
constexpr double six_over_pi = 1.909859317102744;
constexpr int test_pass_limit = 30;
// Distance from an integer (of F) and relative distance from T (of |P| x)
// beyond which the polynomial forms decide.  Their errors stay below 1e-11
// in F and 1e-13 relative in T (bounds in the polynomials' comments,
// measured in the tests), far inside the margin.
constexpr double margin = 1e-9;

// Bits of the arithmetic and the radius that separates the two rules.
constexpr double rho_of_arithmetic() noexcept {
  double tau = (machine_int(14) - 1) * machine_real(5) * 3.321928094;
  tau = std::min(std::max(tau, 12.0), 60.0);
  return tau * 0.6666666666666666 - 6.0;
}

double angle(complex z) noexcept {
  return (z.real() == 0.0)   ? half_pi
         : (z.imag() == 0.0) ? 0.0
                             : std::fabs(std::atan(z.imag() / z.real()));
}

// ln u for 1e-200 < u < 1e200: u = 2^e m with m in [1/sqrt 2, sqrt 2], and
// ln m = 2 atanh(s), s = (m - 1)/(m + 1), |s| <= 0.1716, from its series
// through s^15 (truncation below 2|s| s^16/17/(1 - s^2) < 2e-14) by
// Estrin's scheme in t = s^2; m - 1 is exact.
inline double log_approx(double u) noexcept {
  const std::uint64_t bits = std::bit_cast<std::uint64_t>(u);
  int e = static_cast<int>(bits >> 52) - 1023;
  double m = std::bit_cast<double>((bits & 0x000fffffffffffffULL) | 0x3ff0000000000000ULL);
  if (m > 1.4142135623730951) {
    m = 0.5 * m;
    ++e;
  }
  const double f = m - 1.0;
  const double s = f / (2.0 + f);
  const double t = s * s;
  const double t2 = t * t;
  const double t4 = t2 * t2;
  const double p = (1.0 / 3.0 + t * (1.0 / 5.0)) + t2 * (1.0 / 7.0 + t * (1.0 / 9.0)) +
                   t4 * ((1.0 / 11.0 + t * (1.0 / 13.0)) + t2 * (1.0 / 15.0));
  constexpr double ln2 = 0.6931471805599453;
  const double s2 = s + s;
  return static_cast<double>(e) * ln2 + (s2 + s2 * (t * p));
}

inline double formula_approx(double a, double theta, double ca, double tolerance) noexcept {
  // The argument of the logarithm within its range: ca, tolerance and a
  // as the start index admits them.
  if (!(ca > 1e-30 && ca < 2.0 && a > 0.0 && a < 1e30 && tolerance > 1e-30 && tolerance < 1.0)) {
    return std::numeric_limits<double>::quiet_NaN();
  }
  const double u0 = ca * 1.8976999933151775 / (tolerance * std::sqrt(std::sqrt(a)));
  double u;
  if (theta == 0.0) {
    u = log_approx(u0) + a / (1.0 + 0.008 * a);
  } else {
    // With theta <= pi/2, beta <= 14.7 (pi/2)/28 < 0.83 and
    // alpha <= 3 (pi/2)/(1 + a) < 1.6 for a > 2 (the method's range; other
    // a with a larger alpha get NaN).
    const double alpha = 3.0 * theta / (1.0 + a);
    const double beta = 14.7 * theta / (28.0 + a);
    if (!(alpha <= 1.6 && beta <= 1.6)) return std::numeric_limits<double>::quiet_NaN();
    u = (log_approx(u0) + a * detail::start_cos_poly(alpha) / (1.0 + 0.008 * a)) / detail::start_cos_poly(beta);
  }
  return 0.12125 * u * u / a + 1.5;
}

}  // namespace

namespace detail {

double k_start_formula_reference(double a, double theta, double ca, double tolerance) noexcept {
  double u = ca * 1.8976999933151775 / (tolerance * std::sqrt(std::sqrt(a)));
  if (theta == 0.0) {
    // On the real axis alpha = beta = 0 and both cosines are exactly 1.
    u = std::log(u) + a / (1.0 + 0.008 * a);
  } else {
    const double alpha = 3.0 * theta / (1.0 + a);
    const double beta = 14.7 * theta / (28.0 + a);
    u = (std::log(u) + a * std::cos(alpha) / (1.0 + 0.008 * a)) / std::cos(beta);
  }
  return 0.12125 * u * u / a + 1.5;
}

double start_log_approx(double u) noexcept { return log_approx(u); }

double k_start_formula_approx(double a, double theta, double ca, double tolerance) noexcept {
  return formula_approx(a, theta, ca, tolerance);
}

bool k_start_index_reference(complex z, double a, double ca, double q, double tolerance, int& start_index,
                             int& test_passes) noexcept {
  test_passes = 0;
  const double rho = rho_of_arithmetic();
  const double theta = angle(z);
  double F = 0.0;
  if (rho > a) {
    F = k_start_formula_reference(a, theta, ca, tolerance);
  } else {
    const double T = ca / (pi * a * tolerance);
    if (T < 1.0) {
      F = 1.0;
    } else {
      // Forward recurrence P_(x+1) = (2a + 2x)/(x + 1) P_x - (q + x(x-1))/(x(x+1)) P_(x-1)
      // (in the running quantities G, E, Q below), whose growth past T tells
      // how many terms of the backward recurrence carry weight.
      double x = 1.0;
      double Q = 2.0;
      double G = a + a + 2.0;
      double P1 = 0.0;
      double P2 = 1.0;
      double E = q;
      bool stopped = false;
      while (test_passes < test_pass_limit) {
        ++test_passes;
        const double A = E / Q;
        const double B = G / (x + 1.0);
        const double Pn = B * P2 - P1 * A;
        P1 = P2;
        P2 = Pn;
        G = G + 2.0;
        Q = Q + x + x + 2.0;
        E = E + x + x;
        x = x + 1.0;
        if (std::fabs(P2) * x > T) {
          stopped = true;
          break;
        }
      }
      if (!stopped) return false;
      // On the real axis the correction is exactly 0.
      F = (theta == 0.0) ? x : x + six_over_pi * theta * std::sqrt(rho / a);
    }
  }
  // Never for a finite argument; keeps the conversion defined.
  if (!(F >= 0.0 && F < 1.0e6)) return false;
  start_index = static_cast<int>(F);
  return true;
}

}  // namespace detail

bool k_start_index(complex z, double a, double d, double ca, double q, double tolerance, int& start_index,
                   int& test_passes) noexcept {
  // Unusual values (NaN, a zero or non-normal cosine, an argument or
  // tolerance out of the ordinary) go to the library form.
  if (!(ca > 1e-30 && ca < 2.0 && a > 0.0 && a < 1e30 && tolerance > 1e-30 && tolerance < 1.0)) {
    return detail::k_start_index_reference(z, a, k_start_cos(d), q, tolerance, start_index, test_passes);
  }
  test_passes = 0;
  const double rho = rho_of_arithmetic();
  const double theta = angle(z);
  if (rho > a) {
    // The formula with the polynomial logarithm and cosines.
    const double F = formula_approx(a, theta, ca, tolerance);
    if (F >= 1.0 && F < 999999.0) {
      const double n = std::trunc(F);
      if (F - n > margin && (n + 1.0) - F > margin) {
        start_index = static_cast<int>(n);
        return true;
      }
    }
    // F near an integer: the library form decides.
    return detail::k_start_index_reference(z, a, k_start_cos(d), q, tolerance, start_index, test_passes);
  }
  // The test recurrence, decided on T from the polynomial ca within the
  // band [lo, hi] = T (1 -+ margin) only; inside it (or for T near 1) the
  // library ca's T decides from there on.
  double T = ca / (pi * a * tolerance);
  double lo = T * (1.0 - margin);
  double hi = T * (1.0 + margin);
  bool exact = false;
  const auto make_exact = [&]() noexcept {
    T = k_start_cos(d) / (pi * a * tolerance);
    lo = T;
    hi = T;
    exact = true;
  };
  if (hi >= 1.0 && lo < 1.0) make_exact();
  double F = 1.0;
  if (!(T < 1.0)) {
    // The same forward recurrence as the reference, step for step.
    double x = 1.0;
    double Q = 2.0;
    double G = a + a + 2.0;
    double P1 = 0.0;
    double P2 = 1.0;
    double E = q;
    bool stopped = false;
    while (test_passes < test_pass_limit) {
      ++test_passes;
      const double A = E / Q;
      const double B = G / (x + 1.0);
      const double Pn = B * P2 - P1 * A;
      P1 = P2;
      P2 = Pn;
      G = G + 2.0;
      Q = Q + x + x + 2.0;
      E = E + x + x;
      x = x + 1.0;
      const double v = std::fabs(P2) * x;
      if (v > lo) {
        if (!(v > hi)) {
          if (!exact) make_exact();
          if (!(v > T)) continue;
        }
        stopped = true;
        break;
      }
    }
    if (!stopped) return false;
    // On the real axis the correction is exactly 0.
    F = (theta == 0.0) ? x : x + six_over_pi * theta * std::sqrt(rho / a);
  }
  if (!(F >= 0.0 && F < 1.0e6)) return false;
  start_index = static_cast<int>(F);
  return true;
}

}  // namespace cylfun
