// k_scaled_start: the scaled start of the forward K recurrence near
// underflow; formula and range in k_scaled_start.hpp.
#include "k_methods/k_scaled_start.hpp"

#include <algorithm>
#include <cmath>

#include "foundation/constants.hpp"

namespace cylfun {

namespace {

using constants::inv_ln2;
using constants::ln2_hi;
using constants::ln2_lo;

// v exp(-w) / tolerance.  The straightforward form exp(ln|v| - Re w) rounds
// the exponent to the spacing of doubles near |Re w| (about 1e-13 at 700),
// which costs up to 256 ulps; here the power of two and the reduced exponent
// are kept apart and v and the phase factor enter as exact or 1-ulp values.
complex carried_to_scaled(complex v, complex w, double tolerance) noexcept {
  const double x = -w.real();
  const double big = std::max(std::fabs(v.real()), std::fabs(v.imag()));
  if (!std::isfinite(x) || !std::isfinite(big) || big == 0.0 || !std::isfinite(w.imag()) ||
      std::fabs(x) > 1.0e6) {
    // Outside the working range: the logarithmic form, which propagates
    // infinities and NaNs without any undefined conversion.
    const complex t = std::log(v) - w;
    const double g = std::exp(t.real()) / tolerance;
    return complex(g * std::cos(t.imag()), g * std::sin(t.imag()));
  }
  const double kd = std::nearbyint(x * inv_ln2);
  const double reduced = (x - kd * ln2_hi) - kd * ln2_lo;
  const int ev = std::ilogb(big);
  const complex vs(std::scalbn(v.real(), -ev), std::scalbn(v.imag(), -ev));
  const complex phase(std::cos(w.imag()), -std::sin(w.imag()));
  complex q = vs * phase;
  q = q * (std::exp(reduced) / tolerance);
  const int e = ev + static_cast<int>(kd);
  return complex(std::scalbn(q.real(), e), std::scalbn(q.imag(), e));
}

}  // namespace

bool k_rescue_member(complex v, complex w, complex& p, double& log_modulus, double underflow_limit,
                     double tolerance, double exp_limit) noexcept {
  const double L = std::log(complex_modulus(v));
  log_modulus = L;
  if (L - w.real() < -exp_limit) return false;
  p = carried_to_scaled(v, w, tolerance);
  int flag = 0;
  underflow_check(p, flag, underflow_limit, tolerance);
  return flag == 0;
}

void k_scaled_start(complex z, int first, int n, std::span<complex> y, int& underflow_count,
                    const ForwardCoefficients& coefficients, double underflow_limit, double tolerance,
                    double exp_limit) noexcept {
  // The first two members as the caller carries them.
  underflow_count = 0;
  int last = 0;
  const int nn = std::min(n, 2);
  complex given[2]{};
  for (int i = 1; i <= nn; ++i) {
    given[i - 1] = y[i - 1];
    ++underflow_count;
    y[i - 1] = complex(0.0, 0.0);
    complex p;
    double L = 0.0;
    if (k_rescue_member(given[i - 1], z, p, L, underflow_limit, tolerance, exp_limit)) {
      y[i - 1] = p;
      --underflow_count;
      last = i;
    }
  }
  if (n <= 1) return;
  if (last <= 1) {
    // A first member on scale alone is not kept: the ordinary recurrence
    // needs two consecutive members.
    y[0] = complex(0.0, 0.0);
    underflow_count = 2;
  }
  if (n == 2 || underflow_count == 0) return;

  // Continue the forward recurrence on the carried values until two
  // consecutive members are on scale; y[i-1] has the order
  // base + first + i - 1.
  CarriedPair pair{given[0], given[1], z};
  bool paired = false;
  for (int i = 3; i <= n; ++i) {
    const complex c = coefficients.at(static_cast<double>(first) + static_cast<double>(i - 2));
    ++underflow_count;
    y[i - 1] = complex(0.0, 0.0);
    complex p;
    if (k_carried_step(pair, c, p, underflow_limit, tolerance, exp_limit)) {
      y[i - 1] = p;
      --underflow_count;
      if (last == i - 1) {
        underflow_count = i - 2;
        paired = true;
        break;
      }
      last = i;
    }
  }
  if (!paired) underflow_count = (last == n) ? n - 1 : n;
  // The count names the leading run of zeros.
  for (int i = 0; i < underflow_count; ++i) y[i] = complex(0.0, 0.0);
}

}  // namespace cylfun
