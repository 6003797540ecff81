// K, both Hankel functions and Y through the public routines, against Arb:
// the sweep over |z|, directions (both half planes, the axes, both sides of
// the cut), orders on both sides of uniform_order, runs and both scalings;
// the branches of the method choice; the overflow and underflow decisions;
// the real axis; input errors and the status of the range checks.
#include <cylfun/bessel.hpp>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include "accuracy_tally.hpp"
#include "arb_reference.hpp"

namespace cylfun {
namespace {

using testing::BesselFamily;
using testing::ref_bessel_family;
using testing::ulp_error;

constexpr double inf = std::numeric_limits<double>::infinity();
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

struct Outcome {
  std::vector<complex> y;
  int count = -99;
  int status = -99;
};

// One call of the public routine of kind (K, H1, H2 or Y).
Outcome call(BesselFamily kind, complex z, double nu, int scaling, int n) {
  Outcome r;
  r.y.assign(static_cast<std::size_t>(n), complex(-7.0, -7.0));
  std::vector<complex> scratch(static_cast<std::size_t>(n));
  switch (kind) {
    case BesselFamily::K: bessel_k(z, nu, scaling, n, r.y, r.count, r.status); break;
    case BesselFamily::H1: hankel_h(z, nu, scaling, 1, n, r.y, r.count, r.status); break;
    case BesselFamily::H2: hankel_h(z, nu, scaling, 2, n, r.y, r.count, r.status); break;
    case BesselFamily::Y: bessel_y(z, nu, scaling, n, r.y, r.count, scratch, r.status); break;
    default: break;
  }
  return r;
}

const char* name(BesselFamily k) {
  switch (k) {
    case BesselFamily::K: return "K";
    case BesselFamily::H1: return "H1";
    case BesselFamily::H2: return "H2";
    case BesselFamily::Y: return "Y";
    default: return "?";
  }
}

// Compares a run with Arb member by member.  Members whose true value a
// double cannot hold are skipped; exact zeros must be true underflows.
void check_run(BesselFamily kind, complex z, double nu, int scaling, int n, testing::AccuracyTally& tally) {
  const Outcome got = call(kind, z, nu, scaling, n);
  std::ostringstream where;
  where.precision(17);
  where << name(kind) << " z=" << z << " nu=" << nu << " scaling=" << scaling << " n=" << n;
  std::vector<testing::Reference> refs;
  double largest = 0.0;
  for (int j = 0; j < n; ++j) {
    refs.push_back(ref_bessel_family(kind, nu, j, z, scaling == 2));
    largest = std::fmax(largest, std::abs(refs.back().value));
  }
  if (got.status == 2) {
    // Overflow is honest only where a member leaves the double range (the
    // routines keep a margin of three decimal orders).
    EXPECT_GT(largest, 1e300) << where.str() << " reports overflow";
    return;
  }
  ASSERT_TRUE(got.status == 0 || got.status == 3) << where.str() << " status " << got.status;
  for (int j = 0; j < n; ++j) {
    const auto& ref = refs[static_cast<std::size_t>(j)];
    const complex v = got.y[static_cast<std::size_t>(j)];
    const double size = std::abs(ref.value);
    if (!(ref.magnitude < 1e300)) continue;
    if (v == complex(0.0, 0.0) && size < 1e-290) continue;
    if (size < 1e-290 && ref.magnitude < 1e-280) continue;
    std::ostringstream w;
    w.precision(17);
    w << where.str() << " member " << j << " got " << v << " want " << ref.value;
    tally.add(ulp_error(v, ref), w.str());
  }
}

// Directions: the positive and negative real axis from both sides of the
// cut, the imaginary axes, and general directions in every quadrant.
const double directions[] = {0.0,  0.3,  -0.3, 1.2,   -1.2,  std::numbers::pi / 2, -std::numbers::pi / 2,
                             2.0,  -2.0, 2.9,  -2.9, std::numbers::pi};

complex polar_point(double r, double theta) {
  if (theta == std::numbers::pi) return complex(-r, 0.0);
  if (theta == -std::numbers::pi) return complex(-r, -0.0);
  if (theta == std::numbers::pi / 2) return complex(0.0, r);
  if (theta == -std::numbers::pi / 2) return complex(0.0, -r);
  return std::polar(r, theta);
}

// The sweep over |z| from 1e-300 to 150 in every direction, orders below
// uniform_order (integer, half-odd, and 0.3 and 12.7, which are not dyadic),
// both scalings, runs of 2; each (|z|, direction) takes three of the orders
// in turn.  One test per function.
class Sweep : public ::testing::TestWithParam<BesselFamily> {};

TEST_P(Sweep, AgreesWithArbInEveryDirection) {
  const BesselFamily kind = GetParam();
  const double radii[] = {1e-300, 1e-12, 0.3, 1.7, 2.5, 9.0, 30.0, 150.0};
  const double orders[] = {0.0, 0.5, 0.3, 1.0, 2.5, 12.7, 40.0};
  testing::AccuracyTally tally;
  int turn = 0;
  for (double r : radii) {
    for (double theta : directions) {
      const complex z = polar_point(r, theta);
      for (int k = 0; k < 3; ++k) {
        const double nu = orders[static_cast<std::size_t>(turn++ % 7)];
        for (int scaling : {1, 2}) check_run(kind, z, nu, scaling, 2, tally);
      }
    }
  }
  tally.check(name(kind), 1024.0);
}

INSTANTIATE_TEST_SUITE_P(BesselKHY, Sweep,
                         ::testing::Values(BesselFamily::K, BesselFamily::H1, BesselFamily::H2, BesselFamily::Y),
                         [](const auto& param_info) { return std::string(name(param_info.param)); });

// Single points that decide a branch: the large-argument and continuation
// regions far out (|z| to 10^4), orders on both sides of uniform_order
// (85 and 85.9 below, 86, 100 and 1000 above, where the uniform expansions
// take over), runs of 30 members that climb through the scale sets.
TEST(BesselKHY, BranchPointsAndLongRuns) {
  struct Case {
    const char* branch;
    complex z;
    double nu;
    int n;
  };
  const Case cases[] = {
      {"right half plane, Temme's series, long run", {0.4, 1.1}, 0.3, 30},
      {"right half plane, Miller, long run", {6.0, -4.0}, 2.5, 30},
      {"right half plane, large argument", {3000.0, 2000.0}, 0.7, 3},
      {"imaginary axis far out", {0.0, 10000.0}, 1.0, 2},
      {"continuation, long run", {-6.0, 2.0}, 0.3, 30},
      {"continuation near the cut, below", {-20.0, -1e-8}, 3.3, 3},
      {"continuation far out", {-2000.0, 500.0}, 1.5, 2},
      {"order just below uniform_order", {-3.0, 40.0}, 85.0, 2},
      {"order just below uniform_order", {25.0, -10.0}, 85.9, 1},
      {"uniform, Debye type", {120.0, 20.0}, 86.0, 3},
      {"uniform, Airy type", {5.0, 100.0}, 100.0, 3},
      {"uniform, continuation", {-150.0, 60.0}, 100.5, 2},
      {"uniform, far order", {-400.0, -900.0}, 1000.0, 2},
      {"uniform, negative real axis (H2 turns w over)", {-150.0, 0.0}, 100.5, 2},
      {"uniform, long run", {30.0, 70.0}, 90.3, 30},
  };
  for (BesselFamily kind : {BesselFamily::K, BesselFamily::H1, BesselFamily::H2, BesselFamily::Y}) {
    testing::AccuracyTally tally;
    for (const Case& c : cases) {
      SCOPED_TRACE(c.branch);
      for (int scaling : {1, 2}) check_run(kind, c.z, c.nu, scaling, c.n, tally);
    }
    tally.check(name(kind), 1024.0);
  }
}

// The statuses of the opening steps: input errors leave y untouched; an
// argument below 1000 times the smallest normal double, and small |z| with a
// highest order between 1 and 2 whose K would overflow, give status 2; the
// range checks give 3 and 4 while the values are still computed; a NaN order
// and non-finite arguments give 5.
TEST(BesselKHY, StatusesOfTheOpeningSteps) {
  struct Case {
    const char* what;
    BesselFamily kind;
    complex z;
    double nu;
    int scaling, n, status;
  };
  const Case cases[] = {
      {"K at z = 0", BesselFamily::K, {0.0, 0.0}, 1.0, 1, 1, 1},
      {"H at z = -0", BesselFamily::H1, {-0.0, -0.0}, 1.0, 1, 1, 1},
      {"Y at z = 0", BesselFamily::Y, {0.0, 0.0}, 1.0, 1, 1, 1},
      {"negative order", BesselFamily::K, {1.0, 0.0}, -0.5, 1, 1, 1},
      {"negative order", BesselFamily::Y, {1.0, 0.0}, -0.5, 1, 1, 1},
      {"scaling 3", BesselFamily::H2, {1.0, 0.0}, 0.5, 3, 1, 1},
      {"scaling 0", BesselFamily::Y, {1.0, 0.0}, 0.5, 0, 1, 1},
      {"no members", BesselFamily::K, {1.0, 0.0}, 0.5, 1, 0, 1},
      {"no members", BesselFamily::Y, {1.0, 0.0}, 0.5, 1, 0, 1},
      {"K_0 of 1e-310 is finite", BesselFamily::K, {1e-310, 0.0}, 0.0, 1, 1, 0},
      {"H1_0 of 1e-306 i is finite", BesselFamily::H1, {0.0, 1e-306}, 0.0, 2, 1, 0},
      {"K_0.3 of the smallest subnormal is finite", BesselFamily::K, {5e-324, 0.0}, 0.3, 1, 1, 0},
      {"K_1 of 1e-306 is finite", BesselFamily::K, {1e-306, 0.0}, 1.0, 1, 1, 0},
      {"K_1 of 1e-309 overflows", BesselFamily::K, {1e-309, 0.0}, 1.0, 1, 1, 2},
      {"K_0.96 of the smallest subnormal overflows", BesselFamily::K, {5e-324, 0.0}, 0.96, 1, 1, 2},
      {"Y_0.952 of the smallest subnormal i is finite", BesselFamily::Y, {0.0, 5e-324}, 0.952, 2, 1, 0},
      {"K_0.99 of the smallest subnormal overflows", BesselFamily::K, {0.0, -5e-324}, 0.99, 2, 1, 2},
      {"Y_0.2, Y_1.2 of 1e-300 i overflow", BesselFamily::Y, {0.0, 1e-300}, 0.2, 1, 2, 2},
      {"K_1.5 of 1e-250 overflows", BesselFamily::K, {1e-250, 0.0}, 1.5, 1, 1, 2},
      {"K_1.5 of 1e-20 does not", BesselFamily::K, {1e-20, 0.0}, 1.5, 1, 1, 0},
      {"plain K far left overflows", BesselFamily::K, {-800.0, 1.0}, 0.3, 1, 2, 2},
      {"plain Y far off the axis", BesselFamily::Y, {1.0, 800.0}, 0.3, 1, 1, 2},
      {"NaN order", BesselFamily::K, {1.0, 1.0}, nan, 1, 1, 5},
      {"NaN order", BesselFamily::H2, {1.0, 1.0}, nan, 1, 1, 5},
      {"NaN order", BesselFamily::Y, {1.0, 1.0}, nan, 1, 1, 5},
      {"infinite order", BesselFamily::K, {1.0, 1.0}, inf, 1, 1, 5},
      {"infinite order", BesselFamily::Y, {-1.0, 1.0}, inf, 2, 1, 5},
      {"NaN argument", BesselFamily::K, {nan, 0.0}, 1.0, 1, 1, 5},
      {"infinite argument", BesselFamily::H1, {inf, 0.0}, 1.0, 2, 1, 5},
      {"infinite argument", BesselFamily::Y, {0.0, -inf}, 1.0, 1, 1, 5},
      {"the whole run underflows", BesselFamily::K, {800.0, 3.0}, 3.0, 1, 3, 0},
      {"half the digits lost", BesselFamily::K, {40000.0, 1.0}, 0.0, 2, 1, 3},
      {"half the digits lost", BesselFamily::H1, {33000.0, 10.0}, 32768.5, 2, 1, 3},
      {"every digit lost", BesselFamily::Y, {2e9, 0.0}, 0.0, 1, 1, 4},
  };
  for (const Case& c : cases) {
    const Outcome r = call(c.kind, c.z, c.nu, c.scaling, c.n);
    EXPECT_EQ(r.status, c.status) << c.what;
    if (c.status == 1) {
      for (complex v : r.y) EXPECT_EQ(v, complex(-7.0, -7.0)) << c.what << ": y written";
    }
    if (c.status == 1 || c.status == 2 || c.status == 5) {
      EXPECT_EQ(r.count, 0) << c.what;
    }
    if (c.kind == BesselFamily::K && c.z == complex(800.0, 3.0)) {
      // K of z = 800 + 3i is near exp(-800): every member is a counted zero.
      EXPECT_EQ(r.count, c.n);
      for (complex v : r.y) EXPECT_EQ(v, complex(0.0, 0.0));
    }
  }
}

// Values behind the range-check statuses are computed: Y_0(2e9) with status
// 4 is Y and not the Hankel function of the first kind that the first of
// its two calls leaves in y, and K at |z| = 40000 with status 3 is K.
TEST(BesselKHY, ValuesBehindTheRangeStatuses) {
  for (complex z : {complex(2e9, 0.0), complex(2e9, 1.5), complex(-2e9, -0.5)}) {
    for (int scaling : {1, 2}) {
      const Outcome y = call(BesselFamily::Y, z, 0.0, scaling, 2);
      EXPECT_EQ(y.status, 4) << z;
      for (int j = 0; j < 2; ++j) {
        const auto ref = ref_bessel_family(BesselFamily::Y, 0.0, j, z, scaling == 2);
        EXPECT_LE(ulp_error(y.y[static_cast<std::size_t>(j)], ref), 64.0) << z << " got " << y.y[0];
      }
    }
  }
  const Outcome k = call(BesselFamily::K, {40000.0, 1.0}, 0.0, 2, 1);
  EXPECT_EQ(k.status, 3);
  EXPECT_LE(ulp_error(k.y[0], ref_bessel_family(BesselFamily::K, 0.0, 0, {40000.0, 1.0}, true)), 16.0);
}

// K and Y are real on the positive real axis: their imaginary parts come
// back as exactly 0, plain and scaled, for either sign of the zero
// imaginary part; and a negative zero part anywhere gives what +0 gives.
TEST(BesselKHY, RealAxisAndSignedZeros) {
  for (double x : {1e-5, 0.7, 2.0, 35.0, 700.0}) {
    for (int scaling : {1, 2}) {
      for (double zero : {0.0, -0.0}) {
        const Outcome k = call(BesselFamily::K, {x, zero}, 0.3, scaling, 3);
        const Outcome y = call(BesselFamily::Y, {x, zero}, 0.3, scaling, 3);
        for (int j = 0; j < 3; ++j) {
          EXPECT_EQ(k.y[static_cast<std::size_t>(j)].imag(), 0.0) << "K at " << x << " member " << j;
          EXPECT_FALSE(std::signbit(k.y[static_cast<std::size_t>(j)].imag()));
          if (y.status == 0) {
            EXPECT_EQ(y.y[static_cast<std::size_t>(j)].imag(), 0.0) << "Y at " << x;
          }
        }
      }
    }
  }
  const complex zs[] = {{-1.0, 0.0}, {0.0, 3.0}, {0.0, -3.0}, {-4.0, 0.0}};
  for (complex z : zs) {
    const complex negated_zeros(z.real() == 0.0 ? -0.0 : z.real(), z.imag() == 0.0 ? -0.0 : z.imag());
    for (BesselFamily kind : {BesselFamily::K, BesselFamily::H1, BesselFamily::H2, BesselFamily::Y}) {
      for (int scaling : {1, 2}) {
        const Outcome a = call(kind, z, 1.3, scaling, 2);
        const Outcome b = call(kind, negated_zeros, 1.3, scaling, 2);
        EXPECT_EQ(a.status, b.status);
        EXPECT_EQ(a.y, b.y) << name(kind) << " at " << z;
      }
    }
  }
}

// Scaled values where the plain ones, or the scaled Hankel values Y is
// formed from, leave the double range: K far in the left half plane, Y far
// from the real axis.
TEST(BesselKHY, ScaledValuesWherePlainOnesOverflow) {
  testing::AccuracyTally tally;
  check_run(BesselFamily::K, {-800.0, 1.0}, 0.3, 2, 2, tally);
  check_run(BesselFamily::K, {-650.0, -200.0}, 12.7, 2, 3, tally);
  check_run(BesselFamily::Y, {1.0, 800.0}, 0.3, 2, 2, tally);
  check_run(BesselFamily::Y, {-30.0, -500.0}, 2.5, 2, 2, tally);
  check_run(BesselFamily::H2, {5.0, 750.0}, 1.0, 2, 2, tally);
  // Orders well above |z| with Im z far from 0: exp(-i z) H(1) (above the
  // real axis) or exp(i z) H(2) (below) overflows, exp(-|Im z|) Y is near
  // 1e212.
  check_run(BesselFamily::Y, {152.4, 259.7}, 930.8, 2, 3, tally);
  check_run(BesselFamily::Y, {152.4, -259.7}, 930.8, 2, 3, tally);
  check_run(BesselFamily::Y, {-40.0, 300.0}, 700.25, 2, 2, tally);
  // 2|Im z| beyond the exponent range while the growing Hankel value stays
  // in range (about 6e208): the damped Hankel term, exp(-935) times that,
  // is as large as the other one, about 1e-198.
  check_run(BesselFamily::Y, {198.93629800492889, 467.69062351411765}, 762.38202831102615, 2, 2, tally);
  check_run(BesselFamily::Y, {198.93629800492889, -467.69062351411765}, 762.38202831102615, 2, 2, tally);
  check_run(BesselFamily::Y, {-5.1593943675333628e-06, -379.44249486890891}, 776.3, 2, 2, tally);
  tally.check("scaled far out", 16.0);
}

// Y and K at the real axis, plain and scaled, single orders and runs.
//
// Y within a hair of the positive real axis, |z| in the hundreds, orders
// below uniform_order, runs whose members include points where Y' is near
// 0: there Y is measured against |Y| itself, and the Hankel function taken
// by continuation (H(2) above the axis, H(1) below) must be as accurate as
// its own size, not only as |z H'|.  K just left of the imaginary axis is
// the same computation.
//
// Y on the negative real axis (the upper side of the cut, for either sign of
// the zero imaginary part): the values agree with Arb, and a half-odd order
// has a real part of exactly 0 (Y_v(-x) = exp(-i v pi) Y_v(x) there), also
// where |z| is far above the order and the Hankel values carry an error of
// about one ulp of |z| |H|.
TEST(BesselKHY, YAndKAtTheRealAxis) {
  const struct {
    const char* group;
    BesselFamily kind;
    complex z;
    double nu;
    int n;
  } cases[] = {
      {"near the real axis", BesselFamily::Y, {324.35797871518986, 5.8294230710400997e-10}, 41.967895463385034, 5},
      {"near the real axis", BesselFamily::Y, {554.7252395426392, 6.657775684794079e-09}, 77.131155531276036, 1},
      {"near the real axis", BesselFamily::Y, {645.75481401281297, 1.6318060155935104e-07}, 60.555043431482495, 5},
      {"near the real axis", BesselFamily::Y, {659.67438387657876, -1.1306964801245074e-08}, 47.519618935563685, 5},
      {"near the real axis", BesselFamily::K, {-5.8294230710400997e-10, 324.35797871518986}, 44.967895463385034, 2},
      {"near the real axis", BesselFamily::K, {-1.0e-9, -554.7252395426392}, 77.131155531276036, 1},
      {"negative real axis", BesselFamily::Y, {-1423.998500979942, 0.0}, 124.5, 1},
      {"negative real axis", BesselFamily::Y, {-129.63047266814451, 0.0}, 24.5, 3},
      {"negative real axis", BesselFamily::Y, {-129.63047266814451, -0.0}, 24.5, 1},
      {"negative real axis", BesselFamily::Y, {-2.5, 0.0}, 3.0, 4},
      {"negative real axis", BesselFamily::Y, {-7.0, 0.0}, 0.3, 3},
      {"negative real axis", BesselFamily::Y, {-1e-5, 0.0}, 12.7, 2},
      {"negative real axis", BesselFamily::Y, {-650.0, -0.0}, 40.0, 5},
      {"negative real axis", BesselFamily::Y, {-30.0, 0.0}, 200.5, 2},
  };
  for (const char* group : {"near the real axis", "negative real axis"}) {
    testing::AccuracyTally tally;
    for (const auto& c : cases) {
      if (std::string(c.group) != group) continue;
      for (int scaling : {1, 2}) {
        check_run(c.kind, c.z, c.nu, scaling, c.n, tally);
        if (c.kind != BesselFamily::Y || c.nu - std::trunc(c.nu) != 0.5) continue;
        const Outcome got = call(BesselFamily::Y, c.z, c.nu, scaling, c.n);
        if (got.status != 0) continue;
        for (const complex& v : got.y) {
          EXPECT_EQ(v.real(), 0.0) << "nu " << c.nu << " z " << c.z;
          EXPECT_FALSE(std::signbit(v.real())) << "nu " << c.nu << " z " << c.z;
        }
      }
    }
    tally.check(group, 16.0);
  }
}

}  // namespace
}  // namespace cylfun
