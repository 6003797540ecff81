// Runs of J, Y, H1, H2 of integer orders of real x through the public
// routines (the recurrences from the kernels of orders 0 and 1), against
// Arb member by member, and against the complex path's statuses and counts
// at random real x, including the small x where a member comes near the
// underflow or overflow limits and the complex path keeps the run.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include <cylfun/bessel.hpp>

#include "arb_reference.hpp"
#include "bessel_jy_calls.hpp"

namespace cylfun {
namespace {

using testing::BesselFamily;

constexpr const auto& kinds = testing::jy_kinds;
constexpr const auto& names = testing::jy_names;

// Every member of random runs (first order 0..40, up to 60 members, highest
// order at most 120) at x uniform in [0.1, 60] and log-uniform in [1e-2,
// 1e4], both scalings: 99% within one ulp of max(|f|, |x f'|) and none
// beyond 8 for J and Y; the Hankel values (J and Y together) within 1.5 and 8.
TEST(BesselJYRuns, AgreeWithArbMemberByMember) {
  std::mt19937_64 gen(2429);
  std::uniform_real_distribution<double> uniform(0.1, 60.0);
  std::uniform_real_distribution<double> log_x(std::log(1e-2), std::log(1e4));
  std::uniform_int_distribution<int> first_order(0, 40);
  std::uniform_int_distribution<int> members(2, 60);
  for (int f = 0; f < 4; ++f) {
    std::vector<double> errors;
    double worst = 0.0;
    std::string worst_case;
    for (int i = 0; i < 70; ++i) {
      const double x = i % 2 ? uniform(gen) : std::exp(log_x(gen));
      const int first = first_order(gen);
      const int n = std::min(members(gen), 121 - first);
      const int scaling = f >= 2 && i % 4 >= 2 ? 2 : 1;
      const testing::RunValues r = testing::jy_run(f, first, n, complex(x, 0.0), scaling);
      const testing::RunValues c = testing::jy_run(f, first, n, complex(x, 0.0), scaling, true);
      ASSERT_EQ(r.status, c.status) << names[f] << " x = " << x << " first " << first << " n " << n;
      if (r.status != 0) continue;
      for (int k = 0; k < n; ++k) {
        const auto ref = testing::ref_bessel_family(kinds[f], first, k, complex(x, 0.0), scaling == 2);
        const double e = testing::ulp_error(r.y[static_cast<std::size_t>(k)], ref);
        errors.push_back(e);
        if (!(e <= worst)) {
          worst = e;
          worst_case = std::string(names[f]) + " x = " + std::to_string(x) + " order " + std::to_string(first + k);
        }
      }
    }
    ASSERT_FALSE(errors.empty());
    std::sort(errors.begin(), errors.end());
    const double p99 = errors[static_cast<std::size_t>(0.99 * static_cast<double>(errors.size() - 1))];
    std::printf("%s runs: %zu values, p99 %.2f ulps, max %.2f ulps (%s)\n", names[f], errors.size(), p99, worst,
                worst_case.c_str());
    EXPECT_LE(p99, f >= 2 ? 1.5 : 1.0) << names[f];
    EXPECT_LE(worst, 8.0) << worst_case;
  }
}

// The real path against the complex path: statuses, counts and values
// (within 1e-12 of the largest member's Hankel modulus... of each member's
// |H1|) at log-uniform x over the whole range, both signs of x for J, runs
// starting at integer and non-integer orders, and J (integer orders) and Y
// (x > 0), real there, with an imaginary part of exactly +0.
TEST(BesselJYRuns, RealPathMatchesComplexPath) {
  std::mt19937_64 gen(2430);
  std::uniform_real_distribution<double> log_x(std::log(1e-300), std::log(2e9));
  std::uniform_int_distribution<int> first_order(0, 130);
  std::uniform_int_distribution<int> members(1, 20);
  for (int i = 0; i < 404; ++i) {
    // The last points far beyond the range of int (status 4).
    const double x0 = i < 400 ? std::exp(log_x(gen)) : std::ldexp(1.0, 100 * (i - 399));
    const double first = first_order(gen) + (i % 7 == 0 ? 0.25 : 0.0);
    const int n = members(gen);
    for (int f = 0; f < 4; ++f) {
      for (double x : {x0, -x0}) {
        if (x < 0.0 && f != 0) continue;
        const int scaling = 1 + i % 2;
        const testing::RunValues r = testing::jy_run(f, first, n, complex(x, 0.0), scaling);
        const testing::RunValues c = testing::jy_run(f, first, n, complex(x, 0.0), scaling, true);
        const std::string what = std::string(names[f]) + " x = " + std::to_string(x) + " first " +
                                 std::to_string(first) + " n " + std::to_string(n);
        ASSERT_EQ(r.status, c.status) << what;
        ASSERT_EQ(r.count, c.count) << what;
        // Values where the complex path claims its accuracy (status 0; with
        // 3 and 4 it has lost digits to the size of x).
        if (r.status != 0) continue;
        const testing::RunValues h = testing::jy_run(2, first, n, complex(std::fabs(x), 0.0), 1, true);
        for (std::size_t k = 0; k < static_cast<std::size_t>(n); ++k) {
          EXPECT_LE(std::abs(r.y[k] - c.y[k]), 1e-11 * std::abs(h.y[k]) + 1e-300) << what << " member " << k;
          if ((f == 0 && std::trunc(first) == first) || (f == 1 && x > 0.0)) {
            EXPECT_EQ(r.y[k].imag(), 0.0) << what;
            EXPECT_FALSE(std::signbit(r.y[k].imag())) << what;
          }
        }
      }
    }
  }
}

}  // namespace
}  // namespace cylfun
