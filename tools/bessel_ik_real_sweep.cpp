// Error distribution of I and K of real x against Arb, for the public
// routines (the real-axis path where it serves) and for the complex path at
// the same points (detail entries): p50, p99 and max of the error in ulps of
// max(|f|, |x f'|) (for scaled values with the scale factor's own variation,
// as the Arb reference defines it) and of the relative error in eps, on the
// benchmark rows' ranges, plain and scaled, single members and runs.
//
//   bessel_ik_real_sweep [COUNT [SEED [FILTER]]]
//
// FILTER keeps the rows whose name contains it.  With COUNT points per row
// (default 2000); the runs of 30 orders take a thirtieth of them.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include <cylfun/bessel.hpp>

#include "arb_reference.hpp"
#include "real_axis/bessel_ik_real.hpp"

namespace {

using cylfun::complex;
using cylfun::testing::BesselFamily;

constexpr double eps = 2.220446049250313e-16;

struct Point {
  double nu;
  double x;
};

struct Values {
  std::vector<complex> y;
  int count;  // members reported as underflowed (set to 0)
  int status;
};

// n members from nu of I (k false) or K at real x.
Values evaluate(bool k, Point p, int scaling, int n, bool complex_path) {
  std::vector<complex> y(static_cast<std::size_t>(n));
  int count = 0, status = 0;
  const complex z(p.x, 0.0);
  if (complex_path) {
    if (k) cylfun::detail::bessel_k_complex(z, p.nu, scaling, n, y, count, status);
    else cylfun::detail::bessel_i_complex(z, p.nu, scaling, n, y, count, status);
  } else {
    if (k) cylfun::bessel_k(z, p.nu, scaling, n, y, count, status);
    else cylfun::bessel_i(z, p.nu, scaling, n, y, count, status);
  }
  return {y, count, status};
}

double quantile(std::vector<double> v, double q) {
  std::sort(v.begin(), v.end());
  return v[static_cast<std::size_t>(q * static_cast<double>(v.size() - 1))];
}

const char* filter = nullptr;

void sweep(const std::string& name, bool k, int scaling, int n, const std::vector<Point>& points) {
  if (filter != nullptr && name.find(filter) == std::string::npos) return;
  std::vector<double> ulps[2], rel[2];
  Point worst[2] = {}, worst_rel[2] = {};
  double worst_ulps[2] = {-1.0, -1.0}, worst_r[2] = {-1.0, -1.0};
  int flushed[2] = {0, 0};
  for (const Point& p : points) {
    const Values y[2] = {evaluate(k, p, scaling, n, false), evaluate(k, p, scaling, n, true)};
    for (int j = 0; j < n; ++j) {
      const auto ref = cylfun::testing::ref_bessel_family(k ? BesselFamily::K : BesselFamily::I, p.nu, j,
                                                          complex(p.x, 0.0), scaling == 2);
      for (int path = 0; path < 2; ++path) {
        const complex v = y[path].y[static_cast<std::size_t>(j)];
        // Members reported as underflowed, and overflows (status 2), are
        // counted apart.
        if ((y[path].count > 0 && v == complex(0.0, 0.0)) || y[path].status == 2) {
          ++flushed[path];
          continue;
        }
        const double u = cylfun::testing::ulp_error(v, ref);
        const double r = std::abs(v - ref.value) / std::abs(ref.value) / eps;
        ulps[path].push_back(u);
        rel[path].push_back(r);
        if (u > worst_ulps[path]) {
          worst_ulps[path] = u;
          worst[path] = {p.nu + j, p.x};
        }
        if (r > worst_r[path]) {
          worst_r[path] = r;
          worst_rel[path] = {p.nu + j, p.x};
        }
      }
    }
  }
  for (int path = 0; path < 2; ++path) {
    if (ulps[path].empty()) continue;
    std::printf("%-46s %-7s ulps p50 %5.2f p99 %5.2f max %6.2f | rel/eps p50 %5.2f p99 %5.2f max %7.3g"
                " | flushed or overflow %d | worst ulps at nu %.17g x %.17g, rel at nu %.17g x %.17g\n",
                name.c_str(), path ? "complex" : "public", quantile(ulps[path], 0.5), quantile(ulps[path], 0.99),
                quantile(ulps[path], 1.0), quantile(rel[path], 0.5), quantile(rel[path], 0.99),
                quantile(rel[path], 1.0), flushed[path], worst[path].nu, worst[path].x, worst_rel[path].nu,
                worst_rel[path].x);
  }
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  const int count = argc > 1 ? std::atoi(argv[1]) : 2000;
  std::mt19937_64 gen(argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 23);
  if (argc > 3) filter = argv[3];
  auto make = [&](double nu_a, double nu_b, double a, double b, bool times_nu = false, int m = 0) {
    std::uniform_real_distribution<double> nu(nu_a, nu_b), x(a, b);
    std::vector<Point> v(static_cast<std::size_t>(m > 0 ? m : count));
    for (Point& p : v) {
      p.nu = nu_a == nu_b ? nu_a : nu(gen);
      p.x = times_nu ? x(gen) * p.nu : x(gen);
    }
    return v;
  };
  for (int scaling = 1; scaling <= 2; ++scaling) {
    const std::string s = scaling == 2 ? "scaled " : "";
    for (int k = 0; k < 2; ++k) {
      const std::string f = k ? "K" : "I";
      sweep(s + f + "_nu, nu in [0, 50], x in [0.1, 50]", k, scaling, 1, make(0, 50, 0.1, 50));
      sweep(s + f + "_nu, nu in [0, 50], x in [50, " + (scaling == 2 ? "1000]" : "700]"), k, scaling, 1,
            make(0, 50, 50, scaling == 2 ? 1000 : 700));
      sweep(s + f + "_nu, nu in [100, 1000], x = nu (0.9 .. 1.1)", k, scaling, 1, make(100, 1000, 0.9, 1.1, true));
      sweep(s + f + "_nu, nu in [0, 2], x in [0.1, 50]", k, scaling, 1, make(0, 2, 0.1, 50));
      sweep(s + f + "_nu, nu in [0, 2], x in [22, 50]", k, scaling, 1, make(0, 2, 22, 50));
      sweep(s + f + "0, x in [0.1, 50]", k, scaling, 1, make(0, 0, 0.1, 50));
      sweep(s + f + "1, x in [0.1, 50]", k, scaling, 1, make(1, 1, 0.1, 50));
      sweep(s + f + " run of orders 0..29, x in [0.1, 50]", k, scaling, 30,
            make(0, 0, 0.1, 50, false, std::max(1, count / 30)));
      sweep(s + f + " run of 30 orders from nu in [0, 20], x in [0.1, 50]", k, scaling, 30,
            make(0, 20, 0.1, 50, false, std::max(1, count / 30)));
    }
  }
  return 0;
}
