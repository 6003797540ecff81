// ln Gamma in extended precision, for the methods that exponentiate it.
#pragma once

namespace cylfun {

// ln Gamma(x) for x > 0 in extended (long double) precision, absolute error
// about 1e-18 for moderate x: Stirling's series after shifting x to 16 or
// more.  Used where a value of ln Gamma is exponentiated into a result that
// must be exact to working precision (the leading factor here, the
// normalisation of Miller's algorithm); NaN for x <= 0.
long double log_gamma_extended(long double x) noexcept;

}  // namespace cylfun
