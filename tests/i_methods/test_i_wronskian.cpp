// I from ratios and the Wronskian, against Arb, where the I selector uses it:
// |z| beyond asym_radius, the highest order d with d^2 > 2|z|, d and |z| at
// most uniform_order; and the failures it passes on from the K pair.
#include "i_methods/i_wronskian.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <random>
#include <vector>

#include "method_test.hpp"

namespace cylfun {
namespace {

struct Result {
  std::vector<complex> y;
  std::vector<complex> k_pair;
  int count;
};

Result run(complex z, double nu, int scaling, int n) {
  Result r{std::vector<complex>(static_cast<std::size_t>(n), complex(-9.0, -9.0)),
           std::vector<complex>(2, complex(-9.0, -9.0)), 12345};
  i_wronskian(z, nu, scaling, n, r.y, r.count, r.k_pair, lim.tolerance, lim.exp_limit, lim.exp_scale_limit);
  return r;
}

TEST(IWronskian, AgreesWithArbInTheMiddleRange) {
  struct Case {
    complex z;
    double nu;  // first order; nu + n - 1 is the highest
  };
  // Each point satisfies |z| > asym_radius, d^2 > 2|z|, d <= uniform_order
  // and |z| <= uniform_order for the highest order d of both n = 1 and
  // n = 20 (d = nu + 19 stays below 85.9).
  const std::vector<Case> cases{
      {complex(22.5, 0.0), 7.0},       {complex(25.0, 0.0), 10.0},   {complex(30.0, 10.0), 40.0},
      {complex(0.0, 50.0), 12.5},      {complex(0.0, -50.0), 30.3125}, {complex(40.0, -60.0), 60.0},
      {complex(60.0, 60.0), 66.0},     {complex(85.0, 0.0), 66.5},   {complex(1.0, 84.0), 20.0625},
      {complex(23.0, 3.0), 0.0 + 7.0}, {complex(50.0, 0.0), 55.25},
  };
  long members = 0;
  long within8 = 0;
  double worst = 0.0;
  for (const Case& c : cases) {
    for (int n : {1, 20}) {
      const double d = c.nu + n - 1;
      const double a = std::abs(c.z);
      ASSERT_TRUE(a > lim.asym_radius && d * d > 2 * a && d <= lim.uniform_order && a <= lim.uniform_order)
          << c.z << " " << d;
      for (int scaling : {1, 2}) {
        const Result r = run(c.z, c.nu, scaling, n);
        ASSERT_EQ(r.count, 0) << c.z;
        for (int j = 0; j < n; ++j) {
          const testing::Reference ref = testing::ref_bessel_i(c.nu + j, c.z, scaling == 2);
          const double e = testing::ulp_error(r.y[static_cast<std::size_t>(j)], ref);
          ++members;
          if (e <= 8.0) ++within8;
          worst = std::max(worst, e);
          EXPECT_LE(e, 64.0) << c.z << " nu " << c.nu << " scaling " << scaling << " member " << j << " got "
                             << r.y[static_cast<std::size_t>(j)] << " want " << ref.value;
        }
        // The K pair is the caller's and holds K_nu, K_(nu+1).
        EXPECT_LE(testing::ulp_error(r.k_pair[1], testing::ref_bessel_k(c.nu + 1, c.z, scaling == 2)), 8.0);
      }
    }
  }
  const double share = static_cast<double>(within8) / static_cast<double>(members);
  EXPECT_GE(share, 0.99) << within8 << " of " << members;
  std::printf("I by the Wronskian: %ld members, %.4f within 8 ulps, worst %.1f ulps\n", members, share, worst);
}

// Far beyond the order: the I selector sends |z| above asym_radius with the
// top order at most uniform_order and d^2 > 2|z| here, up to |z| of about
// 3700, and the ratios' backward recurrence then runs some |z| steps below
// order |z|, over which its values grow like I itself, far past the double
// range (NaN from inf / inf once they overflow).
TEST(IWronskian, ArgumentsFarBeyondTheOrder) {
  struct Case {
    complex z;
    double nu;
  };
  const std::vector<Case> cases{
      {complex(3000.0, 0.0), 85.5},       {complex(2000.0, 0.0), 80.3},
      {std::polar(3000.0, 0.5), 85.5},    {std::polar(3500.0, -0.7), 84.0},
      {std::polar(1500.0, 0.78), 60.125}, {std::polar(3000.0, 1.5), 85.5},
  };
  for (const Case& c : cases) {
    for (int scaling : {1, 2}) {
      for (int n : {1, 3}) {
        const Result r = run(c.z, c.nu, scaling, n);
        if (scaling == 1 && r.count == -1) continue;  // exp(|z|) beyond the range
        ASSERT_EQ(r.count, 0) << c.z;
        for (int j = 0; j < n; ++j) {
          const testing::Reference ref = testing::ref_bessel_i(c.nu + j, c.z, scaling == 2);
          EXPECT_LE(testing::ulp_error(r.y[static_cast<std::size_t>(j)], ref), 16.0)
              << c.z << " nu " << c.nu << " scaling " << scaling << " member " << j << " got "
              << r.y[static_cast<std::size_t>(j)] << " want " << ref.value;
        }
      }
    }
  }
}

// Near and on the imaginary axis at orders up to uniform_order, where the
// recurrence of the K pair neither grows nor decays below order |z| and
// rounding errors repeated in every step would add up; non-dyadic orders,
// checked at the exact orders nu + j.
TEST(IWronskian, NearTheImaginaryAxisAtExactOrders) {
  testing::AccuracyTally acc;
  auto check = [&](complex z, double nu, int scaling, int n) {
    const Result r = run(z, nu, scaling, n);
    ASSERT_EQ(r.count, 0) << testing::describe_run(z, nu, scaling, n, 0);
    for (int j = 0; j < n; ++j) {
      const testing::Reference ref = testing::ref_bessel_i(nu, j, z, scaling == 2);
      acc.add(testing::ulp_error(r.y[static_cast<std::size_t>(j)], ref), testing::describe_run(z, nu, scaling, n, j));
    }
  };
  // The point where a K pair with 5e-14 relative error cost 377 units.
  {
    const complex z(0.0, -73.103941369875145);
    const double nu = 69.546812257841509;
    for (int scaling : {1, 2}) {
      const Result r = run(z, nu, scaling, 1);
      ASSERT_EQ(r.count, 0);
      EXPECT_LE(testing::ulp_error(r.y[0], testing::ref_bessel_i(nu, 0, z, scaling == 2)), 4.0) << scaling;
    }
  }
  std::mt19937_64 rng(7);
  std::uniform_real_distribution<double> u(0.0, 1.0);
  const double half_pi = 1.5707963267948966;
  for (int i = 0; i < 120; ++i) {
    const double a = lim.asym_radius + (lim.uniform_order - lim.asym_radius) * u(rng);
    // On the axis for a quarter of the points, otherwise within 0.03 rad of it.
    const double off = (i % 4 == 0) ? 0.0 : 0.03 * u(rng);
    const complex z = std::polar(a, (i % 2 == 0 ? 1.0 : -1.0) * (half_pi - off));
    const int n = (i % 3 == 0) ? 20 : 1 + static_cast<int>(5.0 * u(rng));
    const double lowest = std::sqrt(2.0 * a);  // the highest order must exceed sqrt(2|z|)
    const double top = lowest + (lim.uniform_order - lowest) * u(rng);
    const double nu = top - (n - 1);
    if (nu < 0.0) continue;
    check(z, nu, 1 + i % 2, n);
  }
  acc.check("I by the Wronskian near the imaginary axis", 16.0);
}

TEST(IWronskian, PassesOnTheFailuresOfTheKPair) {
  // Unscaled K at z = 750 underflows (a counted zero), so I would overflow:
  // -1, y not written.
  {
    const Result r = run(complex(750.0, 0.0), 30.0, 1, 3);
    EXPECT_EQ(r.count, -1);
    for (const complex v : r.y) EXPECT_EQ(v, complex(-9.0, -9.0));
  }
  // The same point scaled is fine.
  {
    const Result r = run(complex(750.0, 0.0), 30.0, 2, 3);
    EXPECT_EQ(r.count, 0);
    EXPECT_LE(testing::ulp_error(r.y[0], testing::ref_bessel_i(30.0, complex(750.0, 0.0), true)), 8.0);
  }
  // An argument no method can use: no convergence, y not written.
  for (const complex z : {complex(nan, 30.0), complex(30.0, nan)}) {
    const Result r = run(z, 10.0, 1, 3);
    EXPECT_EQ(r.count, -2) << z;
    for (const complex v : r.y) EXPECT_EQ(v, complex(-9.0, -9.0));
  }
  const Result r = run(complex(30.0, 0.0), nan, 1, 3);
  EXPECT_EQ(r.count, -2);
}

}  // namespace
}  // namespace cylfun
