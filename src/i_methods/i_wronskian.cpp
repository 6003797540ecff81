// i_wronskian: I from ratios and the Wronskian; formula and range in
// i_wronskian.hpp.
#include "i_methods/i_wronskian.hpp"

#include <cmath>

#include "i_methods/i_ratios.hpp"
#include "k_methods/k_right_half_plane.hpp"

namespace cylfun {

void i_wronskian(complex z, double nu, int scaling, int n, std::span<complex> y, int& underflow_count,
                 std::span<complex> k_pair, double tolerance, double exp_limit, double exp_scale_limit) noexcept {
  underflow_count = 0;
  z = complex(z.real() + 0.0, z.imag() + 0.0);  // a zero part of either sign as +0
  int status = 0;
  k_right_half_plane(z, nu, scaling, 2, k_pair, status, tolerance, exp_limit, exp_scale_limit);
  if (status == -2) {
    underflow_count = -2;
    return;
  }
  if (status != 0) {
    underflow_count = -1;
    return;
  }
  if (!i_ratios(z, nu, n, y, tolerance)) {
    underflow_count = -2;
    return;
  }
  complex ph(1.0, 0.0);
  if (scaling == 2) ph = complex(std::cos(z.imag()), std::sin(z.imag()));
  // Bring the K pair near 1 before the reciprocal; the same factor is
  // applied to every member at the end, so the two cancel.
  const double mk = complex_modulus(k_pair[1]);
  const double low = underflow_limit(tolerance);
  double sc = 1.0;
  if (mk <= low) {
    sc = 1.0 / tolerance;
  } else if (mk >= 1.0 / low) {
    sc = tolerance;
  }
  const complex c1 = k_pair[0] * sc;
  const complex c2 = k_pair[1] * sc;
  complex s = y[0];
  // I_nu = ph / (z (r_1 K_nu + K_(nu+1))), the quotient as
  // (ph / |q|) (conj(q) / |q|) so that |q|^2 is never formed.
  const complex q = z * (s * c1 + c2);
  const double dq = 1.0 / complex_modulus(q);
  ph = (ph * dq) * (std::conj(q) * dq);
  y[0] = ph * sc;
  for (int j = 2; j <= n; ++j) {
    ph = s * ph;
    s = y[static_cast<std::size_t>(j - 1)];
    y[static_cast<std::size_t>(j - 1)] = ph * sc;
  }
}

}  // namespace cylfun
