// k_start_index: the start index of the backward recurrence for K; formula
// and range in k_start_index.hpp.
#include "k_methods/k_start_index.hpp"
#include "foundation/constants.hpp"

#include <algorithm>
#include <cmath>

namespace cylfun {

namespace {
using constants::pi;
constexpr double half_pi = 1.5707963267948966;
constexpr double six_over_pi = 1.909859317102744;
constexpr int test_pass_limit = 30;
}  // namespace

bool k_start_index(complex z, double a, double ca, double q, double tolerance, int& start_index,
                   int& test_passes) noexcept {
  test_passes = 0;
  // Bits of the arithmetic and the radius that separates the two rules.
  double tau = (machine_int(14) - 1) * machine_real(5) * 3.321928094;
  tau = std::min(std::max(tau, 12.0), 60.0);
  const double rho = tau * 0.6666666666666666 - 6.0;
  const double theta = (z.real() == 0.0)   ? half_pi
                       : (z.imag() == 0.0) ? 0.0
                                           : std::fabs(std::atan(z.imag() / z.real()));
  double F = 0.0;
  if (rho > a) {
    double u = ca * 1.8976999933151775 / (tolerance * std::sqrt(std::sqrt(a)));
    if (theta == 0.0) {
      // On the real axis alpha = beta = 0 and both cosines are exactly 1.
      u = std::log(u) + a / (1.0 + 0.008 * a);
    } else {
      const double alpha = 3.0 * theta / (1.0 + a);
      const double beta = 14.7 * theta / (28.0 + a);
      u = (std::log(u) + a * std::cos(alpha) / (1.0 + 0.008 * a)) / std::cos(beta);
    }
    F = 0.12125 * u * u / a + 1.5;
  } else {
    const double T = ca / (pi * a * tolerance);
    if (T < 1.0) {
      F = 1.0;
    } else {
      // Forward recurrence P_(x+1) = (2a + 2x)/(x + 1) P_x - (q + x(x-1))/(x(x+1)) P_(x-1)
      // (in the running quantities G, E, Q below), whose growth past T tells
      // how many terms of the backward recurrence carry weight.
      double x = 1.0;
      double Q = 2.0;
      double G = a + a + 2.0;
      double P1 = 0.0;
      double P2 = 1.0;
      double E = q;
      bool stopped = false;
      while (test_passes < test_pass_limit) {
        ++test_passes;
        const double A = E / Q;
        const double B = G / (x + 1.0);
        const double Pn = B * P2 - P1 * A;
        P1 = P2;
        P2 = Pn;
        G = G + 2.0;
        Q = Q + x + x + 2.0;
        E = E + x + x;
        x = x + 1.0;
        if (std::fabs(P2) * x > T) {
          stopped = true;
          break;
        }
      }
      if (!stopped) return false;
      // On the real axis the correction is exactly 0.
      F = (theta == 0.0) ? x : x + six_over_pi * theta * std::sqrt(rho / a);
    }
  }
  // Never for a finite argument; keeps the conversion defined.
  if (!(F >= 0.0 && F < 1.0e6)) return false;
  start_index = static_cast<int>(F);
  return true;
}

}  // namespace cylfun
