// Ai(z) and Ai'(z) for |z| > 1 from K of order 1/3 and 2/3:
//   Ai(z)  =  c3 sqrt(z) K_(1/3)(zeta),
//   Ai'(z) = -c3 z       K_(2/3)(zeta),   zeta = (2/3) z^(3/2), c3 = 1/(pi sqrt 3).
// K comes from k_right_half_plane when zeta lies in the right half plane or
// just left of the imaginary axis with |zeta| >= 12, and from the
// continuation of K to the left half plane otherwise.  With scaling
// 2 the K routines return exp(zeta) K, which is the scaling of Ai.
//
// Unscaled, |Re zeta| beyond exp_scale_limit is met with a guard: the result
// is 0 (underflow, right half plane) or an overflow (left half plane) when
// exp(-zeta) z^(1/4)-sized values leave the double range, and otherwise the
// products are formed on a value scaled by g = 1/tolerance or tolerance.
#include "functions/airy_power_series.hpp"
#include "i_methods/airy_k_continuation.hpp"
#include "k_methods/k_right_half_plane.hpp"

namespace cylfun::detail {

void airy_ai_outside_unit_disc(complex z_arg, int id, int scaling, double tolerance, complex& result,
                               int& underflow_count, int& status) noexcept {
  // z rebuilt from its two parts: the same value, which the compiler then
  // keeps in registers instead of storing the parts and reloading them as
  // one 16-byte vector, a load that the store buffer cannot forward (a stall
  // of about a dozen cycles at the head of every call).
  const complex z(z_arg.real(), z_arg.imag());
  constexpr double c3 = 0.18377629847393068;  // 1 / (pi sqrt 3)
  const double q = static_cast<double>(id);
  const double nu_a = (1.0 + q) / 3.0;
  constexpr WorkLimits limits = work_limits();
  const double exp_limit = limits.exp_limit;
  const double exp_scale_limit = limits.exp_scale_limit;
  const double asym_radius = limits.asym_radius;
  const AiryOuterSetup setup = airy_outer_setup(z, tolerance, status);
  const complex r = setup.r;
  complex zeta = setup.zeta;
  // On and across the negative real axis zeta is taken with nonpositive real
  // part (purely imaginary on the axis itself), the branch the continuation
  // formula expects.
  if (z.real() < 0.0) zeta.real(-std::fabs(zeta.real()));
  if (z.imag() == 0.0 && z.real() <= 0.0) zeta.real(0.0);

  // The guard described above; g = 1 when none is needed.
  const bool right_half_plane = zeta.real() >= 0.0 && z.real() > 0.0;
  double g = 1.0;
  if (scaling == 1 && right_half_plane && zeta.real() >= exp_scale_limit) {
    if (-zeta.real() - 0.25 * std::log(complex_modulus(z)) < -exp_limit) {
      result = complex(0.0, 0.0);
      underflow_count = 1;
      return;
    }
    g = 1.0 / tolerance;
  } else if (scaling == 1 && !right_half_plane && zeta.real() <= -exp_scale_limit) {
    if (-zeta.real() + 0.25 * std::log(complex_modulus(z)) > exp_limit) {
      underflow_count = 0;
      status = 2;
      return;
    }
    g = tolerance;
  }
  if (!std::isfinite(zeta.real()) || !std::isfinite(zeta.imag())) {
    status = 5;  // |z| so large that zeta itself is not representable
    return;
  }

  complex kv[1] = {complex(0.0, 0.0)};
  int count = 0;
  // Just left of the imaginary axis, for large |zeta| (|arg z| a little
  // above pi/3), Miller's recurrence for K holds as well and gives K in one
  // term; the continuation would add e^(i pi nu) K(-zeta) and an I term of
  // the same size whose phases, about |zeta| each, cancel (relative errors
  // of |zeta| ulps).
  const bool near_imaginary_axis = !right_half_plane && z.real() > 0.0 &&
                                   -zeta.real() <= 0.15 * std::fabs(zeta.imag()) &&
                                   zeta.real() * zeta.real() + zeta.imag() * zeta.imag() >= 144.0;
  if (right_half_plane || near_imaginary_axis) {
    k_right_half_plane(zeta, nu_a, scaling, 1, kv, count, tolerance, exp_limit, exp_scale_limit);
  } else {
    const int rotation = (z.imag() < 0.0) ? -1 : 1;
    airy_k_continuation(zeta, nu_a, scaling, rotation, 1, kv, count, asym_radius, tolerance, exp_limit,
                        exp_scale_limit);
  }
  if (count < 0) {
    underflow_count = 0;
    status = (count == -1) ? 2 : 5;
    return;
  }
  underflow_count += count;

  complex p = real_times(c3, kv[0]);
  if (g == 1.0) {
    result = (id == 0) ? r * p : -(z * p);
  } else {
    p = real_times(g, p);
    result = (id == 0) ? (r * p) / g : -(z * p) / g;
  }
}

}  // namespace cylfun::detail
