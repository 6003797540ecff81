// K in the right half plane, every value carried in complex arithmetic even
// where z lies on the real axis; k_right_half_plane carries real arguments in
// real arithmetic with identical results.  Kept callable so that tests can
// compare the two forms bit for bit.
#pragma once

#include <cylfun/foundation.hpp>

#include <span>

namespace cylfun::detail {

void k_right_half_plane_complex(complex z, double nu, int scaling, int n, std::span<complex> y,
                                int& underflow_count, double tolerance, double exp_limit,
                                double exp_scale_limit) noexcept;

}  // namespace cylfun::detail
