// K_nu(z), ..., K_(nu+n-1)(z) (times exp(z) for scaling 2), any z != 0, by
// the uniform asymptotic expansions for large order nu > uniform_order.
//
// rotation: 0 when Re z >= 0; +1 or -1 for Re z < 0, the direction of the
// analytic continuation from zr = -z: z = zr e^(i pi rotation) and
//   K_o(z) = e^(-i pi rotation o) K_o(zr) - i pi rotation I_o(zr).
// Scaled values are formed at the exponent of exp(z) K(z) itself, so a K of
// large order at Re z < 0, such as exp(-300) K_1000(-300), about 1e248, is
// returned although exp(300) K_1000(300) is beyond the double range.
//
// underflow_count:
//   >= 0  members set to zero: with rotation 0 the leading members whose K
//         underflows; with rotation nonzero the members whose two terms both
//         lie below underflow_limit (scaling 2 only);
//   -1    overflow (y not usable);
//   -2    no convergence: NaN or infinite z, NaN or negative nu, and orders
//         nu + n - 1 >= 2^31 unless overflow or, for rotation 0, an
//         underflow of the whole run is known from the largest member
//         (infinite orders overflow).
// k_uniform chooses the Airy-type variant when |Im z| > 1.7321 |Re z| and
// |z| >= nu/4, the Debye-type variant otherwise.
#pragma once

#include "foundation/foundation.hpp"

#include <span>

namespace cylfun {

void k_uniform(complex z, double nu, int scaling, int rotation, int n, std::span<complex> y, int& underflow_count,
               double tolerance, double exp_limit, double exp_scale_limit) noexcept;

void k_uniform_debye(complex z, double nu, int scaling, int rotation, int n, std::span<complex> y,
                     int& underflow_count, double tolerance, double exp_limit, double exp_scale_limit) noexcept;

void k_uniform_airy(complex z, double nu, int scaling, int rotation, int n, std::span<complex> y,
                    int& underflow_count, double tolerance, double exp_limit, double exp_scale_limit) noexcept;

}  // namespace cylfun
