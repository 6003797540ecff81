// I_nu(z), I_(nu+1)(z), ..., I_(nu+n-1)(z), optionally times exp(-Re z), for
// Re z >= 0, z != 0, by Miller's algorithm: the backward recurrence
//
//   p_(m-1) = p_(m+1) + (2 (m + f) / z) p_m,    f = nu - trunc(nu),
//
// is started at an index ks far above the wanted orders with p_(ks+1) = 0 and
// a tiny p_ks, run down to the fractional order f, and normalised all at once
// by the Neumann-type sum
//
//   e^z (z/2)^f / Gamma(1 + f) = I_f(z) + sum_(m>=1) (C(m+2f-1, m-1) + C(m+2f, m)) I_(m+f)(z),
//
// (C the binomial coefficients; for f = 0 this is e^z = I_0 + 2 sum I_m).
// ks is the larger of two estimates made with forward recurrences: one for
// the truncation of the normalising sum, one for the truncation of the ratio
// I_(top+1)/I_top at the highest wanted order.
//
// The normalising sum cancels strongly off the real axis, so its parts are
// formed to full working precision: the binomial weights by their own
// recurrence from the starting index (no differences of large ln Gamma
// values), ln Gamma(1 + f) in extended precision, the recurrence factors
// 2(m + f)/z from 2/z carried to more than double precision (so that no
// rounding bias repeats in every pass), and e^u apart from the small rest of
// the exponent.
//
// Near the imaginary axis (Re z <= 1) its terms grow like m^(2f) against
// a result of the size |z/2|^f, and Neumann's sum takes its place:
//
//   (z/2)^f / Gamma(1 + f) = I_f(z) + sum_(k>=1) (-1)^k (f + 2k) h_k I_(f+2k)(z),
//   h_1 = 1,  h_(k+1) = h_k (f + k) / (k + 1),
//
// summed from the top in Horner form in extended precision.  Exactly on the
// axis, z = i y, p_m = i^m q_m turns the recurrence into that of J of the
// real y, q_(m-1) = (2 (m + f)/y) q_m - q_(m+1), the sum into the positive
// one of J, and I_(m+f)(i y) = i^m e^(+-i pi f/2) (|y|/2)^f / Gamma(1 + f)
// q_m / Q (no phase e^(i y) to form).

// Range of use: the middle range of |z| (2 < |z| <= asym_radius, |z|^2/4
// above the highest order + 1, order at most about uniform_order).
//
// underflow_count on return: 0 normal; -2 when an estimate of the starting
// index does not settle within 80 passes (y not set; this happens for |z|
// beyond about 52 on the imaginary axis and 206 on the real axis), or when
// the recurrence cannot be carried out (nu negative or not finite, a
// starting index beyond the 32-bit range, or values that overflow on the
// way down; y is then undefined).  No member is ever zeroed here.
#pragma once

#include "foundation/foundation.hpp"

#include <span>

namespace cylfun {

namespace detail {

// The cosine and sine of pi f / 2, correctly rounded, and 1 / Gamma(1 + f)
// as hi + lo (hi the double nearest), for f the doubles nearest 1/3 and 2/3
// (the Airy orders), which the normalisation on the imaginary axis meets
// in every Airy call.
struct MillerPhase {
  double fraction;
  double cos_phase;
  double sin_phase;
  double inv_gamma_hi;
  double inv_gamma_lo;
};
inline constexpr MillerPhase miller_airy_phases[2] = {
    {0.3333333333333333, 0.8660254037844387, 0.5, 1.1198465217221856, 1.094872885915256e-16},
    {0.6666666666666666, 0.5, 0.8660254037844386, 1.1077321674324725, -1.5197408642786735e-17},
};

}  // namespace detail

// scaling: 1 for I, 2 for I * exp(-Re z).  y[j] receives order nu + j, j < n;
// y.size() >= n.  tolerance: the working tolerance.
void i_miller(complex z, double nu, int scaling, int n, std::span<complex> y, int& underflow_count,
              double tolerance) noexcept;

}  // namespace cylfun
