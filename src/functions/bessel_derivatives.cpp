// Derivatives with respect to z of J, Y, I, K, H1 and H2 of real order nu
// (more_functions.hpp), from one run of two consecutive orders.
//
// The recurrences C_(nu-1) + C_(nu+1) = (2 nu / z) C_nu and
// C_(nu-1) - C_(nu+1) = 2 C'_nu (C = J, Y, H1, H2) give
//   C'_nu = (nu/z) C_nu - C_(nu+1) = C_(nu-1) - (nu/z) C_nu,
// and those of I (I_(nu-1) - I_(nu+1) = (2 nu / z) I_nu,
// I_(nu-1) + I_(nu+1) = 2 I'_nu) and K (K_(nu-1) - K_(nu+1) = -(2 nu / z) K_nu,
// K_(nu-1) + K_(nu+1) = -2 K'_nu)
//   I'_nu = (nu/z) I_nu + I_(nu+1) = I_(nu-1) - (nu/z) I_nu,
//   K'_nu = (nu/z) K_nu - K_(nu+1) = -K_(nu-1) - (nu/z) K_nu.
// J and I of orders nu >= 0 take the first form, whose term (nu/z) C_nu
// dominates where the function grows with the order (|z| small against nu)
// and C_(nu+1) is smaller by |z|^2 / nu^2; Y, K and the Hankel functions of
// orders nu >= 1 take the second for the same reason (their C_(nu-1) is the
// small one), Y, H of orders in [0, 1) and K the first (K of order |nu|,
// K_-nu = K_nu): neither term then cancels the other or amplifies its
// error near z = 0 (for 0 <= nu < 1 the leading terms of (nu/z) C_nu and
// C_(nu+1) are in the ratio 1 : 2).  Negative orders of J, Y, I, H take the
// second form, negative integer orders going by reflection to positive ones
// (C_-n = (-1)^n C_n, I_-n = I_n).  Where nu - 1 is a double, negative
// orders and Y, K, H of orders in [0, 1) take a run of the three orders
// nu - 1, nu, nu + 1 and the form that cancels less (Y_nu of order in
// [1/2, 1) near z = 0: Y_(nu-1) is smaller than (nu/z) Y_nu by |z|^(2 nu),
// while Y_(nu+1) is twice as large and cancels it).  Both members carry the
// same scale factor, so a scaled run gives the scaled derivative.
//
// At z = 0 the derivative of J and I is 0 for the orders 0 and |nu| > 1,
// 1/2 for nu = 1 and for I_-1, -1/2 for J_-1, and infinite otherwise (a
// power z^(nu-1) with nu < 1): overflow, +inf + 0i; those of Y, K and the
// Hankel functions carry the flags of their members there.
#include "functions/bessel_derivatives.hpp"

#include <cmath>

#include "gateway/real_on_axis.hpp"
#include "values/element.hpp"

namespace cylfun {
namespace derived {

namespace {

complex value_at_zero(Kind kind, double order, Flag& flag) noexcept {
  if (kind == Kind::j || kind == Kind::i) {
    const double a = std::fabs(order);
    const bool integer = std::trunc(order) == order;
    if (order == 0.0 || (a > 1.0 && (order > 0.0 || integer))) return complex(0.0, 0.0);
    if (a == 1.0) return complex(order < 0.0 && kind == Kind::j ? -0.5 : 0.5, 0.0);
  }
  flag = Flag::overflow;
  return finish(complex(0.0, 0.0), flag);
}

}  // namespace

void bessel_run(Kind kind, double nu, complex z, Scaling scaling, std::span<complex> out,
                std::span<Flag> flags) noexcept {
  switch (kind) {
    case Kind::j: cyl_bessel_j_orders(nu, z, scaling, out, flags); break;
    case Kind::y: cyl_neumann_orders(nu, z, scaling, out, flags); break;
    case Kind::i: cyl_bessel_i_orders(nu, z, scaling, out, flags); break;
    case Kind::k: cyl_bessel_k_orders(nu, z, scaling, out, flags); break;
    case Kind::h1: cyl_hankel_1_orders(nu, z, scaling, out, flags); break;
    case Kind::h2: cyl_hankel_2_orders(nu, z, scaling, out, flags); break;
  }
}

complex bessel_value(Kind kind, double nu, complex z, Scaling scaling, Flag& flag) noexcept {
  switch (kind) {
    case Kind::j: return cyl_bessel_j(nu, z, scaling, flag);
    case Kind::y: return cyl_neumann(nu, z, scaling, flag);
    case Kind::i: return cyl_bessel_i(nu, z, scaling, flag);
    case Kind::k: return cyl_bessel_k(nu, z, scaling, flag);
    case Kind::h1: return cyl_hankel_1(nu, z, scaling, flag);
    case Kind::h2: break;
  }
  return cyl_hankel_2(nu, z, scaling, flag);
}

// The two forms of the derivative from C_(nu-1), C_nu, C_(nu+1) (in c),
// the one whose terms cancel less, (|a| + |b|) / |a + b| of each compared;
// for negative orders the upward form only where it cancels less than half
// as much (there the members of the lower orders are the more accurate).
complex derivative_of_the_two_forms(Kind kind, double order, complex t, const complex* c, const Flag* f,
                                    Flag& flag) noexcept {
  const complex up_a = t * c[1];
  const complex up_b = kind == Kind::i ? c[2] : -c[2];
  const complex down_a = kind == Kind::k ? -c[0] : c[0];
  const complex down_b = -(t * c[1]);
  const complex up = up_a + up_b;
  const complex down = down_a + down_b;
  // The losses cross-multiplied: no division by a zero derivative.
  const double up_loss = (std::abs(up_a) + std::abs(up_b)) * std::abs(down);
  const double down_loss = (std::abs(down_a) + std::abs(down_b)) * std::abs(up);
  const bool take_up = order < 0.0 ? 2.0 * up_loss < down_loss : !(down_loss < up_loss);
  flag = take_up ? worse_flag(f[1], f[2]) : worse_flag(f[0], f[1]);
  return take_up ? up : down;
}

complex bessel_derivative(Kind kind, double nu, complex z, Scaling scaling, Flag& flag) noexcept {
  z = complex(z.real() + 0.0, z.imag() + 0.0);
  // Negative integer orders by reflection: C_-n = (-1)^n C_n for J, Y, H1,
  // H2, and I_-n = I_n, K_-n = K_n.
  if (nu < 0.0 && std::trunc(nu) == nu && z != complex(0.0, 0.0)) {
    const complex v = bessel_derivative(kind, -nu, z, scaling, flag);
    const bool odd = std::fmod(nu, 2.0) != 0.0;
    if (!odd || kind == Kind::i || kind == Kind::k || nan_flag(flag) || flag == Flag::overflow) return v;
    return complex(-v.real(), -v.imag() + 0.0);
  }
  const double order = kind == Kind::k ? std::fabs(nu) : nu;
  // Negative orders, and Y, K, H of orders in [0, 1), where nu - 1 keeps
  // its bits: the dominant term of neither form stands alone everywhere,
  // so one run of the three orders nu - 1, nu, nu + 1 gives both forms.
  const bool at_zero = z.real() == 0.0 && z.imag() == 0.0;
  const bool either = order < 0.0 || (kind != Kind::j && kind != Kind::i && order < 1.0);
  if (either && !at_zero && order - 1.0 + 1.0 == order) {
    complex c3[3];
    Flag f3[3];
    bessel_run(kind, order - 1.0, z, scaling, c3, f3);
    const Flag all = worse_flag(worse_flag(f3[0], f3[1]), f3[2]);
    if (!nan_flag(all) && all != Flag::overflow) {
      const complex t = z.imag() == 0.0 ? complex(order / z.real(), 0.0) : order / z;
      complex v = derivative_of_the_two_forms(kind, order, t, c3, f3, flag);
      const bool hankel = kind == Kind::h1 || kind == Kind::h2;
      if (!hankel && z.imag() == 0.0 && c3[0].imag() == 0.0 && c3[1].imag() == 0.0 && c3[2].imag() == 0.0) {
        v.imag(0.0);
      }
      return finish(v, flag);
    }
  }
  // Y, K and the Hankel functions of orders >= 1 from C_(nu-1), C_nu (where
  // nu - 1 keeps its bits), J and I from C_nu, C_(nu+1); negative orders of
  // J, Y, I, H from C_(nu-1), C_nu.  NaN orders take the first form.
  const bool lower = kind != Kind::j && kind != Kind::i && order >= 1.0;
  const bool downward = (order < 0.0 || lower) && order - 1.0 + 1.0 == order;
  complex c[2];
  Flag f[2];
  bessel_run(kind, downward ? order - 1.0 : order, z, scaling, c, f);
  flag = worse_flag(f[0], f[1]);
  if (nan_flag(flag)) return finish(complex(0.0, 0.0), flag);
  if (z.real() == 0.0 && z.imag() == 0.0) return value_at_zero(kind, order, flag);
  if (flag == Flag::overflow) return finish(complex(0.0, 0.0), flag);
  const complex t = z.imag() == 0.0 ? complex(order / z.real(), 0.0) : order / z;
  complex v;
  if (downward) {
    // K'_nu = -K_(nu-1) - (nu/z) K_nu;  C'_nu = C_(nu-1) - (nu/z) C_nu.
    v = kind == Kind::k ? -c[0] - t * c[1] : c[0] - t * c[1];
  } else if (kind == Kind::i) {
    v = t * c[0] + c[1];
  } else {
    v = t * c[0] - c[1];
  }
  // Real members at a real z give a real derivative (imaginary part +0).
  const bool hankel = kind == Kind::h1 || kind == Kind::h2;
  if (!hankel && z.imag() == 0.0 && c[0].imag() == 0.0 && c[1].imag() == 0.0) v.imag(0.0);
  return finish(v, flag);
}

}  // namespace derived


#define CYLFUN_DERIVATIVE_FUNCTIONS(NAME, KIND)                                                       \
  complex NAME(double nu, complex z, Scaling scaling) noexcept {                                      \
    Flag flag{};                                                                                      \
    return derived::bessel_derivative(KIND, nu, z, scaling, flag);                                    \
  }                                                                                                   \
  complex NAME(double nu, complex z, Flag& flag) noexcept {                                           \
    return derived::bessel_derivative(KIND, nu, z, Scaling::plain, flag);                             \
  }                                                                                                   \
  complex NAME(double nu, complex z, Scaling scaling, Flag& flag) noexcept {                          \
    return derived::bessel_derivative(KIND, nu, z, scaling, flag);                                    \
  }

// The derivative is real at a real x where the function is
// (gateway/real_on_axis.hpp), NaN with flag 1 where it is not.
#define CYLFUN_REAL_DERIVATIVE_FUNCTIONS(NAME, KIND, CODE)                                            \
  CYLFUN_DERIVATIVE_FUNCTIONS(NAME, KIND)                                                             \
  double NAME(double nu, double x, Scaling scaling, Flag& flag) noexcept {                            \
    const complex v = derived::bessel_derivative(KIND, nu, complex(x, 0.0), scaling, flag);           \
    return values::real_value(v, gateway::real_on_axis(CODE, nu, 1, x), flag);                        \
  }                                                                                                   \
  double NAME(double nu, double x, Scaling scaling) noexcept {                                        \
    Flag flag{};                                                                                      \
    return NAME(nu, x, scaling, flag);                                                                \
  }                                                                                                   \
  double NAME(double nu, double x, Flag& flag) noexcept { return NAME(nu, x, Scaling::plain, flag); }

CYLFUN_REAL_DERIVATIVE_FUNCTIONS(cyl_bessel_j_prime, derived::Kind::j, values::code_j)
CYLFUN_REAL_DERIVATIVE_FUNCTIONS(cyl_neumann_prime, derived::Kind::y, values::code_y)
CYLFUN_REAL_DERIVATIVE_FUNCTIONS(cyl_bessel_i_prime, derived::Kind::i, values::code_i)
CYLFUN_REAL_DERIVATIVE_FUNCTIONS(cyl_bessel_k_prime, derived::Kind::k, values::code_k)
CYLFUN_DERIVATIVE_FUNCTIONS(cyl_hankel_1_prime, derived::Kind::h1)
CYLFUN_DERIVATIVE_FUNCTIONS(cyl_hankel_2_prime, derived::Kind::h2)
#undef CYLFUN_REAL_DERIVATIVE_FUNCTIONS
#undef CYLFUN_DERIVATIVE_FUNCTIONS

}  // namespace cylfun
