// Temme's series for the orders it starts the run from, K_d and K_(d+1),
// |d| < 1/2, at 0.5 < Re z <= 1.25, |z| <= 2, against Arb.  There the
// members below the order 3/2 are the series' own sums, with no forward
// step to dilute their errors: the terms outgrow K several times over
// (up to about 5 times near |z| = 2), and the roundings of the start values
// f_0, p_0, q_0, of each pass and of the factors 2/z and exp(z) in double
// arithmetic summed to 9 to 16 units of the value returned (worst with d
// near -1/2, scaled).  Held to max(|g|, |z g'|) of the value returned.
#include "k_methods/k_right_half_plane.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "k_member_error.hpp"

namespace cylfun {
namespace {


// The inputs that lost most (the reduced order near -1/2 and near 0, both
// members, both scalings, the ends of the band of Re z).
struct Case {
  double nu;
  complex z;
  int scaling;
};

constexpr Case hard_points[] = {
    {0.50887134048748039, {1.1607772907367755, -1.4809863428864016}, 2},
    {0.55572963710707346, {1.0785922087293505, 1.5716614663542527}, 2},
    {0.5160074275862031, {1.2084969951332003, -1.5298902829250287}, 2},
    {0.54212010896950824, {1.0486838244490926, -1.4379780865121263}, 2},
    {0.52571820662727675, {1.2392775545626449, -1.1477945490190149}, 2},
    {0.50083396932364888, {0.76551325121963332, 1.4091217477939413}, 2},
    {0.50040064903765658, {1.1817268474457783, 0.96385559998583403}, 2},
    {0.61670386733701787, {1.1949005674230706, 1.574542637165071}, 2},
    {1.4076626717609819, {0.99593648418991754, 1.4871947106246131}, 2},
    {0.0213, {1.2499, 1.5}, 2},
    {0.4999, {0.5001, -1.9}, 2},
    {1.3127, {0.87, -1.6}, 1},
    {0.47, {1.0, 0.9}, 1},
    {0.50887134048748039, {1.1607772907367755, -1.4809863428864016}, 1},
};

TEST(KTemmeLowOrders, HardPointsAgainstArb) {
  for (const Case& c : hard_points) {
    for (int n : {1, 2}) {
      std::string where;
      const double err = testing::k_member_error(c.z, c.nu, c.scaling, n, 0, where);
      EXPECT_LE(err, 3.0) << where;
      if (n == 2) {
        EXPECT_LE(testing::k_member_error(c.z, c.nu, c.scaling, n, 1, where), 3.0) << where;
      }
    }
  }
}

// Random points of the band: reduced orders over (-1/2, 1/2) with a third
// of them within 0.01 of +-1/2, single members of order d and d + 1 and
// runs of two from d, both scalings.
TEST(KTemmeLowOrders, BandOfRealPartsAgainstArb) {
  testing::AccuracyTally tally;
  std::mt19937_64 rng(20270102);
  std::uniform_real_distribution<double> u(0.0, 1.0);
  for (int i = 0; i < 300; ++i) {
    const double r = 0.5 + 1.5 * u(rng);
    const double x = 0.5 + (std::min(r, 1.25) - 0.5) * u(rng);
    if (!(x > 0.5) || x > r) continue;
    const complex z(x, (i % 2 == 0 ? 1.0 : -1.0) * std::sqrt(r * r - x * x));
    double d = i % 3 == 0 ? (0.49 + 0.00999 * u(rng)) * (i % 2 == 0 ? 1.0 : -1.0) : u(rng) - 0.5;
    if (std::fabs(d) >= 0.5) d = 0.4999;
    const double nu = (i % 4 < 2) ? (d < 0.0 ? d + 1.0 : d) : d + 1.0;
    const int n = 1 + i % 2;
    const int scaling = 1 + (i / 2) % 2;
    for (int j = 0; j < n; ++j) {
      std::string where;
      const double err = testing::k_member_error(z, nu, scaling, n, j, where);
      tally.add(err, where);
    }
  }
  tally.check("K_d and K_(d+1) by Temme's series, 0.5 < Re z <= 1.25", 3.0);
}

}  // namespace
}  // namespace cylfun
