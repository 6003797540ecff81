// Error distribution of J, Y and the Hankel functions of real x against Arb,
// for the public routines (the real-axis path where it serves) and for the
// complex path at the same points (detail entries): p50, p99 and max of the
// error in ulps of max(|f|, |x f'|) and of the relative error in eps, on the
// benchmark rows' ranges.
//
//   bessel_jy_real_sweep [COUNT [SEED [ROW]]]
//
// ROW, when given, keeps only the rows whose name contains it.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include <cylfun/bessel.hpp>

#include "arb_reference.hpp"
#include "functions/bessel_jy_complex.hpp"

namespace {

using cylfun::complex;
using cylfun::testing::BesselFamily;

constexpr double eps = 2.220446049250313e-16;

struct Point {
  double nu;
  double x;
};

// f: 0 J, 1 Y, 2 H1; n members from nu.
std::vector<complex> evaluate(int f, Point p, int n, bool complex_path) {
  std::vector<complex> y(static_cast<std::size_t>(n)), scratch(static_cast<std::size_t>(n));
  int count = 0, status = 0;
  const complex z(p.x, 0.0);
  if (complex_path) {
    if (f == 0) cylfun::detail::bessel_j_complex(z, p.nu, 1, n, y, count, status);
    if (f == 1) cylfun::detail::bessel_y_complex(z, p.nu, 1, n, y, count, scratch, status);
    if (f == 2) cylfun::detail::hankel_h_complex(z, p.nu, 1, 1, n, y, count, status);
  } else {
    if (f == 0) cylfun::bessel_j(z, p.nu, 1, n, y, count, status);
    if (f == 1) cylfun::bessel_y(z, p.nu, 1, n, y, count, scratch, status);
    if (f == 2) cylfun::hankel_h(z, p.nu, 1, 1, n, y, count, status);
  }
  return y;
}

double quantile(std::vector<double> v, double q) {
  std::sort(v.begin(), v.end());
  return v[static_cast<std::size_t>(q * static_cast<double>(v.size() - 1))];
}

// The rows kept (every row when empty).
std::string row_filter;

void sweep(const char* name, int f, int n, const std::vector<Point>& points) {
  if (!row_filter.empty() && std::string(name).find(row_filter) == std::string::npos) return;
  constexpr BesselFamily kinds[3] = {BesselFamily::J, BesselFamily::Y, BesselFamily::H1};
  std::vector<double> ulps[2], rel[2];
  for (const Point& p : points) {
    for (int path = 0; path < 2; ++path) {
      const std::vector<complex> y = evaluate(f, p, n, path == 1);
      for (int k = 0; k < n; ++k) {
        const auto ref = cylfun::testing::ref_bessel_family(kinds[f], p.nu, k, complex(p.x, 0.0));
        // Values beyond the double range (underflow and overflow, whose
        // statuses and counts are tested elsewhere) are left out.
        const double size = std::abs(ref.value);
        if (!(size >= 1e-300 && size <= 1e300)) continue;
        ulps[path].push_back(cylfun::testing::ulp_error(y[static_cast<std::size_t>(k)], ref));
        rel[path].push_back(std::abs(y[static_cast<std::size_t>(k)] - ref.value) / std::abs(ref.value) / eps);
      }
    }
  }
  if (ulps[0].empty()) return;
  for (int path = 0; path < 2; ++path) {
    std::printf("%-46s %-8s %5zu values, ulps p50 %6.2f p99 %7.2f max %9.2f | rel/eps p50 %6.2f p99 %8.2f max %10.3g\n", name,
                path ? "complex" : "public", ulps[path].size(), quantile(ulps[path], 0.5), quantile(ulps[path], 0.99),
                quantile(ulps[path], 1.0), quantile(rel[path], 0.5), quantile(rel[path], 0.99),
                quantile(rel[path], 1.0));
  }
}

}  // namespace

int main(int argc, char** argv) {
  const int count = argc > 1 ? std::atoi(argv[1]) : 2000;
  std::mt19937_64 gen(argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 24);
  if (argc > 3) row_filter = argv[3];
  auto make = [&](double nu_a, double nu_b, double a, double b) {
    std::uniform_real_distribution<double> nu(nu_a, nu_b), x(a, b);
    std::vector<Point> v(static_cast<std::size_t>(count));
    for (Point& p : v) p = {nu_a == nu_b ? nu_a : nu(gen), x(gen)};
    return v;
  };
  sweep("J0, x in [0.1, 50]", 0, 1, make(0, 0, 0.1, 50));
  sweep("J1, x in [0.1, 50]", 0, 1, make(1, 1, 0.1, 50));
  sweep("Y0, x in [0.1, 50]", 1, 1, make(0, 0, 0.1, 50));
  sweep("Y1, x in [0.1, 50]", 1, 1, make(1, 1, 0.1, 50));
  sweep("J0, x in [50, 1000]", 0, 1, make(0, 0, 50, 1000));
  sweep("Y0, x in [50, 1000]", 1, 1, make(0, 0, 50, 1000));
  sweep("H1_0, x in [0.1, 50]", 2, 1, make(0, 0, 0.1, 50));
  sweep("J_nu, nu in [0, 50], x in [50, 1000]", 0, 1, make(0, 50, 50, 1000));
  sweep("Y_nu, nu in [0, 50], x in [50, 1000]", 1, 1, make(0, 50, 50, 1000));
  sweep("J_nu, nu in [0, 250], x in [1000, 1e5]", 0, 1, make(0, 250, 1000, 1e5));
  sweep("Y_nu, nu in [0, 250], x in [1000, 1e5]", 1, 1, make(0, 250, 1000, 1e5));
  sweep("J_nu, nu in [250, 1000], x in [2000, 1e5]", 0, 1, make(250, 1000, 2000, 1e5));
  sweep("Y_nu, nu in [250, 1000], x in [2000, 1e5]", 1, 1, make(250, 1000, 2000, 1e5));
  sweep("J_nu, nu in [0, 50], x in [1e5, 1e9]", 0, 1, make(0, 50, 1e5, 1e9));
  sweep("Y_nu, nu in [0, 50], x in [1e5, 1e9]", 1, 1, make(0, 50, 1e5, 1e9));
  {
    // x = nu f, f in [0.9, 1.1].
    auto turning = make(100, 1000, 0.9, 1.1);
    for (Point& p : turning) p.x *= p.nu;
    sweep("J_nu, nu in [100, 1000], x/nu in [0.9, 1.1]", 0, 1, turning);
    sweep("Y_nu, nu in [100, 1000], x/nu in [0.9, 1.1]", 1, 1, turning);
    auto high = make(1000, 10000, 0.9, 1.1);
    for (Point& p : high) p.x *= p.nu;
    sweep("J_nu, nu in [1000, 10000], x/nu in [0.9, 1.1]", 0, 1, high);
    sweep("Y_nu, nu in [1000, 10000], x/nu in [0.9, 1.1]", 1, 1, high);
  }
  {
    // Large orders below the turning point, x = nu f: Debye's expansion
    // where its terms fall fast enough, the complex path in the rest.
    const std::pair<std::pair<double, double>, std::pair<double, double>> ranges[] = {
        {{200, 2000}, {0.1, 0.85}}, {{120, 1000}, {0.05, 0.5}}, {{1000, 10000}, {0.1, 0.9}},
        {{100, 1000}, {1.1, 1.5}}, {{50, 100}, {0.3, 2.0}}, {{1000, 10000}, {1.5, 2.0}}};
    for (const auto& [orders, f] : ranges) {
      auto points = make(orders.first, orders.second, f.first, f.second);
      for (Point& p : points) p.x *= p.nu;
      char label[2][160];
      std::snprintf(label[0], sizeof label[0], "J_nu, nu in [%g, %g], x/nu in [%g, %g]", orders.first, orders.second,
                    f.first, f.second);
      std::snprintf(label[1], sizeof label[1], "Y_nu, nu in [%g, %g], x/nu in [%g, %g]", orders.first, orders.second,
                    f.first, f.second);
      sweep(label[0], 0, 1, points);
      sweep(label[1], 1, 1, points);
    }
  }
  sweep("J_nu, nu in [0, 10], x in [0, 50]", 0, 1, make(0, 10, 1e-3, 50));
  sweep("J_nu, nu in [0, 50], x in [0.1, 50]", 0, 1, make(0, 50, 0.1, 50));
  sweep("Y_nu, nu in [0, 50], x in [0.1, 50]", 1, 1, make(0, 50, 0.1, 50));
  sweep("H1_nu, nu in [0, 50], x in [0.1, 50]", 2, 1, make(0, 50, 0.1, 50));
  // The same rows by method range: the series below 2, Miller's recurrence
  // and Steed's fraction on [2, 25), Hankel's expansion at the reduced
  // order on [25, 50].
  for (const auto& [a, b] : {std::pair{0.1, 2.0}, std::pair{2.0, 25.0}, std::pair{25.0, 50.0}}) {
    char label[2][64];
    std::snprintf(label[0], sizeof label[0], "J_nu, nu in [0, 50], x in [%g, %g]", a, b);
    std::snprintf(label[1], sizeof label[1], "Y_nu, nu in [0, 50], x in [%g, %g]", a, b);
    sweep(label[0], 0, 1, make(0, 50, a, b));
    sweep(label[1], 1, 1, make(0, 50, a, b));
  }
  sweep("J_nu, nu in [0, 2], x in [0.1, 50]", 0, 1, make(0, 2, 0.1, 50));
  sweep("Y_nu, nu in [0, 2], x in [0.1, 50]", 1, 1, make(0, 2, 0.1, 50));
  // Runs of 30 orders: a thirtieth of the points, every member checked.
  auto run_points = [&](double a, double b) {
    std::uniform_real_distribution<double> x(a, b);
    std::vector<Point> v(static_cast<std::size_t>(std::max(1, count / 30)));
    for (Point& p : v) p = {0.0, x(gen)};
    return v;
  };
  sweep("J run 0..29, x in [0.1, 50]", 0, 30, run_points(0.1, 50));
  sweep("Y run 0..29, x in [0.1, 50]", 1, 30, run_points(0.1, 50));
  return 0;
}
