// J by Miller's backward recurrence with Neumann's sum, Y by Steed's second
// continued fraction, in long double (bessel_jy_miller.hpp).
#include "real_axis/bessel_jy_miller.hpp"

#include <algorithm>
#include <array>
#include <cmath>

#include "k_methods/k_temme_coefficients.hpp"
#include "real_axis/bessel_jy_forward.hpp"
#include "real_axis/bessel_jy_general.hpp"

namespace cylfun::real_axis {

namespace {

using real = long double;

constexpr int most_members = 128;
constexpr int most_search_steps = 2000;
constexpr int most_fraction_terms = 200;
constexpr int most_series_terms = 200;
// The growth the forward search asks of p_N: with Neumann's sum the
// truncated tail is about 1/p_N of the values, the ratios are off by about
// 1/p_N^2 (all that Steed's normalisation uses).
constexpr double search_bound_sum = 0x1p66;
constexpr double search_bound_ratio = 0x1p36;
constexpr double steed_x_lower = 5.0;

}  // namespace

TemmeGammaExtended temme_gamma_long(double mu) noexcept {
  using cylfun::detail::temme_coefficients;
  using cylfun::detail::temme_coefficients_lo;
  using cylfun::detail::temme_even_coefficients;
  using cylfun::detail::temme_even_coefficients_lo;
  const real t = static_cast<real>(mu) * mu;
  real e = 0.0L;
  real c = 0.0L;
  for (std::size_t k = temme_coefficients.size(); k-- > 0;) {
    e = e * t + (static_cast<real>(temme_even_coefficients[k]) + temme_even_coefficients_lo[k]);
    c = c * t + (static_cast<real>(temme_coefficients[k]) + temme_coefficients_lo[k]);
  }
  return {-c, e};
}

double bessel_j_ascending(double nu, double x) noexcept {
  const int m = static_cast<int>(std::nearbyint(nu));
  const real mu = static_cast<real>(nu) - static_cast<real>(m);
  // Gamma(nu + 1) = Gamma(1 + mu) (mu + 1) (mu + 2) ... (mu + m), the
  // product in two interleaved halves.
  real even = 1.0L;
  real odd = 1.0L;
  int i = 1;
  for (; i < m; i += 2) {
    odd *= mu + static_cast<real>(i);
    even *= mu + static_cast<real>(i + 1);
  }
  if (i == m) odd *= mu + static_cast<real>(m);
  const TemmeGammaExtended g = temme_gamma_long(static_cast<double>(mu));
  const real reciprocal_gamma = g.gamma2 - mu * g.gamma1;  // 1/Gamma(1 + mu)
  const real half_x = 0.5L * static_cast<real>(x);
  const real lead = std::exp(static_cast<real>(nu) * std::log(half_x)) * reciprocal_gamma / (odd * even);
  // sum_k d^k / D_k, d = -x^2/4, D_k = prod_(i<=k) i (nu + i), as a / b:
  //   a_k = a_(k-1) k (nu + k) + d^k,  b_k = b_(k-1) k (nu + k),
  // two terms at a time (e_k = k (nu + k)):
  //   a_(k+1) = a_(k-1) e_k e_(k+1) + d^k (e_(k+1) + d),
  // which halves the chain of dependent operations.
  const real d = -half_x * half_x;
  const real rnu = nu;
  real a = 1.0L;
  real b = 1.0L;
  real power = 1.0L;  // d^(k-1)
  for (int k = 1; k < most_series_terms; k += 2) {
    const real k0 = static_cast<real>(k);
    const real k1 = k0 + 1.0L;
    const real e0 = k0 * (rnu + k0);
    const real e1 = k1 * (rnu + k1);
    const real e01 = e0 * e1;
    const real lead_power = power * d;  // d^k
    a = a * e01 + lead_power * (e1 + d);
    b *= e01;
    power = lead_power * d;  // d^(k+1)
    if (std::fabs(power) <= 0x1p-66L * std::fabs(a)) break;
  }
  return static_cast<double>(lead * (a / b));
}

namespace {

// The start N of the backward recurrence: the forward recurrence
// p_(l+1) = (2 (mu + l) / x) p_l - p_(l-1) from p_M = 1, p_(M-1) = 0 until
// |p_l| >= bound (in double: only the index matters); -1 if it does
// not get there.  A step that overflows ends the search as well.
int backward_start(double two_over_x, double mu, int from, double bound) noexcept {
  // Two steps at a time (p_l, p_(l+1) from p_(l-2), p_(l-1)); the start may
  // come out one above the first index that passes the bound.
  double before = 0.0;
  double p = 1.0;
  for (int l = from; l < from + most_search_steps; l += 2) {
    if (std::fabs(p) >= bound) return l;
    const double c1 = (mu + static_cast<double>(l)) * two_over_x;
    const double c2 = (mu + static_cast<double>(l + 1)) * two_over_x;
    const double next = c1 * p - before;
    const double after = (c2 * c1 - 1.0) * p - c2 * before;
    before = next;
    p = after;
  }
  return -1;
}

// The backward recurrence from q_N = 1 down to order mu: the members
// l = m .. m + n - 1 into q_members (unnormalised), the lowest two values
// and Neumann's sum (over h_1 = 1) of the same unnormalised values.
struct Backward {
  real q0;   // order mu
  real q1;   // order mu + 1
  real sum;  // q_0 + sum_(k>=1) (mu + 2k) h_k q_2k
};

// with_sum false: the recurrence alone (the normalisation then comes from
// the Wronskian), sum left 0.
// Two steps at a time, each pair from the one before it by
//   q_(l-1) = c_l q_l - q_(l+1),
//   q_(l-2) = (c_(l-1) c_l - 1) q_l - c_(l-1) q_(l+1),   c_l = 2 (mu + l) / x,
// which halves the chain of dependent operations (the coefficients do not
// depend on the values).
template <bool with_sum>
Backward backward_recurrence(real two_over_x, real mu, int big_n, int m, int n, std::span<real> q_members) noexcept {
  real above = 0.0L;  // q_(l+1)
  real q = 1.0L;      // q_l
  // The Horner form of the weighted sum over the even indices 2k above l,
  //   T_k = (mu + 2k) q_2k + ((mu + k) / (k + 1)) T_(k+1),
  // as T_k = a / b without a division per term:
  //   a <- (mu + 2k) q_2k (k + 1) b + (mu + k) a,   b <- (k + 1) b.
  real a = 0.0L;
  real b = 1.0L;
  auto store = [&](int l, real v) {
    const int k = l - m;
    if (k >= 0 && k < n) q_members[static_cast<std::size_t>(k)] = v;
  };
  auto add = [&](int even, real v) {
    const real half = static_cast<real>(even / 2);
    a = (mu + static_cast<real>(even)) * v * (half + 1.0L) * b + (mu + half) * a;
    b *= half + 1.0L;
  };
  int l = big_n;
  for (; l >= 2; l -= 2) {
    const real c1 = (mu + static_cast<real>(l)) * two_over_x;
    const real c2 = (mu + static_cast<real>(l - 1)) * two_over_x;
    store(l, q);
    const real q1 = c1 * q - above;
    const real q2 = (c2 * c1 - 1.0L) * q - c2 * above;
    store(l - 1, q1);
    if (with_sum) add(l % 2 == 0 ? l : l - 1, l % 2 == 0 ? q : q1);
    above = q1;
    q = q2;
  }
  if (l == 1) {
    store(1, q);
    const real q0 = ((mu + 1.0L) * two_over_x) * q - above;
    above = q;
    q = q0;
  }
  // q is q_0 (order mu), above q_1.
  if (m == 0 && n > 0) q_members[0] = q;
  return {q, above, with_sum ? q + a / b : 0.0L};
}

// Steed's second continued fraction p + i q = H'_mu(x) / H_mu(x) by the
// modified Lentz method in complex long double arithmetic.
struct Fraction {
  real p;
  real q;
  bool settled;
};

Fraction second_fraction(double x, double mu) noexcept {
  constexpr double tiny = 0x1p-300;  // its square stays normal
  const double mu2 = mu * mu;
  // f = a_1 / (b_1 + a_2 / (b_2 + ...)), f_0 = tiny, C_0 = f_0, D_0 = 0.
  double f_re = tiny;
  double f_im = 0.0;
  double c_re = tiny;
  double c_im = 0.0;
  double d_re = 0.0;
  double d_im = 0.0;
  const double b_re = 2.0 * x;
  for (int k = 1; k <= most_fraction_terms; ++k) {
    const double half_odd = static_cast<double>(k) - 0.5;
    const double a = half_odd * half_odd - mu2;
    const double b_im = 2.0 * static_cast<double>(k);
    // D = 1 / (b + a D).
    double u = b_re + a * d_re;
    const double v = b_im + a * d_im;
    if (std::fabs(u) + std::fabs(v) < tiny) u = tiny;
    const double s_d = 1.0 / (u * u + v * v);
    d_re = u * s_d;
    d_im = -v * s_d;
    // C = b + a / C.
    const double s_c = a / (c_re * c_re + c_im * c_im);
    c_re = b_re + c_re * s_c;
    c_im = b_im - c_im * s_c;
    if (std::fabs(c_re) + std::fabs(c_im) < tiny) c_re = tiny;
    // f = f C D.
    const double del_re = c_re * d_re - c_im * d_im;
    const double del_im = c_re * d_im + c_im * d_re;
    const double g_re = f_re * del_re - f_im * del_im;
    f_im = f_re * del_im + f_im * del_re;
    f_re = g_re;
    if (std::fabs(del_re - 1.0) + std::fabs(del_im) < 0x1p-51) {
      // p + i q = -1/(2x) + i + (i/x) f.
      const real rx = x;
      return {-0.5L / rx - f_im / rx, 1.0L + f_re / rx, true};
    }
  }
  return {0.0L, 0.0L, false};
}

}  // namespace

bool bessel_jy_miller(double x, double nu, int n, std::span<double> j, std::span<double> y) noexcept {
  if (!(x > 0.0 && x <= general_order_x_limit) || (!y.empty() && x < miller_x_lower) || n < 1 ||
      n > most_members) {
    return false;
  }
  const double top_order = nu + static_cast<double>(n - 1);
  if (!(nu >= 0.0 && top_order <= general_top_order)) return false;
  const int m = static_cast<int>(std::nearbyint(nu));
  const real mu = static_cast<real>(nu) - static_cast<real>(m);
  const int top = m + n - 1;
  const real rx = x;

  // Y needs only J_mu and J_(mu+1): the start beyond x suffices.
  const int past_x = static_cast<int>(std::ceil(x - static_cast<double>(mu)));
  const int from = j.empty() ? past_x : std::max(top, past_x);
  // J alone below steed_x_lower: Neumann's sum; else the Wronskian with
  // Steed's second fraction (few terms for large x, and the ratios settle
  // before the sum does).
  const bool by_sum = y.empty() && x < steed_x_lower;
  const int big_n =
      backward_start(2.0 / x, static_cast<double>(mu), from + 1, by_sum ? search_bound_sum : search_bound_ratio);
  if (big_n < 0) return false;

  std::array<real, most_members> q;
  const real two_over_x = 2.0L / rx;
  const std::span<real> members(q.data(), j.empty() ? 0 : static_cast<std::size_t>(n));
  if (by_sum) {
    // Neumann's sum fixes the scale, J_(mu+l) = scale q_l.
    const Backward b = backward_recurrence<true>(two_over_x, mu, big_n, m, n, members);
    const TemmeGammaExtended g = temme_gamma_long(static_cast<double>(mu));
    const real scale = std::exp(mu * std::log(0.5L * rx)) * (g.gamma2 - mu * g.gamma1) / b.sum;
    if (!std::isfinite(scale) || scale == 0.0L) return false;
    for (int k = 0; k < n; ++k) {
      j[static_cast<std::size_t>(k)] = static_cast<double>(scale * q[static_cast<std::size_t>(k)]);
    }
    return true;
  }
  // Y (and J): Steed's normalisation by the Wronskian J Y' - J' Y = 2/(pi x).
  // With f = J'_mu / J_mu = mu/x - q_1/q_0 and gamma = (p - f)/q:
  //   Y_mu = gamma J_mu,  Y'_mu = (q + p gamma) J_mu,
  //   J_mu^2 = (2/(pi x)) / (q + (p - f) gamma),
  // J_mu with the sign of q_0 (q_N = 1 > 0 and J is positive beyond x).
  const Backward b = backward_recurrence<false>(two_over_x, mu, big_n, m, n, members);
  const Fraction cf = second_fraction(x, static_cast<double>(mu));
  if (!cf.settled || b.q0 == 0.0L) return false;
  constexpr real pi_l = 3.14159265358979323846264338327950288L;
  const real f = mu / rx - b.q1 / b.q0;
  const real gamma = (cf.p - f) / cf.q;
  const real j_abs = std::sqrt((2.0L / (pi_l * rx)) / (cf.q + (cf.p - f) * gamma));
  const real j_mu = b.q0 < 0.0L ? -j_abs : j_abs;
  const real y_mu = gamma * j_mu;
  const real dy_mu = (cf.q + cf.p * gamma) * j_mu;
  if (!std::isfinite(j_mu) || !std::isfinite(y_mu)) return false;
  // Y_(mu+1) = (mu/x) Y_mu - Y'_mu, then up the run.
  if (!y.empty()) forward_recurrence(two_over_x, mu, m, top, y_mu, (mu / rx) * y_mu - dy_mu, y.first(static_cast<std::size_t>(n)));
  const real scale = j_mu / b.q0;
  for (int k = 0; k < n && !j.empty(); ++k) {
    j[static_cast<std::size_t>(k)] = static_cast<double>(scale * q[static_cast<std::size_t>(k)]);
  }
  return true;
}

}  // namespace cylfun::real_axis
