// log_gamma(x) = ln Gamma(x), x > 0.
//
// Integers 1..100 (and arguments that round to one in single precision) come
// exactly from the table ln((n - 1)!).  Otherwise Stirling's series
//   ln Gamma(x) = x (ln x - 1) + (ln 2 pi - ln x) / 2 + sum_k c_k / x^(2k - 1),
//   c_k = B_2k / (2k (2k - 1)),  k = 1..22,
// is summed until a term drops below eps times the first; arguments below
// x_min = 7 are first shifted to x + inc and the product x (x+1)...(x+inc-1)
// is divided out again:  ln Gamma(x) = ln Gamma(x + inc) - ln prod.
#include "foundation/foundation.hpp"

#include <limits>

#include "foundation/log_gamma_table.hpp"

namespace cylfun {

namespace {
constexpr double ln_two_pi = 1.8378770664093456;

// x_min = trunc(single(1.8 + 0.3875 (r - 3))) + 1 with r = 53 log10 2 bounded
// to [3, 20]; 7 for IEEE doubles.
constexpr double shift_threshold() noexcept {
  double r = machine_real(5) * static_cast<double>(machine_int(14));
  r = std::max(std::min(r, 20.0), 3.0);
  const double y0 = 1.8 + 0.3875 * (r - 3.0);
  return static_cast<double>(static_cast<int>(static_cast<float>(y0))) + 1.0;
}
}  // namespace

double log_gamma(double x, int& domain_error) noexcept {
  if (x <= 0.0) {
    domain_error = 1;
    return std::numeric_limits<double>::quiet_NaN();
  }
  domain_error = 0;

  double n = 0.0;
  if (x <= 101.0) {
    n = std::trunc(static_cast<double>(static_cast<float>(x)));
    const double f = x - n;
    if (f <= 0.0 && n <= 100.0) return detail::log_gamma_table[static_cast<std::size_t>(n) - 1];
  }

  const double eps = std::max(machine_real(4), 5e-19);
  constexpr double x_min = shift_threshold();
  double inc = 0.0;
  double x_shift = x;
  if (x < x_min) {
    inc = x_min - n;
    x_shift = x + inc;
  }

  double p = 1.0 / x_shift;
  const double first = p * detail::stirling_coefficients[0];
  double s = first;
  if (p >= eps) {
    const double test = first * eps;
    const double q = p * p;
    for (std::size_t k = 1; k < detail::stirling_coefficients.size(); ++k) {
      p *= q;
      const double term = detail::stirling_coefficients[k] * p;
      if (std::fabs(term) < test) break;
      s += term;
    }
  }

  if (inc == 0.0) {
    const double l = std::log(x);
    return x * (l - 1.0) + 0.5 * (ln_two_pi - l) + s;
  }
  const int m = static_cast<int>(inc);
  double prod = 1.0;
  for (int i = 0; i < m; ++i) prod *= x + static_cast<double>(i);
  const double l = std::log(x_shift);
  return x_shift * (l - 1.0) - std::log(prod) + 0.5 * (ln_two_pi - l) + s;
}

}  // namespace cylfun
