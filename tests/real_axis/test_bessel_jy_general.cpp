// J, Y, H1, H2 of general real orders of real x through the public routines
// (the ascending and Temme's series, Miller's recurrence with Neumann's sum,
// Steed's second fraction), against Arb at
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
#include <utility>
#include <vector>

#include <cylfun/bessel.hpp>

#include "arb_reference.hpp"
#include "bessel_jy_calls.hpp"

namespace cylfun {
namespace {

using testing::BesselFamily;

constexpr const auto& kinds = testing::jy_kinds;
constexpr const auto& names = testing::jy_names;
constexpr double eps = 2.220446049250313e-16;

// The error of one member against Arb (order nu + k formed in Arb): ulps of
// max(|f|, |x f'|) and the relative error in eps.
struct MemberError {
  double ulps;
  double relative;
};

MemberError member_error(int f, double nu, int k, double x, complex got,
                         bool scaled) {
  const auto ref =
      testing::ref_bessel_family(kinds[f], nu, k, complex(x, 0.0), scaled);
  return {testing::ulp_error(got, ref),
          std::abs(got - ref.value) / std::abs(ref.value) / eps};
}

// General orders in [0, 50] on ranges of x (the ascending and Temme's
// series and Miller's recurrence with Neumann's sum below 4 or 5, Steed's
// method up to 50, Hankel's expansion at the reduced order beyond), single
// orders and runs of up to 3, the Hankel functions plain and scaled, against
// Arb: 99% within one ulp of max(|f|, |x f'|), the worst within 4, a relative
// p99 of 4 eps, and no distribution worse than the complex path's at the same
// points.
TEST(BesselJYGeneral, AgreesWithArbOnEveryRange) {
  struct Range {
    const char *name;
    double a;
    double b;
    bool log_uniform;
  };
  constexpr Range ranges[4] = {{"x in [1e-3, 2)", 1e-3, 2.0, true},
                               {"x in [2, 25)", 2.0, 25.0, false},
                               {"x in [25, 50]", 25.0, 50.0, false},
                               {"x in [100, 1000]", 100.0, 1000.0, false}};
  std::mt19937_64 gen(2451);
  std::uniform_real_distribution<double> order(0.0, 50.0);
  for (const Range &range : ranges) {
    std::uniform_real_distribution<double> uniform(
        range.log_uniform ? std::log(range.a) : range.a,
        range.log_uniform ? std::log(range.b) : range.b);
    for (int f = 0; f < 4; ++f) {
      std::vector<double> ulps[2], relative[2];
      double worst = 0.0;
      std::string worst_case;
      for (int i = 0; i < 250; ++i) {
        const int n = 1 + i % 3;
        const double nu = order(gen);
        const double u = uniform(gen);
        const double x = range.log_uniform ? std::exp(u) : u;
        const int scaling = f >= 2 && i % 4 >= 2 ? 2 : 1;
        for (int path = 0; path < 2; ++path) {
          const testing::RunValues r =
              testing::jy_run(f, nu, n, complex(x, 0.0), scaling, path == 1);
          ASSERT_EQ(r.status, 0);
          for (int k = 0; k < n; ++k) {
            const MemberError e = member_error(
                f, nu, k, x, r.y[static_cast<std::size_t>(k)], scaling == 2);
            ulps[path].push_back(e.ulps);
            relative[path].push_back(e.relative);
            if (path == 0 && !(e.ulps <= worst)) {
              worst = e.ulps;
              worst_case = std::string(names[f]) +
                           " nu = " + std::to_string(nu) + " + " +
                           std::to_string(k) + " x = " + std::to_string(x);
            }
          }
        }
      }
      const double p99 = testing::quantile(ulps[0], 0.99);
      const double rel99 = testing::quantile(relative[0], 0.99);
      std::printf("%s %s: p99 %.2f ulps (complex path %.2f), max %.2f ulps "
                  "(%s); relative p99 %.2f eps "
                  "(complex path %.2f), max %.3g\n",
                  names[f], range.name, p99, testing::quantile(ulps[1], 0.99),
                  worst, worst_case.c_str(), rel99,
                  testing::quantile(relative[1], 0.99),
                  testing::quantile(relative[0], 1.0));
      EXPECT_LE(p99, 1.0) << names[f] << " " << range.name;
      EXPECT_LE(worst, 4.0) << worst_case;
      EXPECT_LE(p99, testing::quantile(ulps[1], 0.99))
          << names[f] << " " << range.name;
      EXPECT_LE(rel99, 4.0) << names[f] << " " << range.name;
    }
  }
}

// The hard points of the general orders: the joins of the methods (x = 4
// and 5, x^2 = 6 (nu + 1) where the ascending series hands J to Miller's
// recurrence, the end x = 50), the turning point x = nu, the highest order
// served and a run that crosses the order x; every member within one ulp of
// max(|f|, |x f'|) and 4 eps of its value.
TEST(BesselJYGeneral, HardPoints) {
  struct Case {
    double nu;
    double x;
    int n;
  };
  auto beside = [](double x, double towards) {
    return std::nextafter(x, towards);
  };
  std::vector<Case> cases;
  // x = 4: Temme's series hands Y to Steed's method; x = 5: Neumann's sum
  // hands the normalisation of J to the Wronskian.
  for (double nu : {0.37, 13.6, 49.99}) {
    for (double join : {4.0, 5.0}) {
      for (double x : {beside(join, 0.0), join, beside(join, 9.0)})
        cases.push_back({nu, x, 1});
    }
  }
  for (double nu : {3.3, 17.45, 40.2}) {
    const double edge = std::sqrt(6.0 * (nu + 1.0));
    for (double x : {beside(edge, 0.0), edge, beside(edge, 100.0)})
      cases.push_back({nu, x, 1});
  }
  for (double nu : {12.7, 33.3, 48.6}) {
    for (double x : {beside(nu, 0.0), nu, beside(nu, 100.0)})
      cases.push_back({nu, x, 2});
  }
  // x = 50: Steed's method hands over to Hankel's expansion; x = 1000 its
  // end; x = 64 pi/2 and 636 pi/2 the quadrant of the phase reduction;
  // x = 2 top: the highest order it serves.
  for (double x : {beside(50.0, 0.0), 50.0, beside(50.0, 100.0), 1000.0,
                   100.53096491487338, 999.0264638415542})
    cases.push_back({7.77, x, 3});
  cases.push_back({30.2, 60.4, 1});
  cases.push_back({0.5, 777.7, 12});
  for (double x : {1.5, 20.0, 49.5})
    cases.push_back({119.93, x, 1});
  cases.push_back({0.7, 20.3, 40});
  cases.push_back({80.45, 1.7, 30});
  for (const Case &c : cases) {
    for (int f = 0; f < 4; ++f) {
      const testing::RunValues r =
          testing::jy_run(f, c.nu, c.n, complex(c.x, 0.0), 1);
      ASSERT_EQ(r.status, 0);
      for (int k = 0; k < c.n; ++k) {
        const complex got = r.y[static_cast<std::size_t>(k)];
        const MemberError e = member_error(f, c.nu, k, c.x, got, false);
        const std::string what =
            std::string(names[f]) + " nu = " + std::to_string(c.nu) + " + " +
            std::to_string(k) + " x = " + std::to_string(c.x);
        EXPECT_LE(e.ulps, 1.0) << what;
        EXPECT_LE(e.relative, 4.0) << what;
        if (f < 2) {
          EXPECT_EQ(got.imag(), 0.0) << what;
        }
      }
    }
  }
}

// At the doubles on either side of the zeros of J and Y of non-dyadic
// orders (located by the sign of Arb's value), the values keep their
// relative accuracy far beyond what the argument's ulp would allow a
// double computation: within a quarter ulp of max(|f|, |x f'|) (the
// rounding of a computation carried in long double), with the sign of
// Arb's value.
TEST(BesselJYGeneral, BesideTheZeros) {
  for (double nu : {0.37, 7.3, 23.61, 31.9}) {
    for (int f = 0; f < 2; ++f) {
      auto ref = [&](double x) {
        return testing::ref_bessel_family(kinds[f], nu, 0, complex(x, 0.0))
            .value.real();
      };
      int zeros = 0;
      // Below 50 (Steed's method) and in a window near 600 (Hankel's
      // expansion).
      for (const auto &[start, end] :
           {std::pair{nu + 0.5, 50.0}, std::pair{600.0, 604.0}}) {
        double a = start;
        for (double b = a + 0.25; b <= end && zeros < 12; a = b, b += 0.25) {
          if ((ref(a) < 0.0) == (ref(b) < 0.0))
            continue;
          double lo = a;
          double hi = b;
          while (std::nextafter(lo, hi) < hi) {
            const double mid = 0.5 * (lo + hi);
            if (mid <= lo || mid >= hi)
              break;
            ((ref(mid) < 0.0) == (ref(lo) < 0.0) ? lo : hi) = mid;
          }
          ++zeros;
          for (double x : {lo, hi}) {
            const complex got =
                testing::jy_run(f, nu, 1, complex(x, 0.0), 1).y[0];
            const MemberError e = member_error(f, nu, 0, x, got, false);
            const std::string what = std::string(names[f]) +
                                     " nu = " + std::to_string(nu) +
                                     " x = " + std::to_string(x);
            EXPECT_LE(e.ulps, 0.25) << what;
            EXPECT_EQ(got.real() < 0.0, ref(x) < 0.0) << what;
            EXPECT_NE(got.real(), 0.0) << what;
          }
        }
      }
      EXPECT_GE(zeros, 4) << names[f] << " nu = " << nu;
    }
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
    const double x = i % 3 ? std::exp(log_x(gen))
                           : 50.0 * std::generate_canonical<double, 53>(gen);
    const double nu = i % 5 ? order(gen) : std::trunc(order(gen));
    const int n = members(gen);
    testing::expect_paths_agree(nu, n, x, 1 + i % 2);
  }
}

} // namespace
} // namespace cylfun

namespace cylfun {
namespace {

// Hankel's expansion at the reduced order beyond x = 1000, where the phase x
// is reduced modulo pi/2 in four parts: the joins at x = 1000 and at the
// top order 1000, the range check's 2^15 (the flag 3 of both paths), large
// multiples of pi/2 and the end of the reduction's range; single orders and
// runs, against Arb within 4 eps of |f| (a rest of x reduced with pi/2 in
// two parts loses some 10^2 eps at x = 10^6), and the statuses, counts and
// values of both paths over random x up to 10^9.
TEST(BesselJYGeneral, HankelsExpansionBeyondAThousand) {
  struct Case {
    double nu;
    int n;
    double x;
  };
  const Case cases[] = {
      {0.37, 1, std::nextafter(1000.0, 2000.0)}, {49.9, 3, 1000.3},     {247.7, 3, 1234.5},
      {997.9, 3, 40000.7},                        {10.61, 2, 32767.9},   {10.61, 2, 32768.1},
      {3.3, 1, 1e6 * 1.5707963267948966},         {0.5001, 1, 7.77e8},   {17.25, 2, 6.4e9},
      {120.3, 4, 98765.4321},
  };
  for (const Case& c : cases) {
    for (int f = 0; f < 4; ++f) {
      const testing::RunValues r = testing::jy_run(f, c.nu, c.n, complex(c.x, 0.0), 1);
      for (int k = 0; k < c.n; ++k) {
        const complex got = r.y[static_cast<std::size_t>(k)];
        const std::string what = std::string(names[f]) + " nu = " + std::to_string(c.nu) + " + " +
                                 std::to_string(k) + " x = " + std::to_string(c.x);
        EXPECT_LE(member_error(f, c.nu, k, c.x, got, false).relative, 4.0) << what;
        if (f < 2) {
          EXPECT_EQ(got.imag(), 0.0) << what;
        }
      }
    }
  }
  std::mt19937_64 gen(2457);
  std::uniform_real_distribution<double> log_x(std::log(1e3), std::log(1e9));
  std::uniform_real_distribution<double> order(0.0, 1200.0);
  std::uniform_int_distribution<int> members(1, 12);
  for (int i = 0; i < 300; ++i) {
    const double nu = i % 5 ? order(gen) : std::trunc(order(gen));
    testing::expect_paths_agree(nu, members(gen), std::exp(log_x(gen)), 1 + i % 2);
  }
}

}  // namespace
}  // namespace cylfun
