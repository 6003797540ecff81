// Products with exponential factors that underflow on their own.
#pragma once

#include "foundation/foundation.hpp"

#include <algorithm>
#include <cmath>

#include "foundation/constants.hpp"

namespace cylfun {

// v exp(-t) for t >= 0, where exp(-t) alone underflows but the product need
// not: exp(-t) = 2^(-k) exp(-r) with k = nearest(t / ln 2) and r reduced by
// Cody and Waite's split of ln 2, so that only the final value's range
// matters and the rounding of t does not grow with t.  v is brought to
// [1, 2) in modulus first (exactly), and the power of two enters once.
// With a further factor 2^power: v 2^power exp(-t), for a v carried with
// a separate power of two.
inline complex times_exp_minus(complex v, double t, int power = 0) noexcept {
  const double big = std::max(std::fabs(v.real()), std::fabs(v.imag()));
  if (big == 0.0 || !std::isfinite(big)) return v * std::exp(-t);
  // Beyond 2^4000 every finite v times exp(-t) is 0.
  const double kd = std::fmin(std::nearbyint(t * constants::inv_ln2), 4000.0);
  const double reduced = (t - kd * constants::ln2_hi) - kd * constants::ln2_lo;
  const int ev = std::ilogb(big);
  const complex vs(std::scalbn(v.real(), -ev), std::scalbn(v.imag(), -ev));
  const complex q = real_times(std::exp(-reduced), vs);
  const int e = ev + power - static_cast<int>(kd);
  return complex(std::scalbn(q.real(), e), std::scalbn(q.imag(), e));
}

}  // namespace cylfun
