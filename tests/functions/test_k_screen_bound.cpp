// The bound under which bessel_k goes past the screen of a K run: wherever
// it holds, the screen's pre-test must find nothing (no member zeroed, no
// overflow, the values untouched), over the whole plane, orders up to
// uniform_order, runs of 1 to 40 members and both scalings; and it must hold
// at the points users ask most (moderate |z| and order), or it buys nothing.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "functions/k_screen_bound.hpp"
#include "uniform/overflow_pretest.hpp"

namespace cylfun {
namespace {

TEST(KScreenBound, WhereItHoldsThePreTestFindsNothing) {
  constexpr WorkLimits lim = work_limits();
  const double pi = 3.141592653589793;
  std::mt19937_64 rng(8642);
  std::uniform_real_distribution<double> u(0.0, 1.0);
  int held = 0;
  int acted = 0;
  for (int k = 0; k < 60000; ++k) {
    // |z| log-uniform from 1e-6 to 1e3, or uniform up to 700, where the
    // bound nears the screen's limits
    const double r = (k % 3 == 0) ? 700.0 * u(rng) : 1e-6 * std::pow(1e9, u(rng));
    const complex z = std::polar(r, pi * (2.0 * u(rng) - 1.0));
    const double nu = (k % 5 == 0) ? std::floor(lim.uniform_order * u(rng)) : lim.uniform_order * u(rng);
    const int n = 1 + static_cast<int>(40.0 * u(rng) * u(rng));
    const int scaling = 1 + k % 2;
    if (!detail::k_screen_cannot_act(z, nu, scaling, n, complex_modulus(z), lim)) continue;
    ++held;
    complex y[40];
    for (auto& v : y) v = complex(7.0, 7.0);
    int count = 0;
    overflow_pretest(z, nu, scaling, 2, n, y, count, lim.tolerance, lim.exp_limit, lim.exp_scale_limit);
    bool untouched = true;
    for (const auto& v : y) untouched = untouched && v == complex(7.0, 7.0);
    if (count != 0 || !untouched) {
      if (++acted <= 5) ADD_FAILURE() << "z = " << z << " nu = " << nu << " n = " << n << " scaling " << scaling;
    }
  }
  EXPECT_EQ(acted, 0);
  EXPECT_GT(held, 20000);
  // Typical single values: x in [0.1, 50], order in [0, 50].
  for (const int scaling : {1, 2}) {
    for (const complex z : {complex(0.1, 0.0), complex(50.0, 0.0), complex(-30.0, 40.0), complex(0.0, 0.1)}) {
      EXPECT_TRUE(detail::k_screen_cannot_act(z, 50.0, scaling, 1, complex_modulus(z), lim)) << z;
      EXPECT_TRUE(detail::k_screen_cannot_act(z, 2.5, scaling, 1, complex_modulus(z), lim)) << z;
    }
  }
  // Orders up to 2 keep the screen's small-|z| test; where K may underflow
  // or overflow the screen runs.
  EXPECT_FALSE(detail::k_screen_cannot_act(complex(1.0, 0.0), 1.5, 1, 1, 1.0, lim));
  EXPECT_FALSE(detail::k_screen_cannot_act(complex(700.0, 0.0), 5.0, 1, 1, 700.0, lim));
  EXPECT_FALSE(detail::k_screen_cannot_act(complex(1e-10, 0.0), 80.0, 1, 1, 1e-10, lim));
}

}  // namespace
}  // namespace cylfun
