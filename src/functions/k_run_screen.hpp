// The steps that bessel_k and hankel_h share for a run of K values of w:
// the screen before the K methods (orders up to uniform_order), the choice
// of method, and the mapping of a method's count to the routine's status.
#pragma once

#include <cmath>
#include <span>

#include "foundation/foundation.hpp"

#include "k_methods/k_continuation.hpp"
#include "k_methods/k_right_half_plane.hpp"
#include "uniform/overflow_pretest.hpp"

namespace cylfun::detail {

// Status of a failed method count: -1 overflow, anything else no convergence.
inline int k_failure_status(int count) noexcept { return count == -1 ? 2 : 5; }

// Highest order F above 2: the overflow and underflow pre-test of the run
// from the leading terms of the uniform expansions.  F in (1, 2] with
// |z| <= tolerance: K_F(w) ~ Gamma(F)/2 (2/w)^F, which overflows when
// -F ln(|z|/2) > exp_limit.  0 < F <= 1 with |z| <= tolerance: the same
// leading term with its factor, ln |K_F| ~ F ln(2/|z|) + ln Gamma(F) - ln 2
// (for F near 0 the term overstates K_F, which stays near ln(2/|z|), but it
// then lies far below the bound); K_0 ~ ln(2/z) never overflows.  Such a run
// is computed down to the smallest subnormal |z| as long as its top member
// lies below half the largest double (Temme's series reports anything
// beyond the double range itself): the two Hankel values of Y, each about
// as large as Y, then differ by less than the largest double.  ln|z| comes
// from the parts of w in extended precision, where |z|^2 of the smallest
// subnormal is a normal number (the double modulus of a subnormal z is
// rounded to the subnormal grid).
//
// Returns false when the routine is done: status 2 (overflow, count 0), or
// every member underflows in the right half plane (all zero, count n_w).
// Otherwise underflow_count holds the members the pre-test set to zero and
// n_w the members left to compute.
inline bool screen_k_run(complex w, double nu, int scaling, double highest, double modulus, const WorkLimits& lim,
                         std::span<complex> y, int& n_w, int& underflow_count, int& status) noexcept {
  if (highest > 2.0) {
    int count = 0;
    overflow_pretest(w, nu, scaling, 2, n_w, y, count, lim.tolerance, lim.exp_limit, lim.exp_scale_limit);
    if (count < 0) {
      status = 2;
      underflow_count = 0;
      return false;
    }
    underflow_count += count;
    if (count == n_w) {
      if (w.real() < 0.0) {
        status = 2;
        underflow_count = 0;
      }
      return false;
    }
    n_w -= count;
  } else if (highest > 1.0 && modulus <= lim.tolerance) {
    if (-highest * std::log(modulus / 2.0) > lim.exp_limit) {
      status = 2;
      underflow_count = 0;
      return false;
    }
  } else if (highest > 0.0 && modulus <= lim.tolerance) {
    constexpr double ln_two = 0.6931471805599453;
    const long double wr = w.real();
    const long double wi = w.imag();
    const double log_modulus = static_cast<double>(0.5L * std::log(wr * wr + wi * wi));
    int domain_error = 0;
    const double log_k = highest * (ln_two - log_modulus) + log_gamma(highest, domain_error) - ln_two;
    if (log_k > std::log(machine_real(2)) - ln_two) {
      status = 2;
      underflow_count = 0;
      return false;
    }
  }
  return true;
}

// w just left of the imaginary axis: Re w < 0 with |Re w| <= 1e-3 |Im w|
// and |Re w| <= 1e-2.  There the methods of the right half plane (Temme's
// series, Miller's algorithm for U, the forward recurrence) still hold K_v(w)
// to a few ulps of |K|, while the analytic continuation adds the rounding of
// I_v(-w), about one ulp of |w| |K|: harmless for K itself, but Y formed from
// the two Hankel functions near the real axis would take that error at a
// point where Y' = 0 and Y is only as large as the Hankel values.  Further
// left the direct methods lose accuracy, and the continuation is kept.
inline bool just_left_of_imaginary_axis(complex w) noexcept {
  const double a = -w.real();
  return a > 0.0 && a <= 1e-3 * std::fabs(w.imag()) && a <= 1e-2;
}

// Where the methods of the right half plane serve K_v(w) directly left of
// the imaginary axis: just left of it (above), and for |Im w| in [12, 150]
// within about 0.15 radians of it (|Re w| <= 0.15 |Im w|) at orders v up to
// |Im w| / 2 (highest, the top order of the run).  There Miller's algorithm
// for U and the forward recurrence keep K to an ulp or two, while the
// continuation takes I_v(-w) from methods that hold it to several ulps of
// |I| only (a dozen ulps of the scaled K and of the Hankel functions near
// the real axis at |z| 12 to 20, order 1.8).  Toward the order |w|, and for
// larger |w|, the continuation is the more accurate one.
inline bool direct_left_of_imaginary_axis(complex w, double highest) noexcept {
  if (just_left_of_imaginary_axis(w)) return true;
  const double a = -w.real();
  const double b = std::fabs(w.imag());
  return a > 0.0 && b >= 12.0 && b <= 150.0 && a <= 0.15 * b && highest <= 0.5 * b;
}

// K_(nu+k)(w), k = 0 .. n_w - 1, by the analytic continuation from -w
// (rotation: the sense of the turn) when continued, otherwise by the
// methods of the right half plane.  The method's count becomes
// underflow_count; a failed method (y unset) gives status 2 for overflow, 5
// otherwise, with count 0, and false.
inline bool k_by_methods(complex w, double nu, int scaling, bool continued, int rotation, int n_w,
                         std::span<complex> y, const WorkLimits& lim, int& underflow_count, int& status) noexcept {
  int count = 0;
  if (continued) {
    k_continuation(w, nu, scaling, rotation, n_w, y, count, lim.asym_radius, lim.uniform_order, lim.tolerance,
                   lim.exp_limit, lim.exp_scale_limit);
  } else {
    k_right_half_plane(w, nu, scaling, n_w, y, count, lim.tolerance, lim.exp_limit, lim.exp_scale_limit);
  }
  if (count < 0) {
    status = k_failure_status(count);
    underflow_count = 0;
    return false;
  }
  underflow_count = count;
  return true;
}

}  // namespace cylfun::detail
