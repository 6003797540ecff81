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

#include <span>

#include <cylfun/foundation.hpp>

namespace cylfun {

namespace real_axis {

bool bessel_i_real(double x, double nu, int scaling, int n, std::span<complex> y, int& underflow_count,
                   const WorkLimits& lim) noexcept;
bool bessel_k_real(double x, double nu, int scaling, int n, std::span<complex> y, int& underflow_count,
                   const WorkLimits& lim) noexcept;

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
