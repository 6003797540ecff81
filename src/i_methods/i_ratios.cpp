// Ratios of consecutive I by backward recurrence; see i_ratios.hpp.
#include "i_methods/i_ratios.hpp"

#include <algorithm>
#include <cmath>

namespace cylfun {

bool i_ratios(complex z, double nu, int n, std::span<complex> ratio, double tolerance) noexcept {
  // Integer parts must fit an int with room for the step counts below.  The
  // backward recurrence takes about |z| steps once |z| is above the top
  // order, so |z| is held below argument_limit.
  constexpr double int_room = 1073741824.0;  // 2^30
  z = complex(z.real() + 0.0, z.imag() + 0.0);  // a zero part of either sign as +0
  const double az = complex_modulus(z);
  if (!(az < ratio_argument_limit) || !(az > 0.0) || !(nu >= 0.0 && nu < int_room) || n < 1 ||
      n > 1073741824 - static_cast<int>(nu)) {
    return false;
  }
  const int i0 = static_cast<int>(nu);
  const int top = i0 + n - 1;
  const int mz = static_cast<int>(az);
  const int a = std::max(mz + 1, top);
  int shift = top - mz - 1;
  if (shift > 0) shift = 0;

  // Forward test recurrence p_(k+1) = p_(k-1) - t_k p_k, t_k = 2(a + k)/z.
  const complex g = 2.0 / z;
  complex t = static_cast<double>(a) * g;
  complex p2 = -t;
  complex p1(1.0, 0.0);
  t = t + g;
  const double t0 = std::sqrt(2.0 * complex_modulus(p2) / tolerance);
  double test = t0;
  double m2 = complex_modulus(p2);
  double m1 = 0.0;
  int k = 1;
  bool second = false;
  for (;;) {
    if (k >= ratio_pass_limit) return false;
    ++k;
    m1 = m2;
    const complex pn = p1 - t * p2;
    p1 = p2;
    p2 = pn;
    t = t + g;
    m2 = complex_modulus(p2);
    if (m1 <= test) continue;
    if (second) break;
    // Sharpen the bound with the growth rate: the larger root lam of
    // x^2 - |t| x + 1 or the observed ratio, whichever is smaller.
    const double ht = complex_modulus(t) / 2.0;
    const double lam = ht + std::sqrt(ht * ht - 1.0);
    const double grow = m2 / m1;
    const double rho = (grow < lam) ? grow : lam;
    test = t0 * std::sqrt(rho / (rho * rho - 1.0));
    second = true;
  }

  // Backward recurrence from order d + ks with p = 0 above it.
  const int ks = k + 1 - shift;
  const double d = nu + static_cast<double>(n - 1);
  complex b1(1.0 / m2, 0.0);
  complex b2(0.0, 0.0);
  int m = ks;
  for (int i = 0; i < ks; ++i) {
    const complex next = b1 * ((d + static_cast<double>(m)) * g) + b2;
    b2 = b1;
    b1 = next;
    --m;
  }
  if (b1.real() == 0.0 && b1.imag() == 0.0) b1 = complex(tolerance, tolerance);
  ratio[static_cast<std::size_t>(n - 1)] = b2 / b1;
  // 1/r_k = 2(nu + k)/z + r_(k+1), downward.
  for (int kk = n - 1; kk >= 1; --kk) {
    complex s = nu * g + static_cast<double>(kk) * g + ratio[static_cast<std::size_t>(kk)];
    if (s.real() == 0.0 && s.imag() == 0.0) s = complex(tolerance, tolerance);
    ratio[static_cast<std::size_t>(kk - 1)] = 1.0 / s;
  }
  return true;
}

}  // namespace cylfun
