// K in the right half plane, every value carried in complex arithmetic even
// where z lies exactly on the real or the imaginary axis; k_right_half_plane
// drops the zero parts there (real arithmetic on the real axis, real z^2 and
// Temme coefficients on the imaginary axis, |z| and exp(-z) without the
// general formulas) with identical results.  Kept callable so that tests can
// compare the two forms bit for bit.
#pragma once

#include "foundation/foundation.hpp"

#include <span>

namespace cylfun::detail {

void k_right_half_plane_complex(complex z, double nu, int scaling, int n, std::span<complex> y,
                                int& underflow_count, double tolerance, double exp_limit,
                                double exp_scale_limit) noexcept;

}  // namespace cylfun::detail
