// The complex path of bessel_j, bessel_y and hankel_h, callable for every z
// (real z included), with the public routines' arguments, statuses and
// counts.  The public routines send real z that the real-axis methods serve
// to those (src/real_axis/bessel_jy_real.hpp) and everything else here; the
// tests compare both paths on the real axis.
#pragma once

#include <span>

#include "foundation/foundation.hpp"

namespace cylfun::detail {

void bessel_j_complex(complex z, double nu, int scaling, int n, std::span<complex> y, int& underflow_count,
                      int& status) noexcept;
void bessel_y_complex(complex z, double nu, int scaling, int n, std::span<complex> y, int& underflow_count,
                      std::span<complex> y_scratch, int& status) noexcept;
void hankel_h_complex(complex z, double nu, int scaling, int hankel_kind, int n, std::span<complex> y,
                      int& underflow_count, int& status) noexcept;

}  // namespace cylfun::detail
