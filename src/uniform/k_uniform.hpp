// K_nu(z), ..., K_(nu+n-1)(z) (times exp(z) for scaling 2), any z != 0, by
// the uniform asymptotic expansions for large order nu > uniform_order.
//
// rotation: 0 when Re z >= 0; +1 or -1 for Re z < 0, the direction of the
// analytic continuation from zr = -z.
// underflow_count >= 0 members set to zero; -1 overflow (y not usable).
// k_uniform chooses the Airy-type variant when |Im z| > 1.7321 |Re z|, the
// Debye-type variant otherwise.
#pragma once

#include <cylfun/foundation.hpp>

#include <span>

namespace cylfun {

void k_uniform(complex z, double nu, int scaling, int rotation, int n, std::span<complex> y, int& underflow_count,
               double tolerance, double exp_limit, double exp_scale_limit) noexcept;

void k_uniform_debye(complex z, double nu, int scaling, int rotation, int n, std::span<complex> y,
                     int& underflow_count, double tolerance, double exp_limit, double exp_scale_limit) noexcept;

void k_uniform_airy(complex z, double nu, int scaling, int rotation, int n, std::span<complex> y,
                    int& underflow_count, double tolerance, double exp_limit, double exp_scale_limit) noexcept;

}  // namespace cylfun
