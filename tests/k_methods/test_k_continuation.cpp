// The continuation of K to the left half plane against Arb: both rotations
// (both sides of the negative real axis), plain and scaled values, runs
// that climb through the scale sets; the scaled K term dropped far from the
// imaginary axis and brought back, through three rebuilds, when it grows;
// the symmetry under conjugation; the failure counts.
#include "k_methods/k_continuation.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <vector>

#include "method_test.hpp"

namespace cylfun {
namespace {

using testing::BesselFamily;
using testing::ref_bessel_family;

testing::MethodResult continued(complex z, double nu, int scaling, int rotation, int n) {
  testing::MethodResult r = testing::poisoned_result(n, 12345);
  k_continuation(z, nu, scaling, rotation, n, r.y, r.count, lim.asym_radius, lim.uniform_order, lim.tolerance,
                 lim.exp_limit, lim.exp_scale_limit);
  return r;
}

// The rotation bessel_k passes: z = w e^(i pi m) with w = -z, m = -1 below
// the negative real axis and +1 on or above it.
int rotation_of(complex z) { return z.imag() < 0.0 ? -1 : 1; }

// Members listed in `members` (all when empty) against Arb; members beyond
// the double range are skipped.
void check(complex z, double nu, int scaling, int n, testing::AccuracyTally& tally,
           const std::vector<int>& members = {}) {
  const auto got = continued(z, nu, scaling, rotation_of(z), n);
  ASSERT_EQ(got.count, 0) << testing::describe_run(z, nu, scaling, n, 0);
  std::vector<int> js = members;
  if (js.empty()) {
    for (int j = 0; j < n; ++j) js.push_back(j);
  }
  for (int j : js) {
    const auto ref = ref_bessel_family(BesselFamily::K, nu, j, z, scaling == 2);
    if (!(ref.magnitude < 1e300) || std::abs(ref.value) < 1e-290) continue;
    std::ostringstream w;
    w.precision(17);
    w << testing::describe_run(z, nu, scaling, n, j) << " got " << got.y[static_cast<std::size_t>(j)] << " want "
      << ref.value;
    tally.add(ulp_error(got.y[static_cast<std::size_t>(j)], ref), w.str());
  }
}

TEST(KContinuation, AgreesWithArbInTheLeftHalfPlane) {
  const complex zs[] = {{-0.3, 0.2},  {-1.5, 0.0},   {-1.5, -0.0}, {-2.5, -1.0}, {-8.0, 3.0},
                        {-20.0, -0.5}, {-40.0, 30.0}, {-1e-3, 5.0}, {-300.0, 1.0}};
  const double orders[] = {0.0, 0.5, 0.3, 1.0, 7.7, 30.0};
  testing::AccuracyTally tally;
  for (complex z : zs) {
    for (double nu : orders) {
      for (int scaling : {1, 2}) {
        for (int n : {1, 2, 3}) check(z, nu, scaling, n, tally);
      }
    }
  }
  tally.check("continuation", 64.0);
}

// Runs of 30 and more members: the recurrence on w carries the K terms
// through the scale sets while the I values come from i_right_half_plane.
TEST(KContinuation, LongRunsThroughTheScaleSets) {
  testing::AccuracyTally tally;
  check({-0.5, 0.5}, 0.3, 1, 30, tally);
  check({-0.5, 0.5}, 0.3, 2, 30, tally);
  check({-6.0, -2.0}, 2.5, 1, 30, tally);
  check({-6.0, -2.0}, 2.5, 2, 30, tally);
  check({-1e-5, 1e-5}, 0.0, 1, 40, tally, {0, 1, 2, 10, 20, 39});
  tally.check("long runs", 64.0);
}

// Scaled values at Re z = -400: exp(-2w) times the K term of w falls below
// exp(-exp_scale_limit) and drops out, so each member is -i pi m exp(z)
// I(w), which is the true scaled K.  At Re z = -600 with a run up to order
// 1020 the K term of w grows with the order until it matters again (near
// order 900): it is rebuilt through its logarithm three times, after which
// the recurrence runs on the rebuilt values, and the members where it
// dominates must still be right.
TEST(KContinuation, ScaledKTermDroppedAndRebuilt) {
  testing::AccuracyTally tally;
  check({-400.0, 3.0}, 0.0, 2, 3, tally);
  check({-400.0, -3.0}, 0.3, 2, 3, tally);
  check({-600.0, 0.0}, 0.0, 2, 1021, tally, {0, 1, 500, 850, 900, 950, 1000, 1020});
  tally.check("scaled far left", 64.0);
}

// Every step is symmetric under conjugation: conj z with the opposite
// rotation gives the conjugate run, bit for bit.
TEST(KContinuation, ConjugateArgumentGivesConjugateValues) {
  const complex zs[] = {{-2.0, 0.7}, {-30.0, 4.0}, {-0.4, 0.01}};
  for (complex z : zs) {
    for (int scaling : {1, 2}) {
      const auto a = continued(z, 1.3, scaling, 1, 5);
      const auto b = continued(std::conj(z), 1.3, scaling, -1, 5);
      ASSERT_EQ(a.count, b.count);
      for (std::size_t j = 0; j < a.y.size(); ++j) EXPECT_EQ(b.y[j], std::conj(a.y[j])) << z << " member " << j;
    }
  }
}

// A scaled run far left to very high orders: the K term of w leaves the
// double range before exp(-2w) times it matters.  The members either come
// back finite or the run reports overflow; never an infinite or NaN member
// with a count of 0.
TEST(KContinuation, RunBeyondTheRangeOfTheKTermIsOverflowNotNaN) {
  for (complex z : {complex(-695.0, 0.0), complex(-690.0, 0.5), complex(-700.0, -2.0)}) {
    const auto r = continued(z, 0.0, 2, rotation_of(z), 1500);
    if (r.count >= 0) {
      for (complex v : r.y) ASSERT_TRUE(std::isfinite(v.real()) && std::isfinite(v.imag())) << z;
    } else {
      EXPECT_EQ(r.count, -1) << z;
    }
  }
}

// Unscaled values beyond the double range: K_v(w) of w = 750 underflows in
// k_right_half_plane while I_v(w) overflows, which is reported as overflow.
TEST(KContinuation, UnderflowingKOfWIsOverflow) {
  const auto r = continued({-750.0, 1.0}, 0.0, 1, 1, 2);
  EXPECT_EQ(r.count, -1);
}

}  // namespace
}  // namespace cylfun
