// When the screen of a K run (screen_k_run) provably leaves the run as it
// is, so that bessel_k can go to the K methods without it.
//
// For a highest order F > 2 the screen evaluates the leading exponent of the
// uniform expansions for K of order v = max(F, n) at zp = +-z (Re zp >= 0),
//   e = -Re(root_part - log_part) (+ Re zp when scaled, - 2 Re zp more for
//       the scaled value at Re z < 0),
//   root_part - log_part = v sqrt(1 + w^2) - v ln((1 + sqrt(1 + w^2)) / w),
//   w = zp / v,
// and acts only when |e| reaches exp_scale_limit (overflow: e beyond
// exp_limit or, refined, near it; underflow: e at or below -exp_scale_limit).
// With R = |z| and s = sqrt(1 + w^2) (Re s >= 0, so 1 <= |1 + s| <= 2 + |w|):
//   |v s| <= sqrt(v^2 + R^2),
//   ln(v/R) <= ln |(1 + s)/w| <= ln((2v + R)/R),
// hence, with L = max(ln(R/v), ln((2v + R)/R)) (both bounds of the
// logarithm lie within [-L, L]) and S = 0, R or 3R for the plain value, the
// scaled value at Re z >= 0 and at Re z < 0,
//   |e| <= B = sqrt(v^2 + R^2) + v L + S.
// When B, widened by 1% and 1 for the roundings of both sides, stays below
// exp_scale_limit, the screen returns with no member zeroed and no status
// set.  This holds for the Debye form and for the Airy form of the exponent
// alike (both are the exponent of the same leading term; the Airy form
// computes it through the rotated argument, whose factor is unimodular).
// Orders up to 2 go through the screen's own small-|z| test.
#pragma once

#include <cylfun/foundation.hpp>

#include <cmath>

namespace cylfun::detail {

inline bool k_screen_cannot_act(complex z, double nu, int scaling, int n, double modulus,
                                const WorkLimits& lim) noexcept {
  const double top = nu + static_cast<double>(n - 1);
  if (!(top > 2.0)) return false;
  const double v = std::max(top, static_cast<double>(n));
  const double r = modulus;
  const double l = std::max(std::log(r / v), std::log((2.0 * v + r) / r));
  const double shift = (scaling == 2) ? (z.real() < 0.0 ? 3.0 * r : r) : 0.0;
  const double bound = std::sqrt(v * v + r * r) + v * l + shift;
  return 1.01 * bound + 1.0 < lim.exp_scale_limit;
}

}  // namespace cylfun::detail
