// J and Y for large x by Hankel's expansion at the reduced order and the
// forward recurrence, in long double (bessel_jy_large_x.hpp).
#include "real_axis/bessel_jy_large_x.hpp"

#include <cmath>

#include "real_axis/bessel_jy_forward.hpp"
#include "real_axis/phase_reduction.hpp"

namespace cylfun::real_axis {

namespace {

using real = long double;

constexpr real pi_l = 3.14159265358979323846264338327950288L;
constexpr int most_terms = 100;

// P and Q of Hankel's expansion at the order v.
struct PQ {
  real p;
  real q;
};

PQ hankel_sums(real v, real x) noexcept {
  const real four_v2 = 4.0L * v * v;
  const real inv_8x = 1.0L / (8.0L * x);
  real term = 1.0L;
  real p = 1.0L;
  real q = 0.0L;
  for (int k = 1; k < most_terms; ++k) {
    const real odd = static_cast<real>(2 * k - 1);
    term *= (four_v2 - odd * odd) * inv_8x / static_cast<real>(k);
    // P takes a_0, -a_2, +a_4, ...; Q takes a_1, -a_3, ....
    const real signed_term = ((k / 2) % 2 == 0) ? term : -term;
    if (k % 2 == 1) {
      q += signed_term;
    } else {
      p += signed_term;
    }
    if (std::fabs(term) < 0x1p-66L)
      break;
  }
  return {p, q};
}

} // namespace

bool bessel_jy_large_x(double x, double nu, int n, std::span<double> j,
                       std::span<double> y) noexcept {
  if (!(x > large_x_lower && x <= large_x_limit) || n < 1 || !(nu >= 0.0))
    return false;
  const double top_order = nu + static_cast<double>(n - 1);
  if (!(top_order <= 0.5 * x) || (x > large_x_near_limit && !(top_order <= large_x_far_top)))
    return false;
  const int m = static_cast<int>(std::nearbyint(nu));
  const real mu = static_cast<real>(nu) - static_cast<real>(m);
  const int top = m + n - 1;
  const real rx = x;

  // chi_mu = (x - k pi/2) - (mu/2 + 1/4) pi + k pi/2: x reduced modulo pi/2
  // by Cody and Waite's scheme with pi/2 in four parts (reduce_half_pi, a
  // double-double rest for x below 6.7e9), then the quadrant k mod 4
  // applied to the sine and cosine.
  const ReducedPhase r = reduce_half_pi(x, 0.0);
  const real reduced = static_cast<real>(r.hi) + static_cast<real>(r.lo);
  const real theta = reduced - (0.5L * mu + 0.25L) * pi_l;
  const real c = std::cos(theta);
  const real s = std::sin(theta);
  real cos_chi = c;
  real sin_chi = s;
  switch (r.quadrant) {
  case 1:
    cos_chi = -s;
    sin_chi = c;
    break;
  case 2:
    cos_chi = -c;
    sin_chi = -s;
    break;
  case 3:
    cos_chi = s;
    sin_chi = -c;
    break;
  default:
    break;
  }
  const PQ a = hankel_sums(mu, rx);
  const PQ b = hankel_sums(mu + 1.0L, rx);
  const real amplitude = std::sqrt(2.0L / (pi_l * rx));
  // chi_(mu+1) = chi_mu - pi/2: cos chi_(mu+1) = sin chi_mu,
  // sin chi_(mu+1) = -cos chi_mu.
  const real two_over_x = 2.0L / rx;
  if (!j.empty()) {
    const real j0 = amplitude * (a.p * cos_chi - a.q * sin_chi);
    const real j1 = amplitude * (b.p * sin_chi + b.q * cos_chi);
    forward_recurrence(two_over_x, mu, m, top, j0, j1, j);
  }
  if (!y.empty()) {
    const real y0 = amplitude * (a.p * sin_chi + a.q * cos_chi);
    const real y1 = amplitude * (b.q * sin_chi - b.p * cos_chi);
    forward_recurrence(two_over_x, mu, m, top, y0, y1, y);
  }
  return true;
}

} // namespace cylfun::real_axis
