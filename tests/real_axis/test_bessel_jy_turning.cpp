// J, Y, H1, H2 of large non-integer orders near the turning point x = nu
// through the public routines (Olver's Airy-type expansion with the real
// Airy functions), against Arb at the exact double order; and the statuses,
// counts and values of the real path against the complex path there.
#include <gtest/gtest.h>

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
constexpr double eps = 2.220446049250313e-16;

// Random orders in [100, 1000] and x = nu f, f in [0.9, 1.1], single
// orders and runs of 2, plus the turning point itself and the ends of the
// ratio range: the worst within 1 ulp of max(|f|, |x f'|), 99% within
// 0.5, and 99% within 8 eps of |f| (the argument of the Airy functions
// rounded to a double once costs some 10^3 eps at order 1000).
TEST(BesselJYTurning, AgreesWithArbNearTheTurningPoint) {
  std::mt19937_64 gen(2453);
  std::uniform_real_distribution<double> order(100.0, 1000.0);
  std::uniform_real_distribution<double> ratio(0.9, 1.1);
  struct Point {
    double nu;
    double x;
    int n;
  };
  std::vector<Point> points;
  for (int i = 0; i < 120; ++i) {
    const double nu = order(gen);
    points.push_back({nu, nu * ratio(gen), 1 + i % 2});
  }
  for (double nu : {100.25, 333.3, 999.9}) {
    for (double f : {0.9000001, 1.0, 1.0999999}) points.push_back({nu, nu * f, 1});
  }
  for (int f = 0; f < 4; ++f) {
    std::vector<double> ulps[2], relative;
    for (const Point& p : points) {
      for (int path = 0; path < 2; ++path) {
        const testing::RunValues r = testing::jy_run(f, p.nu, p.n, complex(p.x, 0.0), 1, path == 1);
        ASSERT_EQ(r.status, 0);
        for (int k = 0; k < p.n; ++k) {
          const auto ref = testing::ref_bessel_family(kinds[f], p.nu, k, complex(p.x, 0.0));
          const double e = testing::ulp_error(r.y[static_cast<std::size_t>(k)], ref);
          ulps[path].push_back(e);
          if (path == 0) {
            EXPECT_LE(e, 1.0) << names[f] << " nu = " << p.nu << " + " << k << " x = " << p.x;
            relative.push_back(std::abs(r.y[static_cast<std::size_t>(k)] - ref.value) / std::abs(ref.value) / eps);
          }
        }
      }
    }
    const double p99 = testing::quantile(ulps[0], 0.99);
    const double worst = testing::quantile(ulps[0], 1.0);
    const double relative_p99 = testing::quantile(relative, 0.99);
    std::printf("%s near the turning point: p99 %.2f ulps (complex path %.2f), max %.2f (complex path %.2f), "
                "relative p99 %.2f eps\n",
                names[f], p99, testing::quantile(ulps[1], 0.99), worst, testing::quantile(ulps[1], 1.0), relative_p99);
    EXPECT_LE(p99, 0.5) << names[f];
    EXPECT_LE(relative_p99, 8.0) << names[f];
  }
}

// Orders up to 10^4, where the argument of the Airy functions reaches -60
// and its phase (2/3)|a|^(3/2) some 300: a few random points within 8 eps
// of the value, and the doubles on either side of the first zero of J and
// of Y past x = nu (bracketed by the routine itself, the bracket confirmed
// by the sign of Arb's value) within a quarter ulp of max(|f|, |x f'|) with
// Arb's sign.
TEST(BesselJYTurning, LargeOrdersAndBesideTheZeros) {
  std::mt19937_64 gen(2455);
  std::uniform_real_distribution<double> order(3000.0, 10000.0);
  std::uniform_real_distribution<double> ratio(0.9, 1.1);
  for (int i = 0; i < 6; ++i) {
    const double nu = order(gen);
    const double x = nu * ratio(gen);
    for (int f = 0; f < 2; ++f) {
      const complex got = testing::jy_run(f, nu, 1, complex(x, 0.0), 1).y[0];
      const auto ref = testing::ref_bessel_family(kinds[f], nu, 0, complex(x, 0.0));
      EXPECT_LE(std::abs(got - ref.value), 8.0 * eps * std::abs(ref.value)) << names[f] << " nu = " << nu << " x = " << x;
    }
  }
  for (double nu : {150.3, 2222.7, 9876.5}) {
    for (int f = 0; f < 2; ++f) {
      auto ours = [&](double x) { return testing::jy_run(f, nu, 1, complex(x, 0.0), 1).y[0].real(); };
      const double step = 0.2 * std::cbrt(nu);
      double lo = nu;
      double hi = nu + step;
      while (hi < 1.1 * nu && (ours(lo) < 0.0) == (ours(hi) < 0.0)) {
        lo = hi;
        hi += step;
      }
      ASSERT_LT(hi, 1.1 * nu) << names[f] << " nu = " << nu;
      while (std::nextafter(lo, hi) < hi) {
        const double mid = 0.5 * (lo + hi);
        if (mid <= lo || mid >= hi) break;
        ((ours(mid) < 0.0) == (ours(lo) < 0.0) ? lo : hi) = mid;
      }
      std::vector<double> signs;
      for (double x : {lo, hi}) {
        const complex got = testing::jy_run(f, nu, 1, complex(x, 0.0), 1).y[0];
        const auto ref = testing::ref_bessel_family(kinds[f], nu, 0, complex(x, 0.0));
        const std::string what = std::string(names[f]) + " nu = " + std::to_string(nu) + " x = " + std::to_string(x);
        EXPECT_LE(testing::ulp_error(got, ref), 0.25) << what;
        EXPECT_EQ(got.real() < 0.0, ref.value.real() < 0.0) << what;
        EXPECT_NE(got.real(), 0.0) << what;
        signs.push_back(ref.value.real());
      }
      EXPECT_NE(signs[0] < 0.0, signs[1] < 0.0) << names[f] << " nu = " << nu << ": no zero between " << lo << " and " << hi;
    }
  }
}

// The same form away from the turning point, zeta in closed form: between
// Debye's bound and x = 0.9 v (wide for orders below about 1500) and on
// the oscillatory side 1.1 v < x <= 2 v, random orders from 50 to 1500
// and runs of 2, plus both sides of the joins with the turning point's
// series and the ends of the range: within 1 ulp of max(|f|, |x f'|), 99%
// within 0.5, and 99% within 8 eps of |f| where |f| is at least 1% of
// |H1| (nearer the zeros the relative error grows as |H1| / |f|, from the
// long double rounding of the argument of the Airy functions).
TEST(BesselJYTurning, AgreesWithArbAwayFromTheTurningPoint) {
  std::mt19937_64 gen(2456);
  std::uniform_real_distribution<double> log_order(std::log(50.0), std::log(1500.0));
  std::uniform_real_distribution<double> below(0.4, 0.9);
  std::uniform_real_distribution<double> above(1.1, 2.0);
  struct Point {
    double nu;
    double x;
    int n;
  };
  std::vector<Point> points;
  for (int i = 0; i < 60; ++i) {
    const double nu = std::exp(log_order(gen));
    points.push_back({nu, nu * (i % 2 ? below(gen) : above(gen)), 1 + i % 3 / 2});
  }
  for (double nu : {50.3, 100.7, 481.3, 1399.9}) {
    for (double f : {0.9, 1.1}) {
      const double x = nu * f;
      points.push_back({nu, std::nextafter(x, 0.0), 1});
      points.push_back({nu, std::nextafter(x, 2.0 * x), 1});
    }
    points.push_back({nu, 1.9999999 * nu, 1});
    if (nu < 1000.0) points.push_back({nu, 0.3000001 * nu, 1});  // Y within range
  }
  points.push_back({130.3, 0.52 * 130.3, 1});  // just past Debye's bound
  for (int f = 0; f < 2; ++f) {
    std::vector<double> ulps, relative;
    for (const Point& p : points) {
      const testing::RunValues r = testing::jy_run(f, p.nu, p.n, complex(p.x, 0.0), 1);
      ASSERT_EQ(r.status, 0);
      for (int k = 0; k < p.n; ++k) {
        const auto ref = testing::ref_bessel_family(kinds[f], p.nu, k, complex(p.x, 0.0));
        const complex got = r.y[static_cast<std::size_t>(k)];
        ulps.push_back(testing::ulp_error(got, ref));
        const double h1 = std::abs(testing::ref_bessel_family(BesselFamily::H1, p.nu, k, complex(p.x, 0.0)).value);
        if (std::abs(ref.value) >= 0.01 * h1) relative.push_back(std::abs(got - ref.value) / std::abs(ref.value) / eps);
        EXPECT_LE(ulps.back(), 1.0) << names[f] << " nu = " << p.nu << " + " << k << " x = " << p.x;
      }
    }
    std::printf("%s away from the turning point: p99 %.2f ulps, max %.2f, relative p99 %.2f eps\n", names[f],
                testing::quantile(ulps, 0.99), testing::quantile(ulps, 1.0), testing::quantile(relative, 0.99));
    EXPECT_LE(testing::quantile(ulps, 0.99), 0.5) << names[f];
    EXPECT_LE(testing::quantile(relative, 0.99), 8.0) << names[f];
  }
}

// Statuses and counts of both paths, exact reals, and values within 1e-10
// of |H1| of each other, for orders from 45 to 12000 (integer ones too) and
// x from 0.2 to 2.1 times the order (across the exponent limit of the form
// and the ends of its range), plain and scaled, single orders and runs.
TEST(BesselJYTurning, RealPathMatchesComplexPath) {
  std::mt19937_64 gen(2454);
  std::uniform_real_distribution<double> log_order(std::log(45.0), std::log(12000.0));
  std::uniform_real_distribution<double> ratio(0.2, 2.1);
  std::uniform_int_distribution<int> members(1, 5);
  for (int i = 0; i < 600; ++i) {
    const double raw = std::exp(log_order(gen));
    const double nu = i % 4 ? raw : std::trunc(raw);
    const double x = nu * ratio(gen);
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
