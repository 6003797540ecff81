// The screen that bessel_k and hankel_h apply to a run of K values of w
// before the K methods, for orders up to uniform_order.
#pragma once

#include <cmath>
#include <span>

#include <cylfun/foundation.hpp>

#include "uniform/overflow_pretest.hpp"

namespace cylfun::detail {

// Highest order F above 2: the overflow and underflow pre-test of the run
// from the leading terms of the uniform expansions.  F in (1, 2] with
// |z| <= tolerance: K_F(w) ~ Gamma(F)/2 (2/w)^F, which overflows when
// -F ln(|z|/2) > exp_limit.
//
// Returns false when the routine is done: status 2 (overflow, count 0), or
// every member underflows in the right half plane (all zero, count n_w).
// Otherwise underflow_count holds the members the pre-test set to zero and
// n_w the members left to compute.
inline bool screen_k_run(complex w, double nu, int scaling, double highest, double modulus, const WorkLimits& lim,
                         std::span<complex> y, int& n_w, int& underflow_count, int& status) noexcept {
  if (highest > 2.0) {
    int count = 0;
    overflow_pretest(w, nu, scaling, 2, n_w, y, count, lim.tolerance, lim.exp_limit, lim.exp_scale_limit);
    if (count < 0) {
      status = 2;
      underflow_count = 0;
      return false;
    }
    underflow_count += count;
    if (count == n_w) {
      if (w.real() < 0.0) {
        status = 2;
        underflow_count = 0;
      }
      return false;
    }
    n_w -= count;
  } else if (highest > 1.0 && modulus <= lim.tolerance) {
    if (-highest * std::log(modulus / 2.0) > lim.exp_limit) {
      status = 2;
      underflow_count = 0;
      return false;
    }
  }
  return true;
}

}  // namespace cylfun::detail
