// airy_real_sweep [COUNT [SEED]]: the error distribution of Ai, Ai', Bi, Bi'
// of real x, plain and scaled, against Arb at the exact double x.
//
// For each range (uniform in [-1, 1], [-10, 10], [-100, 100], [1, 30],
// [-30, -1], and log-uniform in |x| over [1e-3, 1e4] with either sign) and
// each function and scaling, COUNT points (default 4000): p50, p99 and the
// maximum of the error in ulps of max(|f|, |x f'|) (ulp_error) and of the
// relative error |f - ref| / |ref| in units of 2^-52, with the x of each
// maximum.  Points with a nonzero status or a counted underflow are left out.
#include <cylfun/airy.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

#include "arb_reference.hpp"

namespace {

struct Range {
  const char* name;
  double a;
  double b;
  bool log;
};

struct Errors {
  std::vector<double> ulps;
  std::vector<double> rel;
  double worst_ulps = -1.0, worst_rel = -1.0, x_ulps = 0.0, x_rel = 0.0;
};

double quantile(std::vector<double> v, double q) {
  if (v.empty()) return 0.0;
  std::sort(v.begin(), v.end());
  return v[static_cast<std::size_t>(q * static_cast<double>(v.size() - 1))];
}

}  // namespace

int main(int argc, char** argv) {
  const int count = argc > 1 ? std::atoi(argv[1]) : 4000;
  const unsigned seed = argc > 2 ? static_cast<unsigned>(std::atoi(argv[2])) : 1;
  const Range ranges[] = {{"[-1, 1]", -1.0, 1.0, false},       {"[-10, 10]", -10.0, 10.0, false},
                          {"[-100, 100]", -100.0, 100.0, false}, {"[1, 30]", 1.0, 30.0, false},
                          {"[-30, -1]", -30.0, -1.0, false},     {"+-[1e-3, 1e4] log", 1e-3, 1e4, true}};
  const char* names[2][2] = {{"Ai", "Ai'"}, {"Bi", "Bi'"}};
  std::printf("%-18s %-4s %-6s  %8s %8s %8s %14s  %8s %8s %10s %14s\n", "range", "f", "scale", "ulp p50", "p99",
              "max", "at x", "rel p50", "p99", "max", "at x");
  for (const Range& range : ranges) {
    std::mt19937_64 rng(seed);
    std::uniform_real_distribution<double> u(0.0, 1.0);
    std::vector<double> xs(static_cast<std::size_t>(count));
    for (double& x : xs) {
      if (range.log) {
        x = range.a * std::pow(range.b / range.a, u(rng));
        if (u(rng) < 0.5) x = -x;
      } else {
        x = range.a + (range.b - range.a) * u(rng);
      }
    }
    for (int bi = 0; bi < 2; ++bi) {
      for (int id = 0; id < 2; ++id) {
        for (int scaling = 1; scaling <= 2; ++scaling) {
          Errors e;
          for (double x : xs) {
            cylfun::complex v;
            int uc = 0, st = 0;
            if (bi) {
              cylfun::airy_bi(cylfun::complex(x, 0.0), id, scaling, v, st);
            } else {
              cylfun::airy_ai(cylfun::complex(x, 0.0), id, scaling, v, uc, st);
            }
            if (st != 0 || uc != 0) continue;
            const auto ref = bi ? cylfun::testing::ref_airy_bi(cylfun::complex(x, 0.0), id, scaling == 2)
                                : cylfun::testing::ref_airy_ai(cylfun::complex(x, 0.0), id, scaling == 2);
            const double ulps = cylfun::testing::ulp_error(v, ref);
            const double rel = std::abs(v - ref.value) / std::abs(ref.value) / 0x1p-52;
            e.ulps.push_back(ulps);
            e.rel.push_back(rel);
            if (!(ulps <= e.worst_ulps)) e.worst_ulps = ulps, e.x_ulps = x;
            if (!(rel <= e.worst_rel)) e.worst_rel = rel, e.x_rel = x;
          }
          std::printf("%-18s %-4s %-6s  %8.3f %8.3f %8.2f %14.8g  %8.3f %8.3f %10.3g %14.8g\n", range.name,
                      names[bi][id], scaling == 1 ? "plain" : "scaled", quantile(e.ulps, 0.5), quantile(e.ulps, 0.99),
                      e.worst_ulps, e.x_ulps, quantile(e.rel, 0.5), quantile(e.rel, 0.99), e.worst_rel, e.x_rel);
        }
      }
    }
  }
  return 0;
}
