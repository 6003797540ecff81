// I_nu(z), I_(nu+1)(z), ..., I_(nu+n-1)(z), optionally times exp(-Re z), for
// Re z >= 0 from the ascending series
//
//   I_v(z) = (z/2)^v / Gamma(v + 1) * sum_(k>=0) (z^2/4)^k / (k! (v+1)(v+2)...(v+k)).
//
// Range of use: |z| <= 2, or |z|^2/4 <= (highest order) + 1, where the terms
// decrease from the start.  Only the two highest orders are summed; the lower
// ones follow from the backward recurrence I_(v-1) = (2v/z) I_v + I_(v+1),
// which is stable in this direction.  The leading factor (z/2)^v / Gamma(v+1)
// is formed through its logarithm and tested before it is exponentiated:
// members whose factor falls below exp(-exp_limit) are zeroed from the top
// down, and values below exp(-exp_scale_limit) are carried at 1/tolerance
// times their size until they are stored.  The tests use the double value of
// the logarithm; the factor itself is evaluated in extended precision once
// the logarithm is large, because an error in it would pass unchanged down
// the recurrence to the lowest members.
//
// underflow_count on return:
//    0   all n members computed;
//    k>0 the k highest members are zero because they underflow, the others are
//        computed.  For 0 < |z| < 1000 * machine_real(1) the members are the
//        limits 1 (order 0) and 0, with k = n, or n - 1 when nu = 0;
//    k<0 the |k| highest members are zero because they underflow, the last of
//        them an order below |z^2/4| where the series does not suit; the
//        lower n - |k| members are not computed and must come from another
//        method.  k = -2 is also returned when the series bound overflows
//        (|z^2/4| far above the order, far outside the range of use), with y
//        undefined.
#pragma once

#include <cylfun/foundation.hpp>

#include <span>

namespace cylfun {

// scaling: 1 for I, 2 for I * exp(-Re z).  y[j] receives order nu + j, j < n;
// y.size() >= n.  tolerance, exp_limit, exp_scale_limit: the working limits.
void i_power_series(complex z, double nu, int scaling, int n, std::span<complex> y, int& underflow_count,
                    double tolerance, double exp_limit, double exp_scale_limit) noexcept;

// ln Gamma(x) for x > 0 in extended (long double) precision, absolute error
// about 1e-18 for moderate x: Stirling's series after shifting x to 16 or
// more.  Used where a value of ln Gamma is exponentiated into a result that
// must be exact to working precision (the leading factor here, the
// normalisation of Miller's algorithm); NaN for x <= 0.
long double log_gamma_extended(long double x) noexcept;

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
