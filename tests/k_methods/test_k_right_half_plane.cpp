// K in the right half plane against Arb: the accuracy sweep over |z|, arg z,
// orders, run lengths and both scalings; the start index of the backward
// recurrence; the near-underflow mode and its count; the climb of a run into
// the top scale set; termination on non-finite input.
#include "k_methods/k_right_half_plane.hpp"
#include "k_methods/k_right_half_plane_complex.hpp"

#include <cylfun/airy.hpp>
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cstdint>
#include <cmath>
#include <limits>
#include <numbers>
#include <random>
#include <sstream>
#include <vector>

#include "method_test.hpp"
#include "../uniform/value_yardstick.hpp"
#include "k_methods/k_start_index.hpp"
#include "k_methods/k_temme_coefficients.hpp"
#include "k_methods/k_temme_order_pieces.hpp"

#include <arb.h>

namespace cylfun {
namespace {

using testing::Reference;
using testing::ref_bessel_k;

using Result = testing::MethodResult;

Result k_run(complex z, double nu, int scaling, int n) {
  Result r = testing::poisoned_result(n, 12345);
  k_right_half_plane(z, nu, scaling, n, r.y, r.count, lim.tolerance, lim.exp_limit, lim.exp_scale_limit);
  return r;
}

// Largest true value that the output can hold, and the smallest true value a
// member can have and still be reported instead of being counted as
// underflowed (the threshold sits near 2.2e-305).
constexpr double representable = 1e305;
constexpr double surely_underflowed = 1e-308;
constexpr double surely_on_scale = 1e-300;

// Compares one run with the Arb values of its orders.  Members that are
// exact zeros must be the leading run the count names, and each must be a
// true underflow; members beyond what a double holds are not compared.
void check_run(complex z, double nu, int scaling, int n, const std::vector<Reference>& refs, testing::AccuracyTally& tally) {
  const Result got = k_run(z, nu, scaling, n);
  std::ostringstream where;
  where.precision(17);
  where << "z=" << z << " nu=" << nu << " scaling=" << scaling << " n=" << n;
  if (got.count == -1) {
    // Overflow is reported only when a member's true value is beyond the
    // double range.
    bool overflows = false;
    for (int j = 0; j < n; ++j) overflows = overflows || !(std::abs(refs[static_cast<std::size_t>(j)].value) <= 1.79e308);
    EXPECT_TRUE(overflows) << where.str() << ": overflow reported for representable members";
    return;
  }
  ASSERT_GE(got.count, 0) << where.str();
  ASSERT_LE(got.count, n) << where.str();
  for (int j = 0; j < n; ++j) {
    const Reference& ref = refs[static_cast<std::size_t>(j)];
    const complex v = got.y[static_cast<std::size_t>(j)];
    const double size = std::abs(ref.value);
    if (j < got.count) {
      EXPECT_EQ(v, complex(0.0, 0.0)) << where.str() << " member " << j;
      EXPECT_LT(size, surely_on_scale) << where.str() << " member " << j << " counted as underflowed";
      continue;
    }
    if (!(ref.magnitude < representable)) continue;
    // Orders nu + j that do not round-trip through a double are not compared.
    if (static_cast<long double>(nu) + j != static_cast<long double>(nu + j)) continue;
    if (size < surely_underflowed) {
      // Too small to be held as a normal double.  Only the near-underflow
      // mode (unscaled, Re z beyond exp_scale_limit) zeroes such members.
      continue;
    }
    std::ostringstream w;
    w.precision(17);
    w << where.str() << " member " << j << " got " << v << " want " << ref.value;
    tally.add(ulp_error(v, ref), w.str());
  }
}

TEST(KRightHalfPlane, AgreesWithArbAcrossTheRightHalfPlane) {
  const std::array<double, 20> radii{1e-300, 1e-20, 1e-5,  0.1,  0.5, 1.0,  1.9,  2.0,   2.0000000000000004, 2.5,
                                     5.0,    10.0,  20.0, 28.0, 30.0, 55.0, 200.0, 680.0, 1000.0,             1e4};
  const double half_pi = std::numbers::pi / 2;
  const std::array<double, 6> angles{0.0, 0.4, 1.1, half_pi, -0.8, -half_pi};
  // Orders: integer, half-odd, general fractional, the table/difference
  // boundary of Gamma1 (0.05, 0.1, 0.15) and up to about 85.
  // Fractional orders are dyadic so that nu + j is exact and Arb sees the
  // order the routine computes; 0.1 and 0.3 are checked at the first member.
  const std::array<double, 15> orders{0.0, 0.0625, 0.1,  0.15625, 0.3,   0.3125, 0.5, 1.0,
                                      1.5, 2.6875, 10.0, 33.3125, 0.4375, 60.5,   85.0};
  // Runs of 30 members for some orders; every order gets n = 1, 2, 3.
  auto long_run = [](double nu) {
    return nu == 0.0 || nu == 0.3125 || nu == 0.5 || nu == 2.6875 || nu == 33.3125;
  };
  testing::AccuracyTally tally;
  for (double rad : radii) {
    for (double ang : angles) {
      const complex z = std::polar(rad, ang);
      for (double nu : orders) {
        const int top = long_run(nu) ? 30 : 3;
        for (int scaling : {1, 2}) {
          std::vector<Reference> refs;
          for (int j = 0; j < top; ++j) refs.push_back(ref_bessel_k(nu + j, z, scaling == 2));
          if (!(refs[0].magnitude < representable)) continue;
          for (int n : {1, 2, 3, 30}) {
            if (n > top) continue;
            check_run(z, nu, scaling, n, refs, tally);
          }
        }
      }
    }
  }
  ASSERT_GT(tally.total, 10000);
  tally.check("K sweep");
}

// The Airy orders 1/3 and 2/3 (as doubles, the reference at the same
// doubles), whose backward recurrence takes its coefficients from the
// compile-time tables for their two values of q: beyond |z| = 2 on the real
// axis, the imaginary axis and between, both scalings, with the next member.
TEST(KRightHalfPlane, AiryOrdersBeyondRadiusTwo) {
  const double half_pi = std::numbers::pi / 2;
  testing::AccuracyTally tally;
  for (const double nu : {1.0 / 3.0, 2.0 / 3.0, 1.0 + 1.0 / 3.0}) {
    for (const double rad : {2.0000000000000004, 2.1, 2.5, 3.7, 6.0, 11.0, 19.5, 28.0, 29.0, 45.0, 120.0}) {
      for (const double ang : {0.0, 0.3, 0.9, 1.3, half_pi, -half_pi, -0.7}) {
        const complex z = (ang == half_pi)    ? complex(0.0, rad)
                          : (ang == -half_pi) ? complex(0.0, -rad)
                                              : std::polar(rad, ang);
        for (int scaling : {1, 2}) {
          const std::vector<Reference> refs{ref_bessel_k(nu, z, scaling == 2)};
          check_run(z, nu, scaling, 1, refs, tally);
        }
      }
    }
  }
  tally.check("K at the Airy orders", 8.0);
}

// Near and on the imaginary axis, orders up to 86 and |z| from 2 to 100,
// non-dyadic orders checked at the exact orders nu + j: the forward
// recurrence neither grows nor decays there below order |z|, so an error
// repeated in every step (a rounded 2/z, a rounded order nu + j, a
// coefficient grown by adding 2/z) would add up along the run.  Both
// scalings, runs of 1 to 20 members, the point that lost 42 units.
TEST(KRightHalfPlane, NearTheImaginaryAxisAtExactOrders) {
  testing::AccuracyTally tally;
  auto check = [&](complex z, double nu, int scaling, int n) {
    const Result r = k_run(z, nu, scaling, n);
    ASSERT_EQ(r.count, 0) << testing::describe_run(z, nu, scaling, n, 0);
    for (int j = 0; j < n; ++j) {
      const Reference ref = ref_bessel_k(nu, j, z, scaling == 2);
      tally.add(ulp_error(r.y[static_cast<std::size_t>(j)], ref), testing::describe_run(z, nu, scaling, n, j));
    }
  };
  check(complex(0.0763, 76.32), 78.733, 1, 1);
  check(complex(0.0763, 76.32), 78.733, 2, 8);
  std::mt19937_64 rng(11);
  std::uniform_real_distribution<double> u(0.0, 1.0);
  const double half_pi = std::numbers::pi / 2;
  for (int i = 0; i < 160; ++i) {
    const double a = 2.0 + 98.0 * u(rng);
    const double off = (i % 4 == 0) ? 0.0 : 0.03 * u(rng);
    const complex z = std::polar(a, (i % 2 == 0 ? 1.0 : -1.0) * (half_pi - off));
    const int n = (i % 5 == 0) ? 20 : 1 + static_cast<int>(4.0 * u(rng));
    check(z, 86.0 * u(rng), 1 + (i / 2) % 2, n);
  }
  tally.check("K near the imaginary axis", 8.0);
}

// Temme's series and Miller's recurrence on either side of |z| = 2, where
// the terms of Temme's series are some 13 times their sum and every
// rounding error of its start values f_0, p_0, q_0 is multiplied by that;
// non-dyadic orders at the exact orders nu + j, both scalings, runs of 1 to
// 20 members, d up to and near 1/2.
TEST(KRightHalfPlane, EitherSideOfRadiusTwo) {
  testing::AccuracyTally tally;
  std::mt19937_64 rng(3);
  std::uniform_real_distribution<double> u(0.0, 1.0);
  for (int i = 0; i < 400; ++i) {
    const complex z = std::polar(1.9 + 0.2 * u(rng), std::numbers::pi * (u(rng) - 0.5));
    const double nu = (i % 5 == 0) ? 0.5 - 0.02 * u(rng) : 3.0 * u(rng);
    const int n = (i % 8 == 0) ? 20 : 1 + static_cast<int>(3.0 * u(rng));
    const int scaling = 1 + i % 2;
    const Result r = k_run(z, nu, scaling, n);
    ASSERT_EQ(r.count, 0) << testing::describe_run(z, nu, scaling, n, 0);
    for (int j = 0; j < n; ++j) {
      tally.add(ulp_error(r.y[static_cast<std::size_t>(j)], ref_bessel_k(nu, j, z, scaling == 2)),
                testing::describe_run(z, nu, scaling, n, j));
    }
  }
  tally.check("K for |z| from 1.9 to 2.1");
}

// The exact split nu = m + d: for nu just below 1/2, nu + 1/2 rounds to 1
// and nu - 1 to -1/2, which would send the order to the closed form of
// K_(1/2).  Tiny, moderate and large |z|.
TEST(KRightHalfPlane, OrderJustBelowOneHalf) {
  const double nu = 0.49999999999999994;
  for (const complex z : {complex(1e-300, 0.0), complex(1e-5, 1e-5), complex(1.5, 0.0), complex(7.0, -3.0)}) {
    for (int n : {1, 3}) {
      if (n == 3 && std::abs(z) < 1e-100) continue;  // K_(nu+1) and K_(nu+2) overflow there
      const Result r = k_run(z, nu, 1, n);
      ASSERT_EQ(r.count, 0) << z;
      for (int j = 0; j < n; ++j) {
        EXPECT_LE(ulp_error(r.y[static_cast<std::size_t>(j)], ref_bessel_k(nu, j, z, false)), 8.0)
            << z << " member " << j;
      }
    }
  }
}

// Work that no limit of the method would stop otherwise: a large order with
// a small argument overflows after a few hundred steps and says so; orders
// beyond the accepted range are refused at once; a zero argument is the
// pole of K.  None of them returns NaN under a count that calls it computed.
TEST(KRightHalfPlane, LargeOrdersEndWithAnHonestCount) {
  struct Case {
    complex z;
    double nu;
    int scaling;
    int count;
  };
  for (const Case c : {Case{complex(1.0, 0.0), 1e5, 1, -1}, Case{complex(0.0, 1.0), 1e5, 2, -1},
                       Case{complex(1.0, 0.0), 1e9, 1, -2}, Case{complex(700.0, 0.0), 2e8, 1, -2},
                       Case{complex(1.0, 0.0), 131072.0, 1, -2},
                       Case{complex(0.0, 0.0), 0.3, 1, -1}, Case{complex(-0.0, 0.0), 2.0, 2, -1},
                       Case{complex(1e-300, 0.0), 3.0, 1, -1}}) {
    for (int n : {1, 4}) {
      const Result r = k_run(c.z, c.nu, c.scaling, n);
      EXPECT_EQ(r.count, c.count) << c.z << " " << c.nu << " n " << n;
    }
  }
  // Near underflow with a large order: the run climbs out of underflow and
  // then overflows; members on scale before that are never NaN.
  const Result r = k_run(complex(700.0, 0.0), 3e4, 1, 4);
  EXPECT_TRUE(r.count == -1 || r.count >= 0) << r.count;
  if (r.count >= 0) {
    for (const complex v : r.y) EXPECT_FALSE(std::isnan(v.real()) || std::isnan(v.imag()));
  }
}

// A zero part of either sign is the same argument: on the real axis the
// values are real with an imaginary part of exactly 0.
TEST(KRightHalfPlane, SignedZeroPartsAreZero) {
  // K is real on the real axis: its imaginary parts are +0, from Temme's
  // series (with and without passes) and from Miller's recurrence.
  for (const double x : {1e-17, 0.7, 5.0, 40.0}) {
    for (const double nu : {0.0, 0.3, 1.0 / 3.0, 12.7}) {
      const Result plus = k_run(complex(x, 0.0), nu, 1, 3);
      const Result minus = k_run(complex(x, -0.0), nu, 1, 3);
      ASSERT_EQ(plus.count, 0);
      ASSERT_EQ(minus.count, 0);
      for (int j = 0; j < 3; ++j) {
        const complex a = plus.y[static_cast<std::size_t>(j)];
        const complex b = minus.y[static_cast<std::size_t>(j)];
        EXPECT_EQ(a, b) << x << " " << nu << " member " << j;
        EXPECT_EQ(b.imag(), 0.0) << x << " " << nu << " member " << j;
        EXPECT_FALSE(std::signbit(a.imag()) || std::signbit(b.imag())) << x << " " << nu << " member " << j;
      }
    }
  }
  for (const double y : {3.0, 50.0}) {
    const Result plus = k_run(complex(0.0, y), 20.5, 2, 3);
    const Result minus = k_run(complex(-0.0, y), 20.5, 2, 3);
    for (int j = 0; j < 3; ++j) EXPECT_EQ(plus.y[static_cast<std::size_t>(j)], minus.y[static_cast<std::size_t>(j)]);
  }
}

TEST(KRightHalfPlane, TemmeCoefficientsAreTheOddMaclaurinCoefficients) {
  // The published leading odd coefficients of 1/Gamma(1 + x); c_1 is
  // Euler's constant.
  constexpr std::array<double, 8> known{0.5772156649015329,     -0.04200263503409524, -0.04219773455554433,
                                        0.0072189432466631,     -0.00021524167411495098, -2.013485478078824e-05,
                                        1.133027231981696e-06, 6.116095104481416e-09};
  for (std::size_t k = 0; k < known.size(); ++k) {
    EXPECT_NEAR(detail::temme_coefficients[k], known[k], 1e-16 * std::fabs(known[k])) << "c_" << k + 1;
  }
  // Both halves together reproduce 1/Gamma(1 + x) = Gamma2 - x Gamma1 at
  // x = +-1/2, the ends of the range of the reduced order, against Arb.
  for (double x : {0.5, -0.5}) {
    double odd = 0.0;
    double even = 0.0;
    for (std::size_t k = detail::temme_coefficients.size(); k-- > 0;) {
      odd = odd * x * x + detail::temme_coefficients[k];
      even = even * x * x + detail::temme_even_coefficients[k];
    }
    const double want = std::exp(-testing::ref_log_gamma(1.0 + x));
    EXPECT_NEAR(even + x * odd, want, 4e-16 * want) << x;
  }
}

// The pieces of Temme's series that depend on the order alone are constants
// at the Airy orders' reduced orders (1/3, and 2/3 - 1 as doubles): they
// must be the run-time form's values bit for bit, and that form must be
// right (against Arb).  With d2 = 0 (a tolerance above |d|) and at other
// orders the run-time form is taken.
TEST(KRightHalfPlane, TemmeOrderPiecesAtTheAiryOrdersAreTheRunTimeValues) {
  for (double nu : {1.0 / 3.0, 2.0 / 3.0}) {
    const double d = nu < 0.5 ? nu : nu - 1.0;
    for (double d2 : {d * d, 0.0}) {
      const detail::TemmeOrderPieces run = detail::temme_order_pieces(d, d2);
      const detail::TemmeOrderPieces tab = detail::temme_order_pieces_tabled(d, d2);
      EXPECT_TRUE(run.gamma1 == tab.gamma1 && run.gamma2 == tab.gamma2 && run.sigma == tab.sigma &&
                  run.half_gamma_plus == tab.half_gamma_plus && run.half_gamma_minus == tab.half_gamma_minus)
          << "nu " << nu << " d2 " << d2;
    }
    const detail::TemmeOrderPieces o = detail::temme_order_pieces(d, d * d);
    const double gp = std::exp(testing::ref_log_gamma(1.0 + d));
    const double gm = std::exp(testing::ref_log_gamma(1.0 - d));
    EXPECT_NEAR(static_cast<double>(o.half_gamma_plus), 0.5 * gp, 1e-16 * gp) << nu;
    EXPECT_NEAR(static_cast<double>(o.half_gamma_minus), 0.5 * gm, 1e-16 * gm) << nu;
    EXPECT_NEAR(static_cast<double>(o.gamma2), 0.5 * (1.0 / gm + 1.0 / gp), 1e-16) << nu;
    EXPECT_NEAR(static_cast<double>(o.gamma1), (1.0 / gm - 1.0 / gp) / (2.0 * d), 1e-15) << nu;
    const double sigma = pi * d / std::sin(pi * d);
    EXPECT_NEAR(static_cast<double>(o.sigma), sigma, 4e-16 * sigma) << nu;
  }
  for (double d : {0.3, -0.3, 0.1, 1.0 / 3.0 + 1e-16}) {
    const detail::TemmeOrderPieces run = detail::temme_order_pieces(d, d * d);
    const detail::TemmeOrderPieces tab = detail::temme_order_pieces_tabled(d, d * d);
    EXPECT_TRUE(run.gamma1 == tab.gamma1 && run.sigma == tab.sigma && run.half_gamma_minus == tab.half_gamma_minus)
        << d;
  }
}

TEST(KRightHalfPlane, StartIndexOfTheBackwardRecurrence) {
  // Integer order (ca = 1, q = 1/4), z on the positive real axis.
  struct Case {
    double a;
    int index;
    int passes;
  };
  for (const Case c : {Case{2.5, 74, 0}, Case{20.0, 18, 0}, Case{30.0, 14, 13}}) {
    int index = -1;
    int passes = -1;
    ASSERT_TRUE(k_start_index(complex(c.a, 0.0), c.a, 1.0, 0.25, lim.tolerance, index, passes)) << c.a;
    EXPECT_EQ(index, c.index) << c.a;
    EXPECT_EQ(passes, c.passes) << c.a;
  }
  // Far out the tested index shrinks to a handful of terms, still finite.
  int index = -1;
  int passes = -1;
  ASSERT_TRUE(k_start_index(complex(0.0, 1e4), 1e4, 1.0, 0.25, lim.tolerance, index, passes));
  EXPECT_GE(index, 1);
  EXPECT_LE(index, 5);
}

// |cos(pi d)| from Arb at the exact d, and the distance of v from it in
// units of the last place of the reference.
double cos_pi_ulps(double d, double v) {
  arb_t x;
  arb_init(x);
  arb_set_d(x, d);
  arb_cos_pi(x, x, 128);
  const double ref = std::fabs(arf_get_d(arb_midref(x), ARF_RND_NEAR));
  arb_clear(x);
  if (ref == 0.0) return v == 0.0 ? 0.0 : std::numeric_limits<double>::infinity();
  return std::fabs(v - ref) / std::ldexp(1.0, std::ilogb(ref) - 52);
}

// The start index's |cos(pi d)|: at the Airy reduced orders 1/3 and 2/3 - 1
// constants, which must be the library cosine's values; every other
// |d| <= 1/2 from the polynomial in sin(pi (1/2 - |d|)), within a few units
// of the last place of the exact value (a wrong coefficient, sign or
// reduction shows as thousands), including d near 0, +-1/4 and +-1/2 where
// the library form of cos(pi d) loses its relative accuracy; beyond 1/2 the
// library cosine.
TEST(KRightHalfPlane, StartIndexCosine) {
  constexpr double pi = std::numbers::pi;
  for (const double d : {1.0 / 3.0, -1.0 / 3.0, 2.0 / 3.0 - 1.0, 1.0 - 2.0 / 3.0}) {
    EXPECT_EQ(std::bit_cast<std::uint64_t>(k_start_cos(d)), std::bit_cast<std::uint64_t>(std::fabs(std::cos(pi * d))))
        << d;
  }
  EXPECT_EQ(k_start_cos(0.0), 1.0);
  EXPECT_EQ(k_start_cos(0.5), 0.0);
  EXPECT_EQ(k_start_cos(-0.5), 0.0);
  std::mt19937_64 gen(20261224);
  std::uniform_real_distribution<double> unit(0.0, 0.5);
  double worst = 0.0;
  double worst_d = 0.0;
  for (int t = 0; t < 30000; ++t) {
    const double w = unit(gen);
    // Uniform, near 0, near +-1/4 and near +-1/2.
    const int kind = t % 4;
    double d = kind == 0   ? w
               : kind == 1 ? std::ldexp(w, -(t % 50))
               : kind == 2 ? 0.25 + std::ldexp(w - 0.25, -(t % 40))
                           : 0.5 - std::ldexp(w, -(t % 50));
    if (t % 2 == 1) d = -d;
    const double e = cos_pi_ulps(d, k_start_cos(d));
    if (e > worst) {
      worst = e;
      worst_d = d;
    }
  }
  EXPECT_LE(worst, 8.0) << "at d = " << worst_d;
  for (const double d : {0.75, -1.5, 2.3}) EXPECT_EQ(k_start_cos(d), std::fabs(std::cos(pi * d))) << d;
}

// The polynomial's coefficients: (-1)^k pi^(2k+1) / (2k+1)!, each the double
// nearest the value Arb gives.
TEST(KRightHalfPlane, SinPiCoefficientsAreTheRoundedTaylorCoefficients) {
  arb_t b;
  arb_t f;
  arb_init(b);
  arb_init(f);
  for (std::size_t k = 0; k < detail::sin_pi_coefficients.size(); ++k) {
    arb_const_pi(b, 256);
    arb_pow_ui(b, b, 2 * k + 1, 256);
    arb_fac_ui(f, 2 * k + 1, 256);
    arb_div(b, b, f, 256);
    if (k % 2 == 1) arb_neg(b, b);
    EXPECT_EQ(detail::sin_pi_coefficients[k], arf_get_d(arb_midref(b), ARF_RND_NEAR)) << "b_" << k;
  }
  arb_clear(b);
  arb_clear(f);
}

TEST(KRightHalfPlane, NearUnderflowModeAndItsCount) {
  // K_0(680): Re z beyond exp_scale_limit, carried at exp(z) and brought back
  // through its logarithm; about 2.4e-297, no zeros.
  {
    const Result r = k_run(complex(680.0, 0.0), 0.0, 1, 1);
    const Reference ref = ref_bessel_k(0.0, complex(680.0, 0.0));
    EXPECT_EQ(r.count, 0);
    EXPECT_GT(std::abs(ref.value), 2.2e-297);
    EXPECT_LT(std::abs(ref.value), 2.4e-297);
    EXPECT_LE(ulp_error(r.y[0], ref), 8.0) << r.y[0] << " vs " << ref.value;
  }
  // z = 750: ln K is below -exp_limit, so unscaled values give one counted
  // zero for every order below 1/2; scaled values are the true K exp(z).
  for (double nu : {0.0, 0.25, 0.4999}) {
    const Result plain = k_run(complex(750.0, 0.0), nu, 1, 1);
    EXPECT_EQ(plain.count, 1) << nu;
    EXPECT_EQ(plain.y[0], complex(0.0, 0.0)) << nu;
    const Result scaled = k_run(complex(750.0, 0.0), nu, 2, 1);
    EXPECT_EQ(scaled.count, 0) << nu;
    EXPECT_LE(ulp_error(scaled.y[0], ref_bessel_k(nu, complex(750.0, 0.0), true)), 8.0) << nu;
  }
  // Runs that start below the threshold and climb above it: the leading
  // zeros are counted, the rest agree with Arb.  K_v(700) grows like
  // exp(v^2/1400), crossing the threshold near v = 50; a complex z with the
  // same real part, and a run long enough to need the scaled start's own
  // continuation and several set switches afterwards.
  struct Case {
    complex z;
    double nu;
    int n;
    int min_zeros;
    int max_zeros;
  };
  for (const Case c : {Case{complex(700.0, 0.0), 40.0, 30, 5, 20}, Case{complex(700.0, 250.0), 56.0, 30, 1, 29},
                       Case{complex(700.0, 0.0), 0.0, 30, 30, 30}, Case{complex(690.0, -30.0), 0.3125, 30, 0, 0},
                       Case{complex(1e4, 0.0), 2.6875, 30, 30, 30}, Case{complex(702.0, 0.0), 52.0, 3, 1, 3}}) {
    const Result r = k_run(c.z, c.nu, 1, c.n);
    EXPECT_GE(r.count, c.min_zeros) << c.z << " " << c.nu;
    EXPECT_LE(r.count, c.max_zeros) << c.z << " " << c.nu;
    for (int j = 0; j < c.n; ++j) {
      const Reference ref = ref_bessel_k(c.nu + j, c.z);
      if (j < r.count) {
        EXPECT_EQ(r.y[static_cast<std::size_t>(j)], complex(0.0, 0.0));
        EXPECT_LT(std::abs(ref.value), surely_on_scale) << c.z << " member " << j;
      } else {
        EXPECT_GT(std::abs(ref.value), surely_underflowed) << c.z << " member " << j;
        EXPECT_LE(ulp_error(r.y[static_cast<std::size_t>(j)], ref), 8.0)
            << c.z << " nu " << c.nu << " member " << j << " " << r.y[static_cast<std::size_t>(j)] << " vs "
            << ref.value;
      }
    }
  }
}

TEST(KRightHalfPlane, RunClimbsIntoTheTopScaleSetDuringOutput) {
  // At z = 0.1 the run starts in set 2 (K_80 is about 1e201) and passes the
  // set-2 bound near order 101 while the members are being stored; every
  // member must still be the true value.
  for (const complex z : {complex(0.1, 0.0), complex(0.06, 0.08)}) {
    const int n = 25;
    const Result r = k_run(z, 80.0, 1, n);
    ASSERT_EQ(r.count, 0);
    for (int j = 0; j < n; ++j) {
      const Reference ref = ref_bessel_k(80.0 + j, z);
      EXPECT_LE(ulp_error(r.y[static_cast<std::size_t>(j)], ref), 8.0)
          << z << " order " << 80 + j << " " << r.y[static_cast<std::size_t>(j)] << " vs " << ref.value;
    }
    EXPECT_GT(std::abs(r.y[n - 1]), 1e290);
  }
}

TEST(KRightHalfPlane, HalfOddOrdersAreClosedForms) {
  // K_(1/2)(z) = sqrt(pi/(2z)) exp(-z), whatever |z|; one and two forward
  // steps give (1 + 1/z) and (1 + 3/z + 3/z^2) times it.
  for (const complex z : {complex(1.0, 0.0), complex(0.3, -1.2), complex(0.0, 40.0)}) {
    const Result r = k_run(z, 0.5, 1, 3);
    ASSERT_EQ(r.count, 0);
    for (int j = 0; j < 3; ++j) {
      EXPECT_LE(ulp_error(r.y[static_cast<std::size_t>(j)], ref_bessel_k(0.5 + j, z)), 4.0) << z << " " << j;
    }
    const Result one = k_run(z, 1.5, 1, 1);
    EXPECT_LE(ulp_error(one.y[0], ref_bessel_k(1.5, z)), 4.0) << z;
  }
}

TEST(KRightHalfPlane, NonFiniteInputTerminates) {
  struct Case {
    complex z;
    double nu;
  };
  for (const Case c : {Case{complex(nan, 0.0), 0.0}, Case{complex(1.0, nan), 0.3}, Case{complex(nan, nan), 0.5},
                       Case{complex(1.0, 0.0), nan}, Case{complex(1.0, 0.0), inf}, Case{complex(inf, 0.0), 0.0},
                       Case{complex(inf, 1.0), 2.3}, Case{complex(0.0, inf), 1.0}, Case{complex(inf, inf), 0.0},
                       Case{complex(1.0, 0.0), 3e9}}) {
    for (int scaling : {1, 2}) {
      for (int n : {1, 4}) {
        const Result r = k_run(c.z, c.nu, scaling, n);
        // No convergence; never a NaN member under a count that calls it computed.
        EXPECT_TRUE(r.count == -2 || (r.count >= 0 && r.count <= n)) << c.z << " " << c.nu << " " << r.count;
        if (r.count >= 0) {
          for (const complex v : r.y) EXPECT_FALSE(std::isnan(v.real()) || std::isnan(v.imag())) << c.z << " " << c.nu;
        }
      }
    }
  }
}

// Both forms at z: true when every member (both parts) and the count agree
// bit for bit; otherwise one failure that lists the two runs.
bool axis_form_matches(complex z, double nu, int scaling, int n) {
  auto bits = [](double v) { return std::bit_cast<std::uint64_t>(v); };
  Result fast = testing::poisoned_result(n, 12345);
  Result full = testing::poisoned_result(n, 12345);
  k_right_half_plane(z, nu, scaling, n, fast.y, fast.count, lim.tolerance, lim.exp_limit, lim.exp_scale_limit);
  detail::k_right_half_plane_complex(z, nu, scaling, n, full.y, full.count, lim.tolerance, lim.exp_limit,
                                     lim.exp_scale_limit);
  bool same = fast.count == full.count;
  for (int j = 0; j < n && same; ++j) {
    const complex a = fast.y[static_cast<std::size_t>(j)];
    const complex b = full.y[static_cast<std::size_t>(j)];
    same = bits(a.real()) == bits(b.real()) && bits(a.imag()) == bits(b.imag());
  }
  if (!same) {
    std::ostringstream w;
    w.precision(17);
    w << "z=" << z << " nu=" << nu << " scaling=" << scaling << " n=" << n << " count " << fast.count << " vs "
      << full.count;
    for (int j = 0; j < n; ++j)
      w << "\n  " << j << ": " << fast.y[static_cast<std::size_t>(j)] << " vs " << full.y[static_cast<std::size_t>(j)];
    ADD_FAILURE() << w.str();
  }
  return same;
}

// On the real axis the values are carried in real arithmetic; the complex
// form, which multiplies by the exact zero imaginary parts, must give the
// same bits: every member (both parts) and the count, over random real
// arguments from 1e-300 to 1e5 (Temme's series, Miller's recurrence, the
// scale sets, the near-underflow mode), orders 0 to 86 (integer, half-odd
// and general), runs of 1 to 30, both scalings, and -0.0 imaginary parts.
TEST(KRightHalfPlane, RealAxisFormMatchesTheComplexFormBitForBit) {
  std::mt19937_64 gen(20261224);
  // Half the points over the whole range, half from 0.1 up, where Miller's
  // recurrence and the near-underflow mode take over.
  std::uniform_real_distribution<double> log_x(-300.0, 5.0);
  std::uniform_real_distribution<double> log_x_large(-1.0, 5.0);
  std::uniform_real_distribution<double> order(0.0, 86.0);
  std::uniform_int_distribution<int> run_length(1, 30);
  std::uniform_int_distribution<int> kind(0, 3);
  int mismatches = 0;
  for (int t = 0; t < 20000 && mismatches < 10; ++t) {
    const double x = std::pow(10.0, (t % 2 == 0) ? log_x(gen) : log_x_large(gen));
    double nu = order(gen);
    const int k = kind(gen);
    if (k == 1) nu = std::floor(nu);
    if (k == 2) nu = std::floor(nu) + 0.5;
    const int n = run_length(gen);
    const double im = (t % 5 == 0) ? -0.0 : 0.0;
    for (int scaling : {1, 2}) {
      if (!axis_form_matches(complex(x, im), nu, scaling, n)) ++mismatches;
    }
  }
  // The Airy orders 1/3 and 2/3, whose backward recurrence takes its
  // coefficients from tables, from 0.1 up.
  for (int t = 0; t < 4000 && mismatches < 10; ++t) {
    const double x = std::pow(10.0, log_x_large(gen));
    const double nu = (t % 2 == 0) ? 1.0 / 3.0 : 2.0 / 3.0;
    const int n = (t % 4 < 2) ? 1 : run_length(gen);
    const double im = (t % 5 == 0) ? -0.0 : 0.0;
    for (int scaling : {1, 2}) {
      if (!axis_form_matches(complex(x, im), nu, scaling, n)) ++mismatches;
    }
  }
}

// Exactly on the imaginary axis the modulus, the factor exp(-z) and the
// coefficients c_j of Temme's series drop their zero parts; the results must
// be the complex form's bit for bit: every member and the count, over random
// arguments +-iy from 1e-300 to 1e5 (Temme's series, Miller's recurrence,
// the forward recurrence in extended precision), the Airy orders 1/3 and 2/3
// and orders 0 to 86, runs of 1 to 30, both scalings, -0.0 real parts.
TEST(KRightHalfPlane, ImaginaryAxisFormMatchesTheComplexFormBitForBit) {
  std::mt19937_64 gen(20261225);
  std::uniform_real_distribution<double> log_y(-300.0, 5.0);
  std::uniform_real_distribution<double> log_y_near(-1.5, 2.0);
  std::uniform_real_distribution<double> order(0.0, 86.0);
  std::uniform_int_distribution<int> run_length(1, 30);
  std::uniform_int_distribution<int> kind(0, 4);
  int mismatches = 0;
  for (int t = 0; t < 20000 && mismatches < 10; ++t) {
    double y = std::pow(10.0, (t % 2 == 0) ? log_y(gen) : log_y_near(gen));
    if (t % 3 == 0) y = -y;
    const int k = kind(gen);
    double nu = order(gen);
    if (k == 1) nu = std::floor(nu);
    if (k == 2) nu = 1.0 / 3.0;
    if (k == 3) nu = 2.0 / 3.0;
    const int n = (k == 2 || k == 3) ? 1 : run_length(gen);
    const double re = (t % 5 == 0) ? -0.0 : 0.0;
    for (int scaling : {1, 2}) {
      if (!axis_form_matches(complex(re, y), nu, scaling, n)) ++mismatches;
    }
  }
}
// Temme's series at every order for Re z > 1.25, |z| <= 2: its terms
// outgrow K by about exp(2 Re z) (some 12 to 55 times), and the start values
// and the first passes in double arithmetic lost up to 23 units (p99 of 10
// to 18 there); in extended precision until the terms fall below 2^-16 of
// the largest.  Non-dyadic orders, the reduced order d near 0 and near
// +-1/2 among them, runs of 1 to 3, both scalings.
TEST(KRightHalfPlane, TemmeSeriesNearRadiusTwoAtEveryOrder) {
  testing::AccuracyTally tally;
  std::mt19937_64 rng(31);
  std::uniform_real_distribution<double> u(0.0, 1.0);
  const double reduced[] = {0.4999, -0.4987, 0.47, -0.31, 0.173, 0.0213, -0.0007};
  for (int i = 0; i < 240; ++i) {
    const double r = 1.26 + 0.74 * u(rng);
    const double x = 1.2501 + (r - 1.2501) * u(rng);
    const complex z(x, (i % 2 == 0 ? 1.0 : -1.0) * std::sqrt(r * r - x * x));
    const double d = reduced[static_cast<std::size_t>(i) % 7];
    const double nu = static_cast<double>((i / 7) % 4) + d + (d < 0.0 ? 1.0 : 0.0);
    const int n = 1 + i % 3;
    const int scaling = 1 + (i / 3) % 2;
    const Result got = k_run(z, nu, scaling, n);
    ASSERT_EQ(got.count, 0) << testing::describe_run(z, nu, scaling, n, 0);
    for (int j = 0; j < n; ++j) {
      tally.add(ulp_error(got.y[static_cast<std::size_t>(j)],
                          testing::ref_value_yardstick(testing::BesselFamily::K, nu, j, z, scaling == 2)),
                testing::describe_run(z, nu, scaling, n, j));
    }
  }
  tally.check("K by Temme's series near |z| = 2, Re z > 1.25", 4.0);
}

// Temme's series off the imaginary axis near |z| = 2 at the Airy orders,
// where its terms outgrow K by about exp(2 Re z): every rounding of a start
// value or a pass in double arithmetic came back some 13 times over (up to
// 25 units for scaled values).  Held to max(|g|, |z g'|) of the value
// returned (a scaled K varies slowly there), the orders 1/3, 2/3 and the
// runs from them, both scalings; then Ai and Ai' near |z| = 2, which take K
// of order 1/3 and 2/3 at zeta = (2/3) z^(3/2).
TEST(KRightHalfPlane, TemmeSeriesNearRadiusTwoAwayFromTheImaginaryAxis) {
  testing::AccuracyTally tally;
  std::mt19937_64 rng(25);
  std::uniform_real_distribution<double> u(0.0, 1.0);
  for (int i = 0; i < 300; ++i) {
    const double r = 0.8 + 1.2 * u(rng);
    const double x = std::min(r, 0.76 + (r - 0.76) * u(rng));
    const complex z(x, (i % 2 == 0 ? 1.0 : -1.0) * std::sqrt(r * r - x * x));
    const double nu = i % 2 == 0 ? 1.0 / 3.0 : 2.0 / 3.0;
    const int n = 1 + i % 3;
    const int scaling = 1 + (i / 3) % 2;
    const Result got = k_run(z, nu, scaling, n);
    ASSERT_EQ(got.count, 0) << testing::describe_run(z, nu, scaling, n, 0);
    for (int j = 0; j < n; ++j) {
      tally.add(ulp_error(got.y[static_cast<std::size_t>(j)],
                          testing::ref_value_yardstick(testing::BesselFamily::K, nu, j, z, scaling == 2)),
                testing::describe_run(z, nu, scaling, n, j));
    }
  }
  tally.check("K of the Airy orders by Temme's series near |z| = 2, Re z > 0.75", 4.0);
  for (const complex z : {complex(1.7894196002412852, 0.74001513288769993), complex(1.5, -1.0), complex(1.9, 0.3)}) {
    for (int id : {0, 1}) {
      for (int scaling : {1, 2}) {
        complex v;
        int count = 0;
        int status = 0;
        airy_ai(z, id, scaling, v, count, status);
        ASSERT_EQ(status, 0);
        EXPECT_LE(ulp_error(v, testing::ref_airy_value_yardstick(true, id, z, scaling == 2)), 4.0)
            << "Ai id " << id << " scaling " << scaling << " z " << z;
      }
    }
  }
}

// Miller's recurrence just left of the imaginary axis, |z| >= 12 within 0.15
// radians, at the Airy orders 1/3 and 2/3 and others; then Ai and Ai' with
// arg z a little above pi/3, whose zeta lies there (through the continuation
// of K the two terms' phases, about |zeta| each, cancelled: 146 ulps at
// |z| = 161).
TEST(KRightHalfPlane, MillerRecurrenceJustLeftOfTheImaginaryAxis) {
  testing::AccuracyTally tally;
  for (const double r : {12.0, 30.0, 1362.0}) {
    for (const double angle : {1e-9, 0.01, 0.08, 0.15}) {
      for (const double nu : {1.0 / 3.0, 2.0 / 3.0, 0.25, 1.7}) {
        for (int scaling : {1, 2}) {
          for (const double side : {1.0, -1.0}) {
            const complex z = std::polar(r, side * (std::numbers::pi / 2 + angle));
            const Result got = k_run(z, nu, scaling, 1);
            ASSERT_EQ(got.count, 0) << z;
            tally.add(ulp_error(got.y[0], testing::ref_value_yardstick(testing::BesselFamily::K, nu, 0, z,
                                                                       scaling == 2)),
                      testing::describe_run(z, nu, scaling, 1, 0));
          }
        }
      }
    }
  }
  tally.check("K by Miller's recurrence just left of the imaginary axis", 4.0);
  for (const double r : {161.0, 30.0, 7.0}) {
    for (const double e : {1e-9, 1e-6, 1e-3, 0.05}) {
      const complex z = std::polar(r, std::numbers::pi / 3 + e);
      for (int id : {0, 1}) {
        complex v;
        int count = 0;
        int status = 0;
        airy_ai(z, id, 2, v, count, status);
        ASSERT_EQ(status, 0);
        EXPECT_LE(ulp_error(v, testing::ref_airy_value_yardstick(true, id, z, true)), 8.0)
            << "Ai id " << id << " z " << z;
      }
    }
  }
}

// Temme's series at |z| from the smallest subnormal to 1e-290: ln(2/z) and
// arg(2/z) from z itself (|z|/2 loses bits, 2/z overflows below
// 1.1e-308), K_(d+1) with 2/z in extended precision.  Single orders below 1
// (one with m = 0, one with m = 1, where K_(d+1) is the member), pairs of a
// small order and the next, both scalings, every direction of the right
// half plane and both axes; a member beyond the double range is an
// overflow (-1), never an infinity with a count of 0.  On the axes the
// exact-axis forms give the complex form's bits.
TEST(KRightHalfPlane, TemmeSeriesDownToTheSmallestSubnormal) {
  std::mt19937_64 gen(20270102);
  std::uniform_real_distribution<double> u(0.0, 1.0);
  testing::AccuracyTally tally;
  int mismatches = 0;
  for (int t = 0; t < 200; ++t) {
    const double r = std::pow(10.0, (t % 8 == 0) ? -323.3 + 3.3 * u(gen) : -320.0 + 30.0 * u(gen));
    complex z;
    switch (t % 4) {
      case 0: z = complex(r, 0.0); break;
      case 1: z = complex(0.0, (t % 8 < 4) ? r : -r); break;
      default: z = std::polar(r, 1.5707963267948966 * (2.0 * u(gen) - 1.0)); break;
    }
    if (z == complex(0.0, 0.0)) continue;
    const int n = (t % 3 == 0) ? 2 : 1;
    const double nu = (n == 2) ? 0.1 * u(gen) : 0.9 * u(gen);
    std::vector<Reference> refs;
    for (int scaling : {1, 2}) {
      refs.clear();
      for (int j = 0; j < n; ++j) refs.push_back(ref_bessel_k(nu + j, z, scaling == 2));
      check_run(z, nu, scaling, n, refs, tally);
      const Result got = k_run(z, nu, scaling, n);
      if (got.count == 0) {
        for (const complex v : got.y) EXPECT_TRUE(std::isfinite(v.real()) && std::isfinite(v.imag())) << z << " " << nu;
      }
      if ((z.imag() == 0.0 || z.real() == 0.0) && !axis_form_matches(z, nu, scaling, n) && ++mismatches > 5) break;
    }
  }
  // The members that fit are all there: nothing but the overflows dropped.
  EXPECT_GT(tally.total, 250);
  tally.check("Temme's series at tiny |z|", 8.0);
  // A run that needs a forward step below 2 / the largest double reaches
  // order 3/2 or more: an overflow.
  for (const int n : {1, 3}) {
    const Result got = k_run(complex(1e-309, 0.0), n == 1 ? 1.7 : 0.2, 1, n);
    EXPECT_EQ(got.count, -1) << n;
  }
}
}  // namespace
}  // namespace cylfun
