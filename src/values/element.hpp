// One element as the module's entry point computes it, for the value
// functions: the gateway's per-element evaluation (reflection formulas for
// negative orders, fixed values at z = 0, the Airy selector) on the argument
// with its zero parts made +0, then the entry point's output rule.
#pragma once

#include <bit>
#include <cmath>
#include <cstdint>

#include <cylfun/values.hpp>

#include "gateway/evaluate.hpp"
#include "gateway/real_on_axis.hpp"

namespace cylfun::values {

// Function codes of the entry point.
inline constexpr int code_ai = 65, code_bi = 66, code_h1 = 72, code_i = 73, code_j = 74, code_k = 75, code_y = 89,
                     code_h2 = 144;

// The scaling input of the routines: 1 plain, 2 scaled; any other value of
// the enumeration is an input error of the routine (flag 1).
constexpr int routine_scaling(Scaling s) noexcept {
  return s == Scaling::plain ? 1 : (s == Scaling::scaled ? 2 : 0);
}

// The entry point's NaN (sign bit set, quiet).
inline double module_nan() noexcept { return std::bit_cast<double>(std::uint64_t{0xFFF8000000000000ull}); }

// Code 74, 89, 73, 75, 72 or 144 of order nu at z.
inline complex bessel_element(int code, double nu, complex z, Scaling scaling, Flag& flag) noexcept {
  complex values[1] = {};
  complex first[1] = {};
  complex second[1] = {};
  complex scratch[1] = {};
  const gateway::WorkArrays work{values, first, second, scratch};
  int member_status[1] = {0};
  gateway::evaluate_bessel(code, nu, gateway::evaluation_argument(z), routine_scaling(scaling), 1, work,
                           member_status);
  int status = member_status[0];
  complex v = values[0];
  gateway::apply_output_rule(z.real(), z.imag(), code == code_h1 || code == code_h2, v, status);
  flag = static_cast<Flag>(status);
  return v;
}

// Code 65 or 66, selector id (0 the function, 1 its derivative), at z.
inline complex airy_element(int code, int id, complex z, Scaling scaling, Flag& flag) noexcept {
  complex values[1] = {};
  const gateway::WorkArrays work{values, {}, {}, {}};
  int status = 0;
  int underflow_count = 0;
  gateway::evaluate_airy(code, static_cast<double>(id), gateway::evaluation_argument(z), routine_scaling(scaling),
                         work, status, underflow_count);
  complex v = values[0];
  gateway::apply_output_rule(z.real(), z.imag(), false, v, status);
  flag = static_cast<Flag>(status);
  return v;
}

// The real value of an element at a real x: its real part where the value
// is real there (real_here, from gateway::real_on_axis), NaN with flag 1
// where it is not (a NaN value with flag 1 or 5 keeps its flag).
inline double real_value(complex v, bool real_here, Flag& flag) noexcept {
  if (!real_here && flag != Flag::input_error && flag != Flag::no_convergence) {
    flag = Flag::input_error;
    return module_nan();
  }
  return v.real();
}

// The real overloads of a Bessel kind at a real x: the element at x + 0i,
// its real part where the value is real there, NaN with flag 1 where not.
// Every overload calls these inline functions rather than another overload:
// an exported function may be interposed, so the compiler would not inline
// one overload into another.
inline double bessel_real_element(int code, double nu, double x, Scaling scaling, Flag& flag) noexcept {
  const complex v = bessel_element(code, nu, complex(x, 0.0), scaling, flag);
  return real_value(v, gateway::real_on_axis(code, nu, 1, x), flag);
}

// The same for the Airy kinds, whose scaled Ai and Ai' are not real for x < 0.
inline double airy_real_element(int code, int id, double x, Scaling scaling, Flag& flag) noexcept {
  const complex v = airy_element(code, id, complex(x, 0.0), scaling, flag);
  return real_value(v, gateway::real_on_axis(code, 0.0, scaling == Scaling::scaled ? 2 : 1, x), flag);
}

}  // namespace cylfun::values
