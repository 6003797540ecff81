// The I and J routines are not available yet: every call reports status 5
// (no convergence) and leaves y untouched, so callers see NaN with an honest
// flag rather than a wrong value.  Each routine moves to its own file as it
// is built.
#include <cylfun/bessel.hpp>

namespace cylfun {

void bessel_i(complex, double, int, int, std::span<complex>, int& underflow_count, int& status) noexcept {
  underflow_count = 0;
  status = 5;
}

void bessel_j(complex, double, int, int, std::span<complex>, int& underflow_count, int& status) noexcept {
  underflow_count = 0;
  status = 5;
}

}  // namespace cylfun
