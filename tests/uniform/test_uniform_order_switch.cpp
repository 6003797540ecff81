// Values on both sides of the order where the uniform expansions take over
// (about 86), with |z| well beyond the order, every function of the Bessel
// family through the public routines, both scalings, against Arb at the
// exact orders.  Just above that order the uniform expansions once lost
// tens to 170 ulps there (scaled H1 at z = 3124.5 exp(-2.641 i): 1.1 ulps
// at order 85, 68 at 86, 112 at 88), a step against the methods below it;
// just across the cut the Hankel functions off the principal sheet of K
// lost up to 3700 ulps at half-odd orders.
#include <cylfun/bessel.hpp>

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <span>
#include <vector>

#include "method_test.hpp"
#include "value_yardstick.hpp"

namespace cylfun {
namespace {

using testing::BesselFamily;
using testing::Reference;

// One call of the public routine of family f: n members from order nu;
// returns the status, count the members set to zero by underflow.
int call(BesselFamily f, complex z, double nu, int scaling, int n, std::vector<complex>& y, int& count) {
  std::vector<complex> scratch(static_cast<std::size_t>(n));
  count = 0;
  int status = 0;
  switch (f) {
    case BesselFamily::J: bessel_j(z, nu, scaling, n, y, count, status); break;
    case BesselFamily::Y: bessel_y(z, nu, scaling, n, y, count, scratch, status); break;
    case BesselFamily::I: bessel_i(z, nu, scaling, n, y, count, status); break;
    case BesselFamily::K: bessel_k(z, nu, scaling, n, y, count, status); break;
    case BesselFamily::H1: hankel_h(z, nu, scaling, 1, n, y, count, status); break;
    case BesselFamily::H2: hankel_h(z, nu, scaling, 2, n, y, count, status); break;
  }
  return status;
}

// The orders straddle the switch (85, 85.5, 85.93 below it; 86, 86.41, 88.5
// above it; 131.71 farther up), single members; the runs of four from 83.25
// cross it.  The points lie in several directions at |z| from 700 to 5000,
// near the imaginary axis and on both sides of the cut among them.  A plain
// value beyond the double range must come with the overflow flag, one
// below the underflow limit may be a counted zero.
TEST(UniformOrderSwitch, NoStepAcrossTheSwitchFarBeyondTheTurningPoint) {
  const complex points[] = {std::polar(3124.5, -2.641), std::polar(900.7, 0.3),    std::polar(5003.3, 2.2),
                            std::polar(1500.2, -1.5707), complex(-2200.9, 1e-9),    complex(-2200.9, -3.0),
                            complex(700.3, 1e-7)};
  const double orders[] = {85.0, 85.5, 85.93, 86.0, 86.41, 88.5, 131.71};
  const BesselFamily families[] = {BesselFamily::K, BesselFamily::H1, BesselFamily::H2,
                                   BesselFamily::J, BesselFamily::I,  BesselFamily::Y};
  testing::AccuracyTally tally;
  for (const BesselFamily f : families) {
    for (const complex z : points) {
      for (int scaling : {1, 2}) {
        auto check = [&](double nu, int n) {
          std::vector<complex> y(static_cast<std::size_t>(n));
          int count = 0;
          const int status = call(f, z, nu, scaling, n, y, count);
          for (int j = 0; j < n; ++j) {
            const Reference ref = testing::ref_value_yardstick(f, nu, j, z, scaling == 2);
            if (status == 2) {
              EXPECT_FALSE(std::abs(ref.value) < 1e300) << testing::describe_run(z, nu, scaling, n, j);
              continue;
            }
            const complex v = y[static_cast<std::size_t>(j)];
            if (count > 0 && v == complex(0.0, 0.0)) {
              EXPECT_LT(std::abs(ref.value), 1e-280) << testing::describe_run(z, nu, scaling, n, j);
              continue;
            }
            ASSERT_EQ(status, 0) << testing::describe_run(z, nu, scaling, n, j);
            tally.add(ulp_error(v, ref),
                      testing::describe_run(z, nu, scaling, n, j) + " family " + std::to_string(static_cast<int>(f)));
          }
        };
        for (const double nu : orders) check(nu, 1);
        check(83.25, 4);
      }
    }
  }
  // Some values still err 6 to 8 ulps here (scaled K of order 86 at
  // -2200.9 - 3i, I of order 86 near the imaginary axis): the bound holds
  // the step off, not the 2 ulps aimed at.
  tally.check("J, Y, I, K, H1, H2 across the uniform order, |z| >> order", 10.0);
}

}  // namespace
}  // namespace cylfun
