// Miller's backward recurrence for K (2 < |z|, Re z >= 0) against Arb:
// the normalisation K_d = sqrt(pi/(2z)) exp(-z) P_0 / S and
// K_(d+1) = K_d (1 + (d + 1/2 - P_1/P_0)/z).  Formed in double, the factor
// sqrt(pi/(2z)), the quotient by the sum and the products with them put
// some six roundings into every member, and the forward recurrence carries
// them up: scaled K at moderate |z| erred 4 to 5 units of the value
// returned.  Held to max(|g|, |z g'|) of the value returned.
#include "k_methods/k_right_half_plane.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "k_member_error.hpp"

namespace cylfun {
namespace {


struct Case {
  double nu;
  complex z;
};

// Inputs that lost most, scaled: the order reached by forward steps, the
// reduced order itself, and d = 1/2 (the factor alone).
constexpr Case hard_points[] = {
    {3.3856585440726139, {16.673282345682814, 6.5856348470228916}},
    {1.6916603031386712, {1.7973059918152967, -2.8905243340844189}},
    {2.0674874794521481, {3.8096398505477755, 0.88491097284740694}},
    {0.0, {13.663865498952148, 32.537069046849261}},
    {6.1661673756705015, {26.726770225099557, 9.8120384916710872}},
    {2.3548262396647468, {1.2372667706741471, -5.322476335720471}},
    {2.1955850293444046, {21.233979188119676, 32.039310594912735}},
    {2.5, {0.16834481576523935, 8.3208910654230195}},
    {0.3127, {2.0000000000000004, 0.0}},
    {1.4713, {0.0, 7.25}},
};

TEST(KMiller, HardPointsAgainstArb) {
  for (const Case& c : hard_points) {
    for (int scaling : {1, 2}) {
      for (int n : {1, 3}) {
        for (int j = 0; j < n; ++j) {
          std::string where;
          EXPECT_LE(testing::k_member_error(c.z, c.nu, scaling, n, j, where), 3.0) << where;
        }
      }
    }
  }
}

// Random points: |z| log-uniform on [2, 40] in the right half plane, orders
// 0 to 40 (non-dyadic), single members and runs of three, both scalings.
TEST(KMiller, ModerateArgumentsAgainstArb) {
  testing::AccuracyTally tally;
  std::mt19937_64 rng(20270103);
  std::uniform_real_distribution<double> u(0.0, 1.0);
  for (int i = 0; i < 400; ++i) {
    const double r = 2.0 * std::pow(20.0, u(rng));
    const double t = (u(rng) - 0.5) * 3.14159;
    const complex z = std::polar(r, t);
    const double nu = i % 5 == 0 ? 1.5 * u(rng) : 40.0 * u(rng);
    const int n = 1 + 2 * (i % 2);
    const int scaling = 1 + (i / 2) % 2;
    for (int j = 0; j < n; ++j) {
      std::string where;
      tally.add(testing::k_member_error(z, nu, scaling, n, j, where), where);
    }
  }
  tally.check("K by Miller's recurrence, 2 < |z| <= 40", 3.0);
}

}  // namespace
}  // namespace cylfun
