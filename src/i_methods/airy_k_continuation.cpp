// airy_k_continuation: K_nu(z), Re z < 0, for the Airy function Ai; formula
// and range in airy_k_continuation.hpp.
#include "i_methods/airy_k_continuation.hpp"
#include "foundation/constants.hpp"

#include "i_methods/i_large_argument.hpp"
#include "i_methods/i_miller.hpp"
#include "i_methods/i_power_series.hpp"
#include "k_methods/k_right_half_plane.hpp"

namespace cylfun {

void airy_k_continuation(complex z, double nu, int scaling, int rotation, int n, std::span<complex> y,
                         int& underflow_count, double asym_radius, double tolerance, double exp_limit,
                         double exp_scale_limit) noexcept {
  using constants::pi;
  underflow_count = 0;
  const complex zn = -z;
  const double r = complex_modulus(z);
  const double d = static_cast<double>(n - 1) + nu;

  // I_nu(zn), ..., I_(nu+n-1)(zn) by the method that suits |z|.
  int status = 0;
  if (r <= 2.0 || r * r / 4.0 <= d + 1.0) {
    // Members the series drops as underflowed enter the formula as zero.
    i_power_series(zn, nu, scaling, n, y, status, tolerance, exp_limit, exp_scale_limit);
  } else {
    if (r < asym_radius) {
      i_miller(zn, nu, scaling, n, y, status, tolerance);
    } else {
      i_large_argument(zn, nu, scaling, n, y, status, asym_radius, tolerance, exp_limit, exp_scale_limit);
    }
    if (status < 0) {
      underflow_count = (status == -2) ? -2 : -1;
      return;
    }
  }

  // K_nu(zn) (times exp(zn) when scaled).  A K value set to zero because it
  // underflows (count 1) is no failure: next to I_nu(zn), larger by about
  // exp(2 Re zn), the term is negligible and drops out of the formula.
  complex kv[1] = {complex(0.0, 0.0)};
  k_right_half_plane(zn, nu, scaling, 1, kv, status, tolerance, exp_limit, exp_scale_limit);
  if (status < 0) {
    underflow_count = (status == -2) ? -2 : -1;
    return;
  }
  if (status > 0) kv[0] = complex(0.0, 0.0);

  // cs = -i pi m (times exp(i Im z) when scaled, which brings exp(-Re zn) I
  // to the scaling exp(z)); cp = exp(-i pi m nu) from the fractional part of
  // nu, with the sign of the integer part.
  const double sg = (static_cast<double>(rotation) >= 0.0) ? -pi : pi;
  complex cs(0.0, sg);
  if (scaling == 2) cs = cs * complex(std::cos(z.imag()), std::sin(z.imag()));
  const double k0 = std::trunc(nu);
  const double fr = nu - k0;
  const double a = fr * sg;
  // For the fractions of the Airy orders (the doubles nearest 1/3 and 2/3)
  // cos a and sin a are constants: the correctly rounded cosine and sine of
  // a = fr pi as rounded to double here.
  complex cp;
  if (fr == 1.0 / 3.0) {
    cp = complex(0.5000000000000001, (a < 0.0) ? -0.8660254037844386 : 0.8660254037844386);
  } else if (fr == 2.0 / 3.0) {
    cp = complex(-0.4999999999999998, (a < 0.0) ? -0.8660254037844387 : 0.8660254037844387);
  } else {
    cp = complex(std::cos(a), std::sin(a));
  }
  if (std::fmod(k0, 2.0) != 0.0) cp = -cp;

  complex c1 = kv[0];
  complex c2 = y[0];
  if (scaling == 2) {
    // exp(zn) K_nu(zn) brought to exp(z): times exp(-2 zn), formed safely.
    int rescale_count = 0;
    int zeroed = 0;
    select_scaled_pair(zn, c1, c2, zeroed, underflow_limit(tolerance), exp_scale_limit, rescale_count);
    underflow_count += zeroed;
  }
  y[0] = cp * c1 + cs * c2;
}

}  // namespace cylfun
