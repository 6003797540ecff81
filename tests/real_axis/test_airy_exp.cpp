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

constexpr slong prec = 256;

// out = exp(hi + lo) in Arb.
void arb_exp_of(arb_t out, double hi, double lo) {
  arb_t l;
  arb_init(l);
  arb_set_d(out, hi);
  arb_set_d(l, lo);
  arb_add(out, out, l, prec);
  arb_exp(out, out, prec);
  arb_clear(l);
}

// exp(hi + lo) rounded to double.
double reference(double hi, double lo) {
  arb_t x;
  arb_init(x);
  arb_exp_of(x, hi, lo);
  const double ref = arf_get_d(arb_midref(x), ARF_RND_NEAR);
  arb_clear(x);
  return ref;
}

// The error of got in ulps of exp(hi + lo) (a normal number), the
// difference taken in Arb before it is rounded.
double error_in_ulps(double got, double hi, double lo) {
  arb_t x, g;
  arb_init(x);
  arb_init(g);
  arb_exp_of(x, hi, lo);
  arb_set_d(g, got);
  arb_sub(g, g, x, prec);
  const double ref = arf_get_d(arb_midref(x), ARF_RND_NEAR);
  const double diff = std::fabs(arf_get_d(arb_midref(g), ARF_RND_NEAR));
  arb_clear(x);
  arb_clear(g);
  return diff / std::ldexp(1.0, std::ilogb(ref) - 52);
}

// a - b - c in Arb, as a double: the rest of a split.
double rest_of_split(const arb_t a, double b, double c) {
  arb_t r, part;
  arb_init(r);
  arb_init(part);
  arb_set(r, a);
  arb_set_d(part, b);
  arb_sub(r, r, part, prec);
  arb_set_d(part, c);
  arb_sub(r, r, part, prec);
  const double rest = arf_get_d(arb_midref(r), ARF_RND_NEAR);
  arb_clear(r);
  arb_clear(part);
  return rest;
}

TEST(AiryExp, TableIsTwoToTheJOver128) {
  arb_t v, two;
  arb_init(v);
  arb_init(two);
  arb_set_si(two, 2);
  for (int j = 0; j < 128; ++j) {
    arb_set_si(v, j);
    arb_div_si(v, v, 128, prec);
    arb_pow(v, two, v, prec);
    const auto i = static_cast<std::size_t>(j);
    EXPECT_LT(std::fabs(rest_of_split(v, detail::exp_table_hi[i], detail::exp_table_lo[i])), std::ldexp(1.0, -104))
        << j;
  }
  arb_const_log2(v, prec);
  arb_div_si(v, v, 128, prec);
  EXPECT_LT(std::fabs(rest_of_split(v, detail::ln2_over_128_hi, detail::ln2_over_128_lo)), std::ldexp(1.0, -95));
  arb_clear(v);
  arb_clear(two);
  // k L1 exact for |k| < 2^18: L1 has at most 35 significant bits.
  const double scaled = std::ldexp(detail::ln2_over_128_hi, 35 - 1 - std::ilogb(detail::ln2_over_128_hi));
  EXPECT_EQ(scaled, std::trunc(scaled));
}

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
    const double ref = reference(hi, 1e-14);
    EXPECT_LE(std::fabs(v - ref), 0x1p-52 * ref + 0x1p-1074) << hi;
  }
}

}  // namespace
}  // namespace cylfun::real_axis
