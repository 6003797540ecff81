// The real-axis path of J, Y and the Hankel functions (bessel_jy_real.hpp):
// the choice of method by order and argument.
//   orders 0 and 1: bessel_jy01.hpp (interval fits with the zeros factored
//   out, the log form of Y near 0, amplitude and phase for x >= 8).
#include "real_axis/bessel_jy_real.hpp"

#include <cmath>

#include "real_axis/bessel_jy01.hpp"

namespace cylfun::real_axis {

namespace {

// The run nu, ..., nu + n - 1 lies within the orders 0, 1.
bool orders_zero_one(double nu, int n) noexcept { return (nu == 0.0 && n <= 2) || (nu == 1.0 && n == 1); }

}  // namespace

bool bessel_j_real(double x, double nu, int n, std::span<complex> y) noexcept {
  const double a = std::fabs(x);
  if (!(a >= real_path_smallest) || !orders_zero_one(nu, n)) return false;
  // J1 is odd: J1(-x) = -J1(x); J0 is even.
  const double sign = x < 0.0 ? -1.0 : 1.0;
  if (nu == 0.0) {
    y[0] = complex(bessel_j0(a), 0.0);
    if (n == 2) y[1] = complex(sign * bessel_j1(a), 0.0);
  } else {
    y[0] = complex(sign * bessel_j1(a), 0.0);
  }
  return true;
}

bool bessel_y_real(double x, double nu, int n, std::span<complex> y) noexcept {
  if (!(x >= real_path_smallest) || !orders_zero_one(nu, n)) return false;
  if (nu == 0.0) {
    y[0] = complex(bessel_y0(x), 0.0);
    if (n == 2) y[1] = complex(bessel_y1(x), 0.0);
  } else {
    y[0] = complex(bessel_y1(x), 0.0);
  }
  return true;
}

bool hankel_h_real(double x, double nu, int scaling, int kind, int n, std::span<complex> y) noexcept {
  if (!(x >= real_path_smallest) || !orders_zero_one(nu, n)) return false;
  const bool scaled = scaling == 2;
  // H(2) of real x is the conjugate of H(1), scaled or not.
  const double s = kind == 1 ? 1.0 : -1.0;
  for (int k = 0; k < n; ++k) {
    const RealPair h = hankel1_01(static_cast<int>(nu) + k, x, scaled);
    y[static_cast<std::size_t>(k)] = complex(h.re, s * h.im);
  }
  return true;
}

}  // namespace cylfun::real_axis
