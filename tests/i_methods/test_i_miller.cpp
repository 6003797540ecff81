// Miller's backward recurrence for I on runs of orders, against Arb:
// accuracy in the middle range where it is used, the non-convergence return
// of the starting-index estimates, and termination on NaN, infinite and
// out-of-range input.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include <arb.h>

#include "method_test.hpp"
#include "i_methods/i_miller.hpp"

namespace cylfun {
namespace {

testing::MethodResult miller(complex z, double nu, int scaling, int n) {
  testing::MethodResult res = testing::poisoned_result(n);
  i_miller(z, nu, scaling, n, res.y, res.count, lim.tolerance);
  return res;
}

// Fractional orders are dyadic so that every order nu + j of a run is a
// double: the reference is evaluated at exactly the order the method
// computes.

TEST(IMiller, AgreesWithArbInTheMiddleRange) {
  // Miller's algorithm serves 2 < |z| <= asym_radius with |z|^2/4 above the
  // highest order + 1 and that order at most uniform_order.
  const std::array<double, 10> orders{0.0, 0.3125, 0.5, 1.0, 2.5, 7.0, 10.625, 25.0, 40.375, 80.0};
  const std::array<int, 4> lengths{1, 2, 3, 20};
  const std::array<double, 7> moduli{2.01, 3.0, 5.5, 10.0, 14.2, 19.0, lim.asym_radius};
  const std::array<double, 8> angles{0.0, pi / 2, -pi / 2, pi / 5, -pi / 3, 1.1, -1.4, -1.5607};
  testing::AccuracyTally acc;
  for (const double nu : orders) {
    for (const int n : lengths) {
      const double d = nu + (n - 1);
      if (d > lim.uniform_order) continue;
      for (const double rho : moduli) {
        if (rho * rho / 4.0 <= d + 1.0) continue;
        // The angles, and the imaginary axis itself (Re z exactly 0, where
        // the values of the recurrence are alternately real and imaginary).
        std::vector<complex> points;
        for (const double theta : angles) points.push_back(std::polar(rho, theta));
        points.emplace_back(0.0, rho);
        points.emplace_back(0.0, -rho);
        for (const complex z : points) {
          for (const int scaling : {1, 2}) {
            const testing::MethodResult res = miller(z, nu, scaling, n);
            ASSERT_EQ(res.count, 0) << testing::describe_run(z, nu, scaling, n, 0);
            for (int j = 0; j < n; ++j) {
              acc.add(ulp_error(res.y[static_cast<std::size_t>(j)], ref_bessel_i(nu + j, z, scaling == 2)),
                      testing::describe_run(z, nu, scaling, n, j));
            }
          }
        }
      }
    }
  }
  acc.check("I by Miller's algorithm");
}

TEST(IMiller, AgreesWithArbAtTheAiryFractions) {
  // The orders 1/3 and 2/3 (the doubles nearest) and runs from them, on the
  // imaginary axis, where the Airy routines use them and the normalisation
  // takes the cosine and sine of its phase from constants, and off it.  The
  // reference is evaluated at the exact double nu plus j.
  testing::AccuracyTally acc;
  for (const double nu : {1.0 / 3.0, 2.0 / 3.0}) {
    for (const int n : {1, 2, 5}) {
      for (const double rho : {2.01, 4.7, 10.0, 16.3, lim.asym_radius}) {
        for (const complex z : {complex(0.0, rho), complex(0.0, -rho), std::polar(rho, 1.2), std::polar(rho, -0.4)}) {
          for (const int scaling : {1, 2}) {
            const testing::MethodResult res = miller(z, nu, scaling, n);
            ASSERT_EQ(res.count, 0) << testing::describe_run(z, nu, scaling, n, 0);
            for (int j = 0; j < n; ++j) {
              acc.add(ulp_error(res.y[static_cast<std::size_t>(j)], testing::ref_bessel_i(nu, j, z, scaling == 2)),
                      testing::describe_run(z, nu, scaling, n, j));
            }
          }
        }
      }
    }
  }
  acc.check("I by Miller's algorithm at the Airy fractions");
}

TEST(IMiller, AgreesWithArbOnAndNearTheImaginaryAxis) {
  // On the imaginary axis the recurrence is that of J of a real argument
  // and oscillates below the order |z|; normalised by the sum of e^z with
  // binomial weights (terms of size m^(2f) against |z/2|^f) these points
  // lost 7 to 21 units.  Near the axis (Re z up to 2.5) the complex
  // recurrence meets the same sum.  Orders below |z|, non-dyadic, single
  // members and runs, both signs of Im z, Re z from exactly 0 to either side
  // of the hand-over at 1.
  struct Case {
    double nu;
    complex z;
    int n;
  };
  const Case cases[] = {
      {1.995, {0.0, 19.46}, 1},
      {11.196764528743531, {0.0, -21.698262635888298}, 1},
      {0.61465496328005831, {0.0, 14.232586706368}, 1},
      {4.7409171281011062, {0.0, -13.560655553262359}, 3},
      {2.2470450264218016, {0.0, 14.34031895054817}, 5},
      {0.37, {0.0, 2.3}, 2},
      {19.73, {0.0, 21.9}, 1},
      {7.8327611464262521, {0.017214451100534024, 9.3602275148099903}, 1},
      {4.3005406505616817, {0.048847282452454364, 13.051699212156421}, 2},
      {12.772069973329081, {3.3450212593186409e-12, -14.985576104956833}, 3},
      {2.3345172220480341, {0.0029000265920987589, -19.983438727967155}, 1},
      {0.9, {0.97, -17.2}, 4},
      {5.61, {1.03, 16.8}, 2},
  };
  for (const Case& c : cases) {
    for (const int scaling : {1, 2}) {
      const testing::MethodResult res = miller(c.z, c.nu, scaling, c.n);
      ASSERT_EQ(res.count, 0) << testing::describe_run(c.z, c.nu, scaling, c.n, 0);
      for (int j = 0; j < c.n; ++j) {
        EXPECT_LE(ulp_error(res.y[static_cast<std::size_t>(j)], testing::ref_bessel_i(c.nu, j, c.z, scaling == 2)), 4.5)
            << testing::describe_run(c.z, c.nu, scaling, c.n, j);
      }
    }
  }
}

TEST(IMiller, ImaginaryAxisValuesHaveTheirExactZeros) {
  // On the imaginary axis I_m(i y) = i^m J_m(y) for integer m: the members
  // are real or purely imaginary, the other part exactly 0.
  for (const double y : {7.3, -15.1}) {
    const testing::MethodResult res = miller(complex(0.0, y), 3.0, 1, 4);
    ASSERT_EQ(res.count, 0);
    for (int j = 0; j < 4; ++j) {
      const complex v = res.y[static_cast<std::size_t>(j)];
      EXPECT_EQ(((3 + j) % 2 == 1) ? v.real() : v.imag(), 0.0) << y << " member " << j;
    }
  }
}

TEST(IMiller, AiryConstantsAreCorrectlyRounded) {
  // The cosine and sine of pi f / 2 for the doubles f nearest 1/3 and 2/3
  // are the doubles nearest the exact values (Arb at 200 bits, far from a
  // rounding boundary), and so are 1 / Gamma(1 + f) and its rest.
  const double fractions[2] = {1.0 / 3.0, 2.0 / 3.0};
  for (int k = 0; k < 2; ++k) {
    const detail::MillerPhase& p = detail::miller_airy_phases[k];
    EXPECT_EQ(p.fraction, fractions[k]);
    arb_t x, h, s, c;
    arb_init(x);
    arb_init(h);
    arb_init(s);
    arb_init(c);
    arb_const_pi(x, 200);
    arb_set_d(h, 0.5 * p.fraction);  // 0.5 f is exact
    arb_mul(x, x, h, 200);
    arb_sin_cos(s, c, x, 200);
    EXPECT_GT(arb_rel_accuracy_bits(s), 150);
    EXPECT_GT(arb_rel_accuracy_bits(c), 150);
    EXPECT_EQ(arf_get_d(arb_midref(c), ARF_RND_NEAR), p.cos_phase) << k;
    EXPECT_EQ(arf_get_d(arb_midref(s), ARF_RND_NEAR), p.sin_phase) << k;
    // 1 / Gamma(1 + f): hi the double nearest, lo the double nearest the rest.
    arb_set_d(h, p.fraction);
    arb_add_ui(h, h, 1, 200);  // 1 + f exactly
    arb_rgamma(h, h, 200);
    EXPECT_EQ(arf_get_d(arb_midref(h), ARF_RND_NEAR), p.inv_gamma_hi) << k;
    arb_set_d(x, p.inv_gamma_hi);
    arb_sub(h, h, x, 200);
    EXPECT_EQ(arf_get_d(arb_midref(h), ARF_RND_NEAR), p.inv_gamma_lo) << k;
    arb_clear(x);
    arb_clear(h);
    arb_clear(s);
    arb_clear(c);
  }
}

TEST(IMiller, EstimatesThatDoNotSettleReportNonConvergence) {
  // The forward recurrence of the first estimate grows too slowly to pass
  // its bound within 80 passes once |z| is large: beyond about 206 on the
  // real axis and 52 on the imaginary axis, ten times asym_radius and more,
  // so the cap never acts where the method is used (the accuracy test above
  // sees count 0 throughout the middle range).
  for (const complex z : {complex(210.0, 0.0), complex(0.0, 60.0), complex(0.0, -1000.0), complex(3e4, -3e4),
                          complex(1e300, 0.0)}) {
    const testing::MethodResult res = miller(z, 0.0, 1, 2);
    EXPECT_EQ(res.count, -2) << z;
    for (const complex v : res.y) EXPECT_EQ(v, complex(-7.0, -7.0));  // not set
  }
  // Just inside those bounds the estimates settle and the values are right.
  for (const complex z : {complex(200.0, 0.0), complex(0.0, 50.0)}) {
    const testing::MethodResult res = miller(z, 0.0, 2, 2);
    ASSERT_EQ(res.count, 0) << z;
    for (int j = 0; j < 2; ++j) EXPECT_LE(ulp_error(res.y[static_cast<std::size_t>(j)], ref_bessel_i(j, z, true)), 8.0) << z;
  }
}

TEST(IMiller, EndsOnNaNInfiniteAndOutOfRangeInput) {
  struct Case {
    complex z;
    double nu;
  };
  const Case cases[] = {
      {{nan, 0.0}, 0.0},  {{5.0, nan}, 0.5},  {{inf, 0.0}, 0.0},  {{0.0, inf}, 1.0},
      {{5.0, 5.0}, nan},  {{5.0, 5.0}, inf},  {{0.0, 0.0}, 0.0},  // z = 0 lies outside the method's range
      {{5.0, 1.0}, 1e12},                                         // recurrence would overflow long before the top
      {{3.0, 0.0}, 1e300},
      {{5.0, 5.0}, -1.5},  {{5.0, 5.0}, -1e300},                  // orders below the method's range
  };
  for (const Case& c : cases) {
    const testing::MethodResult res = miller(c.z, c.nu, 1, 3);
    EXPECT_EQ(res.count, -2) << testing::describe_run(c.z, c.nu, 1, 3, 0);
  }
}

}  // namespace
}  // namespace cylfun
