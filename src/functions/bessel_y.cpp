// Y_(nu+k)(z), k = 0 .. n-1, for complex z != 0 and real nu >= 0, optionally
// times exp(-|Im z|), from the two Hankel functions:
//   Y_v(z) = (H(1)_v(z) - H(2)_v(z)) / (2i) = (i/2) (H(2)_v(z) - H(1)_v(z)).
// Scaled values come as exp(-i z) H(1) and exp(i z) H(2); the factors
// exp(i Re z) and exp(-i Re z), one of them damped by exp(-2|Im z|), bring
// both to the scaling exp(-|Im z|) of Y.  On the positive real axis, where
// H(2) = conj H(1), Y = Im H(1) comes from one call, with an imaginary part
// of exactly 0 (y_scratch is then not written); on the negative real axis Y
// follows from J and Y at -z by the continuation formula.
//
// Positive real z, where the real-axis methods serve the orders, takes those
// instead (src/real_axis/bessel_jy_real.hpp), after the same checks and
// range check as the Hankel call it replaces.
#include <cylfun/bessel.hpp>

#include <algorithm>
#include <cmath>

#include "foundation/constants.hpp"
#include "foundation/normalise_argument.hpp"
#include "foundation/times_exp_minus.hpp"
#include "functions/bessel_jy_complex.hpp"
#include "functions/run_storage.hpp"
#include "real_axis/bessel_jy_real.hpp"

namespace cylfun {

namespace {

// The Hankel values are computed for status 0 and for the loss-of-
// significance statuses 3 and 4 of the range check.
inline bool computed(int status) noexcept { return status == 0 || status == 3 || status == 4; }

// Scaled Y where the Hankel function whose scaling grows, H(1) exp(-i z)
// for Im z >= 0 (H(2) exp(i z) for Im z < 0), leaves the double range while
// Y exp(-|Im z|) does not (orders well above |z| and Im z far from 0): with
// J = (H(1) + H(2)) / 2,
//   Y = i (H(2) - J) for Im z >= 0,   Y = -i (H(1) - J) for Im z < 0,
// and both terms are taken at the scaling exp(-|Im z|) of Y: J scaled, and
// the other Hankel function scaled times exp(-+i Re z).  The kept Hankel
// values are in `hankel` when `have_hankel`.  A term that its method set to
// zero by underflow is known only to lie below the underflow limit: where
// the other term is no larger, their difference is unknown as well and the
// member is 0.  Members that come out exactly 0 are counted.
void y_from_j_and_hankel(complex z, double nu, int n, std::span<complex> y, std::span<complex> hankel,
                         bool have_hankel, int& underflow_count, int& status) noexcept {
  const bool upper = z.imag() >= 0.0;
  int count_h = 0;
  int status_h = status;
  if (!have_hankel) hankel_h(z, nu, 2, upper ? 2 : 1, n, hankel, count_h, status_h);
  if (!computed(status_h)) {
    status = status_h;
    return;
  }
  int count_j = 0;
  int status_j = 0;
  bessel_j(z, nu, 2, n, y, count_j, status_j);
  if (!computed(status_j)) {
    status = status_j;
    return;
  }
  status = std::max(status_h, status_j);
  const complex phase(std::cos(z.real()), upper ? -std::sin(z.real()) : std::sin(z.real()));
  const complex factor(0.0, upper ? 1.0 : -1.0);
  const double limit = underflow_limit(work_limits().tolerance);
  auto below_limit = [limit](complex v) noexcept {
    return std::max(std::fabs(v.real()), std::fabs(v.imag())) <= limit;
  };
  const complex zero(0.0, 0.0);
  underflow_count = 0;
  for (std::size_t k = 0; k < static_cast<std::size_t>(n); ++k) {
    const bool lost = (hankel[k] == zero && below_limit(y[k])) || (y[k] == zero && below_limit(hankel[k]));
    y[k] = lost ? zero : factor * (hankel[k] * phase - y[k]);
    if (y[k] == zero) ++underflow_count;
  }
}

// The checks of both paths: spans, input errors (status 1), the
// normalisation of z (status 5 for a non-finite part) and a non-finite
// order (status 5).  Returns false when nothing is to be computed.
bool open_y_call(complex& z, double nu, int scaling, int n, std::span<complex> y, int& underflow_count,
                 std::span<complex> y_scratch, int& status) noexcept {
  underflow_count = 0;
  const bool input_error = (z.real() == 0.0 && z.imag() == 0.0) || nu < 0.0 || (scaling != 1 && scaling != 2);
  // y and the scratch span must each hold the n members.
  if (!detail::holds_run(y, n) || !detail::holds_run(y_scratch, n) || input_error) {
    status = 1;
    return false;
  }
  status = 0;
  // A zero part of either sign counts as +0; a non-finite part gives status 5.
  if (!normalise_argument(z, status)) return false;
  if (!std::isfinite(nu)) {
    status = 5;
    return false;
  }
  return true;
}

void y_by_hankel(complex z, double nu, int scaling, int n, std::span<complex> y, int& underflow_count,
                 std::span<complex> y_scratch, int& status) noexcept;

}  // namespace

void bessel_y(complex z, double nu, int scaling, int n, std::span<complex> y, int& underflow_count,
              std::span<complex> y_scratch, int& status) noexcept {
  if (!open_y_call(z, nu, scaling, n, y, underflow_count, y_scratch, status)) return;
  if (z.imag() == 0.0) {
    // The range check the Hankel call would make.
    int range_status = 0;
    bessel_range_check(z.real(), nu + static_cast<double>(n - 1), work_limits().tolerance, range_status);
    if (real_axis::bessel_y_real(z.real(), nu, n, y)) {
      status = range_status;
      return;
    }
  }
  y_by_hankel(z, nu, scaling, n, y, underflow_count, y_scratch, status);
}

void detail::bessel_y_complex(complex z, double nu, int scaling, int n, std::span<complex> y, int& underflow_count,
                              std::span<complex> y_scratch, int& status) noexcept {
  if (!open_y_call(z, nu, scaling, n, y, underflow_count, y_scratch, status)) return;
  y_by_hankel(z, nu, scaling, n, y, underflow_count, y_scratch, status);
}

namespace {

// Y on the positive real axis from one Hankel call.
void y_on_positive_axis(complex z, double nu, int n, std::span<complex> y, int& underflow_count,
                        int& status) noexcept {
  const std::size_t members = static_cast<std::size_t>(n);
  int count1 = 0;
  int status1 = 0;
  // On the positive real axis H(2) is the conjugate of H(1), so
  // Y = Im H(1) from one call; the scaling exp(-|Im z|) is 1 there.
  detail::hankel_h_complex(z, nu, 1, 1, n, y, count1, status1);
  status = status1;
  if (!computed(status1)) return;
  underflow_count = count1;
  for (std::size_t k = 0; k < members; ++k) y[k] = complex(y[k].imag(), 0.0);
}

// Y on the negative real axis by the continuation formula.
void y_on_negative_axis(complex z, double nu, int n, std::span<complex> y, int& underflow_count,
                        std::span<complex> y_scratch, int& status) noexcept {
  const std::size_t members = static_cast<std::size_t>(n);
  int count1 = 0;
  int status1 = 0;
  // On the negative real axis, the upper side of the cut where
  // z = x e^(i pi), x = -z > 0, the continuation formula
  //   Y_v(x e^(i pi)) = e^(-i v pi) Y_v(x) + 2i cos(v pi) J_v(x)
  //                   = cos(v pi) Y_v(x) + i (2 cos(v pi) J_v(x) - sin(v pi) Y_v(x))
  // takes Y_v(x) = Im H(1)_v(x) and J_v(x) on the positive axis, each as
  // accurate as its own size; cos(v pi) and sin(v pi) come from the
  // fractional part of nu and the parity of its integer part, so that a
  // half-odd order gives a real part of exactly 0.  The scaling
  // exp(-|Im z|) is 1 here.
  const complex x(-z.real(), 0.0);
  hankel_h(x, nu, 1, 1, n, y, count1, status1);
  if (!computed(status1)) {
    status = status1;
    return;
  }
  int count_j = 0;
  int status_j = 0;
  bessel_j(x, nu, 1, n, y_scratch, count_j, status_j);
  if (!computed(status_j)) {
    status = status_j;
    return;
  }
  status = std::max(status1, status_j);
  const double pi = 3.141592653589793;
  const double p = std::trunc(nu);
  const double f = nu - p;
  const double sign = (std::fmod(p, 2.0) != 0.0) ? -1.0 : 1.0;
  double c = sign * std::sin(pi * (0.5 - f));
  double sn = sign * ((f <= 0.5) ? std::sin(pi * f) : std::sin(pi * (1.0 - f)));
  for (std::size_t k = 0; k < members; ++k) {
    const double yv = y[k].imag();
    const double jv = y_scratch[k].real();
    // Adding 0 turns a product -0 into +0.
    y[k] = complex(c * yv + 0.0, 2.0 * c * jv - sn * yv + 0.0);
    if (y[k] == complex(0.0, 0.0)) ++underflow_count;
    c = -c;
    sn = -sn;
  }
}

// Scaled Y = (i/2) (f2 H(2) - f1 H(1)) from the scaled Hankel values in
// y (first kind) and y_scratch (second kind).
void y_scaled_from_hankel(complex z, std::size_t members, std::span<complex> y, std::span<complex> y_scratch,
                          int& underflow_count) noexcept {
  const complex half_i(0.0, 0.5);
  const WorkLimits lim = work_limits();
  const double tol = lim.tolerance;
  const double limit = underflow_limit(tol);
  complex f1(std::cos(z.real()), std::sin(z.real()));
  complex f2(std::cos(z.real()), -std::sin(z.real()));
  const double t = std::fabs(2.0 * z.imag());
  // The Hankel function whose scaling decays, H(1) for Im z >= 0 (H(2)
  // below), carries the damping exp(-2|Im z|).  Where that factor would
  // underflow on its own, the scaled Hankel value can still be large
  // enough (orders above |z|) for the product to matter: the damping is
  // then applied to the product through its exponent.
  const bool far = !(t < lim.exp_limit);
  const double d = far ? 1.0 : std::exp(-t);
  const bool damp_first = z.imag() >= 0.0;
  if (damp_first) {
    f1 = real_times(d, f1);
  } else {
    f2 = real_times(d, f2);
  }
  underflow_count = 0;
  // A product f v with the underflow protection: a small v is carried at
  // 1/tolerance times its size through the product.
  auto protected_product = [&](complex f, complex v) noexcept {
    const double big = std::max(std::fabs(v.real()), std::fabs(v.imag()));
    if (!(big > limit)) return (f * (v * (1.0 / tol))) * tol;
    return f * v;
  };
  auto damped_product = [&](complex f, complex v) noexcept {
    return far ? times_exp_minus(f * v, t) : protected_product(f, v);
  };
  for (std::size_t k = 0; k < members; ++k) {
    const complex p1 = damp_first ? damped_product(f1, y[k]) : protected_product(f1, y[k]);
    const complex p2 = damp_first ? protected_product(f2, y_scratch[k]) : damped_product(f2, y_scratch[k]);
    y[k] = half_i * (p2 - p1);
    if (y[k] == complex(0.0, 0.0) && far) ++underflow_count;
  }
}

// The complex path after the checks.
void y_by_hankel(complex z, double nu, int scaling, int n, std::span<complex> y, int& underflow_count,
                 std::span<complex> y_scratch, int& status) noexcept {
  if (z.imag() == 0.0 && z.real() > 0.0) {
    y_on_positive_axis(z, nu, n, y, underflow_count, status);
    return;
  }
  if (z.imag() == 0.0 && z.real() < 0.0) {
    y_on_negative_axis(z, nu, n, y, underflow_count, y_scratch, status);
    return;
  }
  const std::size_t members = static_cast<std::size_t>(n);
  int count1 = 0;
  int status1 = 0;
  hankel_h(z, nu, scaling, 1, n, y, count1, status1);
  if (scaling == 2 && status1 == 2 && z.imag() >= 0.0) {
    y_from_j_and_hankel(z, nu, n, y, y_scratch, false, underflow_count, status);
    return;
  }
  if (!computed(status1)) {
    status = status1;
    return;
  }
  int count2 = 0;
  int status2 = 0;
  hankel_h(z, nu, scaling, 2, n, y_scratch, count2, status2);
  if (scaling == 2 && status2 == 2 && z.imag() < 0.0) {
    // H(1) exp(-i z) is in y already: keep it as the Hankel term.
    for (std::size_t k = 0; k < members; ++k) y_scratch[k] = y[k];
    status = status1;
    y_from_j_and_hankel(z, nu, n, y, y_scratch, true, underflow_count, status);
    return;
  }
  if (!computed(status2)) {
    status = status2;
    return;
  }
  status = std::max(status1, status2);
  underflow_count = std::min(count1, count2);
  const complex half_i(0.0, 0.5);

  if (scaling == 1) {
    for (std::size_t k = 0; k < members; ++k) y[k] = half_i * (y_scratch[k] - y[k]);
  } else {
    y_scaled_from_hankel(z, members, y, y_scratch, underflow_count);
  }
}

}  // namespace

}  // namespace cylfun
