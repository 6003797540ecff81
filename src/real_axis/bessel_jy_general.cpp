// J and Y of real order: the choice of method, Temme's series for Y below
// x = 2 and the forward recurrence (bessel_jy_general.hpp).
#include "real_axis/bessel_jy_general.hpp"

#include <algorithm>
#include <array>
#include <cmath>

#include "foundation/foundation.hpp"

#include "real_axis/bessel_jy_debye.hpp"
#include "real_axis/bessel_jy_large_x.hpp"
#include "real_axis/bessel_jy_miller.hpp"
#include "real_axis/bessel_jy_turning.hpp"

namespace cylfun::real_axis {

namespace {

constexpr double pi = 3.141592653589793;
constexpr double eps = 0x1p-53;
constexpr int most_iterations = 20000;

// Y_mu and Y_(mu+1) for |mu| <= 1/2, 0 < x < 4, by Temme's series (the terms
// grow to about e^x / x of the sum before they fall, which long double
// absorbs):
//   Y_mu     = -sum_k c_k g_k,    Y_(mu+1) = -(2/x) sum_k c_k h_k,
//   c_k = (-x^2/4)^k / k!,  g_k = f_k + (2/mu) sin^2(pi mu / 2) q_k,
//   h_k = p_k - k g_k,
//   f_k = (k f_(k-1) + p_(k-1) + q_(k-1)) / (k^2 - mu^2),
//   p_k = p_(k-1) / (k - mu),  q_k = q_(k-1) / (k + mu),
//   p_0 = (x/2)^(-mu) Gamma(1 + mu) / pi,  q_0 = (x/2)^mu Gamma(1 - mu) / pi,
//   f_0 = (2/pi) (pi mu / sin(pi mu)) (Gamma1 cosh(s) + Gamma2 ln(2/x) sinh(s)/s),
//   s = mu ln(2/x), Gamma1 = (1/Gamma(1-mu) - 1/Gamma(1+mu)) / (2mu),
//   Gamma2 = (1/Gamma(1-mu) + 1/Gamma(1+mu)) / 2 (their Maclaurin series in
//   mu^2, k_temme_coefficients.hpp).
struct TemmeY {
  double y_mu;
  double y_mu1;
};

// The sums are carried in long double (the terms alternate and the first
// ones cancel for x near 2).
// The Maclaurin sums sum_k s^k / (2k + 1)! (odd true: sin(t)/t with
// s = -t^2, sinh(t)/t with s = t^2) and sum_k s^k / (2k)! (cos t with
// s = -t^2) in long double, by Horner's rule on the reciprocals
// 1/((2k)(2k + 1)) or 1/((2k - 1)(2k)) formed at compile time.  For
// |s| <= 0.62 (t = pi mu / 2, |mu| <= 1/2) ten terms leave a remainder
// below 0.62^10 / 20! of the sum, under 2^-70.
template <bool odd>
inline long double even_series(long double s) noexcept {
  constexpr int terms = 10;
  constexpr auto reciprocals = [] {
    std::array<long double, terms + 1> r{};
    for (int k = 1; k <= terms; ++k) {
      const long double a = odd ? 2.0L * k : 2.0L * k - 1.0L;
      r[static_cast<std::size_t>(k)] = 1.0L / (a * (a + 1.0L));
    }
    return r;
  }();
  long double sum = 1.0L;
  for (int k = terms; k >= 1; --k) sum = 1.0L + (s * reciprocals[static_cast<std::size_t>(k)]) * sum;
  return sum;
}

TemmeY temme_y(double mu, double x) noexcept {
  using real = long double;
  constexpr real pi_l = 3.14159265358979323846264338327950288L;
  // Everything in long double: near the zeros of Y the two parts of the
  // sum cancel, and each factor's rounding shows in the difference.
  // ln(2/x) and exp(mu ln(2/x)); with t = pi mu / 2, the ratio
  //   pi mu / sin(pi mu) = 1 / ((sin(t)/t) cos t)
  // and sinh(e)/e (|e| < 1/2) from their series.
  const real pimu = pi_l * mu;
  const real pimu2 = 0.5L * pimu;
  const real fact3 = even_series<true>(-pimu2 * pimu2);  // sin(t)/t
  const real fact = 1.0L / (fact3 * even_series<false>(-pimu2 * pimu2));
  const real d = -std::log(0.5L * x);
  const real e = mu * d;
  const real ee = std::exp(e);
  const real cosh_e = 0.5L * (ee + 1.0L / ee);
  const real fact2 = std::fabs(e) < 0.5L ? even_series<true>(e * e) : 0.5L * (ee - 1.0L / ee) / e;
  const real mu2 = static_cast<real>(mu) * mu;
  const TemmeGammaExtended g = temme_gamma_long(mu);
  const real gam1 = g.gamma1;
  const real gam2 = g.gamma2;
  const real gampl = gam2 - mu * gam1;  // 1/Gamma(1 + mu)
  const real gammi = gam2 + mu * gam1;  // 1/Gamma(1 - mu)
  real ff = (2.0L / pi_l) * fact * (gam1 * cosh_e + gam2 * fact2 * d);
  real p = ee / (gampl * pi_l);
  real q = 1.0L / (ee * pi_l * gammi);
  const real r = pi_l * pimu2 * fact3 * fact3;
  const real x2 = 0.5L * x;
  real c = 1.0L;
  const real dd = -x2 * x2;
  real sum = ff + r * q;
  real sum1 = p;
  for (int i = 1; i < most_iterations; ++i) {
    const real di = static_cast<real>(i);
    ff = (di * ff + p + q) / (di * di - mu2);
    c *= dd / di;
    p /= di - mu;
    q /= di + mu;
    const real del = c * (ff + r * q);
    sum += del;
    const real del1 = c * p - di * del;
    sum1 += del1;
    if (std::fabs(del) < (1.0L + std::fabs(sum)) * 0x1p-64L) break;
  }
  return {static_cast<double>(-sum), static_cast<double>(-sum1 * (2.0L / x))};
}

// The forward recurrence v_(i+1) = (2 (mu + i) / x) v_i - v_(i-1) from
// v_0 = V_mu, v_1 = V_(mu+1) up to v_last, the coefficient as one quotient per
// step; the orders mu + m + k of the run are stored at out[k].
void forward_members(double x, double mu, int m, double v_mu, double v_mu1, int last,
                           std::span<double> out) noexcept {
  using real = long double;
  const int n = static_cast<int>(out.size());
  real prev = v_mu;
  real cur = v_mu1;
  if (m == 0) out[0] = v_mu;
  if (m <= 1 && 1 - m < n) out[static_cast<std::size_t>(1 - m)] = v_mu1;
  for (int i = 1; i < last; ++i) {
    const real next = (2.0L * (static_cast<real>(mu) + static_cast<real>(i)) / x) * cur - prev;
    prev = cur;
    cur = next;
    const int k = i + 1 - m;
    if (k >= 0 && k < n) out[static_cast<std::size_t>(k)] = static_cast<double>(cur);
  }
}

// ln |J_top(x)| and ln |Y_top(x)| from the leading terms of the small-argument
// forms, (x/2)^v / Gamma(v + 1) and Gamma(v) (2/x)^v / pi, for x below the order.
bool within_limits(double x, double top) noexcept {
  // For x >= 1 and top <= 120 both bounds hold (ln |J| >= 120 ln(1/2) -
  // ln 120! > -542, ln |Y| <= ln 119! + 120 ln 2 < 538): no need to form them.
  if (!(x < top) || top < 1.0 || (x >= 1.0 && top <= 120.0)) return true;
  int error = 0;
  const double log_half = std::log(0.5 * x);
  const double log_j = top * log_half - log_gamma(top + 1.0, error);
  const double log_y = log_gamma(top, error) - top * log_half;
  return log_j > -600.0 && log_y < 600.0;
}

}  // namespace

bool bessel_jy_general(double x, double nu, int n, std::span<double> j, std::span<double> y) noexcept {
  const double top = nu + static_cast<double>(n - 1);
  // Debye's expansion wherever it serves and the methods of the general
  // orders below x = 50 do not, ahead of the turning point's form (more
  // accurate where both hold).
  const bool general_serves = x > 0.0 && x <= general_order_x_limit && top <= general_top_order;
  if (!general_serves && nu >= debye_order_lower && bessel_jy_debye(x, nu, n, j, y)) return true;
  if (!general_serves && nu >= turning_order_lower && bessel_jy_turning(x, nu, n, j, y)) return true;
  if (x > general_order_x_limit) return bessel_jy_large_x(x, nu, n, j, y);
  if (!(x > 0.0 && x <= general_order_x_limit) || !(nu >= 0.0 && top <= general_top_order)) return false;
  if (!within_limits(x, top)) return false;
  // A single J where the ascending series converges fast.
  std::span<double> j_left = j;
  if (!j.empty() && n == 1 && x * x <= ascending_bound * (nu + 1.0)) {
    j[0] = bessel_j_ascending(nu, x);
    j_left = {};
  }
  if (x >= miller_x_lower) return (j_left.empty() && y.empty()) || bessel_jy_miller(x, nu, n, j_left, y);
  if (!j_left.empty() && !bessel_jy_miller(x, nu, n, j_left, {})) return false;
  if (y.empty()) return true;
  // x < 4: Y_mu, Y_(mu+1) by Temme's series, mu = nu - round(nu), and Y up
  // the run by the forward recurrence.
  const int m = static_cast<int>(std::nearbyint(nu));
  const double mu = nu - static_cast<double>(m);
  const TemmeY t = temme_y(mu, x);
  forward_members(x, mu, m, t.y_mu, t.y_mu1, m + n - 1, y);
  return true;
}

}  // namespace cylfun::real_axis
