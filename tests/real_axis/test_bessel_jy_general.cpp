// J, Y, H1, H2 of general real orders of real x through the public routines
// (Temme's and the ascending series, Hankel's expansion), against Arb at
// the exact double order (members of runs at nu + k formed in Arb), and the
// statuses and counts of the real path against the complex path, including
// the small x and large orders where a member nears the underflow or
// overflow limits.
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

constexpr BesselFamily kinds[4] = {BesselFamily::J, BesselFamily::Y, BesselFamily::H1, BesselFamily::H2};
constexpr const char* names[4] = {"J", "Y", "H1", "H2"};
constexpr double eps = 2.220446049250313e-16;

// Where the real path serves general orders (the highest order at most 2,
// x below 2 or in [25, 50]): random non-integer orders, single and runs of
// up to 3, the Hankel functions plain and scaled, against Arb; 99% within
// one ulp of max(|f|, |x f'|) (1.5 for the complex Hankel values), the
// worst within 4, and no distribution worse than the complex path's at the
// same points.
TEST(BesselJYGeneral, AgreesWithArbWhereServed) {
  std::mt19937_64 gen(2451);
  std::uniform_real_distribution<double> order(0.0, 2.0);
  std::uniform_real_distribution<double> small(std::log(1e-3), std::log(2.0));
  std::uniform_real_distribution<double> large(25.0, 50.0);
  for (int f = 0; f < 4; ++f) {
    std::vector<double> ulps[2], relative[2];
    double worst = 0.0;
    std::string worst_case;
    for (int i = 0; i < 500; ++i) {
      const int n = 1 + i % 3;
      const double nu = std::fmax(0.0, order(gen) - static_cast<double>(n - 1));
      const double x = i % 2 ? std::exp(small(gen)) : large(gen);
      const int scaling = f >= 2 && i % 4 >= 2 ? 2 : 1;
      for (int path = 0; path < 2; ++path) {
        const testing::RunValues r = testing::jy_run(f, nu, n, complex(x, 0.0), scaling, path == 1);
        ASSERT_EQ(r.status, 0);
        for (int k = 0; k < n; ++k) {
          const auto ref = testing::ref_bessel_family(kinds[f], nu, k, complex(x, 0.0), scaling == 2);
          const complex got = r.y[static_cast<std::size_t>(k)];
          const double e = testing::ulp_error(got, ref);
          ulps[path].push_back(e);
          relative[path].push_back(std::abs(got - ref.value) / std::abs(ref.value) / eps);
          if (path == 0 && !(e <= worst)) {
            worst = e;
            worst_case = std::string(names[f]) + " nu = " + std::to_string(nu) + " + " + std::to_string(k) +
                         " x = " + std::to_string(x);
          }
        }
      }
    }
    const double p99 = testing::quantile(ulps[0], 0.99);
    const double rel99 = testing::quantile(relative[0], 0.99);
    std::printf("%s general orders: p99 %.2f ulps (complex path %.2f), max %.2f ulps (%s); relative p99 %.2f eps "
                "(complex path %.2f), max %.3g\n",
                names[f], p99, testing::quantile(ulps[1], 0.99), worst, worst_case.c_str(), rel99,
                testing::quantile(relative[1], 0.99), testing::quantile(relative[0], 1.0));
    EXPECT_LE(p99, f >= 2 ? 1.5 : 1.0) << names[f];
    EXPECT_LE(worst, 4.0) << worst_case;
    EXPECT_LE(p99, testing::quantile(ulps[1], 0.99)) << names[f];
    EXPECT_LE(rel99, testing::quantile(relative[1], 0.99)) << names[f];
    EXPECT_LE(rel99, 8.0) << names[f];
  }
}

// Statuses, counts and values of both paths at random real x over the
// whole range and orders up to 250 (runs too), non-integer and integer.
TEST(BesselJYGeneral, RealPathMatchesComplexPath) {
  std::mt19937_64 gen(2452);
  std::uniform_real_distribution<double> log_x(std::log(1e-300), std::log(1e3));
  std::uniform_real_distribution<double> order(0.0, 250.0);
  std::uniform_int_distribution<int> members(1, 12);
  for (int i = 0; i < 500; ++i) {
    const double x = i % 3 ? std::exp(log_x(gen)) : 50.0 * std::generate_canonical<double, 53>(gen);
    const double nu = i % 5 ? order(gen) : std::trunc(order(gen));
    const int n = members(gen);
    for (int f = 0; f < 4; ++f) {
      const int scaling = 1 + i % 2;
      const testing::RunValues r = testing::jy_run(f, nu, n, complex(x, 0.0), scaling);
      const testing::RunValues c = testing::jy_run(f, nu, n, complex(x, 0.0), scaling, true);
      const std::string what = std::string(names[f]) + " x = " + std::to_string(x) + " nu " + std::to_string(nu) +
                               " n " + std::to_string(n);
      ASSERT_EQ(r.status, c.status) << what;
      ASSERT_EQ(r.count, c.count) << what;
      if (r.status != 0) continue;
      const testing::RunValues h = testing::jy_run(2, nu, n, complex(x, 0.0), 1, true);
      for (std::size_t k = 0; k < static_cast<std::size_t>(n); ++k) {
        EXPECT_LE(std::abs(r.y[k] - c.y[k]), 1e-10 * std::abs(h.y[k]) + 1e-300) << what << " member " << k;
        if (f < 2) {
          EXPECT_EQ(r.y[k].imag(), 0.0) << what;
          EXPECT_FALSE(std::signbit(r.y[k].imag())) << what;
        }
      }
    }
  }
}

}  // namespace
}  // namespace cylfun
