// I and K of real x by the real-axis methods, and the complex forms of the
// public routines kept callable on real z.
//
// bessel_i_real: I_(nu+k)(x), k = 0 .. n-1, for real x != 0 (x < 0 only for
// integer orders, where I_n(-x) = (-1)^n I_n(x) is real); bessel_k_real:
// K_(nu+k)(x) for x > 0.  Both return false, with nothing written, where the
// complex path's overflow, underflow or convergence decisions could come into
// play (values near the ends of the double range, tiny x); the caller then
// takes the complex path, so that statuses and counts agree with it at every
// x.  On true y holds the values with imaginary parts +0 and underflow_count
// is 0; the status set by the caller's range check stays.
#pragma once

#include <cmath>
#include <span>

#include "foundation/foundation.hpp"

#include "real_axis/bessel_ik01.hpp"

namespace cylfun {

namespace real_axis {

// Single members of orders 0 and 1 at real z, ahead of the public routines'
// opening: where every check of that opening passes without effect (a valid
// scaling, room for the member, 1e-150 <= |x| <= 32768 so that neither the
// range check nor the tiny-argument tests apply, and below exp_limit for
// plain I, exp_scale_limit for plain K), the fits straight away, with the
// results the full routine gives (status 0, count 0, imaginary part +0).
// false: nothing written, the routine goes on.
inline bool bessel_i01_direct(complex z, double nu, int scaling, int n, std::span<complex> y, int& underflow_count,
                              int& status) noexcept {
  if (!(n == 1 && z.imag() == 0.0 && (nu == 0.0 || nu == 1.0) && !y.empty())) return false;
  const double a = std::fabs(z.real());
  constexpr WorkLimits lim = work_limits();
  if (!(a >= 1e-150 && a <= (scaling == 2 ? 32768.0 : (scaling == 1 ? lim.exp_limit : -1.0)))) return false;
  const bool scaled = scaling == 2;
  double v = 0.0;
  if (nu == 0.0) {
    v = bessel_i0_real(a, scaled);
  } else {
    v = bessel_i1_real(a, scaled);
    if (z.real() < 0.0) v = -v;
  }
  y[0] = complex(v, 0.0);
  underflow_count = 0;
  status = 0;
  return true;
}

inline bool bessel_k01_direct(complex z, double nu, int scaling, int n, std::span<complex> y, int& underflow_count,
                              int& status) noexcept {
  if (!(n == 1 && z.imag() == 0.0 && (nu == 0.0 || nu == 1.0) && !y.empty())) return false;
  const double x = z.real();
  constexpr WorkLimits lim = work_limits();
  if (!(x >= 1e-150 && x <= (scaling == 2 ? 32768.0 : (scaling == 1 ? lim.exp_scale_limit : -1.0)))) return false;
  const bool scaled = scaling == 2;
  y[0] = complex(nu == 0.0 ? bessel_k0_real(x, scaled) : bessel_k1_real(x, scaled), 0.0);
  underflow_count = 0;
  status = 0;
  return true;
}

bool bessel_i_real(double x, double nu, int scaling, int n, std::span<complex> y, int& underflow_count,
                   const WorkLimits& lim) noexcept;
bool bessel_k_real(double x, double nu, int scaling, int n, std::span<complex> y, int& underflow_count,
                   const WorkLimits& lim) noexcept;

// A single member of I (k false) or K at x > 0 whose value the complex path
// has decided (status 0, 3 or 4, no underflow, a normal value): Debye's or
// Hankel's expansion in real arithmetic where they apply, for values between
// the real path's bounds [1e-280, 1e280] and the ends of the normal range,
// which the complex path reaches with larger rounding errors (near
// underflow it carries scaled values); the status and count stay the
// complex path's.  On true y[0] holds the real value.
bool keep_real_value_outside_box(bool k, double x, double nu, int scaling, int n, std::span<complex> y,
                                 int underflow_count, int status) noexcept;

}  // namespace real_axis

namespace detail {

// bessel_i and bessel_k by today's complex methods for every z, real z
// included: the reference the real path's statuses and counts are tested
// against.
void bessel_i_complex(complex z, double nu, int scaling, int n, std::span<complex> y, int& underflow_count,
                      int& status) noexcept;
void bessel_k_complex(complex z, double nu, int scaling, int n, std::span<complex> y, int& underflow_count,
                      int& status) noexcept;

}  // namespace detail

}  // namespace cylfun
