// The exponent of Debye's expansion for small w = z/o, again in extended
// precision:
//
//   x = sign (o ln((1 + r)/w) - o r) + add,   r = sqrt(1 + w^2),
//
// (sign +1 for K, -1 for I; add the -+z of a scaled footing) and what the
// double e that the caller formed for it lacks, lo = x - e, for the factor
// 1 + lo of the member.  For |z| < o/4 only, 0 elsewhere.  There the exponent,
// of size o (ln(2/|w|) - 1), is far larger than the order that the value's
// own conditioning allows for (|z f'/f| is about o), and its rounding in
// double is a relative error of about ln(2/|w|) ulps of the value; (1 + r)/w
// is large, so neither the logarithm nor the differences cancel.
#pragma once

#include "foundation/foundation.hpp"

namespace cylfun {

// The extended-precision exponent less e, for |z| < o/4 (out of line: the
// members' loops stay small).
complex debye_exponent_extended(complex z, double o, complex e, double sign, complex add) noexcept;

inline complex debye_exponent_low(complex z, double o, complex e, double sign, complex add) noexcept {
  const double zz = z.real() * z.real() + z.imag() * z.imag();
  if (!(zz < 0.0625 * o * o)) return complex(0.0, 0.0);
  return debye_exponent_extended(z, o, e, sign, add);
}

}  // namespace cylfun
