// k_uniform: the Airy-type variant near the imaginary axis, where Debye's
// expansion of K loses accuracy, the Debye-type variant elsewhere; formula
// and range in k_uniform.hpp.
#include "uniform/k_uniform.hpp"

#include <cmath>

namespace cylfun {

void k_uniform(complex z, double nu, int scaling, int rotation, int n, std::span<complex> y, int& underflow_count,
               double tolerance, double exp_limit, double exp_scale_limit) noexcept {
  underflow_count = 0;
  // |arg z| beyond pi/3 (or within pi/3 of the negative axis), the slope
  // 1.7321 a rounding of sqrt 3; the boundary itself goes to Debye's form.
  // |z| < nu/4, far from the turning points +-i nu, takes Debye's form in
  // every direction, its exponent formed in extended precision there.
  const double slope_bound = 1.7321 * std::fabs(z.real());
  const double zz = z.real() * z.real() + z.imag() * z.imag();
  if (std::fabs(z.imag()) > slope_bound && !(zz < 0.0625 * nu * nu)) {
    k_uniform_airy(z, nu, scaling, rotation, n, y, underflow_count, tolerance, exp_limit, exp_scale_limit);
  } else {
    k_uniform_debye(z, nu, scaling, rotation, n, y, underflow_count, tolerance, exp_limit, exp_scale_limit);
  }
}

}  // namespace cylfun
