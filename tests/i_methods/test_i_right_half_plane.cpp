// The I selector against Arb: one point per branch it routes to, a run
// whose top members the power series drops before another method takes
// the rest, and the arguments no method can serve (NaN, orders beyond the
// 32-bit range of the uniform expansions).
#include "i_methods/i_right_half_plane.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "method_test.hpp"

namespace cylfun {
namespace {

testing::MethodResult run(complex z, double nu, int scaling, int n) {
  testing::MethodResult r = testing::poisoned_result(n, 12345);
  i_right_half_plane(z, nu, scaling, n, r.y, r.count, lim.asym_radius, lim.uniform_order, lim.tolerance,
                     lim.exp_limit, lim.exp_scale_limit);
  return r;
}

TEST(IRightHalfPlane, EveryBranchAgreesWithArb) {
  struct Case {
    const char* branch;
    complex z;
    double nu;
    int n;
  };
  // r = |z|, d = nu + n - 1; asym_radius about 21.8, uniform_order about 85.9.
  const Case cases[] = {
      {"power series, r <= 2", {1.5, -0.7}, 3.3, 3},
      {"power series, r = 2 exactly", {2.0, 0.0}, 0.0, 2},
      {"power series, r^2/4 <= d + 1", {9.0, 6.0}, 30.0, 4},
      {"power series, tiny z", {1e-300, 1e-300}, 0.0, 3},
      {"Miller, r < asym_radius, d <= 1", {5.0, 3.0}, 0.7, 1},
      {"Miller, d = 1 exactly", {0.0, 12.0}, 0.0, 2},
      {"Miller after the pre-test, middle range", {10.0, -4.0}, 20.2, 3},
      {"large argument, d <= 1", {30.0, 0.0}, 0.5, 1},
      {"large argument, 2r >= d^2", {100.0, 40.0}, 5.0, 8},
      {"large argument, imaginary axis", {0.0, -400.0}, 1.0, 1},
      {"Wronskian, asym_radius < r <= uniform_order", {30.0, 0.0}, 20.0, 2},
      {"Wronskian, off the axis", {25.0, 40.0}, 40.25, 5},
      {"uniform, d > uniform_order + 1, no shift", {60.0, 30.0}, 90.0, 2},
      {"uniform, d between uniform_order and +1, shift 1", {70.0, 0.0}, 86.5, 1},
      {"Wronskian, r > uniform_order, d <= uniform_order", {200.0, 0.0}, 25.0, 3},
      {"uniform, Airy-type sector", {3.0, 120.0}, 100.0, 3},
      {"uniform, just past |Im z| = 1.7321 Re z: Airy-type", {30.0, 51.97}, 100.0, 2},
      {"uniform, just inside |Im z| = 1.7321 Re z: Debye-type", {30.0, 51.95}, 100.0, 2},
      {"uniform, run crossing uniform_order", {120.0, -50.0}, 70.0, 30},
  };
  testing::AccuracyTally tally;
  for (const Case& c : cases) {
    for (int scaling : {1, 2}) {
      const testing::MethodResult r = run(c.z, c.nu, scaling, c.n);
      ASSERT_GE(r.count, 0) << c.branch;
      for (int j = 0; j < c.n; ++j) {
        const testing::Reference ref = testing::ref_bessel_i(c.nu + j, c.z, scaling == 2);
        if (j >= c.n - r.count) {  // counted as underflowed: zero, and truly tiny
          EXPECT_EQ(r.y[static_cast<std::size_t>(j)], complex(0.0, 0.0)) << c.branch;
          EXPECT_LT(ref.magnitude, 1e-290) << c.branch;
          continue;
        }
        tally.add(testing::ulp_error(r.y[static_cast<std::size_t>(j)], ref),
                  std::string(c.branch) + ": " + testing::describe_run(c.z, c.nu, scaling, c.n, j));
      }
    }
  }
  tally.check("selector branches", 16.0);
}

// Near the imaginary axis with |z| well above the order, I is oscillatory
// (I_v(iy) = exp(i pi v / 2) J_v(y)).  At points where the derivative
// nearly vanishes the yardstick max(|I|, |z I'|) drops from about |z| |I|
// to |I|, so a value carried down a long backward recurrence (from a
// uniform expansion at an order raised above uniform_order) shows its
// absolute noise of about one unit of |z| |I| as a hundred or more units
// here.  Orders up to uniform_order at such |z| must be as accurate as
// elsewhere.
TEST(IRightHalfPlane, OscillatoryPointsWhereTheDerivativeNearlyVanishes) {
  struct Case {
    complex z;
    double nu;
  };
  const Case cases[] = {
      {{0.0, -1845.7693004464566}, 65.286092497842333},
      {{0.0, -1833.0630136736047}, 77.5},
      {{0.0, 848.27217484003677}, 77.794657971586119},
      {{3.6886731719560228e-08, 207.62699066625439}, 49.447746193458407},
      {{1.2077579577289561e-11, -440.60962209717349}, 45.5},
      {{3.1669070194331662e-05, -2550.7460820521301}, 72.0},
      {{0.0, -499.95751141813048}, 71.0},
  };
  testing::AccuracyTally tally;
  for (const Case& c : cases) {
    for (int scaling : {1, 2}) {
      const testing::MethodResult r = run(c.z, c.nu, scaling, 1);
      ASSERT_EQ(r.count, 0) << c.z << " " << c.nu;
      tally.add(testing::ulp_error(r.y[0], testing::ref_bessel_i(c.nu, c.z, scaling == 2)),
                testing::describe_run(c.z, c.nu, scaling, 1, 0));
    }
  }
  tally.check("oscillatory I below uniform_order", 8.0);
}

// z = 38: |z^2/4| = 361 and the run of orders 300..362 starts in the series
// region, but the leading factors of I_360(38) .. I_362(38) fall below
// exp(-exp_limit) while 360 < 361 does not exceed |z^2/4|, so the series
// zeroes the top three and hands the lower members back (count -3; a count
// of -2 there would read the same as its term-bound failure).  The selector
// must count the zeros and compute the rest by another method.
TEST(IRightHalfPlane, MembersTheSeriesHandsBackAreComputedElsewhere) {
  const int n = 63;
  const complex z(38.0, 0.0);
  const double nu = 300.0;
  const testing::MethodResult r = run(z, nu, 1, n);
  ASSERT_GE(r.count, 3);
  ASSERT_LT(r.count, 20);
  testing::AccuracyTally tally;
  for (int j = 0; j < n; ++j) {
    const complex v = r.y[static_cast<std::size_t>(j)];
    const testing::Reference ref = testing::ref_bessel_i(nu + j, z);
    if (j >= n - r.count) {
      EXPECT_EQ(v, complex(0.0, 0.0)) << j;
      EXPECT_LT(ref.magnitude, 1e-290) << j;  // truly near or below underflow
      continue;
    }
    tally.add(testing::ulp_error(v, ref), testing::describe_run(z, nu, 1, n, j));
  }
  tally.check(nullptr, 16.0);
}

TEST(IRightHalfPlane, ArgumentsNoMethodServesReportNonConvergence) {
  struct Case {
    const char* what;
    complex z;
    double nu;
    int n;
  };
  const Case cases[] = {
      {"NaN real part", {nan, 1.0}, 0.0, 1},
      {"NaN imaginary part, large order", {1.0, nan}, 50.0, 3},
      {"NaN order", {3.0, 1.0}, nan, 2},
      // The uniform branch with a top order at or beyond 2^31, reached
      // without any earlier truncation of the order.
      {"order 3e9 near the imaginary axis", {1.0, 4e9}, 3e9, 1},
      {"run passing 2^31", {5.0, 3e9}, 2147483600.0, 60},
  };
  for (const Case& c : cases) {
    const testing::MethodResult r = run(c.z, c.nu, 1, c.n);
    EXPECT_EQ(r.count, -2) << c.what;
  }
}

}  // namespace
}  // namespace cylfun
