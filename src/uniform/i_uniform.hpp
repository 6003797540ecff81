// I_nu(z), ..., I_(nu+n-1)(z) (times exp(-Re z) for scaling 2), Re z >= 0,
// by the uniform asymptotic expansions for large order.
//
// i_uniform raises the top order by order_shift whole orders, applies the
// expansion there (Debye-type or Airy-type variant by the sector of z) and
// recurs backward down to the wanted orders.
//
// i_uniform_debye / i_uniform_airy: underflow_count >= 0 highest members set
// to zero; -1 overflow (y not usable).  remaining = r > 0: y[0..r-1] are not
// set (their top order fell below uniform_order); the caller computes them.
#pragma once

#include <cylfun/foundation.hpp>

#include <span>

namespace cylfun {

void i_uniform(complex z, double nu, int scaling, int n, std::span<complex> y, int& underflow_count,
               int order_shift, int& remaining, double uniform_order, double tolerance, double exp_limit,
               double exp_scale_limit) noexcept;

void i_uniform_debye(complex z, double nu, int scaling, int n, std::span<complex> y, int& underflow_count,
                     int& remaining, double uniform_order, double tolerance, double exp_limit,
                     double exp_scale_limit) noexcept;

void i_uniform_airy(complex z, double nu, int scaling, int n, std::span<complex> y, int& underflow_count,
                    int& remaining, double uniform_order, double tolerance, double exp_limit,
                    double exp_scale_limit) noexcept;

}  // namespace cylfun
