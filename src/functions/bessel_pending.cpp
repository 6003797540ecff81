// The K, H and Y routines are not available yet: every call reports
// status 5 (no convergence) and leaves y untouched, so callers see NaN with
// an honest flag rather than a wrong value.  Each routine moves to its own
// file as it is built.
#include <cylfun/bessel.hpp>

namespace cylfun {

void bessel_k(complex, double, int, int, std::span<complex>, int& underflow_count, int& status) noexcept {
  underflow_count = 0;
  status = 5;
}

void hankel_h(complex, double, int, int, int, std::span<complex>, int& underflow_count, int& status) noexcept {
  underflow_count = 0;
  status = 5;
}

void bessel_y(complex, double, int, int, std::span<complex>, int& underflow_count, std::span<complex>,
              int& status) noexcept {
  underflow_count = 0;
  status = 5;
}

}  // namespace cylfun
