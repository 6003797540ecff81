// Pieces shared by bessel_i and bessel_j: the common opening (argument
// checks, working limits, range check) and the rotation of the I values
// computed in the right half plane into the wanted function.
#pragma once

#include <cylfun/foundation.hpp>

#include "foundation/normalise_argument.hpp"

#include <cmath>
#include <cstddef>
#include <span>

namespace cylfun::detail {

// Argument checks, normalisation of z and range check.  Returns false when
// nothing is to be computed: status 1 for an input error (a negative or NaN
// order, a scaling other than 1 or 2, n < 1), status 5 for an argument with
// an infinite or NaN part, which has no value to converge to.  Otherwise z
// has +0 for a zero part of either sign (so that -0.0 chooses the same half
// plane and rotation as +0.0), status is 0, 3 or 4 and the limits are set.
inline bool open_bessel_call(complex& z, double nu, int scaling, int n, int& underflow_count, int& status,
                             WorkLimits& limits) noexcept {
  underflow_count = 0;
  const bool input_error = !(nu >= 0.0) || (scaling != 1 && scaling != 2);
  if (n < 1 || input_error) {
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
// gradual underflow.
inline complex rotate_guarded(complex v, complex c, double tolerance) noexcept {
  const double big = std::fmax(std::fabs(v.real()), std::fabs(v.imag()));
  if (!(big > underflow_limit(tolerance))) {
    return real_times(tolerance, real_times(1.0 / tolerance, v) * c);
  }
  return v * c;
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
