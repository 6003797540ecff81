// Range checks of the public routines.
//
// With L = 2^31 (the largest 32-bit integer rounded to single precision),
// B = min(0.5 / tolerance, 0.5 L) = 2^30.  Bessel routines: |z| or the
// highest order above B loses every digit (status 4), above sqrt(B) = 2^15
// half of them (status 3).  Airy routines use B^(2/3), about 2^20, and its
// square root, about 1024.  NaN compares false and sets nothing.
#include "foundation/foundation.hpp"

namespace cylfun {

namespace {
double range_bound(double tolerance) noexcept {
  const double largest_int_single = static_cast<double>(static_cast<float>(machine_int(9)));
  return std::min(0.5 / tolerance, 0.5 * largest_int_single);
}
}  // namespace

void bessel_range_check(double modulus, double highest_order, double tolerance, int& status) noexcept {
  // B = 2^30 and sqrt(B) = 2^15 exactly for the IEEE tolerance; other
  // tolerances take them at run time.
  double b = 1073741824.0;
  double r = 32768.0;
  if (tolerance != tolerance_limit()) {
    b = range_bound(tolerance);
    r = std::sqrt(b);
  }
  if (modulus > b || highest_order > b) {
    status = 4;
    return;
  }
  if (modulus > r || highest_order > r) status = 3;
}

void airy_range_check(double modulus, double tolerance, int& status) noexcept {
  // B^(2/3) for the IEEE tolerance is (2^30)^0.6666666666666666 =
  // 1048575.9999999992, and its square root 1023.9999999999995; other
  // tolerances take the power at run time.
  double b = 1048575.9999999992;
  double root_b = 1023.9999999999995;
  if (tolerance != tolerance_limit()) {
    b = std::pow(range_bound(tolerance), 0.6666666666666666);
    root_b = std::sqrt(b);
  }
  if (modulus > b) {
    status = 4;
  } else if (modulus > root_b) {
    status = 3;
  }
}

}  // namespace cylfun
