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
//
// Only the integers N and test_passes leave the routine, so the library
// cosines and logarithm of the formula (and the cosine in ca) are replaced by
// short polynomials whose errors are bounded far below a margin: F is
// truncated from the polynomial form only where it lies farther than 1e-9
// from every integer, and the test recurrence's stop |P| x > T is decided
// with the polynomial ca only where |P| x lies farther than 1e-9 T from T.
// Everywhere else (and for unusual values) the library form decides, so N
// and test_passes are those of detail::k_start_index_reference.
#pragma once

#include <cylfun/foundation.hpp>

#include <cmath>

namespace cylfun {

// N and the passes of the test for reduced order d; ca is
// k_start_cos_approx(d), the library value k_start_cos(d) is formed only
// where the decision needs it.  The same results as
// detail::k_start_index_reference(z, a, k_start_cos(d), q, ...).
bool k_start_index(complex z, double a, double d, double ca, double q, double tolerance, int& start_index,
                   int& test_passes) noexcept;

// ca = |cos(pi d)| for the start index.  The reduced orders of the Airy
// functions, d = 1/3 (order 1/3) and d = 2/3 - 1 (order 2/3, both as
// doubles), take the library cosine's values from constants.
inline double k_start_cos(double d) noexcept {
  constexpr double third = 1.0 / 3.0;
  constexpr double two_thirds_reduced = 2.0 / 3.0 - 1.0;
  if (d == third || d == -third) return 0x1.0000000000001p-1;                            // 0.5000000000000001
  if (d == two_thirds_reduced || d == -two_thirds_reduced) return 0x1.ffffffffffffep-2;  // 0.4999999999999999
  return std::fabs(std::cos(3.141592653589793 * d));
}

namespace detail {

// The start index with the library functions: the form whose N and passes
// k_start_index reproduces, and its fallback.
bool k_start_index_reference(complex z, double a, double ca, double q, double tolerance, int& start_index,
                             int& test_passes) noexcept;

// F of the formula (N = trunc F) with the library functions, and with the
// polynomial logarithm and cosines (NaN outside their ranges).  They differ
// by less than 1e-11 (measured in the tests).
double k_start_formula_reference(double a, double theta, double ca, double tolerance) noexcept;
double k_start_formula_approx(double a, double theta, double ca, double tolerance) noexcept;

// ln u for 1e-200 < u < 1e200 within 1e-13 (checked against Arb in the tests).
double start_log_approx(double u) noexcept;

// cos x for |x| <= 1.6 from its Taylor series through x^20 (truncation
// below 1.6^22/22! < 3e-17), summed by Estrin's scheme (pairs of terms
// combined by powers t^2, t^4, t^8 of t = x^2) so that the chain of
// dependent operations is short; checked against Arb in the tests.
inline double start_cos_poly(double x) noexcept {
  const double t = x * x;
  const double t2 = t * t;
  const double t4 = t2 * t2;
  const double t8 = t4 * t4;
  const double p01 = 1.0 - 0.5 * t;
  const double p23 = 1.0 / 24.0 - t * (1.0 / 720.0);
  const double p45 = 1.0 / 40320.0 - t * (1.0 / 3628800.0);
  const double p67 = 1.0 / 479001600.0 - t * (1.0 / 87178291200.0);
  const double p89 = 1.0 / 20922789888000.0 - t * (1.0 / 6402373705728000.0);
  const double p10 = 1.0 / 2432902008176640000.0;
  return (p01 + t2 * p23) + t4 * (p45 + t2 * p67) + t8 * (p89 + t2 * p10);
}

// sin r for 0 <= r <= pi/2 from its Taylor series through r^17 (truncation
// below (pi/2)^19/19! < 5e-14), by Estrin's scheme in t = r^2.
inline double start_sin_poly(double r) noexcept {
  const double t = r * r;
  const double t2 = t * t;
  const double t4 = t2 * t2;
  const double q12 = -1.0 / 6.0 + t * (1.0 / 120.0);
  const double q34 = -1.0 / 5040.0 + t * (1.0 / 362880.0);
  const double q56 = -1.0 / 39916800.0 + t * (1.0 / 6227020800.0);
  const double q78 = -1.0 / 1307674368000.0 + t * (1.0 / 355687428096000.0);
  const double q = (q12 + t2 * q34) + t4 * (q56 + t2 * q78);
  return r + (r * t) * q;
}

}  // namespace detail

// ca = |cos(pi d)| within 1e-13 relative to the library value
// k_start_cos(d), for the start index's decisions within their margins.  For
// |d| < 1/2 it is the cosine of the same double y = pi d, as sin(pi/2 - y)
// with pi/2 - y formed from pi/2 in two parts (exact by Sterbenz for
// y >= pi/4, else within half a unit of the difference), so that the
// relative error stays small up to y = pi/2, where the value falls to 6e-17.
// It is positive, as the library cosine is, so the test ca == 0 decides the
// same.  Other d (1/2, NaN) get the library value.
inline double k_start_cos_approx(double d) noexcept {
  const double ad = std::fabs(d);
  if (!(ad < 0.5)) return k_start_cos(d);
  const double y = 3.141592653589793 * ad;  // the library's argument, |pi d|
  constexpr double half_pi_hi = 1.5707963267948966;
  constexpr double half_pi_lo = 6.123233995736766e-17;
  return detail::start_sin_poly((half_pi_hi - y) + half_pi_lo);
}

}  // namespace cylfun
