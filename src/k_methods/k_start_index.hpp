// Start index N of Miller's backward recurrence in the large-argument method
// for K (k_right_half_plane), for |z| = a > 2, reduced order d with
// ca = |cos(pi d)| and q = |1/4 - d^2|.
//
// With tau the bits of the arithmetic (about 52, held within [12, 60]) and
// rho = (2/3) tau - 6 (about 28.7), theta = |arg z|:
//   a < rho:  the empirical formula
//       u = ln(ca 1.8977 / (tolerance a^(1/4))) + a cos(3 theta/(1 + a)) / (1 + 0.008 a),
//       u = u / cos(14.7 theta / (28 + a)),   N = trunc(0.12125 u^2 / a + 1.5);
//   a >= rho: with T = ca / (pi a tolerance), N = 1 when T < 1; otherwise the
//       three-term recurrence of the U function is run forward on reals until
//       |P| x > T (at most 30 passes), and N = trunc(x + (6/pi) theta sqrt(rho/a)).
// On the positive real axis with d = 0: N = 74 at a = 2.5, 18 at a = 20, and
// at a = 30 the test stops after 13 passes with N = 14.
// Returns false when the test does not stop within its 30 passes;
// test_passes receives the passes run (0 when the formula was used).
#pragma once

#include "foundation/foundation.hpp"

#include "k_methods/sin_pi_coefficients.hpp"

#include <cmath>

namespace cylfun {

bool k_start_index(complex z, double a, double ca, double q, double tolerance, int& start_index,
                   int& test_passes) noexcept;

// The reduced orders d = nu - m of the Airy functions' K orders, as doubles:
// 1/3 for the order 1/3 and 2/3 - 1 for the order 2/3.
inline constexpr double airy_d_third = 1.0 / 3.0;
inline constexpr double airy_d_two_thirds = 2.0 / 3.0 - 1.0;

// ca = |cos(pi d)| for the start index.  The Airy reduced orders take the
// library cosine's values from constants, and d = 0 the exact 1.  Any other
// |d| <= 1/2 takes cos(pi d) = sin(pi s), s = 1/2 - |d| (exact for
// |d| >= 1/4), from the Taylor polynomial whose coefficients
// sin_pi_coefficients.hpp holds, evaluated by Estrin's scheme: a dependent
// chain of five products and sums where the library cosine's is several
// times longer, and no rounding of pi d, which near |d| = 1/2 costs the
// library form of cos(pi d) its relative accuracy.  Within a few units of
// the last place of cos(pi d); the start index needs it to a few digits.
// Outside |d| <= 1/2 the library cosine.
inline double k_start_cos(double d) noexcept {
  if (d == airy_d_third || d == -airy_d_third) return 0x1.0000000000001p-1;            // 0.5000000000000001
  if (d == airy_d_two_thirds || d == -airy_d_two_thirds) return 0x1.ffffffffffffep-2;  // 0.4999999999999999
  if (d == 0.0) return 1.0;  // the integer orders, exactly as the library cosine gives it
  if (!(std::fabs(d) <= 0.5)) return std::fabs(std::cos(3.141592653589793 * d));
  const auto& b = detail::sin_pi_coefficients;
  const double s = 0.5 - std::fabs(d);
  const double u = s * s;
  const double u2 = u * u;
  const double u4 = u2 * u2;
  const double u8 = u4 * u4;
  const double q0 = (b[0] + b[1] * u) + (b[2] + b[3] * u) * u2;
  const double q1 = (b[4] + b[5] * u) + (b[6] + b[7] * u) * u2;
  const double q2 = (b[8] + b[9] * u) + (b[10] + b[11] * u) * u2;
  return s * ((q0 + q1 * u4) + q2 * u8);
}

}  // namespace cylfun
