// H(m)_(nu+k)(z), k = 0 .. n-1, the Hankel functions of the first (m = 1)
// and second (m = 2) kind, for complex z != 0 and real nu >= 0, optionally
// times exp(-i z) (m = 1) or exp(i z) (m = 2).
//
// With s = 3 - 2m and w = -i s z,
//   H(m)_v(z) = (2 / (i pi s)) e^(-i pi s v / 2) K_v(w),
// and K_v(w) comes from the K methods exactly as in bessel_k; w in the left
// half plane (and, for the second kind, on the negative imaginary axis) is
// reached by the analytic continuation with rotation -s.  The factor is
// advanced from member to member by -i s.
//
// Positive real z, where the real-axis methods serve the orders, takes those
// instead (src/real_axis/bessel_jy_real.hpp: J +- i Y in real arithmetic),
// after the same checks and range check.
#include <cylfun/bessel.hpp>

#include <cmath>

#include "foundation/normalise_argument.hpp"
#include "functions/bessel_jy_complex.hpp"
#include "functions/k_run_screen.hpp"
#include "functions/run_storage.hpp"
#include "real_axis/bessel_jy_real.hpp"
#include "uniform/k_uniform.hpp"

namespace cylfun {

namespace {

// The checks and the range check shared by both paths.  Returns false when
// nothing is to be computed (status set).
bool open_hankel_call(complex& z, double nu, int scaling, int hankel_kind, int n, std::span<complex> y,
                      int& underflow_count, int& status, WorkLimits& lim, double& modulus) noexcept {
  underflow_count = 0;
  const bool input_error = (z.real() == 0.0 && z.imag() == 0.0) || nu < 0.0 || (scaling != 1 && scaling != 2) ||
                           (hankel_kind != 1 && hankel_kind != 2);
  if (!detail::holds_run(y, n) || input_error) {
    status = 1;
    return false;
  }
  status = 0;
  // A zero part of either sign counts as +0; a non-finite part gives status 5.
  if (!normalise_argument(z, status)) return false;
  lim = work_limits();
  modulus = complex_modulus(z);
  bessel_range_check(modulus, nu + static_cast<double>(n - 1), lim.tolerance, status);
  // A NaN or infinite order has no value the methods could converge to.
  if (!std::isfinite(nu)) {
    status = 5;
    return false;
  }
  return true;
}

void hankel_by_k(complex z, double nu, int scaling, int hankel_kind, int n, std::span<complex> y,
                 int& underflow_count, int& status, const WorkLimits& lim, double modulus) noexcept {
  const double s = (hankel_kind == 1) ? 1.0 : -1.0;
  // w = z (0, -s) = -i s z; adding 0 makes a negated zero part +0.
  complex w(s * z.imag() + 0.0, -s * z.real() + 0.0);
  const double highest = nu + static_cast<double>(n - 1);

  int count = 0;
  int n_w = n;
  if (nu > lim.uniform_order) {
    int rotation = 0;
    if (!(w.real() > 0.0 || (w.real() == 0.0 && (w.imag() >= 0.0 || hankel_kind == 1)))) {
      rotation = (s > 0.0) ? -1 : 1;
      if (w.real() == 0.0 && w.imag() < 0.0) w = complex(0.0, -w.imag());
    }
    k_uniform(w, nu, scaling, rotation, n, y, count, lim.tolerance, lim.exp_limit, lim.exp_scale_limit);
    if (count < 0) {
      status = detail::k_failure_status(count);
      return;
    }
    underflow_count += count;
  } else {
    if (!detail::screen_k_run(w, nu, scaling, highest, modulus, lim, y, n_w, underflow_count, status)) return;
    const bool left = w.real() < 0.0 || (w.real() == 0.0 && w.imag() < 0.0 && hankel_kind == 2);
    // w = -i s z has the principal argument of K (within (-pi, pi)) when
    // Im w has the sign -s; then, just left of the imaginary axis (z near
    // the positive real axis), K_v(w) is taken directly.
    const bool principal = (hankel_kind == 1) ? w.imag() < 0.0 : w.imag() > 0.0;
    // A failed K call leaves y unset: nothing is rotated.
    const int rotation = (s > 0.0) ? -1 : 1;
    if (!detail::k_by_methods(w, nu, scaling, left && !(principal && detail::direct_left_of_imaginary_axis(w, highest)), rotation,
                              n_w, y, lim, underflow_count, status)) {
      return;
    }
  }

  // c = (2 / (i pi s)) e^(-i pi s nu / 2) with the angle reduced by the even
  // part 2q of trunc(nu) (kept as doubles: no order is too large), and the
  // sign (-1)^q.
  const double sgn = (hankel_kind == 1) ? -1.5707963267948966 : 1.5707963267948966;
  const double p = std::trunc(nu);
  const double q = std::trunc(p / 2.0);
  const double angle = (nu - 2.0 * q) * sgn;
  const double r = 1.0 / sgn;
  complex c(-r * std::sin(angle), r * std::cos(angle));
  if (std::fmod(q, 2.0) != 0.0) c = -c;
  const double limit = underflow_limit(lim.tolerance);
  for (int k = 0; k < n_w; ++k) {
    complex& v = y[static_cast<std::size_t>(k)];
    const double big = std::max(std::fabs(v.real()), std::fabs(v.imag()));
    if (!(big > limit)) {
      v = ((v * (1.0 / lim.tolerance)) * c) * lim.tolerance;
    } else {
      v = v * c;
    }
    // c times -i s, exactly.
    c = complex(s * c.imag(), -s * c.real());
  }
}

}  // namespace

void detail::hankel_h_complex(complex z, double nu, int scaling, int hankel_kind, int n, std::span<complex> y,
                              int& underflow_count, int& status) noexcept {
  WorkLimits lim{};
  double modulus = 0.0;
  if (!open_hankel_call(z, nu, scaling, hankel_kind, n, y, underflow_count, status, lim, modulus)) return;
  hankel_by_k(z, nu, scaling, hankel_kind, n, y, underflow_count, status, lim, modulus);
}

void hankel_h(complex z, double nu, int scaling, int hankel_kind, int n, std::span<complex> y, int& underflow_count,
              int& status) noexcept {
  WorkLimits lim{};
  double modulus = 0.0;
  if (!open_hankel_call(z, nu, scaling, hankel_kind, n, y, underflow_count, status, lim, modulus)) return;
  if (z.imag() == 0.0 && z.real() > 0.0 && real_axis::hankel_h_real(z.real(), nu, scaling, hankel_kind, n, y)) return;
  hankel_by_k(z, nu, scaling, hankel_kind, n, y, underflow_count, status, lim, modulus);
}

}  // namespace cylfun
