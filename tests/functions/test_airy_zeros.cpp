// Zeros of Ai, Ai', Bi, Bi' and the other function at each (more_functions.hpp)
// against Arb's zeros: the table of the first 128, and the asymptotic forms
// beyond.
#include <gtest/gtest.h>

#include <cylfun/cylfun.hpp>

#include <arb_hypgeom.h>
#include <flint/fmpz.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "more_functions_reference.hpp"

namespace {

using cylfun::Flag;
namespace more = cylfun::testing::more;

struct ArbZeros {
  double zero[4];   // a_k, a'_k, b_k, b'_k
  double value[4];  // Ai'(a_k), Ai(a'_k), Bi'(b_k), Bi(b'_k)
};

double to_double(const arb_t x) { return arf_get_d(arb_midref(x), ARF_RND_NEAR); }

ArbZeros arb_zeros(unsigned long k) {
  ArbZeros out{};
  const slong prec = 256;
  more::Arb z[4];
  fmpz_t n;
  fmpz_init_set_ui(n, k);
  arb_hypgeom_airy_zero(z[0].v, z[1].v, z[2].v, z[3].v, n, prec);
  fmpz_clear(n);
  for (int i = 0; i < 4; ++i) {
    out.zero[i] = to_double(z[i].v);
    more::Arb ai, aip, bi, bip;
    arb_hypgeom_airy(ai.v, aip.v, bi.v, bip.v, z[i].v, prec);
    const arb_struct* other[4] = {aip.v, ai.v, bip.v, bi.v};
    out.value[i] = to_double(other[i]);
  }
  return out;
}

double ulps(double got, double want) {
  if (std::isnan(got) || !std::isfinite(want) || want == 0.0) return INFINITY;
  return std::fabs(got - want) / std::ldexp(1.0, std::ilogb(want) - 52);
}

using ZeroFn = double (*)(unsigned, double&, Flag&) noexcept;
const ZeroFn zero_fns[4] = {cylfun::airy_ai_zero, cylfun::airy_ai_prime_zero, cylfun::airy_bi_zero,
                            cylfun::airy_bi_prime_zero};
const char* names[4] = {"Ai", "Ai'", "Bi", "Bi'"};

TEST(AiryZeros, MatchArb) {
  int total = 0, within_half = 0;
  double worst = 0.0, worst_value = 0.0;
  std::string worst_case;
  // Every zero of the table (k <= 128) and the asymptotic forms beyond.
  std::vector<unsigned> indices;
  for (unsigned k = 1; k <= 134; ++k) indices.push_back(k);
  for (unsigned k : {100u, 317u, 1000u, 4321u, 9999u, 10001u, 100000u, 3000000u}) indices.push_back(k);
  for (unsigned k : indices) {
    const ArbZeros ref = arb_zeros(k);
    for (int i = 0; i < 4; ++i) {
      Flag flag{};
      double value = 0.0;
      const double x = zero_fns[i](k, value, flag);
      EXPECT_EQ(flag, Flag::ok) << names[i] << " k=" << k;
      const double e = ulps(x, ref.zero[i]);
      ++total;
      if (e <= 0.5) ++within_half;
      if (!(e <= worst)) {
        worst = e;
        worst_case = std::string(names[i]) + " k=" + std::to_string(k);
      }
      // The other function at the zero, to the accuracy of the value
      // functions, whose yardstick max(|f|, |x f'|) is some |x|^(3/2) times
      // the function's size where it oscillates.
      const double ev = ulps(value, ref.value[i]);
      worst_value = std::fmax(worst_value, ev);
      EXPECT_LE(ev, std::fmax(8.0, std::pow(std::fabs(x), 1.5))) << names[i] << " k=" << k << " value " << value
                                                                   << " want " << ref.value[i];
      EXPECT_EQ(zero_fns[i](k, value, flag), x);
    }
  }
  std::printf("Airy zeros: %d zeros, %.3f within 0.5 ulp, worst %.2f ulps (%s); values worst %.2f ulps\n", total,
              static_cast<double>(within_half) / total, worst, worst_case.c_str(), worst_value);
  EXPECT_LE(worst, 1.0) << worst_case;
  EXPECT_GE(within_half, 0.99 * total);
}

TEST(AiryZeros, IndexZeroIsAnInputError) {
  for (int i = 0; i < 4; ++i) {
    Flag flag{};
    double value = 0.0;
    EXPECT_TRUE(std::isnan(zero_fns[i](0, value, flag)));
    EXPECT_EQ(flag, Flag::input_error);
    EXPECT_TRUE(std::isnan(value));
  }
  Flag flag{};
  EXPECT_TRUE(std::isnan(cylfun::airy_ai_zero(0u, flag)));
  EXPECT_EQ(flag, Flag::input_error);
}

}  // namespace
