// Temme's Gamma1 and Gamma2 of a reduced order |d| <= 1/2 in real arithmetic:
//   Gamma1(d) = (1/Gamma(1 - d) - 1/Gamma(1 + d)) / (2d),
//   Gamma2(d) = (1/Gamma(1 - d) + 1/Gamma(1 + d)) / 2,
// from the Maclaurin series of 1/Gamma(1 + x) split by parity
// (k_methods/k_temme_coefficients.hpp, checked against Arb there), so that
// 1/Gamma(1 + d) = Gamma2 - d Gamma1 and 1/Gamma(1 - d) = Gamma2 + d Gamma1.
// For |d| <= 1/2 the twelfth terms are below 1e-20 of the sums.
#pragma once

#include "k_methods/k_temme_coefficients.hpp"
#include <cstddef>

#include "real_axis/polynomial.hpp"

namespace cylfun::real_axis {

struct TemmeGamma {
  double gamma1;
  double gamma2;
};

inline TemmeGamma temme_gamma(double d) noexcept {
  const double d2 = d * d;
  return {-horner(cylfun::detail::temme_coefficients, d2), horner(cylfun::detail::temme_even_coefficients, d2)};
}

// Gamma1 and Gamma2 in extended precision, from the coefficients with their
// rounding errors (the *_lo tables): to about 2^-64 of each.  Horner's rule
// runs in double up to the term of d^8 (with d^2 <= 1/4 its part of the sum
// is below 2^-18 of it, so that its roundings stay below 2^-70), in
// extended precision from there.
struct TemmeGammaExtended {
  long double gamma1;
  long double gamma2;
};

inline TemmeGammaExtended temme_gamma_extended(double d) noexcept {
  using cylfun::detail::temme_coefficients;
  using cylfun::detail::temme_coefficients_lo;
  using cylfun::detail::temme_even_coefficients;
  using cylfun::detail::temme_even_coefficients_lo;
  constexpr std::size_t head = 4;
  const double d2_double = d * d;
  double h1 = 0.0;
  double h2 = 0.0;
  for (std::size_t i = temme_coefficients.size(); i-- > head;) {
    h1 = h1 * d2_double + temme_coefficients[i];
    h2 = h2 * d2_double + temme_even_coefficients[i];
  }
  const long double d2 = static_cast<long double>(d) * d;
  long double g1 = h1;
  long double g2 = h2;
  for (std::size_t i = head; i-- > 0;) {
    g1 = g1 * d2 + (static_cast<long double>(temme_coefficients[i]) + temme_coefficients_lo[i]);
    g2 = g2 * d2 + (static_cast<long double>(temme_even_coefficients[i]) + temme_even_coefficients_lo[i]);
  }
  return {-g1, g2};
}

}  // namespace cylfun::real_axis
