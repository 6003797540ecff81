// Ratios of consecutive I against Arb, including the longer backward run
// when the top order lies below |z|, and the refusal of unusable arguments.
#include "i_methods/i_ratios.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "arb_reference.hpp"

namespace cylfun {
namespace {

constexpr double tol = work_limits().tolerance;

TEST(IRatios, AgreeWithArbRatios) {
  struct Case {
    complex z;
    double nu;
    int n;
  };
  // Top order above and below trunc|z| (the second runs |shift| extra
  // backward passes), the imaginary axis, n = 1 and longer runs.
  const std::vector<Case> cases{
      {complex(25.0, 0.0), 10.0, 1},      {complex(25.0, 0.0), 10.0, 20},    {complex(60.0, 0.0), 3.0, 5},
      {complex(0.0, 50.0), 12.5, 20},     {complex(30.0, -40.0), 0.3125, 8}, {complex(3.0, 4.0), 1.0, 3},
      {complex(0.0, -80.0), 65.25, 20},   {complex(85.0, 1.0), 84.0, 1},     {complex(1e-3, 2e-3), 0.0, 4},
  };
  for (const Case& c : cases) {
    std::vector<complex> ratio(static_cast<std::size_t>(c.n), complex(-9.0, -9.0));
    ASSERT_TRUE(i_ratios(c.z, c.nu, c.n, ratio, tol)) << c.z;
    // A single ratio near a zero of its lower member is ill-conditioned (the
    // imaginary axis is J's), but the running products r_1 ... r_j, which is
    // how the ratios are used, are not: I_nu r_1 ... r_j against I_(nu+j),
    // in ulps of max(|I|, |z I'|).
    const complex base = testing::ref_bessel_i(c.nu, c.z).value;
    complex product(1.0, 0.0);
    for (int j = 1; j <= c.n; ++j) {
      const testing::Reference hi = testing::ref_bessel_i(c.nu + j, c.z);
      product = product * ratio[static_cast<std::size_t>(j - 1)];
      EXPECT_LE(testing::ulp_error(base * product, hi), 16.0)
          << c.z << " nu " << c.nu << " j " << j << " got " << base * product << " want " << hi.value;
    }
  }
}

TEST(IRatios, RefusesUnusableArguments) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    complex z;
    double nu;
  };
  for (const Case c : {Case{complex(nan, 1.0), 0.0}, Case{complex(inf, 0.0), 1.0}, Case{complex(0.0, inf), 1.0},
                       Case{complex(2e9, 0.0), 1.0}, Case{complex(30.0, 0.0), nan}, Case{complex(30.0, 0.0), inf},
                       Case{complex(30.0, 0.0), 3e9}, Case{complex(0.0, 1e9), 0.0}, Case{complex(0.0, 1048576.0), 0.3},
                       Case{complex(0.0, 0.0), 1.0}, Case{complex(-0.0, -0.0), 1.0}}) {
    std::vector<complex> ratio(3, complex(-9.0, -9.0));
    EXPECT_FALSE(i_ratios(c.z, c.nu, 3, ratio, tol)) << c.z << " " << c.nu;
    for (const complex r : ratio) EXPECT_EQ(r, complex(-9.0, -9.0));
  }
}

}  // namespace
}  // namespace cylfun
