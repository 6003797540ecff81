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
// rounding errors (the *_lo tables): to about 2^-64 of each.
struct TemmeGammaExtended {
  long double gamma1;
  long double gamma2;
};

inline TemmeGammaExtended temme_gamma_extended(double d) noexcept {
  const long double d2 = static_cast<long double>(d) * d;
  long double g1 = 0.0L;
  long double g2 = 0.0L;
  for (std::size_t i = cylfun::detail::temme_coefficients.size(); i-- > 0;) {
    g1 = g1 * d2 + (static_cast<long double>(cylfun::detail::temme_coefficients[i]) +
                    cylfun::detail::temme_coefficients_lo[i]);
    g2 = g2 * d2 + (static_cast<long double>(cylfun::detail::temme_even_coefficients[i]) +
                    cylfun::detail::temme_even_coefficients_lo[i]);
  }
  return {-g1, g2};
}

}  // namespace cylfun::real_axis
