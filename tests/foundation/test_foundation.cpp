// Machine constants, working limits, range checks, complex helpers and
// ln Gamma against their defining rules and against Arb.
#include "foundation/foundation.hpp"
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include <arb_hypgeom.h>

#include "arb_reference.hpp"
#include "foundation/log_gamma_extended.hpp"
#include "foundation/normalise_argument.hpp"

namespace cylfun {
namespace {

constexpr double inf = std::numeric_limits<double>::infinity();
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

TEST(MachineConstants, RealAndIntegerTables) {
  EXPECT_EQ(machine_real(1), std::ldexp(1.0, -1022));
  EXPECT_EQ(machine_real(2), std::numeric_limits<double>::max());
  EXPECT_EQ(machine_real(3), std::ldexp(1.0, -53));
  EXPECT_EQ(machine_real(4), std::ldexp(1.0, -52));
  EXPECT_EQ(machine_real(5), 0.3010299956639812);
  EXPECT_EQ(machine_real(0), 0.0);
  EXPECT_EQ(machine_real(6), 0.0);
  EXPECT_EQ(machine_int(9), 2147483647);
  // The lazily derived entries follow from the log2 formulas.
  const double log2e = 1.4426950408889634;
  EXPECT_EQ(machine_int(14), static_cast<int>(1.5 - std::log(machine_real(4)) * log2e));
  EXPECT_EQ(machine_int(15), static_cast<int>(std::log(machine_real(1)) * log2e + 0.5));
  EXPECT_EQ(machine_int(16), static_cast<int>(std::log(machine_real(2)) * log2e - 0.5));
  EXPECT_EQ(machine_int(14), 53);
  EXPECT_EQ(machine_int(15), -1021);
  EXPECT_EQ(machine_int(16), 1023);
  EXPECT_EQ(machine_int(0), 0);
  EXPECT_EQ(machine_int(17), 0);
}

TEST(WorkLimits, FollowTheFormulas) {
  constexpr WorkLimits w = work_limits();
  EXPECT_EQ(w.tolerance, 2.220446049250313e-16);
  const double r = 0.3010299956639812;
  EXPECT_EQ(w.exp_limit, 2.303 * (1021.0 * r - 3.0));  // k = min(1021, 1023)
  const double a = r * 52.0;
  EXPECT_EQ(w.decimal_digits, a);
  EXPECT_EQ(w.exp_scale_limit, w.exp_limit + std::max(-2.303 * a, -41.45));
  EXPECT_EQ(w.asym_radius, 1.2 * a + 3.0);
  EXPECT_EQ(w.uniform_order, 10.0 + 6.0 * (a - 3.0));
  EXPECT_NEAR(w.exp_limit, 700.9, 0.1);
  EXPECT_NEAR(w.exp_scale_limit, 664.9, 0.1);
  EXPECT_NEAR(w.asym_radius, 21.8, 0.05);
  EXPECT_NEAR(w.uniform_order, 85.9, 0.05);
  EXPECT_EQ(underflow_limit(w.tolerance), 1000.0 * machine_real(1) / w.tolerance);
}

TEST(RangeChecks, BesselAndAiry) {
  const double tol = work_limits().tolerance;
  struct Case {
    double m, f;
    int expected;
  };
  const Case bessel[] = {{5.0, 0.0, 0},
                         {32768.0, 0.0, 0},
                         {std::nextafter(32768.0, 1e9), 0.0, 3},
                         {40000.0, 0.0, 3},
                         {1.0, 40000.0, 3},
                         {1073741824.0, 0.0, 3},
                         {std::nextafter(1073741824.0, 1e10), 0.0, 4},
                         {1.0, std::nextafter(1073741824.0, 1e10), 4},
                         {2e9, 0.0, 4},
                         {1.0, 2e9, 4},
                         {nan, nan, 0}};
  for (const Case& c : bessel) {
    int status = 0;
    bessel_range_check(c.m, c.f, tol, status);
    EXPECT_EQ(status, c.expected) << c.m << " " << c.f;
  }
  // The Airy bounds are B^(2/3) and its square root, B = 2^30.
  const double b = std::pow(1073741824.0, 0.6666666666666666);
  const double above_b = std::nextafter(b, 2e6), above_root = std::nextafter(std::sqrt(b), 2e6);
  const Case airy[] = {{2.0, 0, 0},        {1000.0, 0, 0},     {std::sqrt(b), 0, 0}, {above_root, 0, 3},
                       {2000.0, 0, 3},     {b, 0, 3},          {above_b, 0, 4},      {1.1e6, 0, 4},
                       {nan, 0, 0}};
  for (const Case& c : airy) {
    int status = 0;
    airy_range_check(c.m, tol, status);
    EXPECT_EQ(status, c.expected) << c.m;
  }
}

TEST(ComplexModulus, SafeAndExact) {
  EXPECT_EQ(complex_modulus({0.0, 0.0}), 0.0);
  EXPECT_EQ(complex_modulus({3.0, 4.0}), 5.0);
  EXPECT_EQ(complex_modulus({-4.0, 3.0}), 5.0);
  EXPECT_NEAR(complex_modulus({1e300, 1e300}) / 1.4142135623730951e300, 1.0, 1e-15);
  EXPECT_EQ(complex_modulus({inf, 1.0}), inf);
  EXPECT_TRUE(std::isnan(complex_modulus({inf, inf})));
  EXPECT_TRUE(std::isnan(complex_modulus({nan, 1.0})));
}

TEST(UnderflowCheck, StrictComparisons) {
  const double tol = work_limits().tolerance;
  const double ul = underflow_limit(tol);
  struct Case {
    complex v;
    int expected;
  };
  const Case cases[] = {
      {{0.0, 0.0}, 0},                  // l = q = 0, the ratio test is strict
      {{1e-300, 1.0}, 0},               // the larger component dwarfs the smaller
      {{ul, ul}, 1},                    // smaller exactly at the limit: ratio test, l < s / tol
      {{2.0 * ul, 2.0 * ul}, 0},        // above the limit
      {{1e-300, 1e-299}, 1},
      {{ul, ul / tol}, 0},              // l == q is not below q
  };
  for (const Case& c : cases) {
    int u = -1;
    underflow_check(c.v, u, ul, tol);
    EXPECT_EQ(u, c.expected) << c.v;
  }
}

TEST(SelectScaledPair, RescalesDropsAndZeroes) {
  const WorkLimits w = work_limits();
  const double ul = underflow_limit(w.tolerance);
  struct Case {
    const char* what;
    complex arg, first, second;
    int count;
    complex expected_first;  // within first_error
    double first_error;
    complex expected_second;
    int expected_zeroed, expected_count;
  };
  const Case cases[] = {
      {"first = 2, w = 1 + 0.5i: first becomes 2 exp(-2 - i)", {1.0, 0.5}, {2.0, 0.0}, {1.0, 1.0}, 3,
       2.0 * std::exp(complex(-2.0, -1.0)), 1e-15, {1.0, 1.0}, 0, 4},
      {"ln|first| - 2 Re w far below -exp_scale_limit: first dropped, count kept", {400.0, 0.0}, {1.0, 0.0},
       {1.0, 0.0}, 2, {0.0, 0.0}, 0.0, {1.0, 0.0}, 0, 2},
      {"first = 0 and second tiny: both zeroed, count reset", {1.0, 0.0}, {0.0, 0.0}, {1e-300, 0.0}, 5, {0.0, 0.0},
       0.0, {0.0, 0.0}, 1, 0},
      {"first = 0, second large: nothing touched", {1.0, 0.0}, {0.0, 0.0}, {3.0, 0.0}, 5, {0.0, 0.0}, 0.0,
       {3.0, 0.0}, 0, 5},
  };
  for (const Case& c : cases) {
    complex first = c.first, second = c.second;
    int zeroed = -1, count = c.count;
    select_scaled_pair(c.arg, first, second, zeroed, ul, w.exp_scale_limit, count);
    if (c.first_error > 0.0) {
      EXPECT_NEAR(std::abs(first - c.expected_first), 0.0, c.first_error) << c.what;
    } else {
      EXPECT_EQ(first, c.expected_first) << c.what;
    }
    EXPECT_EQ(second, c.expected_second) << c.what;
    EXPECT_EQ(zeroed, c.expected_zeroed) << c.what;
    EXPECT_EQ(count, c.expected_count) << c.what;
  }
}

TEST(ComplexSinhCosh, Identities) {
  complex s, c;
  complex_sinh_cosh({0.0, 0.7}, s, c);
  EXPECT_EQ(s, complex(0.0, std::sin(0.7)));
  EXPECT_EQ(c, complex(std::cos(0.7), 0.0));
  const complex z(1.25, -2.5);
  complex_sinh_cosh(z, s, c);
  EXPECT_NEAR(std::abs(s - std::sinh(z)), 0.0, 1e-15 * std::abs(std::sinh(z)));
  EXPECT_NEAR(std::abs(c - std::cosh(z)), 0.0, 1e-15 * std::abs(std::cosh(z)));
}

TEST(LogGamma, TableShortcutsAndDomain) {
  int err = -1;
  EXPECT_EQ(log_gamma(1.0, err), 0.0);
  EXPECT_EQ(err, 0);
  EXPECT_EQ(log_gamma(2.0, err), 0.0);
  EXPECT_EQ(log_gamma(3.0, err), 0.6931471805599453);
  EXPECT_EQ(log_gamma(100.0, err), 359.1342053695754);
  // Rounds to 3 in single precision: the table entry ln 2.
  EXPECT_EQ(log_gamma(3.0 - 1e-12, err), 0.6931471805599453);
  for (double x : {0.0, -1.0, -0.5}) {
    EXPECT_TRUE(std::isnan(log_gamma(x, err)));
    EXPECT_EQ(err, 1);
  }
}

TEST(LogGamma, AgreesWithArb) {
  // Shifted (x < 7), unshifted, just past the table, and large.
  const double xs[] = {1e-300, 1e-10, 0.001, 0.5, 0.9999, 1.5, 2.5, 3.3333, 6.75, 6.999, 7.25, 10.5,
                       33.3, 99.5, 101.0, 150.25, 1000.5, 1e5 + 0.3, 1e10, 1e15, 1e300};
  int err = -1;
  for (double x : xs) {
    const double got = log_gamma(x, err);
    const double ref = testing::ref_log_gamma(x);
    EXPECT_EQ(err, 0);
    // Measured against the larger of |ln Gamma| and 1: near the zeros at 1
    // and 2 the absolute error is what the callers feel.
    const double scale = std::max(std::fabs(ref), 1.0);
    EXPECT_LE(std::fabs(got - ref) / scale, 8 * 2.220446049250313e-16) << "x = " << x;
  }
  EXPECT_NEAR(log_gamma(0.5, err), 0.5723649429247001, 8 * 2.220446049250313e-16);  // ln sqrt(pi)
}

// ln Gamma(add + x) for a long double x (exact, as the sum of its two
// double parts) and an integer add, at a precision that keeps add + x exact
// even for the tiniest x.
void ref_log_gamma_long(arb_t r, long double x, int add) {
  const double hi = static_cast<double>(x);
  const double lo = static_cast<double>(x - static_cast<long double>(hi));
  const long prec = 256 + (hi != 0.0 ? std::max(0, -std::ilogb(hi)) : 0) + 64;
  arb_t a, b;
  arb_init(a);
  arb_init(b);
  arb_set_d(a, hi);
  arb_set_d(b, lo);
  arb_add(a, a, b, prec);
  arb_add_si(a, a, add, prec);
  arb_hypgeom_lgamma(r, a, prec);
  arb_clear(a);
  arb_clear(b);
}

// |got - r| for a long double got.
double ref_abs_error(long double got, const arb_t r) {
  const double hi = static_cast<double>(got);
  const double lo = static_cast<double>(got - static_cast<long double>(hi));
  arb_t g, l;
  arb_init(g);
  arb_init(l);
  arb_set_d(g, hi);
  arb_set_d(l, lo);
  arb_add(g, g, l, 512);
  arb_sub(g, g, r, 512);
  const double e = std::fabs(arf_get_d(arb_midref(g), ARF_RND_NEAR));
  arb_clear(g);
  arb_clear(l);
  return e;
}

// ln Gamma(1 + f) with 1 + f exact (formed in Arb), rounded to double.
double ref_log_gamma_one_plus(double f) {
  arb_t r;
  arb_init(r);
  ref_log_gamma_long(r, f, 1);
  const double v = arf_get_d(arb_midref(r), ARF_RND_NEAR);
  arb_clear(r);
  return v;
}

TEST(LogGamma, OnePlusFractionAgreesWithArb) {
  // The constants (0, the doubles nearest 1/3 and 2/3, and 1/2) must be the
  // correctly rounded values; other fractions come from the extended
  // evaluation, within a unit of rounding or (near the zero at f = 0 and
  // f = 1, where the value is exponentiated into a relative error) within
  // 4e-18 absolutely.
  const double constants[] = {0.0, 1.0 / 3.0, 0.5, 2.0 / 3.0};
  for (double f : constants) EXPECT_EQ(log_gamma_one_plus(f), ref_log_gamma_one_plus(f)) << "f = " << f;
  const double others[] = {1e-300, 1e-9, 0.1, 0.3, 0.3333333333333334, 0.4999999999999999, 0.7, 0.99999999};
  for (double f : others) {
    const double ref = ref_log_gamma_one_plus(f);
    EXPECT_LE(std::fabs(log_gamma_one_plus(f) - ref), std::max(std::ldexp(std::fabs(ref), -52), 4e-18)) << "f = " << f;
  }
}

TEST(LogGamma, TaylorExpansionsOverTheWholeFractionRange) {
  // The Taylor expansions about j/32: random fractions, tiny ones, ones just
  // below 1, non-dyadic decimals and the fractions next to the ends of every
  // interval (j/64 and its neighbours).  The extended value must be within
  // 1e-19 absolutely (the remainder and the rounding of the coefficients
  // stay near 1e-20), and the double result correctly rounded but for rare
  // cases within a unit.
  std::mt19937_64 rng(2024);
  std::uniform_real_distribution<double> u(0.0, 1.0);
  std::vector<double> fs;
  for (int i = 0; i < 8000; ++i) fs.push_back(u(rng));
  for (int i = 0; i < 1000; ++i) fs.push_back(std::pow(10.0, -300.0 * u(rng)));
  for (int i = 0; i < 1000; ++i) fs.push_back(1.0 - std::pow(10.0, -16.0 * u(rng)));
  for (int i = 1; i < 1000; i += 7) fs.push_back(i / 1000.0);
  for (int j = 1; j < 64; ++j) {
    double below = j / 64.0, above = j / 64.0;
    for (int q = 0; q < 3; ++q) {
      fs.push_back(below);
      fs.push_back(above);
      below = std::nextafter(below, 0.0);
      above = std::nextafter(above, 1.0);
    }
  }
  fs.push_back(std::nextafter(1.0, 0.0));
  fs.push_back(0x1p-1074);
  double worst = 0.0, worst_f = 0.0;
  int misrounded = 0;
  arb_t r;
  arb_init(r);
  for (double f : fs) {
    ref_log_gamma_long(r, f, 1);
    const double e = ref_abs_error(detail::log_gamma_one_plus_taylor(f), r);
    if (e > worst) {
      worst = e;
      worst_f = f;
    }
    const double cr = arf_get_d(arb_midref(r), ARF_RND_NEAR);
    const double got = log_gamma_one_plus(f);
    if (got != cr) {
      ++misrounded;
      EXPECT_LE(std::fabs(got - cr), std::ldexp(std::fabs(cr), -52)) << "f = " << f;
    }
  }
  arb_clear(r);
  EXPECT_LE(worst, 1e-19) << "f = " << worst_f;
  EXPECT_LE(misrounded, static_cast<int>(fs.size()) / 1000) << fs.size() << " fractions";
}

TEST(LogGamma, ExtendedAgreesWithArbOverTheCallersRange) {
  // x = nu + k + 1 as the power series forms it (a double nu in [0, 1) and
  // an integer k, summed in extended precision) and random extended values,
  // in each band of the evaluation: below 1 (ln x is subtracted), [1, 3)
  // (the Taylor expansions alone), [3, 16) (one logarithm of the shifted
  // product), [16, 200] (Stirling's series), with the band ends.  Errors in
  // units of the last place of the extended result; in [1, 3) also
  // absolutely, where the value goes through 0 at 1 and 2.
  struct Band {
    double lo, hi, max_ulps, max_abs;
  };
  const Band bands[] = {{1e-6, 1.0, 4.0, 2e-18},
                        {1.0, 3.0, 4.0, 1e-19},
                        {3.0, 16.0, 4.0, 4e-18},
                        {16.0, 200.0, 6.0, 1.0}};
  std::mt19937_64 rng(77);
  std::uniform_real_distribution<double> u(0.0, 1.0);
  arb_t r;
  arb_init(r);
  for (const Band& b : bands) {
    std::vector<long double> xs{static_cast<long double>(b.lo), std::nextafter(static_cast<long double>(b.hi), 0.0L)};
    for (int i = 0; i < 3000; ++i) {
      const long double k = std::floor(b.lo + (b.hi - b.lo) * u(rng));
      const long double caller = static_cast<long double>(u(rng)) + k;
      if (caller >= b.lo && caller < b.hi) xs.push_back(caller);
      long double x = b.lo * std::pow(b.hi / b.lo, u(rng));
      x += static_cast<long double>(u(rng)) * 0x1p-60L * x;
      if (x >= b.lo && x < b.hi) xs.push_back(x);
    }
    double worst_ulps = 0.0, worst_abs = 0.0;
    long double worst_x = 0.0L;
    for (long double x : xs) {
      ref_log_gamma_long(r, x, 0);
      const double v = std::fabs(arf_get_d(arb_midref(r), ARF_RND_NEAR));
      const double e = ref_abs_error(log_gamma_extended(x), r);
      // At the zeros (x = 1, 2) the value is exactly 0: there only the absolute error counts.
      const double ulps = v > 0.0 ? e / std::ldexp(1.0, std::ilogb(v) - 63) : 0.0;
      if (ulps > worst_ulps) {
        worst_ulps = ulps;
        worst_x = x;
      }
      worst_abs = std::max(worst_abs, e);
    }
    EXPECT_LE(worst_ulps, b.max_ulps) << "band [" << b.lo << ", " << b.hi << "), x = " << static_cast<double>(worst_x);
    EXPECT_LE(worst_abs, b.max_abs) << "band [" << b.lo << ", " << b.hi << ")";
  }
  arb_clear(r);
  for (long double x : {0.0L, -1.0L, -0.0L, static_cast<long double>(std::nan(""))})
    EXPECT_TRUE(std::isnan(log_gamma_extended(x)));
}

}  // namespace
}  // namespace cylfun

namespace cylfun {
namespace {

TEST(ComplexSqrt, PrincipalBranchAndAccuracy) {
  // A zero part of either sign counts as +0: the negative real axis is
  // approached from above (argument pi), and no zero part comes back as -0.
  struct Case {
    complex z, expected;
  };
  const Case exact[] = {{{-4.0, 0.0}, {0.0, 2.0}},  {{-4.0, -0.0}, {0.0, 2.0}},    {{4.0, -0.0}, {2.0, 0.0}},
                        {{0.0, 0.0}, {0.0, 0.0}},   {{-0.0, -0.0}, {0.0, 0.0}},    {{0.0, 8.0}, {2.0, 2.0}},
                        {{0.0, -8.0}, {2.0, -2.0}}, {{-0.0, -8.0}, {2.0, -2.0}},   {{3.0, 4.0}, {2.0, 1.0}},
                        {{-3.0, -4.0}, {1.0, -2.0}}, {{-std::ldexp(1.0, -600), -0.0}, {0.0, std::ldexp(1.0, -300)}},
                        {{-std::ldexp(1.0, 600), -0.0}, {0.0, std::ldexp(1.0, 300)}}};
  for (const Case& c : exact) {
    const complex r = complex_sqrt(c.z);
    EXPECT_EQ(r, c.expected) << c.z;
    EXPECT_EQ(std::signbit(r.imag()), std::signbit(c.expected.imag())) << c.z;
  }
  EXPECT_EQ(complex_sqrt({inf, 1.0}), complex(inf, 0.0));
  EXPECT_TRUE(std::isnan(complex_sqrt({std::nan(""), 1.0}).real()));
  // Accuracy against the library's correctly scaled csqrt over magnitudes
  // from 1e-320 to 1e308 in every quadrant.
  double worst = 0.0;
  for (int e = -1063; e <= 1023; e += 7) {
    for (int k = 0; k < 16; ++k) {
      const complex z = std::polar(std::ldexp(1.3, e), -3.14159 + 0.3927 * k);
      // Parts that underflow to -0 count as +0, so the library's csqrt is
      // asked on the upper side of the cut.
      const complex want = std::sqrt(complex(z.real() + 0.0, z.imag() + 0.0));
      const double err = std::abs(complex_sqrt(z) - want) / (std::abs(want) * 2.220446049250313e-16);
      worst = std::max(worst, err);
    }
  }
  EXPECT_LE(worst, 2.0);
}

}  // namespace
}  // namespace cylfun

namespace cylfun {
namespace {

TEST(NormaliseArgument, ZeroPartsBecomePlusZeroNonFiniteOnesFail) {
  // Finite arguments: every zero part comes back as +0, the rest unchanged,
  // the status untouched.
  const complex finite[] = {{-0.0, -0.0}, {-0.0, 2.5}, {-3.0, -0.0}, {4.0, -0.0}, {-0.0, -1e-310}, {1e-310, 7.0}};
  for (const complex& given : finite) {
    complex z = given;
    int status = 3;
    EXPECT_TRUE(normalise_argument(z, status)) << given;
    EXPECT_EQ(status, 3);
    EXPECT_EQ(z, given);
    EXPECT_EQ(std::signbit(z.real()), std::signbit(given.real()) && given.real() != 0.0) << given;
    EXPECT_EQ(std::signbit(z.imag()), std::signbit(given.imag()) && given.imag() != 0.0) << given;
  }
  // An infinite or NaN part, of either sign, in either place: status 5.
  const complex non_finite[] = {{inf, 0.0}, {-inf, 0.0}, {0.0, inf}, {0.0, -inf}, {inf, inf},
                                {-inf, inf}, {inf, -inf}, {-inf, -inf}, {nan, 1.0}, {1.0, nan}, {inf, nan}};
  for (const complex& given : non_finite) {
    complex z = given;
    int status = 0;
    EXPECT_FALSE(normalise_argument(z, status)) << given;
    EXPECT_EQ(status, 5) << given;
  }
}

}  // namespace
}  // namespace cylfun
