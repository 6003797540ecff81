// Scaled start of the forward K recurrence near underflow.
//
// For Re z large the true values K_v(z) lie near or below the underflow
// threshold, so k_right_half_plane carries them as K_v(z) exp(w), where w is
// z with its real part lowered by multiples of exp_limit whenever the carried
// values grow large.  A carried member v is brought back to true size through
// its logarithm: it underflows when ln|v| - Re w < -exp_limit, otherwise
// p = v exp(-w) / tolerance, and p still counts as underflowed when
// underflow_check says so.
//
// k_scaled_start rescues y[0] and y[1] (orders nu, nu + 1, carried at exp(z)),
// and, while it has not found two consecutive members on scale, continues the
// forward recurrence
//     K_(v+1) = K_(v-1) + (2v/z0) K_v,      2/z0 = two_over_z,
// member by member.  On return, with u = underflow_count:
//   y[0..u-1] are zero (the leading run of members that underflow; a member
//   found on scale but not followed at once by a second is zeroed too),
//   y[u] and, if u + 2 <= n, y[u+1] hold the true members times 1/tolerance,
//   members beyond are left as they were; u = n means all of y is zero.
// n >= 1 and y.size() >= n are the caller's contract.
#pragma once

#include <cylfun/foundation.hpp>

#include <span>

namespace cylfun {

void k_scaled_start(complex z, double nu, int n, std::span<complex> y, int& underflow_count, complex two_over_z,
                    double underflow_limit, double tolerance, double exp_limit) noexcept;

// The rescue of one carried member v = K exp(w).  log_modulus receives
// ln|v|; returns true with p = v exp(-w) / tolerance when the member is on
// scale.  exp(-w) is applied as 2^k exp(r) (cos Im w - i sin Im w) with
// -Re w = k ln 2 + r reduced exactly, so the rescued value keeps full
// precision although |Re w| is several hundred.
bool k_rescue_member(complex v, complex w, complex& p, double& log_modulus, double underflow_limit,
                     double tolerance, double exp_limit) noexcept;

}  // namespace cylfun
