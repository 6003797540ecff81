// 2/z as an unevaluated sum, for the backward recurrences of I.
#pragma once

#include <cylfun/foundation.hpp>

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

}  // namespace cylfun
