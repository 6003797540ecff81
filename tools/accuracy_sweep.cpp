// Accuracy sweep of the Airy functions against Arb.
//
//   accuracy_sweep FUNC MAX_RADIUS [COUNT [SEED]]
//
// FUNC is ai or bi.  Draws COUNT points (default 20000) with |z| log-uniform
// on [1e-3, MAX_RADIUS] (uniform in the disc when MAX_RADIUS <= 1) in every
// direction, evaluates the function and its derivative, plain and scaled,
// and prints per case the share within 8 and 16 ulps of max(|f|, |z f'|),
// the largest error and where it occurs.  Points whose flag is not 0 are
// counted by flag and left out of the error figures.
#include <cylfun/airy.hpp>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <random>
#include <vector>

#include "arb_reference.hpp"

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s ai|bi MAX_RADIUS [COUNT [SEED]]\n", argv[0]);
    return 2;
  }
  const bool is_ai = std::strcmp(argv[1], "ai") == 0;
  const double rmax = std::strtod(argv[2], nullptr);
  const int count = argc > 3 ? std::atoi(argv[3]) : 20000;
  const unsigned seed = argc > 4 ? static_cast<unsigned>(std::atoi(argv[4])) : 1u;
  std::mt19937_64 rng(seed);
  std::uniform_real_distribution<double> u(0.0, 1.0);
  std::vector<cylfun::complex> pts;
  for (int k = 0; k < count; ++k) {
    const double r = rmax <= 1.0 ? rmax * std::sqrt(u(rng)) : 1e-3 * std::pow(rmax / 1e-3, u(rng));
    pts.push_back(std::polar(r, 3.141592653589793 * (2.0 * u(rng) - 1.0)));
  }
  for (int id = 0; id < 2; ++id) {
    for (int scaling = 1; scaling <= 2; ++scaling) {
      int n = 0, w8 = 0, w16 = 0;
      double worst = 0.0;
      cylfun::complex worst_z;
      std::map<int, int> flags;
      for (const auto z : pts) {
        cylfun::complex v;
        int status = 0, uc = 0;
        if (is_ai) {
          cylfun::airy_ai(z, id, scaling, v, uc, status);
        } else {
          cylfun::airy_bi(z, id, scaling, v, status);
        }
        if (status != 0 || uc != 0) {
          ++flags[uc != 0 ? 10 : status];
          continue;
        }
        const auto ref = is_ai ? cylfun::testing::ref_airy_ai(z, id, scaling == 2)
                               : cylfun::testing::ref_airy_bi(z, id, scaling == 2);
        const double e = cylfun::testing::ulp_error(v, ref);
        ++n;
        w8 += e <= 8.0;
        w16 += e <= 16.0;
        if (e > worst) {
          worst = e;
          worst_z = z;
        }
      }
      std::printf("%s%s scaling %d: %d points, %.2f%% <= 8 ulps, %.2f%% <= 16 ulps, worst %.1f at (%.17g, %.17g)",
                  is_ai ? "Ai" : "Bi", id ? "'" : "", scaling, n, 100.0 * w8 / std::max(n, 1),
                  100.0 * w16 / std::max(n, 1), worst, worst_z.real(), worst_z.imag());
      for (const auto& [f, c] : flags) std::printf("  %s %d: %d", f == 10 ? "underflow" : "flag", f, c);
      std::printf("\n");
    }
  }
}
