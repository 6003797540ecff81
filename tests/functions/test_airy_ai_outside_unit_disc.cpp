// Ai and Ai' for |z| > 1 against Arb: every direction, |z| from just above 1
// to 10^4, both scalings; the switch at |z| = 1; underflow, overflow and
// range flags.
#include <cylfun/airy.hpp>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "arb_reference.hpp"

namespace cylfun {
namespace {

using testing::ulp_error;

struct Outcome {
  complex value;
  int status = -1;
  int count = -1;
};

Outcome ai(complex z, int id, int scaling) {
  Outcome o;
  o.value = complex(-7.0, -7.0);
  airy_ai(z, id, scaling, o.value, o.count, o.status);
  return o;
}

TEST(AiryAiOutsideUnitDisc, AgreesWithArbInEveryDirection) {
  const double radii[] = {1.0000000000000002, 1.01, 1.3, 1.7, 2.0, 2.6, 3.5, 5.0, 7.5, 10.0, 14.0, 20.0,
                          27.0, 40.0, 55.0, 77.0, 100.0, 150.0, 230.0, 400.0, 650.0, 1000.0};
  constexpr int directions = 24;
  for (int id = 0; id < 2; ++id) {
    for (int scaling = 1; scaling <= 2; ++scaling) {
      int total = 0, within16 = 0;
      double worst = 0.0;
      complex worst_z;
      for (double rad : radii) {
        for (int k = 0; k <= directions; ++k) {
          // k = directions / 2 is the negative real axis; the last is just below it.
          double t = 3.141592653589793 * (2.0 * k / directions - 1.0) + 0.01 * (k % 5);
          if (k == directions / 2) t = 0.0;
          if (k == 0) t = 3.141592653589793;
          if (k == directions) t = -3.141592653589793 + 1e-9;
          const complex z = (t == 3.141592653589793) ? complex(-rad, 0.0) : std::polar(rad, t);
          const Outcome o = ai(z, id, scaling);
          const auto ref = testing::ref_airy_ai(z, id, scaling == 2);
          const double mag = std::abs(ref.value);
          if (o.status == 2) {
            // Overflow is reported only where the value is near or beyond
            // the double range.
            EXPECT_TRUE(scaling == 1 && !(mag < 1e290)) << "z " << z << " id " << id;
            continue;
          }
          ASSERT_TRUE(o.status == 0 || o.status == 3) << "z " << z << " status " << o.status;
          if (o.count == 1) {
            // Underflow: the true value is below the normal range.
            EXPECT_EQ(o.value, complex(0.0, 0.0));
            EXPECT_LT(ref.magnitude, 1e-290) << z;
            continue;
          }
          const double e = ulp_error(o.value, ref);
          ++total;
          if (e <= 16.0) ++within16;
          if (e > worst) {
            worst = e;
            worst_z = z;
          }
          EXPECT_LE(e, 1024.0) << "z " << z << " id " << id << " scaling " << scaling;
        }
      }
      EXPECT_GE(within16, total * 99 / 100)
          << "id " << id << " scaling " << scaling << " worst " << worst << " at " << worst_z;
    }
  }
}

TEST(AiryAiOutsideUnitDisc, SwitchAtTheUnitCircleIsSeamless) {
  const double above = std::nextafter(1.0, 2.0);
  for (const complex dir : {complex(1, 0), complex(-1, 0), complex(0, 1), complex(0.6, -0.8), complex(-0.8, 0.6)}) {
    for (int id = 0; id < 2; ++id) {
      for (int scaling = 1; scaling <= 2; ++scaling) {
        for (const double rad : {1.0, above}) {
          const complex z = rad * dir;
          const Outcome o = ai(z, id, scaling);
          EXPECT_EQ(o.status, 0);
          EXPECT_LE(ulp_error(o.value, testing::ref_airy_ai(z, id, scaling == 2)), 16.0) << z << " " << rad;
        }
      }
    }
  }
}

TEST(AiryAiOutsideUnitDisc, UnderflowOverflowAndRangeFlags) {
  // Large positive z: unscaled underflows to zero with count 1 and status 0;
  // scaled gives the true value.
  for (int id = 0; id < 2; ++id) {
    Outcome o = ai({200.0, 0.0}, id, 1);
    EXPECT_EQ(o.status, 0);
    EXPECT_EQ(o.count, 1);
    EXPECT_EQ(o.value, complex(0.0, 0.0));
    o = ai({200.0, 0.0}, id, 2);
    EXPECT_EQ(o.status, 0);
    EXPECT_EQ(o.count, 0);
    EXPECT_LE(ulp_error(o.value, testing::ref_airy_ai({200.0, 0.0}, id, true)), 16.0);
  }
  // z = -1000: oscillating, moderate, status 0.
  for (int id = 0; id < 2; ++id) {
    const Outcome o = ai({-1000.0, 0.0}, id, 1);
    EXPECT_EQ(o.status, 0);
    EXPECT_LE(ulp_error(o.value, testing::ref_airy_ai({-1000.0, 0.0}, id)), 1024.0);
  }
  // Beyond |z| of about 1024 half the digits may be lost: status 3; beyond
  // about 2^20 all of them: status 4.  The value is still computed.
  {
    const Outcome o = ai({2000.0, 0.0}, 0, 2);
    EXPECT_EQ(o.status, 3);
    EXPECT_TRUE(std::isfinite(o.value.real()));
    EXPECT_EQ(ai({-2000.0, 0.0}, 0, 1).status, 3);
    EXPECT_EQ(ai({0.0, 2e6}, 1, 2).status, 4);
  }
  // Far into the growing sector the unscaled value overflows.
  {
    const complex z = std::polar(300.0, 2.0 * 3.141592653589793 / 3.0 + 0.2);
    EXPECT_EQ(ai(z, 0, 1).status, 2);
    const Outcome s = ai(z, 0, 2);
    EXPECT_EQ(s.status, 0);
    EXPECT_LE(ulp_error(s.value, testing::ref_airy_ai(z, 0, true)), 16.0);
  }
}

TEST(AiryAiOutsideUnitDisc, LargeValuesNearTheOverflowGuardAreComputed) {
  // Unscaled, Re zeta between -exp_limit and -exp_scale_limit: Ai is large but
  // representable.  K at -zeta underflows there (and is negligible); the
  // value comes from the I term under the guard factor, with status 0.
  const double pi = 3.141592653589793;
  for (double re_zeta : {666.0, 670.0, 680.0, 695.0}) {
    const double r = std::pow(1.5 * re_zeta, 2.0 / 3.0);
    for (double t : {2.0 * pi / 3.0, 2.0 * pi / 3.0 - 0.03, -2.0 * pi / 3.0 + 0.02}) {
      const complex z = std::polar(r, t);
      for (int id = 0; id < 2; ++id) {
        const Outcome o = ai(z, id, 1);
        const auto ref = testing::ref_airy_ai(z, id);
        if (!(std::abs(ref.value) < 1e300)) continue;  // beyond the guard: overflow is right
        EXPECT_EQ(o.status, 0) << z << " id " << id;
        EXPECT_LE(ulp_error(o.value, ref), 16.0) << z << " id " << id;
      }
    }
  }
}

TEST(AiryAiOutsideUnitDisc, NonFiniteAndHugeArgumentsTerminate) {
  constexpr double inf = std::numeric_limits<double>::infinity();
  constexpr double nan = std::numeric_limits<double>::quiet_NaN();
  const complex zs[] = {{inf, 0.0}, {-inf, 0.0}, {0.0, inf}, {inf, inf}, {nan, 2.0}, {2.0, nan},
                        {1e300, 0.0}, {-1e300, 0.0}, {1e300, -1e300}, {0.0, 1e300}, {-1e200, 1e100}};
  for (const complex z : zs) {
    for (int scaling = 1; scaling <= 2; ++scaling) {
      const Outcome o = ai(z, 0, scaling);
      EXPECT_GE(o.status, 0) << z;
      EXPECT_LE(o.status, 5) << z;
    }
  }
  EXPECT_EQ(ai({inf, 0.0}, 0, 2).status, 5);
  EXPECT_EQ(ai({-inf, 1.0}, 1, 1).status, 5);
}

}  // namespace
}  // namespace cylfun
