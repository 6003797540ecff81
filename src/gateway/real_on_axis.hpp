// Whether a function's value at a real x is real, for the real-argument
// forms of the value functions and the Python loops (which give NaN with
// flag 1 where it is not).
//
// Every Bessel-type function and both Airy functions are real for x >= 0
// (at x = 0 the fixed values +inf, -inf, 1 or 0 are real too).  For x < 0,
// J and I of a non-integer order carry the factor x^nu, and Y and K lie on
// their branch cut: complex there; J and I of an integer order stay real.
// The scaled forms follow their functions (exp(-|Im z|) and exp(-|Re z|)
// are real; exp(z) K is complex where K is), except exp(zeta) Ai and
// exp(zeta) Ai', complex for x < 0, where zeta = (2/3) x^(3/2) is imaginary
// (the scaled Bi and Bi' have exp(-|Re zeta|) = 1 there).  The Hankel
// functions are complex on the whole real axis.  A NaN x counts as real
// (its element carries its own flag); an infinite or NaN order is not an
// integer.
#pragma once

#include <cmath>

namespace cylfun::gateway {

// code: the entry point's function code; scaling: 1 plain, 2 scaled.
inline bool real_on_axis(int code, double nu, int scaling, double x) noexcept {
  constexpr int code_ai = 65, code_bi = 66, code_i = 73, code_j = 74;
  if (code == 72 || code == 144) return false;
  if (!(x < 0.0)) return true;
  if (code == code_bi) return true;
  if (code == code_ai) return scaling != 2;
  return (code == code_j || code == code_i) && std::isfinite(nu) && std::trunc(nu) == nu;
}

}  // namespace cylfun::gateway
