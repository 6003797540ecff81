// Shared pieces of the uniform-expansion sums.
//
// debye_polynomial: Debye's polynomial u_k(t) = t^k P_k(t^2) from the table
// debye_coef: P_k by Horner's rule in tt = t^2, split into its even and odd
// powers of tt (two chains in tt^2 that run side by side, half the latency
// of one).  debye_polynomial_fixed: the same for a degree known at compile
// time, unrolled.
//
// principal_log: the principal logarithm, with ln |u| = log1p(|u|^2 - 1)/2
// near the unit circle, |u|^2 - 1 formed as (x - 1)(x + 1) + y^2 so that its
// error stays of the order of the rounding of its own terms.
#pragma once

#include <cmath>
#include <cstddef>

#include "foundation/foundation.hpp"

#include "uniform/debye_coef.hpp"

namespace cylfun::detail {

// P_k(tt) over the k + 1 coefficients debye_coef[first ...], highest power
// first; tt2 = tt * tt.
inline complex debye_polynomial(std::size_t first, std::size_t k, complex tt, complex tt2) noexcept {
  const std::size_t count = k + 1;
  if (count == 1) return complex(debye_coef[first], 0.0);
  // a takes the powers tt^k, tt^(k-2), ...; b the powers tt^(k-1), tt^(k-3), ...
  complex a(debye_coef[first], 0.0);
  complex b(debye_coef[first + 1], 0.0);
  std::size_t i = 2;
  for (; i + 1 < count; i += 2) {
    a = a * tt2 + debye_coef[first + i];
    b = b * tt2 + debye_coef[first + i + 1];
  }
  if (i < count) {
    a = a * tt2 + debye_coef[first + i];
    return a + b * tt;  // k even: a ends with tt^0
  }
  return a * tt + b;    // k odd: b ends with tt^0
}

// The same polynomial with its degree K known at compile time (u_K starts
// at entry K (K + 1)/2 of the table): the same operations in the same
// order, unrolled, so that the evaluations of successive polynomials
// overlap without loop branches between them.
template <std::size_t K>
inline complex debye_polynomial_fixed(complex tt, complex tt2) noexcept {
  constexpr std::size_t first = K * (K + 1) / 2;
  constexpr std::size_t count = K + 1;
  if constexpr (count == 1) {
    return complex(debye_coef[first], 0.0);
  } else {
    complex a(debye_coef[first], 0.0);
    complex b(debye_coef[first + 1], 0.0);
    std::size_t i = 2;
#pragma GCC unroll 16
    for (; i + 1 < count; i += 2) {
      a = a * tt2 + debye_coef[first + i];
      b = b * tt2 + debye_coef[first + i + 1];
    }
    if constexpr (count % 2 == 1) {
      a = a * tt2 + debye_coef[first + count - 1];
      return a + b * tt;  // K even: a ends with tt^0
    } else {
      return a * tt + b;  // K odd: b ends with tt^0
    }
  }
}

inline complex principal_log(complex u) noexcept {
  const double x = u.real();
  const double y = u.imag();
  const double big = std::fmax(std::fabs(x), std::fabs(y));
  // Squares that could overflow or underflow, zero and non-finite values:
  // the library's clog.
  if (!(big > 1e-150 && big < 1e150)) return std::log(u);
  const double n2 = x * x + y * y;
  const double re = (n2 < 0.5 || n2 > 2.0) ? 0.5 * std::log(n2) : 0.5 * std::log1p((x - 1.0) * (x + 1.0) + y * y);
  return complex(re, std::atan2(y, x));
}

}  // namespace cylfun::detail
