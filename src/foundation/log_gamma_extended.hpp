// ln Gamma in extended precision, for the methods that exponentiate it.
#pragma once

#include "foundation/log_gamma_fractions.hpp"

namespace cylfun {

// ln Gamma(x) for x > 0 in extended (long double) precision.  For x < 16 the
// argument is moved to [1, 3) (Gamma(x) = Gamma(1 + x) / x below 1, the
// product (x-1)(x-2)...(x-m+2) above 3), where ln Gamma(1 + f) comes from
// Taylor expansions about f = j/32: absolute error below 1e-19 in [1, 3),
// and a few units of the extended result's last place elsewhere.
// Stirling's series for x >= 16.  Used where a value of ln Gamma is
// exponentiated into a result that must be exact to working precision (the
// leading factor of the power series, the normalisation of Miller's
// algorithm); NaN for x <= 0.
long double log_gamma_extended(long double x) noexcept;

namespace detail {
// ln Gamma(1 + f) for 0 <= f <= 2 (f exact, 1 + f meant exactly) from the
// Taylor expansion about the nearest j/32; absolute error below 1e-19.
long double log_gamma_one_plus_taylor(long double f) noexcept;
// The same for a double f, rounded to double.
double log_gamma_one_plus_rounded(double f) noexcept;
}  // namespace detail

// ln Gamma(1 + f), 1 + f taken exactly, rounded to double, for a fraction
// 0 <= f < 1.  The fractions every Airy call meets (the doubles nearest to
// 1/3 and 2/3) and 0 and 1/2 are constants; any other f goes through the
// Taylor expansions of detail::log_gamma_one_plus_taylor.
inline double log_gamma_one_plus(double f) noexcept {
  if (f == 0.0) return 0.0;
  if (f == detail::fraction_one_third) return detail::log_gamma_one_plus_one_third;
  if (f == detail::fraction_two_thirds) return detail::log_gamma_one_plus_two_thirds;
  if (f == detail::fraction_one_half) return detail::log_gamma_one_plus_one_half;
  if (f > 0.0 && f < 1.0) return detail::log_gamma_one_plus_rounded(f);
  return static_cast<double>(log_gamma_extended(1.0L + static_cast<long double>(f)));
}

}  // namespace cylfun
