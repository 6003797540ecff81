// The value functions of the Bessel kinds: cyl_bessel_j (J), cyl_neumann (Y),
// cyl_bessel_i (I), cyl_bessel_k (K), cyl_hankel_1 and cyl_hankel_2 (H1, H2)
// of one order, each the entry point's element evaluation of its code with
// n = 1 (values.hpp).
//
// On the negative real axis J_nu and I_nu are real for integer orders only
// (J_n(-x) = (-1)^n J_n(x), I_n(-x) = (-1)^n I_n(x)); Y_nu and K_nu are
// never real there (the logarithm of their expansions contributes i pi), so
// the real overloads give NaN with flag 1 for them.
#include <cmath>

#include <cylfun/values.hpp>

#include "values/element.hpp"

namespace cylfun {

// The overloads of complex z of one function of code CODE.
#define CYLFUN_COMPLEX_VALUE_FUNCTIONS(NAME, CODE)                                                   \
  complex NAME(double nu, complex z, Scaling scaling) noexcept {                                      \
    Flag flag{};                                                                                      \
    return values::bessel_element(CODE, nu, z, scaling, flag);                                        \
  }                                                                                                   \
  complex NAME(double nu, complex z, Flag& flag) noexcept {                                           \
    return values::bessel_element(CODE, nu, z, Scaling::plain, flag);                                 \
  }                                                                                                   \
  complex NAME(double nu, complex z, Scaling scaling, Flag& flag) noexcept {                          \
    return values::bessel_element(CODE, nu, z, scaling, flag);                                        \
  }

// The overloads of real x: the real part where the value at x is real
// (gateway/real_on_axis.hpp), NaN with flag 1 where it is not.
#define CYLFUN_REAL_VALUE_FUNCTIONS(NAME, CODE)                                                      \
  double NAME(double nu, double x, Scaling scaling, Flag& flag) noexcept {                            \
    return values::bessel_real_element(CODE, nu, x, scaling, flag);                                   \
  }                                                                                                   \
  double NAME(double nu, double x, Scaling scaling) noexcept {                                        \
    Flag flag{};                                                                                      \
    return values::bessel_real_element(CODE, nu, x, scaling, flag);                                   \
  }                                                                                                   \
  double NAME(double nu, double x, Flag& flag) noexcept {                                             \
    return values::bessel_real_element(CODE, nu, x, Scaling::plain, flag);                            \
  }

CYLFUN_COMPLEX_VALUE_FUNCTIONS(cyl_bessel_j, values::code_j)
CYLFUN_REAL_VALUE_FUNCTIONS(cyl_bessel_j, values::code_j)
CYLFUN_COMPLEX_VALUE_FUNCTIONS(cyl_neumann, values::code_y)
CYLFUN_REAL_VALUE_FUNCTIONS(cyl_neumann, values::code_y)
CYLFUN_COMPLEX_VALUE_FUNCTIONS(cyl_bessel_i, values::code_i)
CYLFUN_REAL_VALUE_FUNCTIONS(cyl_bessel_i, values::code_i)
CYLFUN_COMPLEX_VALUE_FUNCTIONS(cyl_bessel_k, values::code_k)
CYLFUN_REAL_VALUE_FUNCTIONS(cyl_bessel_k, values::code_k)
CYLFUN_COMPLEX_VALUE_FUNCTIONS(cyl_hankel_1, values::code_h1)
CYLFUN_COMPLEX_VALUE_FUNCTIONS(cyl_hankel_2, values::code_h2)
#undef CYLFUN_REAL_VALUE_FUNCTIONS
#undef CYLFUN_COMPLEX_VALUE_FUNCTIONS

}  // namespace cylfun
