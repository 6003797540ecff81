// K_(nu+k)(z), k = 0 .. n-1, for complex z != 0 and real nu >= 0, optionally
// times exp(z).
//
// Large orders nu > uniform_order go to the uniform expansions (k_uniform),
// which serve every z.  Otherwise the run is screened for overflow and
// underflow by the leading terms of the uniform expansions, and K comes from
// k_right_half_plane for Re z >= 0 or from the analytic continuation
//   K_v(w e^(i pi m)) = e^(-i pi m v) K_v(w) - i pi m I_v(w),  w = -z,
// for Re z < 0.  On the positive real axis K is real: the imaginary parts
// are returned as exactly 0.
//
// Positive real z (after the argument normalisation) goes to the real-axis
// methods (real_axis/bessel_ik_real), which hand back to the methods below
// wherever their overflow and underflow decisions could apply; for single
// members whose value lies beyond the real path's bounds but is a normal
// number, the status and count stay the methods' below and the value is the
// real-axis one where Debye's or Hankel's expansion applies.
#include <cylfun/bessel.hpp>

#include <cmath>

#include "foundation/normalise_argument.hpp"
#include "functions/run_storage.hpp"
#include "functions/k_run_screen.hpp"
#include "real_axis/bessel_ik_real.hpp"
#include "uniform/k_uniform.hpp"

namespace cylfun {

namespace {

template <bool real_path>
void bessel_k_any(complex z, double nu, int scaling, int n, std::span<complex> y, int& underflow_count,
                  int& status) noexcept {
  underflow_count = 0;
  const bool input_error = (z.real() == 0.0 && z.imag() == 0.0) || nu < 0.0 || (scaling != 1 && scaling != 2);
  if (!detail::holds_run(y, n) || input_error) {
    status = 1;
    return;
  }
  status = 0;
  // A zero part of either sign counts as +0; a non-finite part gives status 5.
  complex w = z;
  if (!normalise_argument(w, status)) return;
  constexpr WorkLimits lim = work_limits();
  const double modulus = complex_modulus(w);
  const double highest = nu + static_cast<double>(n - 1);
  bessel_range_check(modulus, highest, lim.tolerance, status);
  const auto members = y.first(static_cast<std::size_t>(n));
  // A NaN or infinite order has no value the methods could converge to.
  if (!std::isfinite(nu)) {
    status = 5;
    return;
  }

  if constexpr (real_path) {
    if (w.imag() == 0.0 && w.real() > 0.0 &&
        real_axis::bessel_k_real(w.real(), nu, scaling, n, y, underflow_count, lim)) {
      return;
    }
  }

  int count = 0;
  if (nu > lim.uniform_order) {
    const int rotation = (w.real() >= 0.0) ? 0 : (w.imag() < 0.0 ? -1 : 1);
    k_uniform(w, nu, scaling, rotation, n, y, count, lim.tolerance, lim.exp_limit, lim.exp_scale_limit);
    if (count < 0) {
      status = detail::k_failure_status(count);
      return;
    }
    underflow_count += count;
  } else {
    int n_w = n;
    if (!detail::screen_k_run(w, nu, scaling, highest, modulus, lim, y, n_w, underflow_count, status)) return;
    if (w.real() < 0.0) {
      if (underflow_count != 0) {
        // Members that underflow in the left half plane are K values of w
        // too small next to I values that overflow.
        status = 2;
        underflow_count = 0;
        return;
      }
    }
    const bool continued = w.real() < 0.0 && !detail::direct_left_of_imaginary_axis(w, highest);
    const int rotation = (w.imag() < 0.0) ? -1 : 1;
    if (!detail::k_by_methods(w, nu, scaling, continued, rotation, n_w, y, lim, underflow_count, status)) return;
  }
  if (w.imag() == 0.0 && w.real() > 0.0) {
    for (complex& v : members) v = complex(v.real(), 0.0);
    if constexpr (real_path) {
      real_axis::keep_real_value_outside_box(true, w.real(), nu, scaling, n, y, underflow_count, status);
    }
  }
}

}  // namespace

void bessel_k(complex z, double nu, int scaling, int n, std::span<complex> y, int& underflow_count,
              int& status) noexcept {
  if (real_axis::bessel_k01_direct(z, nu, scaling, n, y, underflow_count, status)) return;
  bessel_k_any<true>(z, nu, scaling, n, y, underflow_count, status);
}

void detail::bessel_k_complex(complex z, double nu, int scaling, int n, std::span<complex> y, int& underflow_count,
                              int& status) noexcept {
  bessel_k_any<false>(z, nu, scaling, n, y, underflow_count, status);
}

}  // namespace cylfun
