// select_scaled_pair: the two terms of an analytic-continuation formula for
// exponentially scaled values.  The first term is multiplied by exp(-2w):
// t = ln|first| - 2 Re w is tested first, and only when t >= -exp_scale_limit
// is first rebuilt as exp(log(first) - w - w); otherwise it is negligible and
// dropped.  When neither term then exceeds underflow_limit both are zeroed.
#include "foundation/foundation.hpp"

namespace cylfun {

void select_scaled_pair(complex w, complex& first, complex& second, int& zeroed, double underflow_limit,
                        double exp_scale_limit, int& rescale_count) noexcept {
  zeroed = 0;
  double a1 = complex_modulus(first);
  const double a2 = complex_modulus(second);
  if ((first.real() != 0.0 || first.imag() != 0.0) && a1 != 0.0) {
    const double t = std::log(a1) + (-w.real() - w.real());
    const complex c = first;
    first = complex(0.0, 0.0);
    a1 = 0.0;
    if (t >= -exp_scale_limit) {
      const complex lc = std::log(c);
      first = std::exp(complex(lc.real() - w.real() - w.real(), lc.imag() - w.imag() - w.imag()));
      a1 = complex_modulus(first);
      rescale_count += 1;
    }
  }
  const double m = std::max(a1, a2);
  if (m > underflow_limit) return;
  first = complex(0.0, 0.0);
  second = complex(0.0, 0.0);
  zeroed = 1;
  rescale_count = 0;
}

}  // namespace cylfun
