// J and Y near the turning point by Olver's Airy-type expansion with the
// real Airy functions (bessel_jy_turning.hpp).
#include "real_axis/bessel_jy_turning.hpp"

#include <cmath>

#include "foundation/foundation.hpp"
#include "real_axis/airy_real.hpp"
#include "uniform/airy_type_sums.hpp"

namespace cylfun::real_axis {

bool bessel_jy_turning(double x, double nu, int n, std::span<double> j, std::span<double> y) noexcept {
  if (n < 1 || !(nu >= turning_order_lower) || !(x > 0.0)) return false;
  const double top = nu + static_cast<double>(n - 1);
  if (!(top <= turning_order_upper) || !(x >= turning_ratio_lower * top && x <= turning_ratio_upper * nu)) {
    return false;
  }
  const double tolerance = work_limits().tolerance;
  for (int k = 0; k < n; ++k) {
    const double v = nu + static_cast<double>(k);
    complex prefactor, airy_arg, log_part, root_part, a_sum, b_sum;
    airy_type_sums(complex(x, 0.0), v, 0, tolerance, prefactor, airy_arg, log_part, root_part, a_sum, b_sum);
    const double p = prefactor.real();
    const double arg = airy_arg.real();
    const double a = a_sum.real();
    const double b = b_sum.real();
    const auto i = static_cast<std::size_t>(k);
    if (!j.empty()) {
      const AiryPair ai = airy_real_pair(arg, false);
      j[i] = p * (ai.value * a + ai.derivative * b);
    }
    if (!y.empty()) {
      const AiryPair bi = airy_real_pair(arg, true);
      y[i] = -p * (bi.value * a + bi.derivative * b);
    }
  }
  return true;
}

}  // namespace cylfun::real_axis
