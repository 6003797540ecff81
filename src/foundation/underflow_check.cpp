// underflow_check: a value v carried at 1/tolerance times its true size has
// underflowed when min(|Re v|, |Im v|) <= underflow_limit and
// max(|Re v|, |Im v|) < min(...) / tolerance.  When the larger component is
// that much bigger, losing the smaller one costs less than the working
// precision and does not count.
#include "foundation/foundation.hpp"

namespace cylfun {

void underflow_check(complex value, int& underflowed, double underflow_limit, double tolerance) noexcept {
  const double a = std::fabs(value.real());
  const double b = std::fabs(value.imag());
  const double s = std::min(a, b);
  const double l = std::max(a, b);
  if (s > underflow_limit) {
    underflowed = 0;
    return;
  }
  const double q = s / tolerance;
  underflowed = (l < q) ? 1 : 0;
}

}  // namespace cylfun
