// The continuation of K to the left half plane for the Airy functions,
// against Arb across the methods for I and K it combines (power series,
// Miller's recurrences, the large-argument expansion), both Airy orders,
// both scalings, on the imaginary axis (where zeta lies for Ai on the
// negative real axis) and off it; and the count for a starting-index
// estimate of Miller's recurrence that does not settle.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "method_test.hpp"
#include "i_methods/airy_k_continuation.hpp"

namespace cylfun {
namespace {

struct Outcome {
  std::vector<complex> y;
  int count = 0;
};

// One call, y poisoned so that an unwritten member shows.
Outcome run(complex z, double nu, int scaling, int rotation, double asym_radius) {
  Outcome o{std::vector<complex>(1, complex(-7.0, -7.0)), 99};
  airy_k_continuation(z, nu, scaling, rotation, 1, o.y, o.count, asym_radius, lim.tolerance, lim.exp_limit,
                      lim.exp_scale_limit);
  return o;
}

std::string describe(complex z, double nu, int scaling, int rotation, double asym_radius) {
  std::ostringstream s;
  s.precision(17);
  s << "z=" << z << " nu=" << nu << " scaling=" << scaling << " rotation=" << rotation
    << " asym_radius=" << asym_radius;
  return s.str();
}

TEST(AiryKContinuation, AgreesWithArbAcrossItsMethods) {
  // K_nu(z) on the principal branch, Re z <= 0: the value is
  // cp K_nu(-z) + cs I_nu(-z), and the yardstick of its error takes in the
  // larger of the two terms (their cancellation near the zeros of K is the
  // problem's, not the method's).  Moduli from the power series of I
  // (|z| <= 2) through Miller's range to the large-argument expansion, and
  // with a larger radius for Miller's recurrence, where K's start index comes
  // from its forward test recurrence (|z| >= 28.7).
  struct Band {
    double r0, r1, asym_radius;
  };
  const std::array<Band, 3> bands{{{0.5, 2.0, lim.asym_radius},
                                   {2.05, 60.0, lim.asym_radius},
                                   {28.8, 50.0, 50.0}}};
  std::mt19937_64 rng(31337);
  std::uniform_real_distribution<double> u(0.0, 1.0);
  testing::AccuracyTally acc;
  for (const Band& band : bands) {
    for (int k = 0; k < 40; ++k) {
      const double rho = band.r0 + (band.r1 - band.r0) * u(rng);
      // Every fourth point on the imaginary axis, the rest inside the left
      // half plane.
      const double t = pi / 2 + (pi / 2 - 1e-3) * u(rng);
      const double sign = (k % 2 == 0) ? 1.0 : -1.0;
      const complex z = (k % 4 == 0) ? complex(0.0, sign * rho) : std::polar(rho, sign * t);
      const int rotation = z.imag() >= 0.0 ? 1 : -1;
      for (const double nu : {1.0 / 3.0, 2.0 / 3.0}) {
        for (const int scaling : {1, 2}) {
          const Outcome o = run(z, nu, scaling, rotation, band.asym_radius);
          const std::string what = describe(z, nu, scaling, rotation, band.asym_radius);
          ASSERT_EQ(o.count, 0) << what;
          testing::Reference ref = testing::ref_bessel_k(nu, z, scaling == 2);
          const testing::Reference i_ref = testing::ref_bessel_i(nu, -z, scaling == 2);
          ref.magnitude = std::max(ref.magnitude, pi * i_ref.magnitude);
          acc.add(testing::ulp_error(o.y[0], ref), what);
        }
      }
    }
  }
  acc.check("K continued to the left half plane");
}

TEST(AiryKContinuation, UnsettledStartIndexOfMillersRecurrenceIsNoConvergence) {
  // With the radius of Miller's recurrence raised to 80, its start-index
  // estimate does not settle beyond |z| of about 52 on the imaginary axis:
  // count -2, whatever the order, scaling or rotation.
  for (const double rho : {55.0, 61.5, 70.0}) {
    for (const double sign : {1.0, -1.0}) {
      const complex z(0.0, sign * rho);
      for (const double nu : {1.0 / 3.0, 2.0 / 3.0}) {
        for (const int scaling : {1, 2}) {
          for (const int rotation : {1, -1}) {
            EXPECT_EQ(run(z, nu, scaling, rotation, 80.0).count, -2) << describe(z, nu, scaling, rotation, 80.0);
          }
        }
      }
    }
  }
}

}  // namespace
}  // namespace cylfun
