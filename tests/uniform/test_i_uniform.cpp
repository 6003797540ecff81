// I by the uniform expansions for large order, against Arb: the Debye-type
// and Airy-type variants over the right half plane, plain and scaled, runs
// with and without the order shift and its backward recurrence; the members
// lost to underflow, the low orders handed back, overflow, and orders beyond
// the 32-bit range.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <cylfun/bessel.hpp>

#include "method_test.hpp"
#include "value_yardstick.hpp"
#include "uniform/i_uniform.hpp"
#include "uniform/i_uniform_detail.hpp"

namespace cylfun {
namespace {

struct UniformRun {
  std::vector<complex> y;
  int count = 0;
  int remaining = 0;
};

UniformRun uniform(complex z, double nu, int scaling, int n, int shift) {
  UniformRun run{std::vector<complex>(static_cast<std::size_t>(n), poison), 12345, 12345};
  i_uniform(z, nu, scaling, n, run.y, run.count, shift, run.remaining, lim.uniform_order, lim.tolerance,
            lim.exp_limit, lim.exp_scale_limit);
  return run;
}

using Variant = void (*)(complex, double, int, int, std::span<complex>, int&, int&, double, double, double, double);

UniformRun variant(Variant f, complex z, double nu, int scaling, int n) {
  UniformRun run{std::vector<complex>(static_cast<std::size_t>(n), poison), 12345, 12345};
  f(z, nu, scaling, n, run.y, run.count, run.remaining, lim.uniform_order, lim.tolerance, lim.exp_limit,
    lim.exp_scale_limit);
  return run;
}

// The shift the I selector asks for: the raised top order just above
// uniform_order, none when the run already reaches it.
int shift_for(double top) {
  if (top >= lim.uniform_order) return 0;
  return static_cast<int>(std::trunc(lim.uniform_order - top)) + 1;
}

// Orders are chosen so that nu + j stays inside the binade of nu: every
// member's order is then exactly the double the reference is evaluated at,
// for the non-dyadic orders too.
struct Block {
  double nu;
  int n;
  std::vector<double> moduli;  // |z|
  std::vector<double> angles;  // arg z
};

TEST(IUniform, AgreesWithArbOverTheRightHalfPlane) {
  // Directions on both sides of the boundary of the two variants
  // (|arg z| = pi/3) and on the imaginary axis, in both half planes;
  // alternate directions are taken plain and scaled.
  const std::vector<double> all{0.0, 0.4, -0.75, 1.0, -1.04, 1.05, -1.1, 1.25, -1.4, 1.52, pi / 2, -pi / 2};
  const std::vector<double> few{0.0, 0.4, 1.0, -1.1, 1.52, -pi / 2};
  // Where the selector uses the expansions: orders above uniform_order for
  // every |z| beyond the power-series region (|z|^2/4 > top + 1), and lower
  // orders (raised by the shift) for |z| beyond uniform_order with
  // top^2 > 2|z|.  Moduli stay where the lowest member is representable.
  const std::vector<Block> blocks{
      {20.0, 1, {110.0, 190.0}, all},
      {33.3, 3, {100.0, 500.0}, all},
      {40.5, 30, {100.0, 1500.0}, all},
      {70.3, 2, {90.0, 2400.0}, all},
      {86.0, 30, {30.0, 150.0}, few},
      // Runs that start below uniform_order and end above it, so that the
      // expansion is applied at the top without a shift; the lowest order
      // below 1 takes the first-member test at order 1.
      {60.5, 30, {100.0, 700.0}, all},
      {0.5, 90, {120.0}, few},
      {100.25, 1, {21.0, 80.0, 120.0, 1000.0}, all},
      {300.7, 3, {40.0, 250.0, 320.0, 2000.0}, few},
      {1000.0, 2, {600.0, 3000.0}, few},
  };
  testing::AccuracyTally acc;
  for (const Block& b : blocks) {
    const double top = b.nu + (b.n - 1);
    const int shift = shift_for(top);
    for (const double r : b.moduli) {
      for (std::size_t a = 0; a < b.angles.size(); ++a) {
        const complex z = std::polar(r, b.angles[a]);
        const int scaling = 1 + static_cast<int>(a % 2);
        const UniformRun run = uniform(z, b.nu, scaling, b.n, shift);
        const std::string what = testing::describe_run(z, b.nu, scaling, b.n, 0) + " shift " + std::to_string(shift);
        if (run.count == -1) {
          // Overflow only where the largest member leaves the range.
          EXPECT_GT(ref_bessel_i(b.nu, z, scaling == 2).magnitude, 1e295) << what;
          continue;
        }
        ASSERT_GE(run.count, 0) << what;
        ASSERT_EQ(run.remaining, 0) << what;
        for (int j = 0; j < b.n; ++j) {
          if (j >= b.n - run.count) {
            // Zeroed as underflowing: truly below the range.
            EXPECT_EQ(run.y[static_cast<std::size_t>(j)], complex(0.0, 0.0)) << what;
            EXPECT_LT(ref_bessel_i(b.nu + j, z, scaling == 2).magnitude, 1e-295) << what;
            continue;
          }
          acc.add(ulp_error(run.y[static_cast<std::size_t>(j)], ref_bessel_i(b.nu + j, z, scaling == 2)),
                  testing::describe_run(z, b.nu, scaling, b.n, j) + " shift " + std::to_string(shift));
        }
      }
    }
  }
  // The highest orders at single points, where Arb is slow off the real
  // axis: values inside the range, plain and scaled.
  struct Point {
    double nu;
    double r;
    double theta;
    int scaling;
  };
  const Point points[] = {{2100.1, 2500.0, -pi / 2, 1}, {2100.1, 8000.0, 1.52, 2},  {2100.1, 8000.0, 1.0, 2},
                          {9000.6, 40000.0, 1.5, 2},    {9000.6, 40000.0, 1.3, 2}, {9000.6, 40000.0, -1.0, 2}};
  for (const Point& q : points) {
    const complex z = std::polar(q.r, q.theta);
    const UniformRun run = uniform(z, q.nu, q.scaling, 1, 0);
    const std::string what = testing::describe_run(z, q.nu, q.scaling, 1, 0);
    ASSERT_EQ(run.count, 0) << what;
    acc.add(ulp_error(run.y[0], ref_bessel_i(q.nu, z, q.scaling == 2)), what);
  }
  acc.check("I by the uniform expansions", 64.0);
}

TEST(IUniform, ChoosesTheVariantBySector) {
  // The Airy-type variant serves |Im z| > 1.7321 |Re z|; the boundary
  // itself and everything below it belong to the Debye-type variant.
  struct Case {
    complex z;
    bool airy;
  };
  // (|z| beyond 2 sqrt(order + 1), where the selector uses the expansions.)
  const double boundary = 1.7321 * 30.0;
  const Case cases[] = {
      {{30.0, 52.0}, true},       {{30.0, 51.9}, false},        {{30.0, -52.0}, true},
      {{30.0, boundary}, false},  {{30.0, -boundary}, false},   {{30.0, std::nextafter(boundary, 90.0)}, true},
      {{0.0, 120.0}, true},      {{-0.0, -120.0}, true},      {{120.0, 0.0}, false},
  };
  for (const Case& c : cases) {
    for (const int scaling : {1, 2}) {
      const UniformRun run = uniform(c.z, 100.0, scaling, 3, 0);
      const UniformRun direct = variant(c.airy ? i_uniform_airy : i_uniform_debye, c.z, 100.0, scaling, 3);
      ASSERT_EQ(run.count, 0) << c.z;
      EXPECT_EQ(direct.count, 0) << c.z;
      for (int j = 0; j < 3; ++j) {
        const std::size_t i = static_cast<std::size_t>(j);
        EXPECT_EQ(run.y[i], direct.y[i]) << c.z << " member " << j;
        EXPECT_LE(ulp_error(run.y[i], ref_bessel_i(100.0 + j, c.z, scaling == 2)), 8.0) << c.z << " member " << j;
      }
    }
  }
}

// On the axes themselves: the imaginary axis (zn real in the Airy-type
// variant, before and beyond the turning point |z| = order) and the real
// axis, with zero parts of either sign, which must behave alike.
TEST(IUniform, ExactAxesWithZeroPartsOfEitherSign) {
  struct Case {
    double nu;
    int n;
    double r;
  };
  // The last six lie at maxima of J beyond the turning point, where J' = 0
  // and the yardstick is |f| itself: any rotation of the value by the
  // rounding of its large phase shows there in full.
  const Case cases[] = {{100.25, 3, 50.0},    {100.25, 3, 150.0},   {100.25, 30, 600.0},  {40.5, 3, 300.0},
                        {86.0, 2, 86.0},      {128.25, 1, 261.171}, {128.25, 1, 388.21},  {128.25, 1, 772.787},
                        {1000.5, 1, 2005.152}, {1000.5, 1, 3006.517}, {1000.5, 1, 6006.46}};
  testing::AccuracyTally acc;
  for (const Case& c : cases) {
    const int shift = shift_for(c.nu + (c.n - 1));
    for (const int scaling : {1, 2}) {
      const complex axis[][2] = {{{0.0, c.r}, {-0.0, c.r}},
                                 {{0.0, -c.r}, {-0.0, -c.r}},
                                 {{c.r, 0.0}, {c.r, -0.0}}};
      for (const auto& pair : axis) {
        const UniformRun plus = uniform(pair[0], c.nu, scaling, c.n, shift);
        const UniformRun minus = uniform(pair[1], c.nu, scaling, c.n, shift);
        const std::string what = testing::describe_run(pair[0], c.nu, scaling, c.n, 0);
        if (plus.count == -1) {
          EXPECT_GT(ref_bessel_i(c.nu, pair[0], scaling == 2).magnitude, 1e295) << what;
          continue;
        }
        ASSERT_EQ(plus.count, 0) << what;
        ASSERT_EQ(minus.count, 0) << what;
        for (int j = 0; j < c.n; ++j) {
          const std::size_t i = static_cast<std::size_t>(j);
          EXPECT_EQ(plus.y[i], minus.y[i]) << what << " member " << j;
          acc.add(ulp_error(plus.y[i], ref_bessel_i(c.nu + j, pair[0], scaling == 2)),
                  testing::describe_run(pair[0], c.nu, scaling, c.n, j));
        }
      }
    }
  }
  acc.check("I on the axes", 64.0);
}

// Runs whose members rise through a switch bound of the scale sets on the
// way down: the pair must move to the next set together and every member
// come out at its true size.
TEST(IUniform, RecurrenceCrossesScaleSets) {
  struct Case {
    const char* what;
    complex z;
    double nu;
    int n;
  };
  const Case cases[] = {
      // The raised pair below 1e289 (set 2), the lowest orders above it.
      {"shift, set 2 to set 3", {674.0, 0.0}, 0.0, 30},
      {"shift, set 2 to set 3, off the axis", {674.0, 25.0}, 0.5, 30},
      // The expansion's pair near the underflow threshold, the run rising
      // far above it.
      {"expansion, set 1 to set 2", {40.0, 0.0}, 340.0, 25},
      {"expansion, set 1 to set 2, off the axis", {40.0, 3.0}, 340.0, 25},
      {"expansion, set 1 to set 2, Airy-type", {0.0, 40.0}, 335.0, 25},
      // The expansion's pair below 1e289, the lowest orders above it.
      {"expansion, set 2 to set 3", {674.0, 0.0}, 50.0, 70},
  };
  testing::AccuracyTally acc;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const int shift = shift_for(c.nu + (c.n - 1));
    const UniformRun run = uniform(c.z, c.nu, 1, c.n, shift);
    ASSERT_EQ(run.count, 0);
    ASSERT_EQ(run.remaining, 0);
    for (int j = 0; j < c.n; ++j) {
      acc.add(ulp_error(run.y[static_cast<std::size_t>(j)], ref_bessel_i(c.nu + j, c.z)),
              testing::describe_run(c.z, c.nu, 1, c.n, j));
    }
  }
  acc.check("I across the scale sets", 64.0);
}

// The switch between scale sets: a larger component exactly at the bound
// stays; one just above it moves the pair, both members together, to the
// next set; the top set never switches.
TEST(IUniform, ScaleSwitchIsStrictAndMovesThePair) {
  const ScaleSets sets = scale_sets(lim.tolerance);
  struct Case {
    int k;
    double size;  // larger component of the newest member, at true size
    int k_after;
  };
  const Case cases[] = {
      {1, sets.bound[0], 1},
      {1, std::nextafter(sets.bound[0], 1.0), 2},
      {2, sets.bound[1], 2},
      {2, std::nextafter(sets.bound[1], machine_real(2)), 3},
      {3, 1e300, 3},
  };
  for (const Case& c : cases) {
    int k = c.k;
    const complex w(-0.5 * c.size, c.size);                   // newest member, true size
    const complex s2 = real_times(sets.scale[c.k - 1], w);     // carried
    const complex s1 = real_times(sets.scale[c.k - 1], complex(0.25 * c.size, 0.125 * c.size));
    complex t1 = s1;
    complex t2 = s2;
    i_uniform_detail::switch_scale_set(sets, k, t1, t2, w);
    EXPECT_EQ(k, c.k_after) << c.k << " " << c.size;
    // Both members at the carried size of the set now in force.
    const double u = sets.unscale[k - 1];
    EXPECT_NEAR(std::abs(real_times(u, t1) - complex(0.25 * c.size, 0.125 * c.size)), 0.0, 1e-15 * c.size);
    EXPECT_NEAR(std::abs(real_times(u, t2) - w), 0.0, 1e-15 * c.size);
  }
}

TEST(IUniform, ConjugateArgumentGivesConjugateValues) {
  for (const complex z : {complex(50.0, 30.0), complex(200.0, 900.0), complex(3.0, 150.0), complex(0.0, 95.0)}) {
    for (const int scaling : {1, 2}) {
      const UniformRun up = uniform(z, 90.5, scaling, 30, 0);
      const UniformRun down = uniform(std::conj(z), 90.5, scaling, 30, 0);
      ASSERT_EQ(up.count, 0);
      ASSERT_EQ(down.count, 0);
      for (std::size_t j = 0; j < 30; ++j) {
        const double m = std::abs(up.y[j]);
        EXPECT_LE(std::abs(down.y[j] - std::conj(up.y[j])), 4.0 * 2.220446049250313e-16 * m) << z << " member " << j;
      }
    }
  }
}

// Underflow: the first-member test zeroes the whole run; a pass whose top
// member underflows zeroes it and what the pre-test finds below it, and goes
// on with a lower top; once the top falls below uniform_order the rest is
// handed back through remaining, untouched.  Every zeroed member is truly
// tiny and every computed one agrees with Arb.
TEST(IUniform, UnderflowZeroesTopMembersAndHandsBackLowOrders) {
  struct Case {
    const char* what;
    complex z;
    double nu;
    int n;
    int shift;
    int scaling;
    bool all_zero;       // the first-member test zeroes everything
    bool handed_back;    // remaining > 0 expected
  };
  const Case cases[] = {
      {"Debye, all below the range", {1.0, 0.0}, 300.0, 5, 0, 1, true, false},
      {"Airy, all below the range", {0.0, 5.0}, 300.0, 5, 0, 1, true, false},
      {"Debye, all below the range, scaled", {1.0, 0.5}, 300.0, 5, 0, 2, true, false},
      {"Debye, top members zeroed", {10.0, 0.0}, 225.0, 30, 0, 1, false, false},
      {"Debye, top members zeroed, scaled", {10.0, 3.0}, 225.0, 30, 0, 2, false, false},
      {"Airy, top members zeroed", {0.5, 10.0}, 225.0, 30, 0, 1, false, false},
      {"Airy, top members zeroed, lower half plane", {2.0, -10.0}, 225.0, 30, 0, 2, false, false},
      {"Debye, low orders handed back", {1e-3, 2e-4}, 60.0, 50, 0, 1, false, true},
      {"Airy, low orders handed back", {2e-4, -1e-3}, 60.0, 50, 0, 2, false, true},
      {"Debye, raised pair underflows", {1e-3, 0.0}, 15.0, 6, shift_for(20.0), 1, false, true},
      {"Airy, raised pair underflows", {0.0, 1e-3}, 15.0, 6, shift_for(20.0), 2, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const UniformRun run = uniform(c.z, c.nu, c.scaling, c.n, c.shift);
    if (run.count < 0) {
      ADD_FAILURE() << "count " << run.count;
      continue;
    }
    if (c.all_zero) {
      EXPECT_EQ(run.count, c.n);
      EXPECT_EQ(run.remaining, 0);
      for (const complex v : run.y) EXPECT_EQ(v, complex(0.0, 0.0));
      EXPECT_LT(ref_bessel_i(c.nu, c.z, c.scaling == 2).magnitude, 1e-300);
      continue;
    }
    if (c.shift > 0) {
      // No start for the recurrence: the whole run goes back, y untouched.
      EXPECT_EQ(run.count, 0);
      EXPECT_EQ(run.remaining, c.n);
      for (const complex v : run.y) EXPECT_EQ(v, poison);
      continue;
    }
    EXPECT_GT(run.count, 0);
    if (c.handed_back) {
      EXPECT_GT(run.remaining, 0);
      EXPECT_LT(c.nu + (run.remaining - 1), lim.uniform_order);
    } else {
      EXPECT_EQ(run.remaining, 0);
    }
    EXPECT_EQ(run.count + run.remaining, c.handed_back ? c.n : run.count + run.remaining);
    const int first_zero = c.n - run.count;
    for (int j = 0; j < c.n; ++j) {
      const std::size_t i = static_cast<std::size_t>(j);
      const testing::Reference ref = ref_bessel_i(c.nu + j, c.z, c.scaling == 2);
      const std::string what = testing::describe_run(c.z, c.nu, c.scaling, c.n, j);
      if (j < run.remaining) {
        EXPECT_EQ(run.y[i], poison) << what;
      } else if (j >= first_zero) {
        EXPECT_EQ(run.y[i], complex(0.0, 0.0)) << what;
        EXPECT_LT(ref.magnitude, 1e-295) << what;
      } else {
        EXPECT_LE(ulp_error(run.y[i], ref), 16.0) << what;
      }
    }
    // The member just below the zeroed ones is representable: no member is
    // zeroed that could have been computed with its digits.
    if (first_zero > run.remaining && first_zero < c.n) {
      EXPECT_GT(ref_bessel_i(c.nu + first_zero - 1, c.z, c.scaling == 2).magnitude, 1e-306);
    }
  }
}

TEST(IUniform, OverflowIsReported) {
  struct Case {
    complex z;
    double nu;
    int n;
    int shift;
  };
  // Plain values beyond the double range; the scaled ones are fine.
  const Case cases[] = {
      {{720.0, 0.0}, 100.0, 3, 0},
      {{800.0, 300.0}, 90.0, 30, 0},
      {std::polar(1700.0, 1.1), 120.0, 2, 0},
      {{750.0, 0.0}, 20.0, 2, shift_for(21.0)},
      {std::polar(1700.0, -1.1), 30.0, 3, shift_for(32.0)},
  };
  for (const Case& c : cases) {
    const UniformRun plain = uniform(c.z, c.nu, 1, c.n, c.shift);
    EXPECT_EQ(plain.count, -1) << c.z;
    const UniformRun scaled = uniform(c.z, c.nu, 2, c.n, c.shift);
    ASSERT_EQ(scaled.count, 0) << c.z;
    ASSERT_EQ(scaled.remaining, 0) << c.z;
    for (int j = 0; j < c.n; ++j) {
      EXPECT_LE(ulp_error(scaled.y[static_cast<std::size_t>(j)], ref_bessel_i(c.nu + j, c.z, true)), 8.0)
          << c.z << " member " << j;
    }
  }
}

// Orders from 2^31 on: no conversion of the order to a 32-bit integer; the
// run is reported as not converged unless the first-member test already
// finds it overflowing or entirely zero.  NaN input and negative orders end
// with a negative count as well, never with a NaN member counted as
// computed.
TEST(IUniform, OrdersBeyondTheIntegerRangeAndNaNInput) {
  struct Case {
    complex z;
    double nu;
    int n;
    int shift;
    int scaling;
    int count;  // expected count
  };
  const Case cases[] = {
      {{1.0, 4e9}, 3e9, 1, 0, 1, -2},           // Airy sector, oscillating: nothing decided beforehand
      {{1.0, -4e9}, 3e9, 3, 0, 2, -2},
      {{0.6627434193491816 * 4e9, 0.0}, 4e9, 2, 0, 1, -2},  // Debye sector where I_v(z) neither grows nor decays
      {{1.0, 2.2e9}, 2147483646.0, 3, 0, 1, -2},  // the top order of the run passes 2^31
      {{1.0, 2.2e9}, 2147483000.0, 3, 1000, 1, -2},  // so does the raised order
      {{4e9, 1.0}, 3e9, 2, 0, 1, -1},           // overflows
      {{4e9, 1.0}, 3e9, 2, 0, 2, 2},            // scaled: every member underflows
      {{1.0, 0.0}, 3e9, 4, 0, 1, 4},
      {{0.0, 1.0}, 1e300, 2, 0, 1, 2},
      {{nan, 0.0}, 100.0, 3, 0, 1, -2},
      {{1.0, nan}, 100.0, 3, 0, 2, -2},
      {{50.0, 10.0}, nan, 3, 0, 1, -2},
      {{1.0, 100.0}, nan, 2, 0, 2, -2},
      {{50.0, 10.0}, nan, 3, 40, 1, -2},
      {{50.0, 10.0}, inf, 3, 0, 1, -2},
      {{50.0, 10.0}, -5.0, 3, 0, 1, -2},        // below the orders the expansions serve
      {{1.0, 100.0}, -1.5, 2, 0, 2, -2},
  };
  for (const Case& c : cases) {
    const UniformRun run = uniform(c.z, c.nu, c.scaling, c.n, c.shift);
    EXPECT_EQ(run.count, c.count) << testing::describe_run(c.z, c.nu, c.scaling, c.n, 0);
    if (c.count > 0) {
      for (const complex v : run.y) EXPECT_EQ(v, complex(0.0, 0.0));
    }
  }
}

// Every combination of extreme arguments and orders ends with an honest
// count: overflow, no result, or members that are all finite (zeros
// counted), never a NaN or infinity reported as computed.
TEST(IUniform, ExtremeInputEndsWithAnHonestCount) {
  const complex arguments[] = {{1e-300, 0.0},  {0.0, 1e-300},  {1e300, 0.0},   {1e300, 1e300}, {0.0, -1e300},
                               {3.0, 1e300},   {inf, 0.0},     {0.0, inf},     {inf, inf},     {nan, 1.0},
                               {100.0, 100.0}, {0.0, 100.0},   {2.0, -100.0}};
  const double orders[] = {0.0, 0.5, 86.0, 1e10, 2147483648.0, 1e300, inf, nan};
  for (const complex z : arguments) {
    for (const double nu : orders) {
      for (const int n : {1, 2, 30}) {
        for (const int shift : {0, 40}) {
          for (const int scaling : {1, 2}) {
            const UniformRun run = uniform(z, nu, scaling, n, shift);
            const std::string what = testing::describe_run(z, nu, scaling, n, 0) + " shift " + std::to_string(shift);
            ASSERT_TRUE(run.count == -1 || run.count == -2 || (run.count >= 0 && run.count <= n)) << what;
            if (run.count < 0) continue;
            ASSERT_GE(run.remaining, 0) << what;
            ASSERT_LE(run.remaining + run.count, n) << what;
            for (int j = run.remaining; j < n; ++j) {
              const complex v = run.y[static_cast<std::size_t>(j)];
              EXPECT_TRUE(std::isfinite(v.real()) && std::isfinite(v.imag())) << what << " member " << j;
            }
          }
        }
      }
    }
  }
}

// J near the real axis and I near the imaginary axis far beyond the turning
// point, where both exponentials of I weigh in: the plain Airy form takes
// the phases of size |z| apart from its argument w, and its rounding cost up
// to 8 ulps of max(|J|, |z J'|) (16 of Y on the negative axis, formed from
// J and Y at -z); I from K at zb and at -zb, each on the principal sheet
// with its phase applied exactly, holds them.  Through the public routines,
// both scalings, orders just above the uniform order and beyond, runs of
// two.
TEST(IUniform, JNearTheRealAxisFarBeyondTheTurningPoint) {
  using testing::BesselFamily;
  testing::AccuracyTally tally;
  for (const double nu : {87.336562866038975, 88.0, 131.71, 300.2}) {
    for (const double re : {-2200.9, 900.3, 2221.3190576740972}) {
      for (const double im : {0.0, 0.0031, -3.0}) {
        const complex x(re, im);
        for (int scaling : {1, 2}) {
          std::vector<complex> y(2), scratch(2);
          int count = 0;
          int status = 0;
          bessel_j(x, nu, scaling, 2, y, count, status);
          ASSERT_EQ(status, 0) << x;
          for (int j = 0; j < 2; ++j) {
            tally.add(ulp_error(y[static_cast<std::size_t>(j)],
                                testing::ref_value_yardstick(BesselFamily::J, nu, j, x, scaling == 2)),
                      testing::describe_run(x, nu, scaling, 2, j) + " J");
          }
          const complex w(-x.imag(), x.real());  // I at i x: the same expansion
          bessel_i(w, nu, scaling, 1, y, count, status);
          ASSERT_EQ(status, 0) << w;
          tally.add(ulp_error(y[0], testing::ref_value_yardstick(BesselFamily::I, nu, 0, w, scaling == 2)),
                    testing::describe_run(w, nu, scaling, 1, 0) + " I");
          bessel_y(x, nu, scaling, 1, y, count, scratch, status);
          ASSERT_EQ(status, 0) << x;
          tally.add(ulp_error(y[0], testing::ref_value_yardstick(BesselFamily::Y, nu, 0, x, scaling == 2)),
                    testing::describe_run(x, nu, scaling, 1, 0) + " Y");
        }
      }
    }
  }
  // Farther from the axes one exponential holds I; plain values there took
  // the plain Airy form too, and its phase from w (7 ulps of J of order 350
  // at -4229 + 330.5i, 9 of I of order 221.5 at -291 - 2439i).
  struct Case {
    BesselFamily f;
    double nu;
    complex z;
  };
  const Case far[] = {{BesselFamily::J, 350.0, {-4228.9869355343289, 330.53653511195211}},
                      {BesselFamily::I, 221.51301442970566, {-291.23520816811225, -2439.4569987353093}},
                      {BesselFamily::J, 140.3, {1800.7, -95.1}},
                      {BesselFamily::I, 97.61, {60.2, 1500.9}}};
  for (const Case& c : far) {
    for (int scaling : {1, 2}) {
      std::vector<complex> y(1);
      int count = 0;
      int status = 0;
      if (c.f == BesselFamily::J) {
        bessel_j(c.z, c.nu, scaling, 1, y, count, status);
      } else {
        bessel_i(c.z, c.nu, scaling, 1, y, count, status);
      }
      ASSERT_EQ(status, 0) << c.z;
      tally.add(ulp_error(y[0], testing::ref_value_yardstick(c.f, c.nu, 0, c.z, scaling == 2)),
                testing::describe_run(c.z, c.nu, scaling, 1, 0) + " one exponential");
    }
  }
  tally.check("J, I and Y far beyond the turning point near the axes", 4.0);
}

}  // namespace
}  // namespace cylfun
