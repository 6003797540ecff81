// The state one call of k_right_half_plane carries from its method (Temme's
// series or Miller's recurrence) to the forward recurrence and the output,
// and the forward recurrence's entry points; see k_right_half_plane.hpp.
#pragma once

#include "foundation/foundation.hpp"

#include <algorithm>
#include <cmath>
#include <span>

#include "k_methods/k_scaled_start.hpp"

namespace cylfun::k_right_half_plane_detail {

inline double larger_part(complex p) noexcept { return std::max(std::fabs(p.real()), std::fabs(p.imag())); }

// The state one call carries from method to forward recurrence to output.
struct Run {
  complex z;
  double nu;
  int n;
  std::span<complex> y;
  int& count;
  complex r;  // 2/z
  double d;   // reduced order
  int m;      // nu = m + d
  ForwardCoefficients coeff;  // 2(d + i)/z
  bool extended;              // the forward pair in extended precision
  ScaleSets sets;
  double tolerance;
  double exp_limit;
  bool axis;  // z exactly on the positive real axis: every value is real
  bool imaginary_axis;  // z exactly on the imaginary axis: z^2 is real
};

// Forward recurrence from s1 = K_d, s2 = K_(d+1) (scale set k, or carried
// at exp(z) in near-underflow mode) up to the orders nu, nu + 1, ..., in
// the precision the argument needs, and the output; m is the number of
// forward steps from order d + 1 to order nu + 1.  False when a member
// overflows.
bool forward_any(Run& run, complex s1, complex s2, int k, bool near_underflow, int m) noexcept;

// Hand-over to the scaled start: s1 = K_nu exp(w), s2 = K_(nu+1) exp(w); the
// leading members that underflow become counted zeros.  False when a member
// overflows.
bool hand_over_any(Run& run, complex w, complex s1, complex s2) noexcept;

}  // namespace cylfun::k_right_half_plane_detail
