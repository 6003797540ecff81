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

// The entry point's output rule for member values[j] of an element at z.
inline void finish_member(double zr, double zi, bool hankel, complex& v, int& status) noexcept {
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
  } else if (zi == 0.0 && zr > 0.0 && !hankel) {  // zi first: off the real axis no data-dependent branch
    v.imag(0.0);
  }
}

// The argument as the entry point hands it to the evaluation: a zero part
// of either sign as +0 (the output rule still sees the parts as given; it
// cannot tell -0 from +0).
inline complex evaluation_argument(complex z) noexcept { return complex(z.real() + 0.0, z.imag() + 0.0); }

// The run of orders nu, ..., nu+n-1 at z into work.values[0..n-1]; status
// per member into status[0..n-1] (the element's one status, repeated, and 5
// for members whose z has a NaN part).  work holds n values per array and
// keeps its contents from the previous element, as the entry point's does.
inline void bessel_element(int code, double nu, complex z, int scaling, int n, const gateway::WorkArrays& work,
                           std::span<int> status) noexcept {
  int s = 0;
  int underflow_count = 0;
  gateway::evaluate_bessel(code, nu, evaluation_argument(z), scaling, n, work, s, underflow_count);
  const bool hankel = (code == code_h1 || code == code_h2);
  for (int j = 0; j < n; ++j) {
    int member_status = s;
    finish_member(z.real(), z.imag(), hankel, work.values[static_cast<std::size_t>(j)], member_status);
    status[static_cast<std::size_t>(j)] = member_status;
  }
}

// One order: the value (the output rule applied in registers, not in the
// work array) and its status.
inline complex bessel_value(int code, double nu, complex z, int scaling, const gateway::WorkArrays& work,
                            int& status) noexcept {
  int underflow_count = 0;
  status = 0;
  gateway::evaluate_bessel(code, nu, evaluation_argument(z), scaling, 1, work, status, underflow_count);
  complex v = work.values[0];
  finish_member(z.real(), z.imag(), code == code_h1 || code == code_h2, v, status);
  return v;
}

// Ai (code 65) or Bi (code 66), id 0 the function and 1 its derivative.
inline complex airy_element(int code, int id, complex z, int scaling, const gateway::WorkArrays& work,
                            int& status) noexcept {
  int underflow_count = 0;
  status = 0;
  gateway::evaluate_airy(code, static_cast<double>(id), evaluation_argument(z), scaling, work, status, underflow_count);
  complex v = work.values[0];
  finish_member(z.real(), z.imag(), false, v, status);
  return v;
}

}  // namespace cylfun::python
