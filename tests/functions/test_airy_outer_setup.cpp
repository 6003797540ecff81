// The setup of the Airy routines beyond the unit disc (the switch |z| > 1,
// sqrt z, zeta and the range check) against the forms it replaces:
// complex_modulus(z) > 1, complex_sqrt, airy_zeta and airy_range_check on
// complex_modulus(z).  The cheaper forms must give the same bits and the
// same decisions everywhere, on the axes, near |z| = 1, near the bounds of
// the range check and where the squares leave the double range.
//
// Bi beyond the unit disc calls Miller's algorithm for the orders nu_b,
// nu_b + 1 directly in the middle range of |zeta|, where the I selector
// takes it after a pre-test that cannot act there: the direct call must
// give the selector's bits over the whole of that range.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "functions/airy_power_series.hpp"
#include "i_methods/i_miller.hpp"
#include "i_methods/i_right_half_plane.hpp"

namespace cylfun {
namespace {

bool same_bits(complex a, complex b) {
  return std::memcmp(&a, &b, sizeof(complex)) == 0;
}

std::vector<complex> cases() {
  std::vector<complex> z;
  std::mt19937_64 rng(1357);
  std::uniform_real_distribution<double> u(0.0, 1.0);
  const double pi = 3.141592653589793;
  // Moduli spread over bands: around 1, the working range, the two bounds of
  // the range check, and far out where x^2 + y^2 overflows.
  const double bands[][2] = {{0.999999, 1.000001}, {0.5, 30.0}, {30.0, 1000.0}, {1023.99, 1024.01},
                             {1048575.9, 1048576.1}, {1e6, 1e140}, {1e140, 1e160}, {1e160, 1e300}};
  for (const auto& b : bands) {
    for (int k = 0; k < 4000; ++k) {
      const double r = b[1] / b[0] > 100.0 ? b[0] * std::pow(b[1] / b[0], u(rng)) : b[0] + (b[1] - b[0]) * u(rng);
      switch (k % 4) {
        case 0: z.emplace_back(r, 0.0); break;
        case 1: z.emplace_back(-r, 0.0); break;
        case 2: z.emplace_back(0.0, k % 8 == 2 ? r : -r); break;
        default: z.push_back(std::polar(r, pi * (2.0 * u(rng) - 1.0))); break;
      }
    }
  }
  // The bounds themselves and their neighbours, on and off the axis.
  for (double t : {1.0, 1023.9999999999995, 1048575.9999999992}) {
    double v = t;
    for (int j = 0; j < 4; ++j) v = std::nextafter(v, 0.0);
    for (int j = 0; j < 8; ++j, v = std::nextafter(v, 2.0 * t)) {
      z.emplace_back(v, 0.0);
      z.emplace_back(-v, 0.0);
      z.emplace_back(0.6 * v, 0.8 * v);
      z.emplace_back(-0.8 * v, -0.6 * v);
    }
  }
  return z;
}

TEST(AiryOuterSetup, GivesTheBitsAndDecisionsOfTheFullForms) {
  const double tolerance = tolerance_limit();
  int mismatches = 0;
  for (const complex z : cases()) {
    const bool beyond = complex_modulus(z) > 1.0;
    if (detail::airy_beyond_unit_disc(z) != beyond) ++mismatches;
    if (!beyond) continue;
    int status_full = 0;
    airy_range_check(complex_modulus(z), tolerance, status_full);
    int status = 0;
    const detail::AiryOuterSetup s = detail::airy_outer_setup(z, tolerance, status);
    if (status != status_full || !same_bits(s.r, complex_sqrt(z)) || !same_bits(s.zeta, detail::airy_zeta(z))) {
      ++mismatches;
      ADD_FAILURE() << "z = " << z.real() << " + " << z.imag() << "i";
      if (mismatches > 10) return;
    }
  }
  EXPECT_EQ(mismatches, 0);
}

TEST(AiryOuterSetup, BiMillerShortcutGivesTheSelectorsBits) {
  const WorkLimits lim = work_limits();
  const double pi = 3.141592653589793;
  int compared = 0;
  int mismatches = 0;
  // (nu_b, nu_a): Bi (2/3, 1/3) and Bi' (1/3, 2/3); the runs nu_b, nu_b + 1
  // and nu_a alone.
  const double orders[2][2] = {{2.0 / 3.0, 1.0 / 3.0}, {1.0 / 3.0, 2.0 / 3.0}};
  for (const auto& o : orders) {
    // The range of the shortcut: beyond the series region of the top order
    // nu_b + 1, below asym_radius; both edges and the interior, every
    // direction of the closed right half plane.
    const double r_low = std::sqrt(4.0 * (o[0] + 2.0));
    for (int i = 0; i <= 240; ++i) {
      double r = r_low + (lim.asym_radius - r_low) * i / 240.0;
      if (i == 0) r = std::nextafter(r_low, 100.0);
      if (i == 240) r = std::nextafter(lim.asym_radius, 0.0);
      for (int j = 0; j <= 48; ++j) {
        complex z = std::polar(r, pi * (j / 48.0 - 0.5));
        z = complex(std::fabs(z.real()) + 0.0, z.imag() + 0.0);
        const double m = complex_modulus(z);
        if (m <= 2.0 || m * m / 4.0 <= o[0] + 2.0 || !(m < lim.asym_radius)) continue;
        for (int run = 0; run < 2; ++run) {
          const double nu = o[run];
          const int members = 2 - run;
          for (int scaling = 1; scaling <= 2; ++scaling) {
            complex a[2], b[2];
            int count = 0, miller_status = 0;
            i_right_half_plane(z, nu, scaling, members, a, count, lim.asym_radius, lim.uniform_order,
                               lim.tolerance, lim.exp_limit, lim.exp_scale_limit);
            i_miller(z, nu, scaling, members, b, miller_status, lim.tolerance);
            ++compared;
            bool same = count == 0 && miller_status == 0;
            for (int k = 0; k < members; ++k) same = same && same_bits(a[k], b[k]);
            if (!same) {
              ++mismatches;
              if (mismatches <= 5) ADD_FAILURE() << "nu " << nu << " z = " << z.real() << " + " << z.imag() << "i";
            }
          }
        }
      }
    }
  }
  EXPECT_GT(compared, 80000);
  EXPECT_EQ(mismatches, 0);
}

}  // namespace
}  // namespace cylfun
