// Airy functions of complex argument.
//
// airy_ai: Ai(z) (id = 0) or Ai'(z) (id = 1); scaling 1 plain, 2 times
//   exp(zeta) with zeta = (2/3) z^(3/2).
// airy_bi: Bi(z) or Bi'(z); scaling 2 multiplies by exp(-|Re zeta|).
//
// status: 0 normal, 1 input error (bad id or scaling; result untouched),
// 2 overflow, 3 / 4 partial / complete loss of significance (|z| beyond about
// 1024 / 1048576; values still returned), 5 no convergence or an infinite or
// NaN part of z (result untouched).
// A zero part of z of either sign counts as +0: x - 0i gives exactly what
// x + 0i gives.  For real z the imaginary part of the result is exactly 0,
// except for the scaled Ai and Ai' at z < 0, where zeta is imaginary.
// underflow_count (airy_ai): 1 when the result was set to zero because it
// underflows.
#pragma once

#include <complex>

namespace cylfun {

using complex = std::complex<double>;

#pragma GCC visibility push(default)

void airy_ai(complex z, int id, int scaling, complex& result, int& underflow_count, int& status) noexcept;
void airy_bi(complex z, int id, int scaling, complex& result, int& status) noexcept;

#pragma GCC visibility pop

}  // namespace cylfun
