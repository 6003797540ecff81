// Pieces of Olver's uniform asymptotic expansion of Bessel functions of large
// order v in terms of Airy functions, valid through the turning point:
//
//   J_v(z) ~ prefactor (Ai(airy_arg) a_sum + Ai'(airy_arg) b_sum)
//            x exp(-log_part + root_part),
//
// Ai and Ai' in their exponentially scaled form.  params_only != 0 forms only
// prefactor, airy_arg, log_part and root_part.
#pragma once

#include <cylfun/foundation.hpp>

namespace cylfun {

void airy_type_sums(complex z, double order, int params_only, double tolerance, complex& prefactor,
                    complex& airy_arg, complex& log_part, complex& root_part, complex& a_sum,
                    complex& b_sum) noexcept;

}  // namespace cylfun
