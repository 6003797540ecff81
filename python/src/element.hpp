// One element as the module's entry point computes it: the per-element
// evaluation of the gateway (reflection formulas for negative orders, the
// fixed values at z = 0, the Airy selector) followed by the entry point's
// output rule (flags 1 and 5 give NaN + NaN i, flag 2 gives +inf + 0i, a NaN
// part of z gives flag 5 and NaN, and a function real on the positive real
// axis gets an imaginary part of exactly 0 there).
#pragma once

#include <cmath>
#include <limits>
#include <span>

#include <bit>
#include <cstdint>

#include "gateway/evaluate.hpp"

namespace cylfun::python {

// Function codes of the entry point.
enum Code : int { code_ai = 65, code_bi = 66, code_h1 = 72, code_i = 73, code_j = 74, code_k = 75, code_y = 89, code_h2 = 144 };

using gateway::apply_output_rule;
using gateway::evaluation_argument;

// The run of orders nu, ..., nu+n-1 at z into work.values[0..n-1]; the
// status of each member into status[0..n-1] (5 for members whose z has a NaN
// part).  work holds n values per array and keeps its contents from the
// previous element, as the entry point's does.
inline void bessel_element(int code, double nu, complex z, int scaling, int n, const gateway::WorkArrays& work,
                           std::span<int> status) noexcept {
  gateway::evaluate_bessel(code, nu, evaluation_argument(z), scaling, n, work, status);
  const bool hankel = (code == code_h1 || code == code_h2);
  for (std::size_t j = 0; j < static_cast<std::size_t>(n); ++j) {
    apply_output_rule(z.real(), z.imag(), hankel, work.values[j], status[j]);
  }
}

// One order: the value (the output rule applied in registers, not in the
// work array) and its status.
inline complex bessel_value(int code, double nu, complex z, int scaling, const gateway::WorkArrays& work,
                            int& status) noexcept {
  int member_status[1] = {0};
  gateway::evaluate_bessel(code, nu, evaluation_argument(z), scaling, 1, work, member_status);
  status = member_status[0];
  complex v = work.values[0];
  apply_output_rule(z.real(), z.imag(), code == code_h1 || code == code_h2, v, status);
  return v;
}

// A value stored into a complex64 output: a part beyond the single range is
// an overflow, +inf + 0i with status 2.
using gateway::apply_single_range;

// Ai (code 65) or Bi (code 66), id 0 the function and 1 its derivative.
inline complex airy_element(int code, int id, complex z, int scaling, const gateway::WorkArrays& work,
                            int& status) noexcept {
  int underflow_count = 0;
  status = 0;
  gateway::evaluate_airy(code, static_cast<double>(id), evaluation_argument(z), scaling, work, status, underflow_count);
  complex v = work.values[0];
  apply_output_rule(z.real(), z.imag(), false, v, status);
  return v;
}

// Real arguments.  J and I of an integer order are real on the whole real
// axis; every Bessel-type function is real for x >= 0 (at x = 0 the values
// the entry point fixes, +inf, -inf, 1 or 0, are real).  For x < 0, J and I
// of a non-integer order carry the factor z^nu and Y and K lie on their
// branch cut: their values there are complex.  The scaled forms follow
// their functions (exp(-|Im z|) and exp(-|Re z|) are real; exp(z) K is
// complex where K is).  A NaN order is not an integer.
inline bool bessel_real_at(int code, double nu, double x) noexcept {
  if (!(x < 0.0)) return true;
  return (code == code_j || code == code_i) && std::trunc(nu) == nu;
}

// Ai, Ai', Bi and Bi' are real on the whole real axis and so are the scaled
// Bi and Bi' (exp(-|Re zeta|) = 1 for x < 0); exp(zeta) Ai and exp(zeta) Ai'
// are complex for x < 0, where zeta = (2/3) x^(3/2) is imaginary.
inline bool airy_real_at(int code, int scaling, double x) noexcept {
  return !(x < 0.0 && code == code_ai && scaling == 2);
}

// A member whose value is not real where a real result is asked for: NaN
// with status 1 (input error), unless the member is NaN already with its
// own status 1 or 5.
inline void mark_not_real(complex& v, int& status) noexcept {
  const double nan = std::bit_cast<double>(std::uint64_t{0xFFF8000000000000ull});
  v = complex(nan, nan);
  if (status != 1 && status != 5) status = 1;
}

}  // namespace cylfun::python
