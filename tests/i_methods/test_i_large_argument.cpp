// Hankel's large-argument expansion for I on runs of orders, against Arb:
// accuracy where the expansion is used and exactly on the axes, the e^z
// factor applied after the recurrence near overflow, the order 1/2 where the
// expansion ends at once, the overflow and non-convergence returns, and
// termination on NaN and infinite arguments.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "method_test.hpp"
#include "i_methods/i_large_argument.hpp"

namespace cylfun {
namespace {

testing::MethodResult expansion(complex z, double nu, int scaling, int n) {
  testing::MethodResult res = testing::poisoned_result(n);
  i_large_argument(z, nu, scaling, n, res.y, res.count, lim.asym_radius, lim.tolerance, lim.exp_limit,
                   lim.exp_scale_limit);
  return res;
}

// Fractional orders are dyadic so that every order nu + j of a run is a
// double: the reference is evaluated at exactly the order the method
// computes.
void check_run(testing::AccuracyTally& acc, complex z, double nu, int scaling, int n) {
  const testing::MethodResult res = expansion(z, nu, scaling, n);
  ASSERT_EQ(res.count, 0) << testing::describe_run(z, nu, scaling, n, 0);
  for (int j = 0; j < n; ++j) {
    acc.add(ulp_error(res.y[static_cast<std::size_t>(j)], ref_bessel_i(nu + j, z, scaling == 2)),
            testing::describe_run(z, nu, scaling, n, j));
  }
}

TEST(ILargeArgument, AgreesWithArbOnTheAxes) {
  // Exactly on the positive real axis and on the imaginary axis (real part
  // +0 or -0, as the Airy continuation passes it) the terms are carried as
  // their one nonzero part.  Non-dyadic orders too (the Airy orders), the
  // reference at the exact double nu plus j; on the real axis the imaginary
  // part is exactly zero.
  testing::AccuracyTally acc;
  for (const double nu : {0.0, 1.0 / 3.0, 2.0 / 3.0, 0.5, 1.25, 3.7}) {
    for (const int n : {1, 2, 4}) {
      const double d = nu + (n - 1);
      for (const double rho : {lim.asym_radius, 31.5, 80.0, 333.0}) {
        if (d > 1.0 && d * d > 2.0 * rho) continue;
        for (const complex z : {complex(rho, 0.0), complex(0.0, rho), complex(0.0, -rho), complex(-0.0, rho),
                                complex(-0.0, -rho)}) {
          for (const int scaling : {1, 2}) {
            const testing::MethodResult res = expansion(z, nu, scaling, n);
            ASSERT_EQ(res.count, 0) << testing::describe_run(z, nu, scaling, n, 0);
            for (int j = 0; j < n; ++j) {
              const complex v = res.y[static_cast<std::size_t>(j)];
              if (z.imag() == 0.0) {
                EXPECT_EQ(v.imag(), 0.0) << testing::describe_run(z, nu, scaling, n, j);
              }
              acc.add(ulp_error(v, testing::ref_bessel_i(nu, j, z, scaling == 2)),
                      testing::describe_run(z, nu, scaling, n, j));
            }
          }
        }
      }
    }
  }
  acc.check("I by the large-argument expansion on the axes");
}

TEST(ILargeArgument, AgreesWithArbWhereTheExpansionIsUsed) {
  // The expansion serves |z| >= asym_radius with the highest order d <= 1 or
  // d^2 <= 2|z|.
  const std::array<double, 9> orders{0.0, 0.25, 0.5, 1.0, 3.75, 10.0, 29.5, 55.0, 80.0};
  const std::array<int, 4> lengths{1, 2, 3, 20};
  const std::array<double, 7> moduli{lim.asym_radius, 30.0, 75.0, 300.0, 1200.0, 3300.0, 5000.0};
  const std::array<double, 8> angles{0.0, pi / 2, -pi / 2, pi / 6, -pi / 4, 1.3, -1.5, 1.5607};
  testing::AccuracyTally acc;
  for (const double nu : orders) {
    for (const int n : lengths) {
      const double d = nu + (n - 1);
      for (const double rho : moduli) {
        if (d > 1.0 && d * d > 2.0 * rho) continue;
        for (const double theta : angles) {
          const complex z = std::polar(rho, theta);
          for (const int scaling : {1, 2}) {
            if (scaling == 1 && z.real() > lim.exp_limit) continue;  // the overflow return
            check_run(acc, z, nu, scaling, n);
          }
        }
      }
    }
  }
  acc.check("I by the large-argument expansion");
}

TEST(ILargeArgument, ExponentialAppliedAfterTheRecurrenceNearOverflow) {
  // exp_scale_limit < Re z <= exp_limit with unscaled values and n >= 3: the
  // factor e^z is applied to every member after the recurrence; with n <= 2
  // it goes into the prefactor.  Both must give the true values.
  testing::AccuracyTally acc;
  for (const complex z : {complex(680.0, 0.0), complex(670.0, 150.0), complex(700.5, -30.0)}) {
    for (const int n : {1, 2, 3, 20}) check_run(acc, z, 0.3, 1, n);
  }
  acc.check();
}

TEST(ILargeArgument, OrderOneHalfEndsTheExpansionAtOnce) {
  // 4 nu^2 - 1 = 0: every term after the leading 1 vanishes and
  // I_(1/2)(z) = (e^z - i e^(i pi/2 sign Im z) e^(-z)) / sqrt(2 pi z) is exact;
  // with n = 2 the order 3/2 expansion ends after two terms as well.
  for (const complex z : {complex(25.0, 0.0), complex(30.0, 5.0), complex(0.0, -40.0), complex(3.0, 28.0),
                          complex(200.0, -100.0)}) {
    for (const int scaling : {1, 2}) {
      for (const int n : {1, 2}) {
        const testing::MethodResult res = expansion(z, 0.5, scaling, n);
        ASSERT_EQ(res.count, 0);
        for (int j = 0; j < n; ++j) {
          EXPECT_LE(ulp_error(res.y[static_cast<std::size_t>(j)], ref_bessel_i(0.5 + j, z, scaling == 2)), 4.0)
              << testing::describe_run(z, 0.5, scaling, n, j);
        }
      }
    }
  }
}

TEST(ILargeArgument, OverflowIsReportedBeforeAnythingIsComputed) {
  for (const complex z : {complex(701.5, 0.0), complex(800.0, -300.0), complex(1e6, 1e6)}) {
    testing::MethodResult res = expansion(z, 0.0, 1, 3);
    EXPECT_EQ(res.count, -1) << z;
    for (const complex v : res.y) EXPECT_EQ(v, complex(-7.0, -7.0));  // not set
    // Scaled values carry only e^(i Im z) and cannot overflow.
    testing::AccuracyTally acc;
    if (std::abs(z) < 1e4) check_run(acc, z, 0.0, 2, 3);
  }
}

TEST(ILargeArgument, NonConvergenceWithinTheTermLimit) {
  // An order too large for |z| (far outside the region of use): the terms
  // grow before they turn and the stopping test is not met within
  // 2 asym_radius + 2 terms.
  for (const complex z : {complex(25.0, 0.0), complex(0.0, 30.0), complex(20.0, -20.0)}) {
    const testing::MethodResult res = expansion(z, 40.0, 1, 1);
    EXPECT_EQ(res.count, -2) << z;
  }
  // NaN arguments or orders never meet the test either.
  EXPECT_EQ(expansion(complex(nan, 0.0), 0.0, 1, 3).count, -2);
  EXPECT_EQ(expansion(complex(30.0, nan), 0.0, 2, 3).count, -2);
  EXPECT_EQ(expansion(complex(30.0, 1.0), nan, 1, 20).count, -2);
}

TEST(ILargeArgument, InfiniteArgumentsEnd) {
  for (const complex z : {complex(inf, 0.0), complex(0.0, inf), complex(0.0, -inf), complex(inf, inf)}) {
    for (const int scaling : {1, 2}) {
      const testing::MethodResult res = expansion(z, 1.0, scaling, 4);
      if (res.count < 0) continue;
      for (const complex v : res.y) EXPECT_FALSE(std::isfinite(v.real()) && std::isfinite(v.imag())) << z;
    }
  }
}

}  // namespace
}  // namespace cylfun
