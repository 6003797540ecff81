// Asymptotic estimates of the zeros of Ai, Ai', Bi and Bi', the starting
// values of their refinement (airy_zeros.cpp) and of the uniform starting
// values for the zeros of J, Y, J' and Y' of large order (bessel_zeros.cpp).
#pragma once

#include <cmath>

namespace cylfun::derived {

enum class AiryZeroKind { ai, ai_prime, bi, bi_prime };

// The k-th zero (k >= 1), negative, from the asymptotic forms
//   a_k = -T(3 pi (4k - 1) / 8),   b_k = -T(3 pi (4k - 3) / 8),
//   a'_k = -U(3 pi (4k - 3) / 8),  b'_k = -U(3 pi (4k - 1) / 8),
//   T(t) = t^(2/3) (1 + 5/48 t^-2 - 5/36 t^-4 + 77125/82944 t^-6 - 108056875/6967296 t^-8),
//   U(t) = t^(2/3) (1 - 7/48 t^-2 + 35/288 t^-4 - 181223/207360 t^-6 + 18683371/1244160 t^-8);
// for the first zeros (t < 3), where the later terms no longer fall, the
// sums stop after t^-4.  Relative error below 1e-3 for every k.
inline double airy_zero_estimate(AiryZeroKind kind, double k) noexcept {
  constexpr double three_pi_over_8 = 1.1780972450961724644;
  const bool t_form = kind == AiryZeroKind::ai || kind == AiryZeroKind::bi;
  const bool minus_one = kind == AiryZeroKind::ai || kind == AiryZeroKind::bi_prime;
  const double t = three_pi_over_8 * (4.0 * k - (minus_one ? 1.0 : 3.0));
  const double s = 1.0 / (t * t);
  double sum;
  if (t_form) {
    sum = t < 3.0 ? 1.0 + s * (5.0 / 48.0 - s * (5.0 / 36.0))
                  : 1.0 + s * (5.0 / 48.0 + s * (-5.0 / 36.0 + s * (77125.0 / 82944.0 - s * (108056875.0 / 6967296.0))));
  } else {
    sum = t < 3.0 ? 1.0 + s * (-7.0 / 48.0 + s * (35.0 / 288.0))
                  : 1.0 + s * (-7.0 / 48.0 + s * (35.0 / 288.0 + s * (-181223.0 / 207360.0 + s * (18683371.0 / 1244160.0))));
  }
  return -std::cbrt(t * t) * sum;
}

}  // namespace cylfun::derived
