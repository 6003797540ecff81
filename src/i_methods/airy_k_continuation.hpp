// airy_k_continuation: K_nu(z) for Re z < 0, as Ai needs it in the left half
// plane, by the analytic continuation
//   K_nu(zn e^(i pi m)) = e^(-i pi m nu) K_nu(zn) - i pi m I_nu(zn),
// zn = -z, m = +1 (rotation >= 0) or -1 (rotation < 0).  I_nu(zn) comes from
// the power series (|z| <= 2 or |z|^2/4 <= nu + n), Miller's recurrence
// (|z| < asym_radius) or the large-argument expansion, chosen by |z| alone;
// K_nu(zn) from k_right_half_plane.  scaling 2 returns K_nu(z) exp(z).
//
// y: n values; the I method fills them and y[0] is then overwritten with the
// continued K value.  underflow_count: 0 normal; 1 when both terms were
// dropped as underflowed (scaled case); -1 overflow or another failure of the
// I or K method; -2 non-convergence of one of them.  A K_nu(zn) that
// underflows only drops its term.
#pragma once

#include <span>

#include "foundation/foundation.hpp"

namespace cylfun {

void airy_k_continuation(complex z, double nu, int scaling, int rotation, int n, std::span<complex> y,
                         int& underflow_count, double asym_radius, double tolerance, double exp_limit,
                         double exp_scale_limit) noexcept;

}  // namespace cylfun
