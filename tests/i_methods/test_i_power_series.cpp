// Power series for I on runs of orders, against Arb: accuracy in the series
// region, members zeroed at the top (positive and negative counts), the
// values at z = 0 and at |z| down to the smallest subnormal, the single-term
// series, and termination on arguments far outside the series region.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "method_test.hpp"
#include "i_methods/i_power_series.hpp"

namespace cylfun {
namespace {

using testing::ref_log_gamma;

testing::MethodResult series(complex z, double nu, int scaling, int n) {
  testing::MethodResult run = testing::poisoned_result(n);  // every member must be written
  i_power_series(z, nu, scaling, n, run.y, run.count, lim.tolerance, lim.exp_limit, lim.exp_scale_limit);
  return run;
}

// Fractional orders are dyadic so that every order nu + j of a run is a
// double: the reference is evaluated at exactly the order the method
// computes.

// Arguments on rays across the right half plane, the real and imaginary axes
// included.
constexpr std::array<double, 7> angles{0.0, pi / 2, -pi / 2, pi / 4, -pi / 3, 1.2, -1.45};

TEST(IPowerSeries, AgreesWithArbInTheSeriesRegion) {
  const std::array<double, 9> orders{0.0, 0.3125, 1.0, 2.5, 7.0, 10.75, 23.0, 41.1875, 80.0};
  const std::array<int, 4> lengths{1, 2, 3, 20};
  testing::AccuracyTally acc;
  for (const double nu : orders) {
    for (const int n : lengths) {
      const double d = nu + (n - 1);
      // The region: |z| <= 2, or |z|^2/4 <= d + 1.  Moduli from small to the
      // edge of the region for this run.
      const double edge = std::max(2.0, 2.0 * std::sqrt(d + 1.0));
      std::vector<double> moduli{0.7, 2.0, 0.5 * edge, edge};
      if (nu < 10.0) moduli.push_back(1e-3);
      for (const double rho : moduli) {
        for (const double theta : angles) {
          const complex z = std::polar(rho, theta);
          for (const int scaling : {1, 2}) {
            const testing::MethodResult run = series(z, nu, scaling, n);
            ASSERT_EQ(run.count, 0) << testing::describe_run(z, nu, scaling, n, 0);
            for (int j = 0; j < n; ++j) {
              const auto ref = ref_bessel_i(nu + j, z, scaling == 2);
              acc.add(ulp_error(run.y[static_cast<std::size_t>(j)], ref), testing::describe_run(z, nu, scaling, n, j));
            }
          }
        }
      }
    }
  }
  acc.check("I by the power series");
}

// Non-dyadic orders, checked at the exact orders nu + j the run means: the
// leading factor raises z/2 to the order, so an order rounded to double
// would cost |ln(z/2)| times its rounding error (hundreds of units for tiny
// z).  The two points where that cost 386 and 35 units, then arguments from
// 1e-300 to 2 across the right half plane.
TEST(IPowerSeries, NonDyadicOrdersAtTheExactOrder) {
  struct Point {
    complex z;
    double nu;
    int scaling;
    int n;
  };
  for (const Point p : {Point{complex(7.3617872096447226e-257, 1.2290588335328563e-256), 0.16959268279350778, 2, 2},
                        Point{complex(1.1127942764378779e-19, 0.0018173309679372837), 0.69273680021723227, 1, 20}}) {
    const testing::MethodResult run = series(p.z, p.nu, p.scaling, p.n);
    ASSERT_EQ(run.count, 0);
    for (int j = 0; j < p.n; ++j) {
      EXPECT_LE(ulp_error(run.y[static_cast<std::size_t>(j)], ref_bessel_i(p.nu, j, p.z, p.scaling == 2)), 4.0)
          << testing::describe_run(p.z, p.nu, p.scaling, p.n, j);
    }
  }
  testing::AccuracyTally acc;
  std::mt19937_64 rng(5);
  std::uniform_real_distribution<double> u(0.0, 1.0);
  for (int i = 0; i < 300; ++i) {
    const complex z = std::polar(std::pow(10.0, -300.0 + 300.3 * u(rng)), pi * (u(rng) - 0.5));
    const double nu = 3.0 * u(rng);
    const int n = (i % 4 == 0) ? 20 : 1 + static_cast<int>(4.0 * u(rng));
    const int scaling = 1 + i % 2;
    const testing::MethodResult run = series(z, nu, scaling, n);
    if (run.count != 0) continue;  // top members underflow: another test's matter
    for (int j = 0; j < n; ++j) {
      acc.add(ulp_error(run.y[static_cast<std::size_t>(j)], ref_bessel_i(nu, j, z, scaling == 2)),
              testing::describe_run(z, nu, scaling, n, j));
    }
  }
  acc.check("I by the power series, non-dyadic orders", 8.0);
}

// ln of |(z/2)^v / Gamma(v + 1)| (times e^(-Re z) when scaled): the size of
// the leading factor that decides whether a member underflows.
double log_leading(complex z, double v, int scaling) {
  double t = v * std::log(std::abs(z) / 2.0) - ref_log_gamma(v + 1.0);
  if (scaling == 2) t -= z.real();
  return t;
}

// Expected count on the real axis (where the carried values never lose a
// component): members are zeroed from the top while their leading factor is
// below exp(-exp_limit); the count turns negative when a zeroed member has an
// order below |z^2/4|.
int expected_count(complex z, double nu, int scaling, int n) {
  const double aq = std::norm(z) / 4.0;
  int count = 0;
  for (int j = n - 1; j >= 0; --j) {
    const double t = log_leading(z, nu + j, scaling);
    EXPECT_GT(std::fabs(t + lim.exp_limit), 0.5) << "case too close to the underflow bound";
    if (t > -lim.exp_limit) break;
    ++count;
    if (aq > nu + j) return -count;
  }
  return count;
}

// Members zeroed from the top and counted.  A positive count: the members
// kept are accurate.  A negative count, at |z^2/4| = 400: the zeroing runs
// from the top down past order 400, where the series is not suitable; the
// lower members are left to the caller, and every zeroed member is truly
// negligible.
TEST(IPowerSeries, IntegerOrdersOnTheImaginaryAxisHaveTheirExactZeros) {
  // I_n(i y) = i^n J_n(y): real for even n, imaginary for odd n, the other
  // part exactly 0, for the top members from the leading factor and the
  // lower ones from the recurrence alike; both signs of y, both scalings,
  // values against Arb.
  for (const double y : {2.3357118616110912, -1.37, 0.41}) {
    for (const int scaling : {1, 2}) {
      const complex z(0.0, y);
      const testing::MethodResult run = series(z, 0.0, scaling, 4);
      ASSERT_EQ(run.count, 0);
      for (int j = 0; j < 4; ++j) {
        const complex v = run.y[static_cast<std::size_t>(j)];
        EXPECT_EQ((j % 2 == 0) ? v.imag() : v.real(), 0.0) << testing::describe_run(z, 0.0, scaling, 4, j);
        EXPECT_LE(ulp_error(v, ref_bessel_i(j, z, scaling == 2)), 4.0) << testing::describe_run(z, 0.0, scaling, 4, j);
      }
    }
  }
}

TEST(IPowerSeries, TopMembersUnderflowAndAreCounted) {
  struct Case {
    complex z;
    double nu;
    int scaling;
    int n;
    bool negative;  // the count the case expects is negative
  };
  // Real arguments, so the expected count follows from the leading factor.
  const Case cases[] = {
      {{1.0, 0.0}, 140.0, 1, 20, false},    // top orders below exp(-exp_limit); the rest carried scaled
      {{1.0, 0.0}, 140.25, 2, 20, false},   // the same, lowered further by e^(-Re z)
      {{0.25, 0.0}, 100.25, 1, 30, false},  // carried values, then plain recurrence further down
      {{1e-160, 0.0}, 0.0, 1, 3, false},    // I_2(1e-160) ~ 1e-321: only the top member goes
      {{3.0, 0.0}, 200.0, 1, 5, false},     // every member underflows: count n
      {{40.0, 0.0}, 380.0, 1, 30, true},
      {{40.0, 0.0}, 380.5, 2, 30, true},
      {{40.0, 0.0}, 395.0, 1, 5, true},
  };
  for (const Case& c : cases) {
    const testing::MethodResult run = series(c.z, c.nu, c.scaling, c.n);
    const int expected = expected_count(c.z, c.nu, c.scaling, c.n);
    if (c.negative) {
      ASSERT_LT(expected, 0);
    } else {
      ASSERT_GT(expected, 0);
    }
    EXPECT_EQ(run.count, expected) << testing::describe_run(c.z, c.nu, c.scaling, c.n, 0);
    const int zeroed = c.negative ? -run.count : run.count;
    for (int j = 0; j < c.n; ++j) {
      const complex v = run.y[static_cast<std::size_t>(j)];
      const std::string what = testing::describe_run(c.z, c.nu, c.scaling, c.n, j);
      if (j >= c.n - zeroed) {
        EXPECT_EQ(v, complex(0.0, 0.0)) << what;
        if (c.negative) {
          EXPECT_LT(ref_bessel_i(c.nu + j, c.z, c.scaling == 2).magnitude, 1e-300) << what;
        }
      } else if (!c.negative) {
        EXPECT_LE(ulp_error(v, ref_bessel_i(c.nu + j, c.z, c.scaling == 2)), 8.0) << what;
      }
    }
  }
}

TEST(IPowerSeries, UnderflowOfComplexValuesIsDetectedOnTheCarriedValue) {
  // Off the real axis both components of the carried value can fall below
  // the underflow bound; those members are zeroed too.  Every member kept is
  // accurate, every member zeroed is truly negligible.
  for (const complex z : {complex(1.0, 1.0), complex(0.2, -0.9), complex(0.0, 1.2)}) {
    for (const int scaling : {1, 2}) {
      const double nu = 135.25;
      const int n = 30;
      const testing::MethodResult run = series(z, nu, scaling, n);
      ASSERT_GT(run.count, 0);
      for (int j = 0; j < n; ++j) {
        const complex v = run.y[static_cast<std::size_t>(j)];
        const auto ref = ref_bessel_i(nu + j, z, scaling == 2);
        const std::string what = testing::describe_run(z, nu, scaling, n, j);
        if (j >= n - run.count) {
          EXPECT_EQ(v, complex(0.0, 0.0)) << what;
          EXPECT_LT(ref.magnitude, 1e-290) << what;
        } else {
          EXPECT_LE(ulp_error(v, ref), 8.0) << what;
        }
      }
    }
  }
}

// z = 0 gives the limits themselves (I_0 = 1, I_v = 0).  Below 1000 x the
// smallest normal, down to the smallest subnormal, the member of an order
// below 1 is computed from its leading factor through the logarithm (taken
// from z, as z/2 loses bits there), and the members from order 1 up, below
// exp(-exp_limit), are counted zeros: single orders and runs, real,
// imaginary and complex z, non-dyadic orders.
TEST(IPowerSeries, ZeroAndTinyArguments) {
  const double tiny = 1000.0 * machine_real(1);
  struct Case {
    complex z;
    double nu;
    int n;
    int expected_count;
  };
  const Case cases[] = {
      {{0.0, 0.0}, 0.0, 3, 0},          {{0.0, 0.0}, 1.5, 2, 0},
      {{0.0, 0.0}, 0.0, 1, 0},          {{0.5 * tiny, 0.0}, 0.0, 3, 2},
      {{0.5 * tiny, 0.0}, 0.0, 1, 0},   {{0.0, 0.9 * tiny}, 2.0, 4, 4},
      {{5e-324, 0.0}, 0.0, 3, 2},       {{0.3 * tiny, 0.3 * tiny}, 0.0, 20, 19},
      {{1e-310, -1e-309}, 0.5, 1, 0},   {{1e-306, 0.0}, 1e-10, 1, 0},
      {{1e-305, 0.0}, 0.1, 3, 2},       {{5e-324, 0.0}, 0.3, 1, 0},
      {{0.0, 5e-324}, 0.25, 2, 1},      {{-0.0, 1.5e-323}, 0.0, 2, 1},
      {{3e-320, 7e-321}, 0.71, 2, 1},   {{2.5e-318, -1.75e-317}, 0.039, 3, 2},
      {{1e-300, 1e-300}, 0.157, 3, 2},
  };
  for (const Case& c : cases) {
    for (const int scaling : {1, 2}) {
      const testing::MethodResult run = series(c.z, c.nu, scaling, c.n);
      const std::string where = testing::describe_run(c.z, c.nu, scaling, c.n, 0);
      EXPECT_EQ(run.count, c.expected_count) << where;
      for (int j = 0; j < c.n; ++j) {
        const complex got = run.y[static_cast<std::size_t>(j)];
        if (j >= c.n - c.expected_count) {
          EXPECT_EQ(got, complex(0.0, 0.0)) << where << " member " << j;
        } else if (c.z == complex(0.0, 0.0)) {
          EXPECT_EQ(got, complex(j == 0 && c.nu == 0.0 ? 1.0 : 0.0, 0.0)) << where << " member " << j;
        } else {
          const double error = ulp_error(got, ref_bessel_i(c.nu, j, c.z, scaling == 2));
          EXPECT_LE(error, 4.0) << where << " member " << j << ": " << got;
        }
      }
    }
  }
  // Just above the bound: I_0 = 1, and I_1 = z/2 falls below
  // exp(-exp_limit) and is zeroed; a little higher it is carried scaled and
  // comes out accurate.
  const complex z(2.0 * tiny, 0.0);
  testing::MethodResult run = series(z, 0.0, 1, 2);
  EXPECT_EQ(run.count, 1);
  EXPECT_EQ(run.y[0], complex(1.0, 0.0));
  EXPECT_EQ(run.y[1], complex(0.0, 0.0));
  const complex w(1e-300, -3e-301);
  run = series(w, 0.0, 1, 2);
  EXPECT_EQ(run.count, 0);
  EXPECT_LE(ulp_error(run.y[0], ref_bessel_i(0.0, w)), 2.0);
  EXPECT_LE(ulp_error(run.y[1], ref_bessel_i(1.0, w)), 2.0);
}

TEST(IPowerSeries, SingleTermSeriesForTinyZSquared) {
  // For |z| below sqrt(1000 * smallest normal) z^2/4 is dropped, and for
  // |z^2/4| < tolerance (order + 1) the first term alone is exact to working
  // precision: the values are (z/2)^v / Gamma(v + 1).
  testing::AccuracyTally acc;
  for (const double rho : {1e-160, 1e-153, 1e-100, 1e-9, 2e-8}) {
    for (const double theta : angles) {
      const complex z = std::polar(rho, theta);
      for (const double nu : {0.0, 0.5, 1.0, 2.75}) {
        const int n = 2;
        const testing::MethodResult run = series(z, nu, 1, n);
        if (run.count != 0) continue;  // I_(nu+1) of 1e-160 may lie below the underflow bound
        for (int j = 0; j < n; ++j) {
          acc.add(ulp_error(run.y[static_cast<std::size_t>(j)], ref_bessel_i(nu + j, z)), testing::describe_run(z, nu, 1, n, j));
        }
      }
    }
  }
  acc.check();
  EXPECT_LE(acc.worst, 4.0) << acc.worst_case;
}

TEST(IPowerSeries, EndsOnArgumentsFarOutsideTheRegion) {
  // |z^2/4| so far above the order that the series terms overflow before
  // they turn: reported as non-convergence instead of looping.
  for (const complex z : {complex(1000.0, 0.0), complex(0.0, 3000.0), complex(300.0, -1e5)}) {
    const testing::MethodResult run = series(z, 0.0, 1, 3);
    EXPECT_EQ(run.count, -2) << z;
  }
  // NaN and infinite arguments come back undefined, never as a finite value
  // with a normal count.
  for (const complex z : {complex(nan, 0.0), complex(1.0, nan), complex(inf, 0.0), complex(0.0, inf),
                          complex(inf, inf), complex(1e200, 1e200)}) {
    for (const double nu : {0.0, 2.5}) {
      const testing::MethodResult run = series(z, nu, 1, 4);
      if (run.count == -2) continue;
      EXPECT_EQ(run.count, 0) << z;
      for (const complex v : run.y) EXPECT_FALSE(std::isfinite(v.real()) && std::isfinite(v.imag())) << z << " " << v;
    }
  }
  // A NaN order ends too.
  const testing::MethodResult run = series(complex(1.0, 1.0), nan, 1, 3);
  for (const complex v : run.y) EXPECT_TRUE(std::isnan(v.real()) || std::isnan(v.imag()));
}

}  // namespace
}  // namespace cylfun
