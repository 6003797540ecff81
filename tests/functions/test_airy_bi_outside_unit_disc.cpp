// Bi and Bi' beyond the unit disc against Arb: every direction from just
// above |z| = 1 to 1000 (both rotations into the right half plane and none),
// both scalings; overflow of the unscaled value on the positive real axis;
// the range check on the negative real axis; non-finite arguments.
#include <cylfun/airy.hpp>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "method_test.hpp"

namespace cylfun {
namespace {

std::string describe(complex z, int id, int scaling) {
  return "z=(" + std::to_string(z.real()) + "," + std::to_string(z.imag()) + ") id=" + std::to_string(id) +
         " scaling=" + std::to_string(scaling);
}

TEST(AiryBiOutsideUnitDisc, AgreesWithArbInEveryDirection) {
  const double radii[] = {1.0000001, 1.3, 2.0, 4.5, 11.0, 30.0, 75.0, 160.0, 420.0, 1000.0};
  testing::AccuracyTally tally;
  int overflows = 0;
  for (double r : radii) {
    for (int k = 0; k < 36; ++k) {
      complex z = std::polar(r, -pi + k * (pi / 18.0));
      if (k == 0) z = complex(-r, 0.0);   // the negative real axis: zeta imaginary, theta = pi
      if (k == 9) z = complex(0.0, -r);   // theta = -pi
      if (k == 18) z = complex(r, 0.0);   // theta = 0
      if (k == 27) z = complex(0.0, r);
      for (int id : {0, 1}) {
        for (int scaling : {1, 2}) {
          complex v(-7.0, -7.0);
          int status = 12345;
          airy_bi(z, id, scaling, v, status);
          const testing::Reference ref = testing::ref_airy_bi(z, id, scaling == 2);
          if (status == 2) {
            ++overflows;
            EXPECT_EQ(scaling, 1) << describe(z, id, scaling);
            EXPECT_GT(ref.magnitude, 1e290) << describe(z, id, scaling);
            continue;
          }
          ASSERT_EQ(status, 0) << describe(z, id, scaling);
          tally.add(testing::ulp_error(v, ref), describe(z, id, scaling));
        }
      }
    }
  }
  EXPECT_GT(overflows, 0);  // |z| = 160 and beyond near the positive axis
  tally.check("Bi beyond the unit disc", 64.0);
}

// z = 2: no rotation; z = -2 and -2 + 0i of either sign: theta = pi;
// -2 - 0.1i: theta = -pi; z = 150 overflows unscaled, scaled it is returned;
// z = -2^11: zeta imaginary, no guard, status 3 from the range check.
TEST(AiryBiOutsideUnitDisc, RotationsGuardAndRangeCheck) {
  struct Case {
    complex z;
    int scaling, status;
  };
  const Case cases[] = {
      {{2.0, 0.0}, 1, 0},       {{-2.0, 0.0}, 1, 0},        {{-2.0, -0.0}, 1, 0},   {{-2.0, -0.1}, 1, 0},
      {{-2.0, 0.1}, 2, 0},      {{150.0, 0.0}, 1, 2},       {{150.0, 0.0}, 2, 0},   {{-2048.0, 0.0}, 1, 3},
      {{-2048.0, 0.0}, 2, 3},   {{1.0, -1e-3}, 1, 0},       {{-0.0, 1.5}, 2, 0},    {{100.0, 1.0}, 1, 0},
  };
  for (const Case& c : cases) {
    for (int id : {0, 1}) {
      complex v(-7.0, -7.0);
      int status = 12345;
      airy_bi(c.z, id, c.scaling, v, status);
      ASSERT_EQ(status, c.status) << describe(c.z, id, c.scaling);
      if (status == 2) {
        EXPECT_EQ(v, complex(-7.0, -7.0)) << "result untouched on overflow";
        continue;
      }
      // Arb sees -0.0 as +0: the upper side, as the routine must.
      const testing::Reference ref = testing::ref_airy_bi(c.z, id, c.scaling == 2);
      EXPECT_LE(testing::ulp_error(v, ref), status == 3 ? 4096.0 : 16.0) << describe(c.z, id, c.scaling);
    }
  }
}

TEST(AiryBiOutsideUnitDisc, NonFiniteArgumentsReportNoConvergence) {
  const complex zs[] = {{inf, 0.0}, {-inf, 0.0}, {0.0, inf}, {nan, 0.0}, {2.0, nan}, {nan, nan}, {1e300, 1e300}};
  for (complex z : zs) {
    for (int scaling : {1, 2}) {
      complex v(-7.0, -7.0);
      int status = 12345;
      airy_bi(z, 0, scaling, v, status);
      EXPECT_TRUE(status == 2 || status == 5) << describe(z, 0, scaling) << " status " << status;
      if (std::isnan(z.real()) || std::isnan(z.imag())) {
        EXPECT_EQ(status, 5) << describe(z, 0, scaling);
      }
      EXPECT_EQ(v, complex(-7.0, -7.0));
    }
  }
}

}  // namespace
}  // namespace cylfun
