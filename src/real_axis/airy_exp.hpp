// exp(hi + lo) of a double-double exponent, |lo| a few ulps of hi at most,
// in real arithmetic of our own (no call into the library, the same bits on
// every machine): the exponentials exp(-+zeta) of the Airy functions, whose
// exponent zeta reaches 700 and must enter with its low part for the value
// to keep its relative accuracy.
//
// With k the integer nearest (hi + lo) 128/ln 2, k = 128 m + j, 0 <= j < 128,
//   exp(hi + lo) = 2^m 2^(j/128) exp(r),  r = (hi - k L1) - k L2 + lo,
// ln 2/128 = L1 + L2 with k L1 exact (Cody and Waite), |r| <= ln 2/256 + tiny;
//   exp(r) = 1 + r + r^2 (1/2 + r (1/6 + r (1/24 + r/120))),
// 2^(j/128) a double-double from the table (tools/gen_airy_exp_table.py), and
// the power 2^m formed from its bits.  The result is within about 0.51 ulp
// for |hi| < 708, where 2^m and the result are normal numbers; beyond, the
// library's exp(hi) (1 + lo) gives the overflow to +inf or the underflow to
// 0 and the subnormal values.
#pragma once

#include <bit>
#include <cmath>
#include <cstdint>

#include "real_axis/airy_exp_table.hpp"

namespace cylfun::real_axis {

inline double exp_double_double(double hi, double lo) noexcept {
  using namespace detail;
  if (!(std::fabs(hi) < 708.0)) return std::exp(hi) * (1.0 + lo);  // +inf, 0 and the subnormals as they come
  constexpr double shifter = 0x1.8p52;  // the nearest integer by adding and taking away 1.5 2^52
  const double k = (hi * inv_ln2_times_128 + shifter) - shifter;
  const double r = ((hi - k * ln2_over_128_hi) - k * ln2_over_128_lo) + lo;
  const double p = r + (r * r) * (0.5 + r * (1.0 / 6.0 + r * (1.0 / 24.0 + r * (1.0 / 120.0))));
  const auto ki = static_cast<std::int64_t>(k);
  const auto j = static_cast<std::size_t>(ki & 127);
  const std::int64_t m = ki >> 7;  // floor(k / 128)
  const double t = exp_table_hi[j] + (exp_table_lo[j] + exp_table_hi[j] * p);
  const double power = std::bit_cast<double>(static_cast<std::uint64_t>(m + 1023) << 52);
  return t * power;
}

}  // namespace cylfun::real_axis
