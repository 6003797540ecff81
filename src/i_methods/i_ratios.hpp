// Ratios r_j = I_(nu+j)(z) / I_(nu+j-1)(z), j = 1..n, for Re z >= 0, z != 0.
//
// I is the minimal solution of the recurrence
//     I_(v+1)(z) = I_(v-1)(z) - (2v/z) I_v(z),
// so the ratios come from the backward recurrence
//     p_(v-1) = (2v/z) p_v + p_(v+1)
// started with p = 0 above the top order.  The start index is the number of
// forward steps after which a solution of the recurrence, run upward from
// order max(trunc|z| + 1, trunc(nu) + n - 1), has grown past
// sqrt(2|t|/tolerance) twice over (Olver's test, the second bound sharpened
// by the observed growth rate), plus the steps from trunc|z| up to the top
// order when those lie above it.  The lower ratios follow from
//     1/r_k = 2(nu + k)/z + r_(k+1).
//
// Returns true on success.  The forward test pass needs about 6.5 |z|^(1/3)
// passes in the worst direction (the imaginary axis) and about 25 on the
// real axis: at most 34 in the region where the I selector uses it
// (|z| <= uniform_order), about 520 at |z| = 2^19.  The backward recurrence
// takes about |z| steps once |z| is above the top order; |z| is therefore
// held below ratio_argument_limit = 2^19 (about 6 ms of work).  The
// cap of ratio_pass_limit passes is never reached by a finite argument the
// method accepts; it only stops a test that cannot end (a growth rate of
// exactly 1, or values that overflow to infinity).  When the cap is hit, or
// z, nu or n is unusable (z zero or not finite, |z| at or beyond
// ratio_argument_limit, the top order beyond 2^30), it returns false and
// ratio is not written.
// nu >= 0, n >= 1, ratio.size() >= n; ratio[j-1] receives r_j.
#pragma once

#include "foundation/foundation.hpp"

#include <span>

namespace cylfun {

inline constexpr int ratio_pass_limit = 100000;
inline constexpr double ratio_argument_limit = 524288.0;  // 2^19

[[nodiscard]] bool i_ratios(complex z, double nu, int n, std::span<complex> ratio, double tolerance) noexcept;

}  // namespace cylfun
