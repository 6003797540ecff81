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
//    k>0 the k highest members are zero because they underflow (the leading
//        factor of their order falls below exp(-exp_limit)), the others are
//        computed, for every |z| down to the smallest subnormal;
//    k<0 the |k| highest members are zero because they underflow, the last of
//        them an order below |z^2/4| where the series does not suit; the
//        lower n - |k| members are not computed and must come from another
//        method.  k = -2 is also returned when the series bound overflows
//        (|z^2/4| far above the order, far outside the range of use), with y
//        undefined.
#pragma once

#include "foundation/foundation.hpp"

#include <span>

namespace cylfun {

// scaling: 1 for I, 2 for I * exp(-Re z).  y[j] receives order nu + j, j < n;
// y.size() >= n.  tolerance, exp_limit, exp_scale_limit: the working limits.
void i_power_series(complex z, double nu, int scaling, int n, std::span<complex> y, int& underflow_count,
                    double tolerance, double exp_limit, double exp_scale_limit) noexcept;

}  // namespace cylfun
