// Pieces of Olver's uniform asymptotic expansion of Bessel functions of large
// order v in terms of Airy functions, valid through the turning point:
//
//   J_v(z) ~ prefactor (Ai(airy_arg) a_sum + Ai'(airy_arg) b_sum)
//            x exp(-log_part + root_part),
//
// Ai and Ai' in their exponentially scaled form.  params_only = 1 forms only
// prefactor, airy_arg, log_part and root_part.
//
// x = z/v, w^2 = 1 - x^2 (a zero imaginary part of either sign in x gives
// +0, so the square roots take the branch reached from the callers' sector
// Re z >= 0, Im z <= 0), (2/3) zeta^(3/2) = ln((1 + w)/x) - w.  Im z > 0 is
// served beyond the turning point only (Re w^2 < -1/4, so Re(x^2) > 5/4):
// there every piece is the analytic continuation across the real axis from
// the sector.
// airy_arg = v^(2/3) zeta, prefactor = (4 zeta/w^2)^(1/4) v^(-1/3),
// log_part = v ln((1 + w)/x), root_part = v w; where |x| > 1.5
// (airy_type_log_reduced) log_part = v ln((1 + w)/(i x)) instead, the phase
// v pi/2 taken out, which the callers restore exactly with the phase factors
// of their orders.  |w^2| <= 1/4: Taylor series
// about the turning point; beyond: zeta in closed form.  Both parts of z at
// most order x 1000 x the smallest normal double: the limits prefactor =
// airy_arg = 1, root_part = order, log_part = 2 |ln(1000 x smallest normal)|
// + order, no sums.  NaN input gives NaN pieces.
#pragma once

#include "foundation/foundation.hpp"

namespace cylfun {

void airy_type_sums(complex z, double order, int params_only, double tolerance, complex& prefactor,
                    complex& airy_arg, complex& log_part, complex& root_part, complex& a_sum,
                    complex& b_sum) noexcept;

// Whether airy_type_sums leaves the quarter turn i pi/2 out of ln((1 + w)/x)
// at z and order: |x|^2 > 2.25, x = (1/order) z formed as there.  Far from
// the turning point the phase v Im ln((1 + w)/x) tends to v pi/2, and the
// rounding of a phase that large is a relative error of about v ulps in the
// value where the value itself is far better conditioned.
inline bool airy_type_log_reduced(complex z, double order) noexcept {
  const complex x = real_times(1.0 / order, z);
  return x.real() * x.real() + x.imag() * x.imag() > 2.25;
}

}  // namespace cylfun
