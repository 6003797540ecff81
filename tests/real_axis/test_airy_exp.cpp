// exp of a double-double exponent (the exponentials of the real Airy
// functions) against Arb, and its table of 2^(j/128).
#include <arb.h>
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "real_axis/airy_exp.hpp"
#include "real_axis/airy_exp_table.hpp"

namespace cylfun::real_axis {
namespace {

struct ArbNumber {
  arb_t v;
  ArbNumber() { arb_init(v); }
  ~ArbNumber() { arb_clear(v); }
  ArbNumber(const ArbNumber&) = delete;
  ArbNumber& operator=(const ArbNumber&) = delete;
};

constexpr slong prec = 256;

// exp(hi + lo) rounded to double, and the error of got in its ulps.
double error_in_ulps(double got, double hi, double lo) {
  ArbNumber x, l;
  arb_set_d(x.v, hi);
  arb_set_d(l.v, lo);
  arb_add(x.v, x.v, l.v, prec);
  arb_exp(x.v, x.v, prec);
  ArbNumber g;
  arb_set_d(g.v, got);
  arb_sub(g.v, g.v, x.v, prec);
  const double ref = arf_get_d(arb_midref(x.v), ARF_RND_NEAR);
  const double diff = std::fabs(arf_get_d(arb_midref(g.v), ARF_RND_NEAR));
  return diff / std::ldexp(1.0, std::ilogb(ref) - 52);
}

TEST(AiryExp, TableIsTwoToTheJOver128) {
  for (int j = 0; j < 128; ++j) {
    ArbNumber t, part;
    arb_set_si(t.v, j);
    arb_div_si(t.v, t.v, 128, prec);
    ArbNumber two;
    arb_set_si(two.v, 2);
    arb_pow(t.v, two.v, t.v, prec);
    arb_set_d(part.v, detail::exp_table_hi[static_cast<std::size_t>(j)]);
    arb_sub(t.v, t.v, part.v, prec);
    arb_set_d(part.v, detail::exp_table_lo[static_cast<std::size_t>(j)]);
    arb_sub(t.v, t.v, part.v, prec);
    EXPECT_LT(std::fabs(arf_get_d(arb_midref(t.v), ARF_RND_NEAR)), std::ldexp(1.0, -104)) << j;
  }
  ArbNumber step, part;
  arb_const_log2(step.v, prec);
  arb_div_si(step.v, step.v, 128, prec);
  arb_set_d(part.v, detail::ln2_over_128_hi);
  arb_sub(step.v, step.v, part.v, prec);
  arb_set_d(part.v, detail::ln2_over_128_lo);
  arb_sub(step.v, step.v, part.v, prec);
  EXPECT_LT(std::fabs(arf_get_d(arb_midref(step.v), ARF_RND_NEAR)), std::ldexp(1.0, -95));
  // k L1 exact for |k| < 2^18: L1 has at most 35 significant bits.
  const double scaled = std::ldexp(detail::ln2_over_128_hi, 35 - 1 - std::ilogb(detail::ln2_over_128_hi));
  EXPECT_EQ(scaled, std::trunc(scaled));
}

// Within 1 ulp over [-708, 708] with a low part up to a few ulps of hi, at
// the multiples of ln 2/256 (the ends of the reduction) too; beyond, the
// overflow to +inf, the underflow to 0 and the subnormal values.
TEST(AiryExp, AgreesWithArb) {
  std::mt19937_64 rng(11);
  std::uniform_real_distribution<double> u(-708.0, 708.0);
  std::uniform_real_distribution<double> f(-4.0, 4.0);
  double worst = 0.0;
  for (int i = 0; i < 20000; ++i) {
    double hi = u(rng);
    if (i % 4 == 0) hi = std::ldexp(hi, -static_cast<int>(i % 60));  // small exponents too
    if (i % 7 == 0) hi = (std::nearbyint(hi * 256.0 / 0.6931471805599453) + 0.5) * 0.6931471805599453 / 256.0;
    if (!(std::fabs(hi) < 708.0)) continue;
    const double lo = f(rng) * std::ldexp(1.0, std::ilogb(hi) - 53);
    const double e = error_in_ulps(exp_double_double(hi, lo), hi, lo);
    worst = std::max(worst, e);
    ASSERT_LE(e, 1.0) << hi << " " << lo;
  }
  std::printf("exp_double_double: worst %.3f ulps\n", worst);
  EXPECT_EQ(exp_double_double(0.0, 0.0), 1.0);
  EXPECT_EQ(exp_double_double(710.0, 0.0), HUGE_VAL);
  EXPECT_EQ(exp_double_double(-746.0, 0.0), 0.0);
  EXPECT_EQ(exp_double_double(710.0, -1e-13), HUGE_VAL);
  for (double hi : {708.5, 709.7, -708.5, -720.0, -740.0}) {
    const double v = exp_double_double(hi, 1e-14);
    ArbNumber x, l;
    arb_set_d(x.v, hi);
    arb_set_d(l.v, 1e-14);
    arb_add(x.v, x.v, l.v, prec);
    arb_exp(x.v, x.v, prec);
    const double ref = arf_get_d(arb_midref(x.v), ARF_RND_NEAR);
    EXPECT_LE(std::fabs(v - ref), 0x1p-52 * ref + 0x1p-1074) << hi;
  }
}

}  // namespace
}  // namespace cylfun::real_axis
