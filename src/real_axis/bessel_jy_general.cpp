// J and Y of real order by the continued fractions, Temme's series and
// Steed's method (bessel_jy_general.hpp).
#include "real_axis/bessel_jy_general.hpp"

#include <algorithm>
#include <cmath>

#include "foundation/foundation.hpp"

#include "k_methods/k_temme_coefficients.hpp"
#include "real_axis/bessel_jy_sin_cos.hpp"
#include "real_axis/double_double.hpp"
#include "real_axis/polynomial.hpp"

namespace cylfun::real_axis {

namespace {

constexpr double pi = 3.141592653589793;
constexpr double eps = 0x1p-53;
constexpr double tiny = 0x1p-900;
constexpr int most_iterations = 20000;
constexpr double pi_lo = 1.2246467991473532e-16;  // pi - (the double nearest pi)

// Y_mu and Y_(mu+1) for |mu| <= 1/2, 0 < x < 2, by Temme's series:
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
TemmeY temme_y(double mu, double x) noexcept {
  using real = long double;
  const real x2 = 0.5L * x;
  const real pimu = static_cast<real>(pi) * mu;
  const real fact = std::fabs(pimu) < eps ? 1.0L : pimu / std::sin(pimu);
  const real d = -std::log(x2);
  const real e = mu * d;
  const real fact2 = std::fabs(e) < eps ? 1.0L : std::sinh(e) / e;
  const real mu2 = static_cast<real>(mu) * mu;
  const real gam1 = -(static_cast<real>(horner(cylfun::detail::temme_coefficients, static_cast<double>(mu2))));
  const real gam2 = horner(cylfun::detail::temme_even_coefficients, static_cast<double>(mu2));
  const real gampl = gam2 - mu * gam1;  // 1/Gamma(1 + mu)
  const real gammi = gam2 + mu * gam1;  // 1/Gamma(1 - mu)
  real ff = (2.0L / pi) * fact * (gam1 * std::cosh(e) + gam2 * fact2 * d);
  const real ee = std::exp(e);
  real p = ee / (gampl * pi);
  real q = 1.0L / (ee * pi * gammi);
  const real pimu2 = 0.5L * pimu;
  const real fact3 = std::fabs(pimu2) < eps ? 1.0L : std::sin(pimu2) / pimu2;
  const real r = pi * pimu2 * fact3 * fact3;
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

// J_mu and J_(mu+1) for |mu| <= 1/2, 0 < x < 2, by the ascending series
//   J_v(x) = (x/2)^v / Gamma(v + 1) sum_k (-x^2/4)^k / (k! (v + 1)_k),
// 1/Gamma(1 + mu) from the Maclaurin series of Gamma1 and Gamma2 (no
// cancellation for x < 2: the terms fall from the first on), summed in long
// double.
struct AscendingJ {
  double j_mu;
  double j_mu1;
};

AscendingJ ascending_j(double mu, double x) noexcept {
  using real = long double;
  const real mu2 = static_cast<real>(mu) * mu;
  const real gam1 = -(static_cast<real>(horner(cylfun::detail::temme_coefficients, static_cast<double>(mu2))));
  const real gam2 = horner(cylfun::detail::temme_even_coefficients, static_cast<double>(mu2));
  const real gampl = gam2 - mu * gam1;  // 1/Gamma(1 + mu)
  const real x2 = 0.5L * x;
  const real dd = -x2 * x2;
  real t0 = 1.0L;
  real t1 = 1.0L;
  real s0 = 1.0L;
  real s1 = 1.0L;
  for (int k = 1; k < 200; ++k) {
    const real dk = static_cast<real>(k);
    t0 *= dd / (dk * (mu + dk));
    t1 *= dd / (dk * (mu + 1.0L + dk));
    s0 += t0;
    s1 += t1;
    if (std::fabs(t0) < 0x1p-66L * std::fabs(s0) && std::fabs(t1) < 0x1p-66L * std::fabs(s1)) break;
  }
  const real lead = std::pow(x2, static_cast<real>(mu)) * gampl;
  return {static_cast<double>(lead * s0), static_cast<double>(lead * x2 / (mu + 1.0L) * s1)};
}

// The forward recurrence v_(i+1) = (2 (mu + i) / x) v_i - v_(i-1) from
// v_0 = V_mu, v_1 = V_(mu+1) up to v_last, the coefficient as one quotient per
// step; the orders mu + m + k of the run are stored at out[k].  Returns the
// last two values.
struct ForwardEnd {
  double last;
  double before_last;
};

ForwardEnd forward_members(double x, double mu, int m, double v_mu, double v_mu1, int last,
                           std::span<double> out) noexcept {
  const int n = static_cast<int>(out.size());
  double prev = v_mu;
  double cur = v_mu1;
  if (m == 0) out[0] = v_mu;
  if (m <= 1 && 1 - m < n) out[static_cast<std::size_t>(1 - m)] = v_mu1;
  for (int i = 1; i < last; ++i) {
    const double next = (2.0 * (mu + static_cast<double>(i)) / x) * cur - prev;
    prev = cur;
    cur = next;
    const int k = i + 1 - m;
    if (k >= 0 && k < n) out[static_cast<std::size_t>(k)] = cur;
  }
  return {cur, prev};
}

// The first continued fraction (Lentz's method) for h = J'_v / J_v:
//   J'_v / J_v = v/x - 1/(2(v+1)/x - 1/(2(v+2)/x - ...)),
// with the sign of J_v relative to the start of a backward recurrence from
// the sign changes of the denominators.
bool first_fraction(double v, double x, double& h, double& sign) noexcept {
  const double xi = 1.0 / x;
  const double xi2 = 2.0 * xi;
  sign = 1.0;
  h = v * xi;
  if (std::fabs(h) < tiny) h = tiny;
  double b = xi2 * v;
  double d = 0.0;
  double c = h;
  for (int i = 1; i < most_iterations; ++i) {
    b += xi2;
    d = b - d;
    if (std::fabs(d) < tiny) d = tiny;
    c = b - 1.0 / c;
    if (std::fabs(c) < tiny) c = tiny;
    d = 1.0 / d;
    const double del = c * d;
    h *= del;
    if (d < 0.0) sign = -sign;
    if (std::fabs(del - 1.0) < eps) return true;
  }
  return false;
}

// Hankel's expansion for x >= hankel_expansion_x and |v| <= 3/2:
//   J_v = sqrt(2/(pi x)) (P cos chi - Q sin chi),
//   Y_v = sqrt(2/(pi x)) (P sin chi + Q cos chi),  chi = x - (v/2 + 1/4) pi,
//   P = sum_k (-1)^k a_2k / x^2k,  Q = sum_k (-1)^k a_(2k+1) / x^(2k+1),
//   a_k = (4v^2 - 1)(4v^2 - 9) ... (4v^2 - (2k-1)^2) / (k! 8^k),
// summed until the terms fall below the rounding (they keep falling until
// k is near 2x, where they are below e^(-2x)); chi as a double-double,
// reduced modulo pi/2 in four parts.
struct HankelPair {
  double j;
  double y;
};

HankelPair hankel_expansion(double v, double x) noexcept {
  const double four_v2 = 4.0 * v * v;
  const double xi = 1.0 / x;
  double term = 1.0;
  double p = 1.0;
  double q = 0.0;
  for (int k = 1; k < 200; ++k) {
    const double odd = static_cast<double>(2 * k - 1);
    term *= (four_v2 - odd * odd) / (8.0 * static_cast<double>(k)) * xi;
    const bool q_term = k % 2 == 1;
    // Signs: P takes a_0, -a_2, +a_4, ...; Q takes a_1, -a_3, ....
    const double signed_term = ((k / 2) % 2 == 0) ? term : -term;
    if (q_term) {
      q += signed_term;
    } else {
      p += signed_term;
    }
    if (std::fabs(term) < eps * 0x1p-4) break;
  }
  // chi = x - c pi, c = v/2 + 1/4 (as c_hi + c_lo), with pi in two parts.
  const DoubleDouble c = two_sum(0.5 * v, 0.25);
  const DoubleDouble cp = two_product(c.hi, pi);
  const double cp_lo = cp.lo + (c.hi * pi_lo + c.lo * pi);
  const DoubleDouble chi = two_sum(x, -cp.hi);
  const SinCos sc = sin_cos_by_polynomials(chi.hi, chi.lo - cp_lo);
  const double amplitude = std::sqrt((2.0 / pi) * xi);
  return {amplitude * (p * sc.cos - q * sc.sin), amplitude * (p * sc.sin + q * sc.cos)};
}

// ln |J_top(x)| and ln |Y_top(x)| from the leading terms of the small-argument
// forms, (x/2)^v / Gamma(v + 1) and Gamma(v) (2/x)^v / pi, for x below the order.
bool within_limits(double x, double top) noexcept {
  if (!(x < top) || top < 1.0) return true;
  int error = 0;
  const double log_half = std::log(0.5 * x);
  const double log_j = top * log_half - log_gamma(top + 1.0, error);
  const double log_y = log_gamma(top, error) - top * log_half;
  return log_j > -600.0 && log_y < 600.0;
}

}  // namespace

bool bessel_jy_general(double x, double nu, int n, std::span<double> j, std::span<double> y) noexcept {
  const double top = nu + static_cast<double>(n - 1);
  if (!(x > 0.0 && (x < 2.0 || (x >= hankel_expansion_x && x <= general_order_x_limit))) ||
      !(top <= general_top_order)) {
    return false;
  }
  if (!within_limits(x, top)) return false;
  // Reduced order mu = nu - m, |mu| <= 1/2; the run's member k has order
  // mu + m + k.
  const int m = static_cast<int>(std::nearbyint(nu));
  const double mu = nu - static_cast<double>(m);
  const int steps = m + n - 1;  // from mu up to the top order
  // J_mu, J_(mu+1), Y_mu, Y_(mu+1).
  double j_mu = 0.0;
  double j_mu1 = 0.0;
  double y_mu = 0.0;
  double y_mu1 = 0.0;
  if (x >= hankel_expansion_x) {
    const HankelPair a = hankel_expansion(mu, x);
    const HankelPair b = hankel_expansion(mu + 1.0, x);
    j_mu = a.j;
    y_mu = a.y;
    j_mu1 = b.j;
    y_mu1 = b.y;
  } else {
    // x < 2: Temme's series for Y, the ascending series for J.
    const TemmeY t = temme_y(mu, x);
    y_mu = t.y_mu;
    y_mu1 = t.y_mu1;
    const AscendingJ a = ascending_j(mu, x);
    j_mu = a.j_mu;
    j_mu1 = a.j_mu1;
  }

  // Y up the run: the forward recurrence, stable for every order.
  if (!y.empty()) forward_members(x, mu, m, y_mu, y_mu1, steps, y);
  if (j.empty()) return true;

  // J: forward from J_mu, J_(mu+1) while the order stays below x (stable
  // there), k0 steps; above, the first continued fraction at the top order
  // and the backward recurrence down to order mu + k0 - 1, matched to the
  // forward values at mu + k0 or mu + k0 - 1, the larger (consecutive orders
  // never vanish together).
  const int k0 = std::max(1, static_cast<int>(std::fmin(static_cast<double>(steps), x - mu)));
  const ForwardEnd forward_end = forward_members(x, mu, m, j_mu, j_mu1, k0, j);
  if (k0 >= steps) return true;
  const double match_hi = forward_end.last;       // order mu + k0
  const double match_lo = forward_end.before_last;  // order mu + k0 - 1
  double h = 0.0;
  double sign = 1.0;
  if (!first_fraction(top, x, h, sign)) return false;
  // J_(v-1) = (v/x) J_v + J'_v,  J'_(v-1) = ((v-1)/x) J_(v-1) - J_v,
  // unnormalised from J_top = sign 2^-500, rescaled before overflow.
  double rjl = sign * 0x1p-500;
  double rjpl = h * rjl;
  j[static_cast<std::size_t>(n - 1)] = rjl;
  double at_hi = 0.0;
  double at_lo = 0.0;
  for (int l = steps; l > k0 - 1; --l) {
    // rjl has order mu + l here.
    if (l == k0) at_hi = rjl;
    const double rjtemp = ((mu + static_cast<double>(l)) / x) * rjl + rjpl;
    rjpl = ((mu + static_cast<double>(l - 1)) / x) * rjtemp - rjl;
    rjl = rjtemp;
    const int k = l - 1 - m;  // member index of order mu + l - 1
    if (l - 1 > k0 && k >= 0) j[static_cast<std::size_t>(k)] = rjl;
    if (l - 1 == k0 - 1) at_lo = rjl;
    if (std::fabs(rjl) > 0x1p+500) {
      rjl *= 0x1p-500;
      rjpl *= 0x1p-500;
      at_hi *= 0x1p-500;
      for (int i = std::max(k + 1, 0); i < n; ++i) j[static_cast<std::size_t>(i)] *= 0x1p-500;
    }
  }
  const bool use_hi = std::fabs(match_hi) >= std::fabs(match_lo);
  const double scale = use_hi ? match_hi / at_hi : match_lo / at_lo;
  for (int k = std::max(k0 + 1 - m, 0); k < n; ++k) j[static_cast<std::size_t>(k)] *= scale;
  return true;
}

}  // namespace cylfun::real_axis
