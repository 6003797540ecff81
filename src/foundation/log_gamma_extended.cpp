// ln Gamma in extended precision; see log_gamma_extended.hpp.
#include "foundation/log_gamma_extended.hpp"

#include <array>
#include <cmath>
#include <cstddef>
#include <limits>

namespace cylfun {

using extended = long double;

// ln Gamma(x), x > 0, in extended precision: Stirling's series
//   ln Gamma(x) = (x - 1/2) ln x - x + ln(2 pi)/2 + sum_k B_2k / (2k (2k-1) x^(2k-1))
// for x >= 16 (ten terms leave a remainder below 1e-24), after the shift
// Gamma(x) = Gamma(x + k) / (x (x+1) ... (x+k-1)) for smaller x.
long double log_gamma_extended(long double x) noexcept {
  if (!(x > 0.0L)) return std::numeric_limits<extended>::quiet_NaN();
  extended product = 1.0L;
  while (x < 16.0L) {
    product *= x;
    x += 1.0L;
  }
  static constexpr std::array<extended, 10> stirling{
      1.0L / 12.0L,         -1.0L / 360.0L,          1.0L / 1260.0L,     -1.0L / 1680.0L,
      1.0L / 1188.0L,       -691.0L / 360360.0L,     1.0L / 156.0L,      -3617.0L / 122400.0L,
      43867.0L / 244188.0L, -174611.0L / 125400.0L};
  constexpr extended half_ln_two_pi = 0.918938533204672741780329736405617639861L;
  const extended inv = 1.0L / x;
  const extended inv2 = inv * inv;
  extended sum = 0.0L;
  for (std::size_t k = stirling.size(); k-- > 0;) sum = sum * inv2 + stirling[k];
  const extended ln_x = std::log(x);
  const extended stirling_value = (x - 0.5L) * ln_x - x + half_ln_two_pi + sum * inv;
  // Without a shift the product is 1 and its logarithm exactly 0.
  return (product == 1.0L) ? stirling_value - 0.0L : stirling_value - std::log(product);
}

}  // namespace cylfun
