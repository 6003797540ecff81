// sin theta and cos theta of a double-double phase theta = hi + lo for the
// phase forms of J and Y, with the same reduction as sin_cos_phase
// (reduce_half_pi: Cody and Waite, pi/2 in four parts) but the sine and
// cosine of the reduced r = r_hi + r_lo, |r| <= pi/4, from their Taylor
// polynomials in r^2 (the tables of the real Airy functions, S and C of
// sin r = r + r^3 S(r^2), cos r = 1 + r^2 C(r^2), tools/gen_airy_real_coef.py)
// instead of two library calls, which cost more than the rest of the form:
//   sin r = r_hi + (r_hi^3 S(r_hi^2) + r_lo (1 - r_hi^2/2)),
//   cos r = w + ((1 - w - h) - h_lo + r_hi^4 C'(r_hi^2) - r_hi r_lo),
// C' = (C + 1/2) / r^2, h + h_lo = r_hi^2 / 2 exactly (Dekker's product) and
// w = 1 - h, so that
// neither leading sum loses more than its final rounding.  Beyond the
// reduction's range (|hi| >= 6.7e9) sin_cos_phase's library path serves.
#pragma once

#include <cmath>

#include "real_axis/airy_real_coef.hpp"
#include "real_axis/double_double.hpp"
#include "real_axis/phase_reduction.hpp"
#include "real_axis/polynomial.hpp"

namespace cylfun::real_axis {

namespace detail {

// C' of cos r = 1 - r^2/2 + r^4 C'(r^2): the Airy table's C without its
// first coefficient -1/2.
constexpr std::array<double, airy_cos_taylor.size() - 1> cos_taylor_after_half() noexcept {
  std::array<double, airy_cos_taylor.size() - 1> c{};
  for (std::size_t i = 0; i < c.size(); ++i) c[i] = airy_cos_taylor[i + 1];
  return c;
}

inline constexpr auto cos_taylor = cos_taylor_after_half();
static_assert(airy_cos_taylor[0] == -0.5);

}  // namespace detail

inline SinCos sin_cos_by_polynomials(double hi, double lo) noexcept {
  if (!(std::fabs(hi) < 6.7e9)) return sin_cos_phase(hi, lo);
  const ReducedPhase p = reduce_half_pi(hi, lo);
  const double r = p.hi;
  const double z = r * r;
  const double sr = r + (r * z * estrin(detail::airy_sin_taylor, z) + p.lo * (1.0 - 0.5 * z));
  const DoubleDouble rr = two_product(r, r);
  const double h = 0.5 * rr.hi;
  const double w = 1.0 - h;
  const double cr = w + ((((1.0 - w) - h) - 0.5 * rr.lo) + (z * z * estrin(detail::cos_taylor, z) - r * p.lo));
  return in_quadrant(p.quadrant, sr, cr);
}

}  // namespace cylfun::real_axis
