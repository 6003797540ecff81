// The argument as every public routine takes it in, before any branch is
// chosen.
//
// A zero part of either sign becomes +0 (x + 0.0 turns -0 into +0 and leaves
// every other value as it is), so that every later comparison with 0, every
// rotation chosen by the sign of a part, and every square root, logarithm or
// atan2 whose branch depends on the sign of a zero sees z = x - 0i exactly as
// x + 0i, and -0 + iy exactly as +0 + iy: the principal branches with the
// argument in (-pi, pi], the cut approached from above.
//
// An argument with an infinite or NaN part has no value the methods could
// converge to (with both parts infinite even |z| is NaN): status 5, and the
// routine returns without touching its outputs.
#pragma once

#include <cmath>

#include "foundation/foundation.hpp"

namespace cylfun {

// false (status 5) for a non-finite part; otherwise z with +0 for a zero
// part, status untouched.
inline bool normalise_argument(complex& z, int& status) noexcept {
  const double x = z.real();
  const double y = z.imag();
  if (!std::isfinite(x) || !std::isfinite(y)) {
    status = 5;
    return false;
  }
  z = complex(x + 0.0, y + 0.0);
  return true;
}

}  // namespace cylfun
