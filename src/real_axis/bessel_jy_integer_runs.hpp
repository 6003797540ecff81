// Runs of J_m(x) and Y_m(x) of integer orders m = first .. first + n - 1 for
// real x > 0, in real arithmetic, from the kernels of orders 0 and 1:
//   Y: the forward recurrence Y_(k+1) = (2k/x) Y_k - Y_(k-1) from Y0, Y1,
//      stable for every k (Y grows with the order);
//   J: the forward recurrence from J0, J1 up to k0 = floor(x) (below the
//      turning point, where it is stable), and above Miller's backward
//      recurrence J_(k-1) = (2k/x) J_k - J_(k+1) from a start N beyond both
//      the highest order and x, where J_N is negligible, down to k0 - 1,
//      matched to the forward values (J0, J1 from the kernels when k0 = 1),
//      and rescaled on the way down before it could overflow.
// integer_runs_served says which runs these serve: the highest order at most
// max_run_order, and no member within reach of the underflow or overflow
// limits (the complex path keeps those decisions).
#pragma once

#include <span>

#include "foundation/foundation.hpp"

namespace cylfun::real_axis {

inline constexpr double max_run_order = 120.0;

bool integer_runs_served(double x, double first, int n) noexcept;

// J (y false) or Y of orders first .. first + n - 1 into out (real values,
// imaginary parts +0).
void bessel_jy_integer_run(bool y, double x, double first, int n, std::span<complex> out) noexcept;

// Both: j[k] = J, y[k] = Y (as doubles), k = 0 .. n-1.
void bessel_jy_integer_run_pair(double x, double first, int n, std::span<double> j, std::span<double> y) noexcept;

}  // namespace cylfun::real_axis
