// Per-element evaluations behind the entry point: the Airy kinds (the order
// input selects function or derivative) and the Bessel kinds (reflection
// formulas for negative orders, fixed values at z = 0).
#pragma once

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <span>

#include <cylfun/airy.hpp>
#include <cylfun/bessel.hpp>

#include "foundation/foundation.hpp"

namespace cylfun::gateway {

// The four work arrays of one call, n values each.
struct WorkArrays {
  std::span<complex> values;         // what the output step reads
  std::span<complex> first_values;   // first function of a reflection formula
  std::span<complex> second_values;  // second function of a reflection formula
  std::span<complex> y_scratch;      // scratch for the Y routine
};

// Codes 65 (Ai) and 66 (Bi): the order input is a selector, truncated
// toward zero (0 the function, 1 its derivative; 0.9 and -0.5 select the
// function); one value into values[0].  In a run of several orders the other
// members keep their zero fill.
inline void evaluate_airy(int kind_code, double nu, complex z, int scaling, const WorkArrays& work, int& status,
                          int& underflow_count) noexcept {
  const int id = truncate_to_int(nu);
  if (kind_code == 65) {
    airy_ai(z, id, scaling, work.values[0], underflow_count, status);
  } else {
    airy_bi(z, id, scaling, work.values[0], status);
  }
}

// Codes 74 J, 89 Y, 73 I, 75 K, 72 H(1), 144 H(2): n values for the orders
// nu, nu+1, ..., nu+n-1 into values[0..n-1] and the status of each member
// into status[0..n-1]: a run that overflows keeps its members within the
// range, and a range-check status goes to the members whose own order and
// |z| fail the check.  Every case (negative orders, z = 0, runs, input
// errors); evaluate_bessel below takes the common one first.
void evaluate_bessel_general(int kind_code, double nu, complex z, int scaling, int n, const WorkArrays& work,
                             std::span<int> status) noexcept;

// The parts of the general evaluation that a single order needs after its
// routine call: the status of the member from a range-check status s (3 or
// 4) of the call at order nu, and the value and status of the member after
// the call overflowed (status 2), left in work.values[0].
int single_order_range_status(int s, complex z, double nu) noexcept;
int single_order_after_overflow(int kind_code, double nu, complex z, int scaling, const WorkArrays& work) noexcept;

// One order nu >= 0 (any finite order for K, K_(-v) = K_v) at a finite
// z != 0, scaling 1 or 2: the routine of kind_code straight into
// work.values[0], and its status, as the general evaluation computes them
// (which calls the same routine at the same order and z, the member-keeping
// steps only after an overflow).  Returns false, having done nothing, for
// every other element.
inline bool evaluate_bessel_single(int kind_code, double nu, complex z, int scaling, const WorkArrays& work,
                                   int& status) noexcept {
  const double order = kind_code == 75 ? std::fabs(nu) : nu;
  const double x = z.real();
  const double y = z.imag();
  if (!(order >= 0.0) || !(order <= std::numeric_limits<double>::max()) || (scaling != 1 && scaling != 2) ||
      !std::isfinite(x) || !std::isfinite(y) || (x == 0.0 && y == 0.0))
    return false;
  // A zero part of either sign as +0, as the general evaluation takes it.
  const complex w(x + 0.0, y + 0.0);
  const std::span<complex> value = work.values.first(1);
  int underflow_count = 0;
  int s = 0;
  switch (kind_code) {
    case 74:
      bessel_j(w, order, scaling, 1, value, underflow_count, s);
      break;
    case 89:
      bessel_y(w, order, scaling, 1, value, underflow_count, work.y_scratch.first(1), s);
      break;
    case 73:
      bessel_i(w, order, scaling, 1, value, underflow_count, s);
      break;
    case 75:
      bessel_k(w, order, scaling, 1, value, underflow_count, s);
      break;
    case 72:
    case 144:
      hankel_h(w, order, scaling, kind_code / 72, 1, value, underflow_count, s);
      break;
    default:
      return false;
  }
  if (s == 2) {
    s = single_order_after_overflow(kind_code, order, w, scaling, work);
  } else if (s == 3 || s == 4) {
    s = single_order_range_status(s, w, order);
  }
  status = s;
  return true;
}

// The evaluation of evaluate_bessel_general, a single order of the common
// kind (evaluate_bessel_single) without its set-up.
inline void evaluate_bessel(int kind_code, double nu, complex z, int scaling, int n, const WorkArrays& work,
                            std::span<int> status) noexcept {
  if (n == 1 && evaluate_bessel_single(kind_code, nu, z, scaling, work, status[0])) return;
  evaluate_bessel_general(kind_code, nu, z, scaling, n, work, status);
}

// The argument as the entry point hands it to the evaluations: a zero part
// of either sign as +0, since every branch below compares with 0 and -0 must
// not pick the other side of a cut.
inline complex evaluation_argument(complex z) noexcept { return complex(z.real() + 0.0, z.imag() + 0.0); }

// The entry point's output rule for one member v of an element at z =
// zr + i zi (the parts as the caller gave them): status 1 and 5 give
// NaN + NaN i, status 2 gives +inf + 0i; a value with a NaN part under any
// other status was not computed, and is status 5 with NaN + NaN i; a NaN
// part of z gives status 5 and NaN (with a 0 imaginary part for a real z); a
// function that is real on the positive real axis gets an imaginary part of
// exactly 0 there (every code but the Hankel functions).
inline void apply_output_rule(double zr, double zi, bool hankel, complex& v, int& status) noexcept {
  const double nan = std::bit_cast<double>(std::uint64_t{0xFFF8000000000000ull});
  if (status == 1 || status == 5) {
    v = complex(nan, nan);
  } else if (status == 2) {
    v = complex(std::numeric_limits<double>::infinity(), 0.0);
  } else if (std::isnan(v.real()) || std::isnan(v.imag())) {
    status = 5;
    v = complex(nan, nan);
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
