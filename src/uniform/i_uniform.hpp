// I_nu(z), ..., I_(nu+n-1)(z) (times exp(-Re z) for scaling 2), Re z >= 0,
// by the uniform asymptotic expansions for large order.
//
// i_uniform raises the top order by order_shift whole orders, applies the
// expansion there (Debye-type or Airy-type variant by the sector of z) and
// recurs backward down to the wanted orders.
//
// i_uniform_debye (|arg z| <= pi/3, Debye's expansion of I) and
// i_uniform_airy (pi/3 < |arg z| <= pi/2, Olver's Airy-type expansion of J
// at -i z or its conjugate; for |z| < nu/4 it hands over to Debye's):
// the two highest orders from the expansion, the others by the backward
// recurrence, carried through the scale sets.
// underflow_count >= 0 highest members set to zero; -1 overflow (y not
// usable); -2 no result (an order of 2^31 or more, or a non-finite z or
// order, that the first-member test did not already settle as overflow or
// as a run of zeros).  remaining = r > 0: y[0..r-1] are not set (their top
// order fell below uniform_order); the caller computes them.
//
// i_uniform with order_shift > 0: underflow_count 0 and remaining 0 with
// all n members set; or remaining = n with y untouched (a member at the
// raised order underflows, so the recurrence has no start); or -1 / -2 as
// above.  With order_shift = 0 the results are those of the variant.
#pragma once

#include "foundation/foundation.hpp"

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
