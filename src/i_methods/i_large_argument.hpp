// I_nu(z), I_(nu+1)(z), ..., I_(nu+n-1)(z), optionally times exp(-Re z), for
// Re z >= 0 and large |z| from Hankel's asymptotic expansion
//
//   I_v(z) ~ e^z / sqrt(2 pi z) * sum_k (-1)^k a_k(v) / z^k
//          + e^(-z) e^(+-i pi (v + 1/2)) / sqrt(2 pi z) * sum_k a_k(v) / z^k,
//
//   a_k(v) = (4v^2 - 1)(4v^2 - 9)...(4v^2 - (2k-1)^2) / (k! 8^k),
//
// upper sign for Im z > 0, lower for Im z < 0; on the real axis the e^(-z)
// part is left out.  Range of use: |z| >= asym_radius with the order small
// against |z| (highest order d <= 1 or d^2 <= 2|z|).  At most the two highest
// orders are summed; the lower ones follow from the backward recurrence
// I_(v-1) = (2v/z) I_v + I_(v+1).  When exp(Re z) is close to overflow and
// the run is longer than two, the factor e^z is applied after the recurrence.
//
// underflow_count on return (no member is ever zeroed here):
//    0  normal return;
//   -1  overflow: |Re z| > exp_limit for unscaled values; y is not set;
//   -2  the expansion did not meet its stopping test within its term limit
//       (2 asym_radius + 2 terms); y is undefined.
#pragma once

#include "foundation/foundation.hpp"

#include <span>

namespace cylfun {

// scaling: 1 for I, 2 for I * exp(-Re z).  y[j] receives order nu + j, j < n;
// y.size() >= n.  asym_radius, tolerance, exp_limit, exp_scale_limit: the
// working limits.
void i_large_argument(complex z, double nu, int scaling, int n, std::span<complex> y, int& underflow_count,
                      double asym_radius, double tolerance, double exp_limit, double exp_scale_limit) noexcept;

}  // namespace cylfun
