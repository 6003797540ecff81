// Pieces shared by bessel_i and bessel_j: the common opening (argument
// checks, working limits, range check) and the rotation of the I values
// computed in the right half plane into the wanted function.
#pragma once

#include "foundation/foundation.hpp"

#include "foundation/normalise_argument.hpp"
#include "functions/run_storage.hpp"

#include <cmath>
#include <cstddef>
#include <span>

namespace cylfun::detail {

// Argument checks, normalisation of z and range check.  Returns false when
// nothing is to be computed: status 1 for an input error (a negative or NaN
// order, a scaling other than 1 or 2, n < 1, a span y shorter than n),
// status 5 for an argument with
// an infinite or NaN part, which has no value to converge to.  Otherwise z
// has +0 for a zero part of either sign (so that -0.0 chooses the same half
// plane and rotation as +0.0), status is 0, 3 or 4 and the limits are set.
inline bool open_bessel_call(complex& z, double nu, int scaling, int n, std::span<const complex> y,
                             int& underflow_count, int& status, WorkLimits& limits) noexcept {
  underflow_count = 0;
  const bool input_error = !(nu >= 0.0) || (scaling != 1 && scaling != 2);
  if (!holds_run(y, n) || input_error) {
    status = 1;
    return false;
  }
  status = 0;
  if (!normalise_argument(z, status)) return false;
  limits = work_limits();
  bessel_range_check(complex_modulus(z), nu + static_cast<double>(n - 1), limits.tolerance, status);
  return true;
}

// Maps the count of i_right_half_plane into the status: -1 overflow (2),
// -2 no convergence (5).  Returns false on failure (underflow_count 0).
inline bool accept_count(int& underflow_count, int& status) noexcept {
  if (underflow_count >= 0) return true;
  status = (underflow_count == -2) ? 5 : 2;
  underflow_count = 0;
  return false;
}

// y = c y, the product formed on y / tolerance when both parts of y are at
// most the underflow limit (or NaN), so that c y does not lose digits to
// gradual underflow.  A part that comes out zero is +0 (a factor on an axis
// times a value on an axis leaves an exact zero of either sign).
inline complex rotate_guarded(complex v, complex c, double tolerance) noexcept {
  const double big = std::fmax(std::fabs(v.real()), std::fabs(v.imag()));
  complex w = v * c;
  if (!(big > underflow_limit(tolerance))) w = real_times(tolerance, real_times(1.0 / tolerance, v) * c);
  return complex(w.real() + 0.0, w.imag() + 0.0);
}

// exp(i pi f) for 0 <= f < 1.  The angle is reduced to a sine or cosine of
// pi t with 0 <= t <= 1/4 (cos pi f = -cos pi (1 - f), and cos pi h =
// sin pi (1/2 - h), both differences exact), so that the factor is exactly
// 1 for f = 0 and exactly i for f = 1/2 (orders whose rotation lands on an
// axis give a part of exactly 0), and a small sine near f = 1 keeps its
// relative accuracy.
inline complex unit_half_turns(double f) noexcept {
  constexpr double pi = 3.141592653589793;
  const bool second_quarter = f > 0.5;
  const double h = second_quarter ? 1.0 - f : f;  // 0 <= h <= 1/2
  double c = 0.0;
  double s = 0.0;
  if (h <= 0.25) {
    c = std::cos(pi * h);
    s = std::sin(pi * h);
  } else {
    const double t = 0.5 - h;  // 0 <= t < 1/4
    c = std::sin(pi * t);
    s = std::cos(pi * t);
  }
  return complex((second_quarter ? -c : c) + 0.0, s);
}

// The function is real for this z: on the real axis (Im z = 0) with
// Re z > 0 for every order, and with Re z < 0 for integer orders (whose
// factor exp(i pi nu) is real).  Sets the imaginary parts to exactly 0.
inline void make_real_on_real_axis(complex z, double nu, int n, std::span<complex> y) noexcept {
  if (z.imag() != 0.0) return;
  if (!(z.real() > 0.0) && !(z.real() < 0.0 && std::trunc(nu) == nu)) return;
  for (int j = 0; j < n; ++j) y[static_cast<std::size_t>(j)].imag(0.0);
}

}  // namespace cylfun::detail
