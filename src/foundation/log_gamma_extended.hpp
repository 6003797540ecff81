// ln Gamma in extended precision, for the methods that exponentiate it.
#pragma once

#include "foundation/log_gamma_fractions.hpp"

namespace cylfun {

// ln Gamma(x) for x > 0 in extended (long double) precision, absolute error
// about 1e-18 for moderate x: Stirling's series after shifting x to 16 or
// more.  Used where a value of ln Gamma is exponentiated into a result that
// must be exact to working precision (the leading factor here, the
// normalisation of Miller's algorithm); NaN for x <= 0.
long double log_gamma_extended(long double x) noexcept;

// ln Gamma(1 + f), 1 + f taken exactly, rounded to double, for a fraction
// 0 <= f < 1.  The fractions every Airy call meets (the doubles nearest to
// 1/3 and 2/3) and 0 and 1/2 are constants; any other f goes through
// log_gamma_extended.
inline double log_gamma_one_plus(double f) noexcept {
  if (f == 0.0) return 0.0;
  if (f == detail::fraction_one_third) return detail::log_gamma_one_plus_one_third;
  if (f == detail::fraction_two_thirds) return detail::log_gamma_one_plus_two_thirds;
  if (f == detail::fraction_one_half) return detail::log_gamma_one_plus_one_half;
  return static_cast<double>(log_gamma_extended(1.0L + static_cast<long double>(f)));
}

}  // namespace cylfun
