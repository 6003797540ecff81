// The value functions of the Airy kinds: airy_ai, airy_ai_prime, airy_bi,
// airy_bi_prime, each the entry point's element evaluation of code 65 (Ai)
// or 66 (Bi) with the selector 0 (the function) or 1 (its derivative)
// (values.hpp).
//
// Ai, Ai', Bi and Bi' are real on the whole real axis, and so are the
// scaled Bi and Bi' (exp(-|Re zeta|) is 1 for x < 0, where zeta is
// imaginary); the scaled Ai and Ai' at x < 0 carry exp(zeta) of an
// imaginary zeta and are not real there.
#include <cylfun/values.hpp>

#include "values/element.hpp"

namespace cylfun {

#define CYLFUN_AIRY_VALUE_FUNCTIONS(NAME, CODE, ID)                                                   \
  complex NAME(complex z, Scaling scaling) noexcept {                                                 \
    Flag flag{};                                                                                      \
    return values::airy_element(CODE, ID, z, scaling, flag);                                          \
  }                                                                                                   \
  complex NAME(complex z, Flag& flag) noexcept { return values::airy_element(CODE, ID, z, Scaling::plain, flag); } \
  complex NAME(complex z, Scaling scaling, Flag& flag) noexcept {                                     \
    return values::airy_element(CODE, ID, z, scaling, flag);                                          \
  }                                                                                                   \
  double NAME(double x, Scaling scaling, Flag& flag) noexcept {                                       \
    return values::airy_real_element(CODE, ID, x, scaling, flag);                                     \
  }                                                                                                   \
  double NAME(double x, Scaling scaling) noexcept {                                                   \
    Flag flag{};                                                                                      \
    return values::airy_real_element(CODE, ID, x, scaling, flag);                                     \
  }                                                                                                   \
  double NAME(double x, Flag& flag) noexcept { return values::airy_real_element(CODE, ID, x, Scaling::plain, flag); }

CYLFUN_AIRY_VALUE_FUNCTIONS(airy_ai, values::code_ai, 0)
CYLFUN_AIRY_VALUE_FUNCTIONS(airy_ai_prime, values::code_ai, 1)
CYLFUN_AIRY_VALUE_FUNCTIONS(airy_bi, values::code_bi, 0)
CYLFUN_AIRY_VALUE_FUNCTIONS(airy_bi_prime, values::code_bi, 1)
#undef CYLFUN_AIRY_VALUE_FUNCTIONS

}  // namespace cylfun
