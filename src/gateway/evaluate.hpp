// Per-element evaluations behind the entry point: the Airy kinds (the order
// input selects function or derivative) and the Bessel kinds (reflection
// formulas for negative orders, fixed values at z = 0).
#pragma once

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <span>

#include "foundation/foundation.hpp"

namespace cylfun::gateway {

// The four work arrays of one call, n values each.
struct WorkArrays {
  std::span<complex> values;         // what the output step reads
  std::span<complex> first_values;   // first function of a reflection formula
  std::span<complex> second_values;  // second function of a reflection formula
  std::span<complex> y_scratch;      // scratch for the Y routine
};

// Codes 65 (Ai) and 66 (Bi): id = trunc(nu); one value into values[0].
void evaluate_airy(int kind_code, double nu, complex z, int scaling, const WorkArrays& work, int& status,
                   int& underflow_count) noexcept;

// Codes 74 J, 89 Y, 73 I, 75 K, 72 H(1), 144 H(2): n values for the orders
// nu, nu+1, ..., nu+n-1 into values[0..n-1] and the status of each member
// into status[0..n-1]: a run that overflows keeps its members within the
// range, and a range-check status goes to the members whose own order and
// |z| fail the check.
void evaluate_bessel(int kind_code, double nu, complex z, int scaling, int n, const WorkArrays& work,
                     std::span<int> status) noexcept;

// The argument as the entry point hands it to the evaluations: a zero part
// of either sign as +0, since every branch below compares with 0 and -0 must
// not pick the other side of a cut.
inline complex evaluation_argument(complex z) noexcept { return complex(z.real() + 0.0, z.imag() + 0.0); }

// The entry point's output rule for one member v of an element at z =
// zr + i zi (the parts as the caller gave them): status 1 and 5 give
// NaN + NaN i, status 2 gives +inf + 0i; a NaN part of z gives status 5 and
// NaN (with a 0 imaginary part for a real z); a function that is real on the
// positive real axis gets an imaginary part of exactly 0 there (every code
// but the Hankel functions).
inline void apply_output_rule(double zr, double zi, bool hankel, complex& v, int& status) noexcept {
  const double nan = std::bit_cast<double>(std::uint64_t{0xFFF8000000000000ull});
  if (status == 1 || status == 5) {
    v = complex(nan, nan);
  } else if (status == 2) {
    v = complex(std::numeric_limits<double>::infinity(), 0.0);
  }
  if (std::isnan(zr) || std::isnan(zi)) {
    status = 5;
    v = complex(nan, nan);
    if (zi == 0.0 && !hankel) v.imag(0.0);
  } else if (zi == 0.0 && zr > 0.0 && !hankel) {
    v.imag(0.0);
  }
}

// A member stored in single precision: a part beyond the single range (one
// that rounds to infinity, from 2^128 - 2^103 on) is an overflow, +inf + 0i
// with status 2, as a part beyond the double range is.
inline void apply_single_range(complex& v, int& status) noexcept {
  constexpr double single_overflow = 0x1.ffffffp+127;
  if ((std::isfinite(v.real()) && std::fabs(v.real()) >= single_overflow) ||
      (std::isfinite(v.imag()) && std::fabs(v.imag()) >= single_overflow)) {
    v = complex(std::numeric_limits<double>::infinity(), 0.0);
    status = 2;
  }
}

}  // namespace cylfun::gateway
