// J, Y, H1, H2 of large non-integer orders below the turning point through
// the public routines (Debye's expansion in real arithmetic where its terms
// fall fast enough), against Arb at the exact double order; and the
// statuses, counts and values of the real path against the complex path
// over the same orders, out to the underflow and overflow limits.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <iterator>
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

struct Point {
  double nu;
  double x;
  int n;
};

// Random orders (log-uniform) with x = nu f where Debye's expansion serves
// (f from 0.02 to 0.55 above order 120, on to 0.95 for the highest orders),
// single orders and runs of 2 and 3, kept where every member lies within
// 10^-275 .. 10^275; and the hard points: orders just above 120 at x = 50 and
// runs crossing 120 below x = 50 (the join with the general orders' methods),
// x near 0.9 nu and beyond it for the highest orders (where Debye's
// expansion takes over from the turning point's form), and the members just
// inside the underflow and overflow screen (ln |J| and ln |Y| near -+635).
// The worst within 4 ulps of max(|f|, |x f'|), 99% within 1, a relative p99
// of 4 eps, and neither measure above the complex path's at the same points.
std::vector<Point> debye_points() {
  std::vector<Point> points = {
      {120.37, 50.0, 1},     {120.37, 49.99, 3},    {119.6, 40.25, 3},
      {118.9, 7.5, 4},       {135.3, 50.3, 1},      {1234.567, 1074.0, 1},
      {1234.567, 1000.0, 2}, {2001.7, 1799.0, 1},   {9999.3, 9690.0, 1},
      {9997.1, 5000.5, 3},   {5432.1, 5170.0, 1},   {300.5, 31.2254, 1},
      {300.5, 31.0171, 1},   {2500.25, 1626.34, 1}, {2500.25, 1624.63, 1},
      {150.01, 70.0, 2},
  };
  // Orders and ratios x / nu where the terms fall fast enough for 15 of
  // them: up to 0.55 from order 120, 0.86 from 1000, 0.95 from 5000.
  struct Box {
    double nu_a, nu_b, f_a, f_b;
  };
  constexpr Box boxes[] = {{120.0, 1e4, 0.02, 0.55},
                           {1000.0, 1e4, 0.55, 0.86},
                           {5000.0, 1e4, 0.86, 0.95}};
  std::mt19937_64 gen(2455);
  for (const Box &b : boxes) {
    std::uniform_real_distribution<double> log_order(std::log(b.nu_a),
                                                     std::log(b.nu_b));
    std::uniform_real_distribution<double> ratio(b.f_a, b.f_b);
    for (int i = 0; i < 14; ++i) {
      const double nu = std::exp(log_order(gen));
      points.push_back({nu, nu * ratio(gen), 1 + i % 3});
    }
  }
  return points;
}

TEST(BesselJYDebye, AgreesWithArbBelowTheTurningPoint) {
  const std::vector<Point> points = debye_points();
  for (int f = 0; f < 4; ++f) {
    std::vector<double> ulps[2], rel[2];
    for (const Point &p : points) {
      std::vector<testing::Reference> refs;
      bool in_range = true;
      for (int k = 0; k < p.n; ++k) {
        refs.push_back(
            testing::ref_bessel_family(kinds[f], p.nu, k, complex(p.x, 0.0)));
        const double size = std::abs(refs.back().value);
        in_range = in_range && size >= 1e-275 && size <= 1e275;
      }
      if (!in_range)
        continue;
      for (int path = 0; path < 2; ++path) {
        const testing::RunValues r =
            testing::jy_run(f, p.nu, p.n, complex(p.x, 0.0), 1, path == 1);
        ASSERT_EQ(r.status, 0);
        ASSERT_EQ(r.count, 0);
        for (int k = 0; k < p.n; ++k) {
          const complex got = r.y[static_cast<std::size_t>(k)];
          const testing::Reference &ref = refs[static_cast<std::size_t>(k)];
          const double e = testing::ulp_error(got, ref);
          ulps[path].push_back(e);
          rel[path].push_back(std::abs(got - ref.value) / std::abs(ref.value) /
                              eps);
          if (path == 0) {
            EXPECT_LE(e, 4.0)
                << names[f] << " nu = " << p.nu << " + " << k << " x = " << p.x;
          }
        }
      }
    }
    const double p99 = testing::quantile(ulps[0], 0.99);
    const double worst = testing::quantile(ulps[0], 1.0);
    const double rel99 = testing::quantile(rel[0], 0.99);
    std::printf("%s below the turning point (%zu values): p99 %.2f ulps "
                "(complex path %.2f), max %.2f (%.2f), "
                "relative p99 %.2f eps (%.2f)\n",
                names[f], ulps[0].size(), p99, testing::quantile(ulps[1], 0.99),
                worst, testing::quantile(ulps[1], 1.0), rel99,
                testing::quantile(rel[1], 0.99));
    EXPECT_GE(ulps[0].size(), 70u) << names[f];
    EXPECT_LE(p99, 1.0) << names[f];
    EXPECT_LE(rel99, 4.0) << names[f];
    EXPECT_LE(p99, testing::quantile(ulps[1], 0.99) + 0.05) << names[f];
    EXPECT_LE(worst, testing::quantile(ulps[1], 1.0) + 0.05) << names[f];
    EXPECT_LE(rel99, testing::quantile(rel[1], 0.99) + 0.05) << names[f];
  }
}

// Statuses and counts of both paths, exact reals, and values within 1e-10
// of |H1| of each other, for orders from 100 to 12000 (integer ones too)
// and x from 10^-3 to 0.97 times the order (far into the underflow of J
// and the overflow of Y; half the points with x / nu uniform on [0.3, 0.97]),
// plain and scaled, single orders and runs.
TEST(BesselJYDebye, RealPathMatchesComplexPath) {
  std::mt19937_64 gen(2456);
  std::uniform_real_distribution<double> log_order(std::log(100.0),
                                                   std::log(12000.0));
  std::uniform_real_distribution<double> log_ratio(std::log(1e-3),
                                                   std::log(0.97));
  std::uniform_real_distribution<double> ratio(0.3, 0.97);
  std::uniform_int_distribution<int> members(1, 6);
  // Either side of the screen at ln |J| = -640 and of the underflow of J
  // and overflow of Y near 700 (x where nu (alpha - tanh alpha) is 635,
  // 645, 700 and 712), then random points.
  struct Fixed {
    double nu;
    double x[4];
  };
  constexpr Fixed limits[] = {
      {130.3, {0.7332, 0.679, 0.4452, 0.406}},
      {777.7, {260.1778, 256.6548, 238.2061, 234.3793}},
      {9876.5, {8310.5745, 8295.0515, 8211.3766, 8193.485}}};
  constexpr int fixed_count = 4 * static_cast<int>(std::size(limits));
  for (int i = 0; i < fixed_count + 400; ++i) {
    const double raw = std::exp(log_order(gen));
    const double nu = i < fixed_count ? limits[i / 4].nu
                      : i % 4         ? raw
                                      : std::trunc(raw);
    const double f_random = i % 2 ? std::exp(log_ratio(gen)) : ratio(gen);
    const double x = i < fixed_count ? limits[i / 4].x[i % 4] : nu * f_random;
    const int n = i < fixed_count ? 1 + i % 3 : members(gen);
    testing::expect_paths_agree(nu, n, x, 1 + i % 2);
  }
}

} // namespace
} // namespace cylfun

namespace cylfun {
namespace {

// x at which nu (alpha - tanh alpha) = e, x = nu sech(alpha), by bisection
// on alpha.
double x_at_exponent(double nu, double e) {
  double lo = 0.0;
  double hi = 50.0;
  for (int i = 0; i < 200; ++i) {
    const double mid = 0.5 * (lo + hi);
    (nu * (mid - std::tanh(mid)) < e ? lo : hi) = mid;
  }
  return nu / std::cosh(0.5 * (lo + hi));
}

// Across the exponent limit of the real forms (ln |J| about -690, |J| near
// 10^-300, |Y| near 10^300) and up to the underflow of J and overflow of Y:
// both paths give the same statuses, counts and values, for orders served
// by Debye's expansion and by the Airy-type form.
TEST(BesselJYDebye, PathsAgreeAcrossTheExponentLimit) {
  for (double nu : {61.7, 130.3, 777.7, 2345.6, 9876.5}) {
    for (double e = 600.0; e <= 720.0; e += 1.5) {
      const double x = x_at_exponent(nu, e);
      for (int n : {1, 3}) testing::expect_paths_agree(nu, n, x, 1 + static_cast<int>(e) % 2);
    }
  }
}

}  // namespace
}  // namespace cylfun
