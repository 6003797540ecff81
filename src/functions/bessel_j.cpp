// bessel_j: J_(nu+k)(z), k = 0 .. n-1, nu >= 0, for every complex z; with
// scaling 2 the values times exp(-|Im z|).
//
// From I in the right half plane by a quarter turn:
//   J_v(z) = exp( i pi v / 2) I_v(-i z),   Im z >= 0,
//   J_v(z) = exp(-i pi v / 2) I_v( i z),   Im z < 0.
// The factor of the first order is formed from the fractional part of the
// order and the integer part mod 4, so that it stays accurate for large
// orders and is exact for integer ones, and is advanced exactly by +-i (a
// swap of parts) from member to member.
#include <cylfun/bessel.hpp>

#include "functions/bessel_i_j_rotation.hpp"
#include "i_methods/i_right_half_plane.hpp"

namespace cylfun {

void bessel_j(complex z, double nu, int scaling, int n, std::span<complex> y, int& underflow_count,
              int& status) noexcept {
  WorkLimits limits{};
  if (!detail::open_bessel_call(z, nu, scaling, n, y, underflow_count, status, limits)) return;

  // p = trunc(nu) kept as a double (orders may pass 2^31); p1 its parity,
  // p2 = trunc(p / 2), odd when p mod 4 is 2 or 3.
  // exp(i pi nu / 2) = exp(i pi f / 2) i^p1 (-1)^p2, f = nu - p: an integer
  // order gives a factor of exactly 1, i, -1 or -i.
  const double p = std::trunc(nu);
  const double p1 = std::fmod(p, 2.0);
  complex c = detail::unit_half_turns(0.5 * (nu - p));
  if (p1 == 1.0) c = complex(-c.imag() + 0.0, c.real());
  if (std::fmod(p, 4.0) >= 2.0) c = -c;

  complex w = z * complex(0.0, -1.0);  // -i z
  bool upper = true;                   // step factor i
  if (z.imag() < 0.0) {
    w = -w;  // i z
    c = std::conj(c);
    upper = false;  // step factor -i
  }
  w = complex(w.real() + 0.0, w.imag() + 0.0);  // the axis itself as Re w = +0

  i_right_half_plane(w, nu, scaling, n, y, underflow_count, limits.asym_radius, limits.uniform_order,
                     limits.tolerance, limits.exp_limit, limits.exp_scale_limit);
  if (!detail::accept_count(underflow_count, status)) return;

  const int q = n - underflow_count;
  for (int k = 0; k < q; ++k) {
    complex& v = y[static_cast<std::size_t>(k)];
    v = detail::rotate_guarded(v, c, limits.tolerance);
    c = upper ? complex(-c.imag(), c.real()) : complex(c.imag(), -c.real());
  }
  detail::make_real_on_real_axis(z, nu, n, y);
}

}  // namespace cylfun
