// Per-element evaluations behind the entry point: the Airy kinds (the order
// input selects function or derivative) and the Bessel kinds (reflection
// formulas for negative orders, fixed values at z = 0).
#pragma once

#include <span>

#include <cylfun/foundation.hpp>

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
// nu, nu+1, ..., nu+n-1 into values[0..n-1].
void evaluate_bessel(int kind_code, double nu, complex z, int scaling, int n, const WorkArrays& work, int& status,
                     int& underflow_count) noexcept;

}  // namespace cylfun::gateway
