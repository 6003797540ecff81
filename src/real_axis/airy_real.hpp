// Ai, Ai', Bi, Bi' of a real argument x, plain or scaled, in real
// arithmetic (see airy_real.cpp for the forms).
//
// airy_ai_real, airy_bi_real: the public routines' contract for a finite
// real x (after the argument checks and the normalisation of z): the range
// check on |x| (status 3 beyond about 1024, 4 beyond about 1048576), the
// underflow of Ai, Ai' for large x (result 0, underflow_count 1) and the
// overflow of Bi, Bi' (status 2, result untouched) decided as the complex
// forms decide them, status 5 (result untouched) where zeta = (2/3)|x|^(3/2)
// is beyond the double range.  The result's imaginary part is +0 except for
// the scaled Ai and Ai' at x < 0, exp(zeta) Ai with zeta imaginary.
//
// AiryReal: the four values at one x (finite, |x|^(3/2) below the double
// range), without statuses, for methods that want the Airy functions of a
// real argument (the turning-point forms of the Bessel functions): Ai, Ai',
// Bi, Bi' as doubles, with an overflow to +-inf and an underflow to 0 of the
// value itself.  `airy_real_pair` gives Ai and Ai' (bi = false) or Bi and
// Bi' (bi = true) at once, sharing the square roots, the division and the
// exponential or the phase reduction.
#pragma once

#include "foundation/foundation.hpp"

namespace cylfun::real_axis {

struct AiryPair {
  double value;       // Ai(x) or Bi(x)
  double derivative;  // Ai'(x) or Bi'(x)
};

AiryPair airy_real_pair(double x, bool bi) noexcept;
double airy_ai_value(double x) noexcept;
double airy_ai_derivative(double x) noexcept;
double airy_bi_value(double x) noexcept;
double airy_bi_derivative(double x) noexcept;

void airy_ai_real(double x, int id, int scaling, complex& result, int& underflow_count, int& status) noexcept;
void airy_bi_real(double x, int id, int scaling, complex& result, int& status) noexcept;

}  // namespace cylfun::real_axis
