// K in the right half plane: the split of the order nu = m + d, the choice
// between Temme's series (k_temme_series.cpp, |z| <= 2) and Miller's
// backward recurrence (k_miller.cpp), both continued by the forward
// recurrence through the scale sets (k_forward_recurrence.cpp); see
// k_right_half_plane.hpp.
#include "k_methods/k_right_half_plane.hpp"
#include "k_methods/k_right_half_plane_complex.hpp"

#include <cmath>

#include "k_methods/k_miller.hpp"
#include "k_methods/k_right_half_plane_run.hpp"
#include "k_methods/k_scaled_start.hpp"
#include "k_methods/k_temme_series.hpp"

namespace cylfun {

namespace {

using k_right_half_plane_detail::large_argument;
using k_right_half_plane_detail::Run;
using k_right_half_plane_detail::temme_series;

constexpr double series_radius = 2.0;
// Orders below 2^17: the forward recurrence then takes at most about 131000
// steps (about 4 ms in extended precision); larger orders are refused.
constexpr double order_limit = 131072.0;

void k_right_half_plane_any(complex z, double nu, int scaling, int n, std::span<complex> y, int& underflow_count,
                            double tolerance, double exp_limit, double exp_scale_limit, bool axis_form) noexcept {
  // The order must be a finite number below order_limit and z finite;
  // anything else (NaN, infinity, larger orders) reports no convergence.
  if (!(nu >= 0.0 && nu < order_limit) || n < 1 || !std::isfinite(z.real()) || !std::isfinite(z.imag())) {
    underflow_count = -2;
    return;
  }
  // A zero part of either sign is +0, so that every branch below (the phase
  // of 2/z, the sign tests of the square root) sees the same argument.
  z = complex(z.real() + 0.0, z.imag() + 0.0);
  // Exactly on the real or the imaginary axis the zero parts drop out of
  // several steps below (the exact-axis forms); the complex form keeps the
  // general arithmetic, with identical results.
  const bool real_axis = axis_form && z.imag() == 0.0;
  const bool imaginary_axis = axis_form && z.real() == 0.0 && !real_axis;
  // |z|: on either axis complex_modulus gives the larger part times
  // sqrt(1 + 0) exactly, so the division and the square root are skipped.
  const double a = real_axis         ? std::fabs(z.real())
                   : imaginary_axis ? std::fabs(z.imag())
                                    : complex_modulus(z);
  // K has its branch point at 0, where every member is infinite.
  if (a == 0.0) {
    underflow_count = -1;
    return;
  }
  const ScaleSets sets = scale_sets(tolerance);
  // r = 2/z as 2 conj(z) / |z|^2; when |z|^2 leaves the normal range the
  // same quotient is formed by Smith's division, which keeps it finite.
  complex r;
  const double sq = z.real() * z.real() + z.imag() * z.imag();
  const bool normal = sq >= machine_real(1) && sq <= machine_real(2);
  if (normal) {
    r = (2.0 * std::conj(z)) / sq;
  } else {
    r = complex(2.0, 0.0) / z;
  }
  // nu = m + d with m = trunc(nu + 1/2) and d in [-1/2, 1/2), both exact:
  // nu + 1/2 itself can round up to the next integer (nu just below 1/2).
  const double whole = std::floor(nu);
  const double frac = nu - whole;  // exact
  const bool up = frac >= 0.5;
  const int m = static_cast<int>(whole) + (up ? 1 : 0);
  const double d = up ? frac - 1.0 : frac;  // exact (Sterbenz)
  // Within 45 degrees of the imaginary axis the forward recurrence runs in
  // extended precision, with the rounding error of r for its coefficients:
  // lo = (2 - r z)/z = (2 - r z) r / 2 with the residual formed in extended
  // precision, where the products r z carry 64 bits.  Only runs that take a
  // forward step need it (a single member of order m + d takes m - 1 steps,
  // a run of two m steps, longer runs more); it is left out where |z|^2 is
  // not a normal number (|z| beyond 1e154 or below 1e-154).
  complex r_lo(0.0, 0.0);
  const bool near_imaginary_axis = std::fabs(z.real()) < std::fabs(z.imag());
  if (near_imaginary_axis && normal && (m > (n == 1 ? 1 : 0) || n > 2)) {
    using extended = long double;
    const extended hr = r.real();
    const extended hi = r.imag();
    const extended zr = z.real();
    const extended zi = z.imag();
    const complex residual(static_cast<double>(2.0L - (hr * zr - hi * zi)), static_cast<double>(-(hr * zi + hi * zr)));
    r_lo = residual * real_times(0.5, r);
  }
  underflow_count = 0;
  Run run{z, nu, n, y, underflow_count, r, d, m, ForwardCoefficients(r, r_lo, d),
          near_imaginary_axis, sets, tolerance, exp_limit, real_axis, imaginary_axis};
  int status = 0;
  if (std::fabs(d) == 0.5) {
    status = large_argument(run, z, a, 0.0, m, scaling, exp_scale_limit);
  } else {
    const double d2 = (std::fabs(d) > tolerance) ? d * d : 0.0;
    if (a > series_radius) {
      status = large_argument(run, z, a, d2, m, scaling, exp_scale_limit);
    } else {
      status = temme_series(run, z, a, d2, m, scaling, exp_scale_limit);
    }
  }
  if (status != 0) underflow_count = status;
}

}  // namespace

void k_right_half_plane(complex z, double nu, int scaling, int n, std::span<complex> y, int& underflow_count,
                        double tolerance, double exp_limit, double exp_scale_limit) noexcept {
  k_right_half_plane_any(z, nu, scaling, n, y, underflow_count, tolerance, exp_limit, exp_scale_limit, true);
}

namespace detail {

void k_right_half_plane_complex(complex z, double nu, int scaling, int n, std::span<complex> y,
                                int& underflow_count, double tolerance, double exp_limit,
                                double exp_scale_limit) noexcept {
  k_right_half_plane_any(z, nu, scaling, n, y, underflow_count, tolerance, exp_limit, exp_scale_limit, false);
}

}  // namespace detail

}  // namespace cylfun
