// The real-axis path of J, Y and the Hankel functions (bessel_jy_real.hpp):
// the choice of method by order and argument.
//   orders 0 and 1: bessel_jy01.hpp (interval fits with the zeros factored
//   out, the log form of Y near 0, amplitude and phase for x >= 50);
//   other integer orders and runs: bessel_jy_integer_runs.hpp (recurrences
//   from the kernels of orders 0 and 1);
//   every other order up to 120 for 0 < x <= 50, and up to x/2 for x > 50
//   (at most 1000 beyond x = 1000): bessel_jy_general.hpp (the ascending and Temme's series,
//   Miller's recurrence with Neumann's sum, Steed's method, Hankel's
//   expansion, in long double), and orders 100 to 10^4 below the turning
//   point (Debye's expansion), and orders 50 to 10^4 with 0.3 <= x/v <= 2
//   where Debye's expansion does not serve (Olver's Airy-type expansion).
#include "real_axis/bessel_jy_real.hpp"

#include <array>
#include <cmath>

#include "real_axis/bessel_jy01.hpp"
#include "real_axis/bessel_jy_integer_runs.hpp"
#include "real_axis/bessel_jy_general.hpp"

namespace cylfun::real_axis {

namespace {

// The run nu, ..., nu + n - 1 lies within the orders 0, 1 (the kernels
// alone).
bool orders_zero_one(double nu, int n) noexcept { return (nu == 0.0 && n <= 2) || (nu == 1.0 && n == 1); }

// The longest runs served: integer orders 0 .. max_run_order.
constexpr std::size_t most_members = static_cast<std::size_t>(max_run_order) + 1;

// J (want_y false) or Y of a run of general orders into out.
bool general_run(bool want_y, double x, double nu, int n, std::span<complex> out) noexcept {
  std::array<double, most_members> v{};
  const std::span<double> none{};
  const std::span<double> values(v.data(), static_cast<std::size_t>(n > 0 ? std::min<std::size_t>(n, v.size()) : 0));
  if (static_cast<std::size_t>(n) > v.size()) return false;
  if (!bessel_jy_general(x, nu, n, want_y ? none : values, want_y ? values : none)) return false;
  for (int k = 0; k < n; ++k) out[static_cast<std::size_t>(k)] = complex(v[static_cast<std::size_t>(k)], 0.0);
  return true;
}

}  // namespace

bool bessel_j_real(double x, double nu, int n, std::span<complex> y) noexcept {
  const double a = std::fabs(x);
  if (!(a >= real_path_smallest)) return false;
  if (orders_zero_one(nu, n)) {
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
  if (!integer_runs_served(a, nu, n)) return x > 0.0 && general_run(false, x, nu, n, y);
  bessel_jy_integer_run(false, a, nu, n, y);
  // J_m(-x) = (-1)^m J_m(x).
  if (x < 0.0) {
    for (int k = std::fmod(nu, 2.0) == 0.0 ? 1 : 0; k < n; k += 2) {
      complex& v = y[static_cast<std::size_t>(k)];
      v = complex(-v.real(), 0.0);
    }
  }
  return true;
}

bool bessel_y_real(double x, double nu, int n, std::span<complex> y) noexcept {
  if (!(x >= real_path_smallest)) return false;
  if (orders_zero_one(nu, n)) {
    if (nu == 0.0) {
      y[0] = complex(bessel_y0(x), 0.0);
      if (n == 2) y[1] = complex(bessel_y1(x), 0.0);
    } else {
      y[0] = complex(bessel_y1(x), 0.0);
    }
    return true;
  }
  if (!integer_runs_served(x, nu, n)) return general_run(true, x, nu, n, y);
  bessel_jy_integer_run(true, x, nu, n, y);
  return true;
}

bool hankel_h_real(double x, double nu, int scaling, int kind, int n, std::span<complex> y) noexcept {
  if (!(x >= real_path_smallest)) return false;
  const bool scaled = scaling == 2;
  // H(2) of real x is the conjugate of H(1), scaled or not.
  const double s = kind == 1 ? 1.0 : -1.0;
  if (orders_zero_one(nu, n)) {
    for (int k = 0; k < n; ++k) {
      const RealPair h = hankel1_01(static_cast<int>(nu) + k, x, scaled);
      y[static_cast<std::size_t>(k)] = complex(h.re, s * h.im);
    }
    return true;
  }
  std::array<double, most_members> j{};
  std::array<double, most_members> v{};
  if (integer_runs_served(x, nu, n)) {
    bessel_jy_integer_run_pair(x, nu, n, j, v);
  } else if (static_cast<std::size_t>(n) > j.size() ||
             !bessel_jy_general(x, nu, n, std::span<double>(j.data(), static_cast<std::size_t>(n)),
                                    std::span<double>(v.data(), static_cast<std::size_t>(n)))) {
    return false;
  }
  // Scaled: (J + i Y)(cos x - i sin x), the sine and cosine reduced in
  // four parts.
  const SinCos e = scaled ? sin_cos_by_polynomials(x, 0.0) : SinCos{0.0, 1.0};
  for (int k = 0; k < n; ++k) {
    const auto i = static_cast<std::size_t>(k);
    const RealPair h = scaled ? detail::rotate_back({j[i], 0.0}, {v[i], 0.0}, e.cos, e.sin) : RealPair{j[i], v[i]};
    y[i] = complex(h.re, s * h.im);
  }
  return true;
}

}  // namespace cylfun::real_axis
