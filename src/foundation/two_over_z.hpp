// 2/z as an unevaluated sum, for the backward recurrences of I, and v (2/z)
// for |z| at the bottom of the double range.
#pragma once

#include "foundation/foundation.hpp"

namespace cylfun {

// 2/z carried as an unevaluated sum hi + lo, for the backward recurrences
// I_(v-1) = (2v/z) I_v + I_(v+1).  With the rounded quotient alone every
// step would be biased the same way and the bias would add up along the
// run; with the low part the bias is gone and only independent roundings
// remain.
struct TwoOverZ {
  complex hi;
  complex lo;
  explicit TwoOverZ(complex z) noexcept;
  // (v, 0) times 2/z: v hi + v lo, whose rounding errors vary with v
  // instead of repeating the error of hi in every step.
  complex times(double v) const noexcept {
    return complex(v * hi.real() + v * lo.real(), v * hi.imag() + v * lo.imag());
  }
};

// v (2/z) = 2 v conj(z) / |z|^2 in extended precision, rounded once.  For
// |z| near the bottom of the double range, where 2/z overflows while
// v (2/z) may still be a double (K_(d+1) from Temme's sum for an order below
// 1): the extended range holds |z|^2 of the smallest subnormal z.  A product beyond the double range comes
// out infinite.
inline complex times_two_over_z_extended(complex v, complex z) noexcept {
  using extended = long double;
  const extended zr = z.real();
  const extended zi = z.imag();
  const extended zz = zr * zr + zi * zi;
  const extended vr = v.real();
  const extended vi = v.imag();
  return complex(static_cast<double>(2.0L * (vr * zr + vi * zi) / zz),
                 static_cast<double>(2.0L * (vi * zr - vr * zi) / zz));
}

}  // namespace cylfun
