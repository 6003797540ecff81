// Bi(z) and Bi'(z) for |z| > 1 from I of orders +-1/3 and +-2/3:
//   Bi(z)  = sqrt(z/3) [I_(-1/3)(zeta) + I_(1/3)(zeta)],
//   Bi'(z) = (z/sqrt 3) [I_(-2/3)(zeta) + I_(2/3)(zeta)],  zeta = (2/3) z^(3/2).
// The I values come from i_right_half_plane at zeta, or at -zeta when zeta
// lies in the left half plane, with I_v(zeta) = exp(i theta v) I_v(-zeta),
// theta = pi (Im z >= 0) or -pi.  The negative order nu_b - 1 follows from
// the orders nu_b, nu_b + 1 by one step of the recurrence
//   I_(v-1)(x) = I_(v+1)(x) + (2v/x) I_v(x).
// With scaling 2 the I values carry exp(-Re x) = exp(-|Re zeta|), the
// scaling of Bi.  Unscaled, |Re zeta| beyond exp_scale_limit either
// overflows (status 2) or the products are formed on values scaled by
// G = tolerance.  z comes finite, with +0 for a zero part.
#include "functions/airy_power_series.hpp"
#include "i_methods/i_miller.hpp"
#include "i_methods/i_right_half_plane.hpp"

namespace cylfun::detail {

void airy_bi_outside_unit_disc(complex z, int id, int scaling, double tolerance, complex& result,
                               int& status) noexcept {
  constexpr double r3 = 0.5773502691896257;  // 1 / sqrt 3
  const double q = static_cast<double>(id);
  const double nu_a = (1.0 + q) / 3.0;
  constexpr WorkLimits limits = work_limits();
  const double exp_limit = limits.exp_limit;
  const double exp_scale_limit = limits.exp_scale_limit;
  const AiryOuterSetup setup = airy_outer_setup(z, tolerance, status);
  const complex r = setup.r;
  complex zeta = setup.zeta;
  if (z.real() < 0.0) zeta.real(-std::fabs(zeta.real()));
  if (z.imag() == 0.0 && z.real() <= 0.0) zeta.real(0.0);

  // Guard of the unscaled products.
  double g = 1.0;
  if (scaling == 1 && std::fabs(zeta.real()) >= exp_scale_limit) {
    if (std::fabs(zeta.real()) + 0.25 * std::log(complex_modulus(z)) > exp_limit) {
      status = 2;
      return;
    }
    g = tolerance;
  }
  if (!std::isfinite(zeta.real()) || !std::isfinite(zeta.imag())) {
    status = 5;  // |z| so large that zeta itself is not representable
    return;
  }

  // Rotation into the right half plane, theta = 0 or +-pi.  The factors
  // exp(i theta v) of the orders v = nu_a and nu_b - 1 (+-1/3 for Bi, +-2/3
  // for Bi') are (cos pi v, +-sin pi v): the exact cosines +-1/2 and the
  // correctly rounded sine sqrt(3)/2, instead of cos and sin of a rounded
  // angle.
  constexpr double half_root3 = 0.8660254037844386;  // sin(pi/3) = sin(2 pi/3)
  complex factor_a(1.0, 0.0), factor_b(1.0, 0.0);
  if (!(zeta.real() >= 0.0 && z.real() > 0.0)) {
    const double sense = (z.imag() >= 0.0) ? 1.0 : -1.0;  // theta = sense pi
    const double c = (id == 0) ? 0.5 : -0.5;             // cos(pi nu_a) = cos(pi (nu_b - 1))
    factor_a = complex(c, sense * half_root3);
    factor_b = complex(c, -sense * half_root3);
    zeta = -zeta;
    zeta = complex(zeta.real() + 0.0, zeta.imag() + 0.0);
  }

  complex k[2] = {complex(0.0, 0.0), complex(0.0, 0.0)};
  int count = 0;
  const auto call_i = [&](double order, int members) {
    i_right_half_plane(zeta, order, scaling, members, k, count, limits.asym_radius, limits.uniform_order,
                       tolerance, exp_limit, exp_scale_limit);
    if (count < 0) status = (count == -1) ? 2 : 5;
    return count >= 0;
  };

  // In the middle range of |zeta| (beyond the power series' region for the
  // top order nu_b + 1, below asym_radius) the selector takes Miller's
  // algorithm for both runs, for the second one after its overflow and
  // underflow pre-test.  For these orders (at most 5/3) and moduli (below
  // asym_radius, about 22) the leading exponent that the pre-test screens
  // stays within a few units of Re zeta, hundreds below the limits, so the
  // pre-test never acts: Miller's algorithm is called directly, with the same
  // results, and |zeta| is formed once for the region tests and the step of
  // the recurrence below.  A failure leaves the result untouched with status
  // 2 (overflow) or 5, for either run.
  const double nu_b = (2.0 - q) / 3.0;
  const double zeta_abs = complex_modulus(zeta);
  const double top = nu_b + 1.0;
  const bool miller_range =
      !i_series_region(zeta_abs, top) && !i_large_argument_region(zeta_abs, top, limits.asym_radius);
  const auto call_miller = [&](double order, int members) {
    int miller_status = 0;
    i_miller(zeta, order, scaling, members, k, miller_status, tolerance);
    if (miller_status < 0) status = (miller_status == -2) ? 5 : 2;
    return miller_status >= 0;
  };

  if (!(miller_range ? call_miller(nu_a, 1) : call_i(nu_a, 1))) return;
  complex p = real_times(g, k[0] * factor_a);
  if (!(miller_range ? call_miller(nu_b, 2) : call_i(nu_b, 2))) return;
  k[0] = real_times(g, k[0]);
  k[1] = real_times(g, k[1]);
  // 1/zeta as conj(zeta) / |zeta|^2, with |zeta|^2 taken as two factors
  // 1/|zeta| so that it cannot overflow.
  const double inv_abs = 1.0 / zeta_abs;
  const complex inv_zeta = real_times(inv_abs, real_times(inv_abs, std::conj(zeta)));
  const complex s = k[1] + real_times(2.0 * nu_b, k[0]) * inv_zeta;
  p = real_times(r3, p + s * factor_b);

  // Division by g = 1 is exact and is skipped.
  const complex v = (id == 0) ? r * p : z * p;
  result = (g == 1.0) ? v : v / g;
}

}  // namespace cylfun::detail
