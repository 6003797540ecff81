// debye_gap_series: the scaled gap of Debye's form by its series in q;
// formula and range in k_uniform_passes.hpp.
#include "uniform/k_uniform_passes.hpp"

namespace cylfun::k_uniform_detail {

bool debye_gap_series(complex b, complex shift, double o, complex& gap) noexcept {
  const complex q = real_times(o, complex(1.0, 0.0) / (shift + b));
  const complex t = q * q;
  const double size = t.real() * t.real() + t.imag() * t.imag();
  if (!(size <= 0.0625)) return false;
  // sum_k t^k/(2k + 3), the terms falling by |t| <= 1/4 each, until below
  // 2^-56 of the leading 1/3.
  complex power = t;
  complex sum(1.0 / 3.0, 0.0);
  for (int k = 1; k < 28; ++k) {
    sum += power * (1.0 / static_cast<double>(2 * k + 3));
    power *= t;
    if (power.real() * power.real() + power.imag() * power.imag() < 0x1p-112) break;
  }
  const complex tail = 2.0 * (t * sum);
  gap = real_times(o, q + q * tail);
  return true;
}

}  // namespace cylfun::k_uniform_detail
