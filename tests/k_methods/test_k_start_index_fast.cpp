// The start index of K's backward recurrence from the polynomial logarithm
// and cosines: the polynomials against Arb and against the library
// functions they stand in for, and N and the passes of the test recurrence
// against the library form, over random arguments and over arguments built
// so that F lies near an integer or |P| x near T (where the library form
// must decide).
#include "k_methods/k_start_index.hpp"

#include <gtest/gtest.h>

#include <acb.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <numbers>
#include <random>

namespace cylfun {
namespace {

constexpr WorkLimits lim = work_limits();
constexpr double pi = std::numbers::pi;

// f(x) - value for the double x, evaluated by Arb at 128 bits.
template <typename ArbFn>
double arb_difference(ArbFn fn, double x, double value) {
  arb_t t, v;
  arb_init(t);
  arb_init(v);
  arb_set_d(t, x);
  fn(t, t, 128);
  arb_set_d(v, value);
  arb_sub(t, t, v, 128);
  const double diff = arf_get_d(arb_midref(t), ARF_RND_NEAR);
  arb_clear(t);
  arb_clear(v);
  return diff;
}

TEST(KStartIndexFast, PolynomialsAgainstArbAndTheLibrary) {
  std::mt19937_64 gen(71);
  // cos x on [0, 1.6]: absolute error (the formula adds a cos(alpha) and
  // divides by cos(beta) >= 0.67, both to absolute accuracy).
  double worst_cos = 0.0;
  for (int i = 0; i <= 20000; ++i) {
    const double x = 1.6 * i / 20000.0;
    const double c = detail::start_cos_poly(x);
    worst_cos = std::max(worst_cos, std::fabs(arb_difference(arb_cos, x, c)));
    ASSERT_LE(std::fabs(c - std::cos(x)), 5e-16) << x;
  }
  EXPECT_LE(worst_cos, 4e-16);
  // ln u over the range the start index meets: error relative to
  // max(1, |ln u|) (the formula adds ln u to terms of size 1 to 30).
  std::uniform_real_distribution<double> log10u(-40.0, 110.0);
  double worst_log = 0.0;
  for (int i = 0; i < 20000; ++i) {
    const double u = std::pow(10.0, log10u(gen));
    const double l = detail::start_log_approx(u);
    worst_log = std::max(worst_log, std::fabs(arb_difference(arb_log, u, l)) / std::max(1.0, std::fabs(l)));
    ASSERT_LE(std::fabs(l - std::log(u)), 1e-13 * std::max(1.0, std::fabs(std::log(u)))) << u;
  }
  // The neighbours of 1 and of the split at sqrt 2, where s is smallest and
  // largest.
  for (double u : {1.0, std::nextafter(1.0, 2.0), std::nextafter(1.0, 0.0), 1.4142135623730951,
                   std::nextafter(1.4142135623730951, 2.0), 0.7071067811865476, 2.0, 0.5}) {
    const double l = detail::start_log_approx(u);
    worst_log = std::max(worst_log, std::fabs(arb_difference(arb_log, u, l)) / std::max(1.0, std::fabs(l)));
  }
  EXPECT_LE(worst_log, 5e-14);
  std::printf("worst errors: cos %.3g, ln %.3g (relative to max(1, |ln u|))\n", worst_cos, worst_log);
}

// |cos(pi d)| against the library value k_start_cos(d) (the cosine of the
// double pi d, not of the exact product): relative error, on a dense grid,
// at the Airy reduced orders, and on the last doubles below 1/2, where the
// value falls to 6e-17.
TEST(KStartIndexFast, StartCosineAgainstTheLibraryValue) {
  double worst = 0.0;
  const auto check = [&worst](double d) {
    const double want = k_start_cos(d);
    const double got = k_start_cos_approx(d);
    ASSERT_GT(got, 0.0) << d;
    worst = std::max(worst, std::fabs(got - want) / want);
  };
  for (int i = -200000; i < 200000; ++i) check(i / 400000.0);
  for (double d : {1.0 / 3.0, -1.0 / 3.0, 2.0 / 3.0 - 1.0, 0.25, -0.25, 0.0, -0.0}) check(d);
  double d = 0.5;
  for (int i = 0; i < 20000; ++i) {
    d = std::nextafter(d, 0.0);
    check(d);
    check(-d);
  }
  EXPECT_LE(worst, 1e-13);
  std::printf("worst relative error of ca %.3g\n", worst);
  // Where the library value decides the case apart: exactly 1/2 and NaN.
  EXPECT_EQ(k_start_cos_approx(0.5), k_start_cos(0.5));
  EXPECT_EQ(k_start_cos_approx(-0.5), k_start_cos(-0.5));
  EXPECT_TRUE(std::isnan(k_start_cos_approx(std::numeric_limits<double>::quiet_NaN())));
}

struct Outcome {
  bool ok;
  int index;
  int passes;
};

Outcome fast(complex z, double d) {
  Outcome o{false, -1, -1};
  const double q = std::fabs(0.25 - d * d);
  o.ok = k_start_index(z, std::abs(z), d, k_start_cos_approx(d), q, lim.tolerance, o.index, o.passes);
  return o;
}

Outcome reference(complex z, double d) {
  Outcome o{false, -1, -1};
  const double q = std::fabs(0.25 - d * d);
  o.ok = detail::k_start_index_reference(z, std::abs(z), k_start_cos(d), q, lim.tolerance, o.index, o.passes);
  return o;
}

void expect_same(complex z, double d) {
  const Outcome f = fast(z, d);
  const Outcome r = reference(z, d);
  ASSERT_EQ(f.ok, r.ok) << z << " d " << d;
  if (!r.ok) return;
  ASSERT_EQ(f.index, r.index) << z << " d " << d;
  ASSERT_EQ(f.passes, r.passes) << z << " d " << d;
}

double theta_of(complex z) {
  return z.real() == 0.0 ? pi / 2 : z.imag() == 0.0 ? 0.0 : std::fabs(std::atan(z.imag() / z.real()));
}

// Random d, a in (2, 60) on the real axis, the imaginary axis and at
// general angles (both half planes), with d near 1/2 too (small ca, T below
// 1 past rho).  The two forms of F stay within 1e-11 of each other.
TEST(KStartIndexFast, SameIndexAndPassesAsTheLibraryForm) {
  std::mt19937_64 gen(2026);
  std::uniform_real_distribution<double> order(-0.5, 0.5);
  std::uniform_real_distribution<double> modulus(2.0, 60.0);
  std::uniform_real_distribution<double> angle(-pi, pi);
  std::uniform_int_distribution<int> kind(0, 5);
  std::uniform_int_distribution<int> steps(1, 200000);
  double worst_F = 0.0;
  for (int i = 0; i < 300000; ++i) {
    double d = order(gen);
    switch (kind(gen)) {
      case 0: d = 1.0 / 3.0; break;
      case 1: d = 2.0 / 3.0 - 1.0; break;
      case 2: {
        // Within 200000 doubles of +-1/2 (spacing 2^-54 there).
        d = 0.5 - std::ldexp(static_cast<double>(steps(gen)), -54);
        if (i % 2 == 1) d = -d;
        break;
      }
      default: break;
    }
    const double a = modulus(gen);
    const int where = i % 3;
    const complex z = where == 0 ? complex(a, 0.0) : where == 1 ? complex(0.0, a) : std::polar(a, angle(gen));
    expect_same(z, d);
    if (a < 28.0) {
      const double theta = theta_of(z);
      const double Fa = detail::k_start_formula_approx(std::abs(z), theta, k_start_cos_approx(d), lim.tolerance);
      const double Fr = detail::k_start_formula_reference(std::abs(z), theta, k_start_cos(d), lim.tolerance);
      worst_F = std::max(worst_F, std::fabs(Fa - Fr));
    }
  }
  EXPECT_LE(worst_F, 1e-11);
  std::printf("worst |F difference| %.3g\n", worst_F);
}

// F built to lie within 1e-10 of an integer (the polynomial form cannot
// decide, the library form must) and |P| x built within 1e-12 T of T at the
// test's stopping pass: the same N and passes.
TEST(KStartIndexFast, LibraryFormDecidesNearTheBoundaries) {
  std::mt19937_64 gen(3);
  std::uniform_real_distribution<double> modulus(2.0, 28.0);
  std::uniform_real_distribution<double> angle(0.0, pi / 2);
  std::uniform_real_distribution<double> offset(-1e-10, 1e-10);
  int near_integer = 0;
  for (int i = 0; i < 4000; ++i) {
    const double a = modulus(gen);
    const int where = i % 3;
    const complex z = where == 0 ? complex(a, 0.0) : where == 1 ? complex(0.0, a) : std::polar(a, angle(gen));
    const double az = std::abs(z);
    const double theta = theta_of(z);
    // F at ca = 1 bounds F from above; aim at an integer below it and solve
    // the formula for ln ca.
    const double alpha = 3.0 * theta / (1.0 + az);
    const double beta = 14.7 * theta / (28.0 + az);
    const double F1 = detail::k_start_formula_reference(az, theta, 1.0, lim.tolerance);
    const double target = std::floor(F1) - static_cast<double>(i % 5) + offset(gen);
    const double u = std::sqrt((target - 1.5) * az / 0.12125) * std::cos(beta) -
                     az * std::cos(alpha) / (1.0 + 0.008 * az);
    const double log_ca = u - std::log(1.8976999933151775 / (lim.tolerance * std::sqrt(std::sqrt(az))));
    if (!(log_ca < 0.0)) continue;
    const double d = std::acos(std::exp(log_ca)) / pi;
    const double Fr = detail::k_start_formula_reference(az, theta, k_start_cos(d), lim.tolerance);
    if (std::fabs(Fr - std::round(Fr)) < 1e-9) ++near_integer;
    expect_same(z, d);
  }
  EXPECT_GT(near_integer, 3000);

  // The test recurrence: ca set so that T = v (1 + delta) with v = |P| x at
  // pass k of the recurrence for a and q, |delta| <= 1e-12 (q from d, which
  // changes little when ca moves by parts in 1e12).
  std::uniform_real_distribution<double> far(29.0, 60.0);
  std::uniform_real_distribution<double> order(-0.45, 0.45);
  std::uniform_real_distribution<double> delta(-1e-12, 1e-12);
  int in_band = 0;
  for (int i = 0; i < 4000; ++i) {
    const double a = far(gen);
    const double d0 = order(gen);
    const double q = std::fabs(0.25 - d0 * d0);
    const double T0 = k_start_cos(d0) / (pi * a * lim.tolerance);
    double x = 1.0, Q = 2.0, G = a + a + 2.0, P1 = 0.0, P2 = 1.0, E = q;
    double v_stop = 0.0;
    for (int pass = 0; pass < 30; ++pass) {
      const double A = E / Q;
      const double B = G / (x + 1.0);
      const double Pn = B * P2 - P1 * A;
      P1 = P2;
      P2 = Pn;
      G = G + 2.0;
      Q = Q + x + x + 2.0;
      E = E + x + x;
      x = x + 1.0;
      if (std::fabs(P2) * x > T0) {
        v_stop = std::fabs(P2) * x;
        break;
      }
    }
    if (v_stop == 0.0) continue;
    const double ca = v_stop * (1.0 + delta(gen)) * (pi * a * lim.tolerance);
    if (!(ca < 1.0)) continue;
    const double d = std::copysign(std::acos(ca) / pi, d0);
    // Same q as the recurrence above only if d reproduces it; use the q of
    // d in both forms either way.
    const complex z = i % 2 == 0 ? complex(a, 0.0) : std::polar(a, angle(gen));
    const double T = k_start_cos(d) / (pi * a * lim.tolerance);
    if (std::fabs(v_stop - T) < 1e-9 * T) ++in_band;
    expect_same(z, d);
  }
  EXPECT_GT(in_band, 500);
  std::printf("near an integer %d of 4000, in the band %d of 4000\n", near_integer, in_band);
}

// Unusual values go to the library form: NaN order and argument.
TEST(KStartIndexFast, UnusualValuesAsTheLibraryForm) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  for (const complex z : {complex(nan, 0.0), complex(3.0, nan), complex(40.0, 0.0), complex(5.0, 0.0)}) {
    for (const double d : {nan, 0.0, 0.5, -0.5}) expect_same(z, d);
  }
}

}  // namespace
}  // namespace cylfun
