// K_nu(z), Re z < 0, for the Airy function Ai: see airy_k_continuation.hpp.
#include "i_methods/airy_k_continuation.hpp"
#include "foundation/constants.hpp"

#include "i_methods/i_large_argument.hpp"
#include "i_methods/i_miller.hpp"
#include "i_methods/i_power_series.hpp"
#include "k_methods/k_backward_recurrence.hpp"
#include "k_methods/k_right_half_plane.hpp"

namespace cylfun {

namespace {

// The pieces below are inlined into both forms, so that the form with
// separate calls costs what it did as one function.
#if defined(__GNUC__)
#define CYLFUN_INLINE __attribute__((always_inline)) inline
#else
#define CYLFUN_INLINE inline
#endif

// y[0] = cp K_nu(zn) + cs I_nu(zn) from kv = K_nu(zn) and y[0] = I_nu(zn)
// (both times exp(zn) and exp(-Re zn) when scaled).
CYLFUN_INLINE void combine(complex z, double nu, int scaling, int rotation, complex kv, std::span<complex> y,
             int& underflow_count, double tolerance, double exp_scale_limit) noexcept {
  using constants::pi;
  const complex zn = -z;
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

  complex c1 = kv;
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

// Whether I_nu(zn) comes from the power series (members it drops as
// underflowed enter the formula as zero), else from Miller's recurrence
// (|z| < asym_radius) or the large-argument expansion.
CYLFUN_INLINE bool by_power_series(double r, double d) noexcept { return r <= 2.0 || r * r / 4.0 <= d + 1.0; }

// The count for a failed I or K method.
CYLFUN_INLINE int failure_count(int status) noexcept { return (status == -2) ? -2 : -1; }

// I_nu(zn) and then K_nu(zn), each by the method that suits |z|.
CYLFUN_INLINE void sequential(complex z, double nu, int scaling, int rotation, int n, std::span<complex> y,
                              int& underflow_count, double asym_radius, double tolerance, double exp_limit,
                              double exp_scale_limit) noexcept {
  underflow_count = 0;
  const complex zn = -z;
  const double r = complex_modulus(z);
  const double d = static_cast<double>(n - 1) + nu;

  // I_nu(zn), ..., I_(nu+n-1)(zn) by the method that suits |z|.
  int status = 0;
  if (by_power_series(r, d)) {
    i_power_series(zn, nu, scaling, n, y, status, tolerance, exp_limit, exp_scale_limit);
  } else {
    if (r < asym_radius) {
      i_miller(zn, nu, scaling, n, y, status, tolerance);
    } else {
      i_large_argument(zn, nu, scaling, n, y, status, asym_radius, tolerance, exp_limit, exp_scale_limit);
    }
    if (status < 0) {
      underflow_count = failure_count(status);
      return;
    }
  }

  // K_nu(zn) (times exp(zn) when scaled).  A K value set to zero because it
  // underflows (count 1) is no failure: next to I_nu(zn), larger by about
  // exp(2 Re zn), the term is negligible and drops out of the formula.
  complex kv[1] = {complex(0.0, 0.0)};
  k_right_half_plane(zn, nu, scaling, 1, kv, status, tolerance, exp_limit, exp_scale_limit);
  if (status < 0) {
    underflow_count = failure_count(status);
    return;
  }
  if (status > 0) kv[0] = complex(0.0, 0.0);
  combine(z, nu, scaling, rotation, kv[0], y, underflow_count, tolerance, exp_scale_limit);
}

}  // namespace

namespace detail {

void airy_k_continuation_sequential(complex z, double nu, int scaling, int rotation, int n, std::span<complex> y,
                                    int& underflow_count, double asym_radius, double tolerance, double exp_limit,
                                    double exp_scale_limit) noexcept {
  sequential(z, nu, scaling, rotation, n, y, underflow_count, asym_radius, tolerance, exp_limit, exp_scale_limit);
}

}  // namespace detail

void airy_k_continuation(complex z, double nu, int scaling, int rotation, int n, std::span<complex> y,
                         int& underflow_count, double asym_radius, double tolerance, double exp_limit,
                         double exp_scale_limit) noexcept {
  const complex zn = -z;
  const double r = complex_modulus(z);
  const double d = static_cast<double>(n - 1) + nu;
  // I_nu(zn) by Miller's recurrence and K_nu(zn) by Miller's recurrence of
  // the large-argument method, one member, nothing unusual on the K side
  // (see k_miller_single_plan), zn exactly on the imaginary axis (Ai on the
  // negative real axis) or the real axis: the two recurrences are
  // independent until the final combination, and K's backward steps run
  // inside the loops of I's (i_miller_with), two dependent chains side by
  // side; the steps left when I is done run alone.  Same operations on the
  // same values as the calls one after the other, which serve every other
  // case.  (Off the axes both recurrences carry complex values and need
  // more registers together than the processor has: side by side they were
  // slower than one after the other.)
  detail::KMillerSingle plan;
  if (n != 1 || by_power_series(r, d) || !(r < asym_radius) || !(zn.real() == 0.0 || zn.imag() == 0.0) ||
      !detail::k_miller_single_plan(zn, nu, scaling, tolerance, exp_scale_limit, plan)) {
    sequential(z, nu, scaling, rotation, n, y, underflow_count, asym_radius, tolerance, exp_limit, exp_scale_limit);
    return;
  }
  underflow_count = 0;
  int status = 0;
  complex kv(0.0, 0.0);
  detail::visit_backward_stepper(plan.N, plan.q, plan.real_axis, plan.z, tolerance, [&](auto& stepper) noexcept {
    detail::i_miller_with(zn, nu, scaling, n, y, status, tolerance, stepper);
    if (status < 0) return;
    stepper.finish();
    kv = detail::k_miller_single_value(plan, detail::backward_value(stepper.P1()), detail::backward_value(stepper.P2()),
                                       detail::backward_value(stepper.S()));
  });
  if (status < 0) {
    underflow_count = failure_count(status);
    return;
  }
  combine(z, nu, scaling, rotation, kv, y, underflow_count, tolerance, exp_scale_limit);
}

}  // namespace cylfun
