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
// Re z >= 0, Im z <= 0), (2/3) zeta^(3/2) = ln((1 + w)/x) - w:
// airy_arg = v^(2/3) zeta, prefactor = (4 zeta/w^2)^(1/4) v^(-1/3),
// log_part = v ln((1 + w)/x), root_part = v w.  |w^2| <= 1/4: Taylor series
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

}  // namespace cylfun
