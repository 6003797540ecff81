// The reduction of a large double-double phase modulo pi/2 and its sine and
// cosine, against Arb at the exact phase hi + lo; and the split of pi/2.
#include <arb.h>
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "real_axis/half_pi_parts.hpp"
#include "real_axis/phase_reduction.hpp"

namespace cylfun::real_axis {
namespace {

struct ArbNumber {
  arb_t v;
  ArbNumber() { arb_init(v); }
  ~ArbNumber() { arb_clear(v); }
  ArbNumber(const ArbNumber&) = delete;
  ArbNumber& operator=(const ArbNumber&) = delete;
};

constexpr slong prec = 512;

// sin and cos of hi + lo, rounded to double.
SinCos reference(double hi, double lo) {
  ArbNumber t, l, s, c;
  arb_set_d(t.v, hi);
  arb_set_d(l.v, lo);
  arb_add(t.v, t.v, l.v, prec);
  arb_sin_cos(s.v, c.v, t.v, prec);
  return {arf_get_d(arb_midref(s.v), ARF_RND_NEAR), arf_get_d(arb_midref(c.v), ARF_RND_NEAR)};
}

// The double nearest k pi/2: the cosine (k odd) or sine (k even) there is
// as small as it gets near that multiple.
double nearest_multiple(double k) {
  ArbNumber p;
  arb_const_pi(p.v, prec);
  arb_mul_2exp_si(p.v, p.v, -1);
  arb_mul_si(p.v, p.v, static_cast<slong>(k), prec);
  return arf_get_d(arb_midref(p.v), ARF_RND_NEAR);
}

// Error in units of the last place of the reference, with an absolute
// floor of 2^-80 (the reduction's own accuracy is about 2^-85).
double error(double got, double ref) {
  const double floor = std::ldexp(1.0, -80);
  return std::fabs(got - ref) / std::max(std::ldexp(1.0, std::ilogb(ref) - 52), floor);
}

TEST(HalfPiParts, SumToHalfPi) {
  ArbNumber sum, part, p;
  for (double v : detail::half_pi_parts) {
    arb_set_d(part.v, v);
    arb_add(sum.v, sum.v, part.v, prec);
  }
  arb_const_pi(p.v, prec);
  arb_mul_2exp_si(p.v, p.v, -1);
  arb_sub(sum.v, sum.v, p.v, prec);
  EXPECT_LT(std::fabs(arf_get_d(arb_midref(sum.v), ARF_RND_NEAR)), std::ldexp(1.0, -117));
  // The leading parts have 21 significant bits: k p_i is exact for |k| < 2^32.
  for (int i = 0; i < 3; ++i) {
    const double m = std::ldexp(detail::half_pi_parts[i], 20 - std::ilogb(detail::half_pi_parts[i]));
    EXPECT_EQ(m, std::trunc(m)) << i;
  }
}

TEST(PhaseReduction, SinAndCosAgreeWithArb) {
  std::mt19937_64 rng(314159);
  std::uniform_real_distribution<double> u(0.0, 1.0);
  double worst = 0.0;
  int cases = 0;
  auto check = [&](double hi, double lo) {
    const SinCos got = sin_cos_phase(hi, lo);
    const SinCos ref = reference(hi, lo);
    worst = std::max({worst, error(got.sin, ref.sin), error(got.cos, ref.cos)});
    ++cases;
    ASSERT_LE(error(got.sin, ref.sin), 3.0) << "hi=" << hi << " lo=" << lo;
    ASSERT_LE(error(got.cos, ref.cos), 3.0) << "hi=" << hi << " lo=" << lo;
  };
  // Log-uniform phases of either sign up to 1e10 (past the Cody-Waite range),
  // with a low part within half an ulp of hi.
  for (int i = 0; i < 20000; ++i) {
    const double hi = (u(rng) < 0.5 ? -1.0 : 1.0) * std::pow(10.0, -3.0 + 13.0 * u(rng));
    const double lo = (u(rng) - 0.5) * std::ldexp(1.0, std::ilogb(hi) - 52);
    check(hi, lo);
  }
  // The doubles nearest multiples of pi/2, where sin or cos nearly vanishes,
  // with and without a low part.
  for (int i = 0; i < 4000; ++i) {
    const double k = std::floor(std::pow(10.0, 9.6 * u(rng)));
    const double hi = nearest_multiple(k);
    check(hi, 0.0);
    check(hi, (u(rng) - 0.5) * std::ldexp(1.0, std::ilogb(hi) - 60));
  }
  std::printf("phase reduction: %d cases, worst %.2f ulps\n", cases, worst);
}

}  // namespace
}  // namespace cylfun::real_axis
