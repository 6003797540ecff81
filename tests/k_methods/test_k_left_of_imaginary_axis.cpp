// K and the Hankel functions of orders below the uniform expansions' just
// left of the imaginary axis of K (w = z for K, -iz for H1, iz for H2 near
// the real axis), through the public routines against Arb at the exact
// orders: for |Im w| from 12 to 150 within 0.15 rad, orders up to |Im w|/2,
// the methods of the right half plane serve K directly.  The continuation
// through I_v(-w) held K there only to the accuracy of I, 8 to 26 ulps of
// scaled K at |w| 12 to 20 and 12 of scaled H1 of order 1.8 at
// 13.8 - 0.29 i.  Beyond order |Im w|/2 and beyond |Im w| 150, where the
// continuation is the more accurate one, it stays.
#include <cylfun/bessel.hpp>

#include <gtest/gtest.h>

#include <complex>
#include <string>
#include <vector>

#include "method_test.hpp"
#include "../uniform/value_yardstick.hpp"

namespace cylfun {
namespace {

using testing::BesselFamily;

TEST(KLeftOfTheImaginaryAxis, DirectMethodsAndTheContinuationAtTheirBestSide) {
  struct Case {
    BesselFamily f;
    double nu;
    complex z;
    int scaling;
    int n;
  };
  const Case cases[] = {
      {BesselFamily::K, 2.8237, {-0.12499791667708265, -12.499375005208316}, 2, 2},
      {BesselFamily::K, 2.8237, {-0.14099765001174924, -14.09929500587498}, 2, 2},
      {BesselFamily::K, 2.8237, {-0.040599972933337537, -20.299959400013535}, 2, 2},
      {BesselFamily::K, 3.9788260326937266, {-0.13736438062580167, 15.689810796240998}, 2, 1},
      {BesselFamily::K, 5.1650840537902862, {-0.055097295941758079, -17.505537773859253}, 2, 2},
      {BesselFamily::K, 11.587071446819232, {-0.036581848596761904, 68.615836214651722}, 2, 2},
      {BesselFamily::K, 11.384510018762418, {-0.066720461126615477, -112.04933945491369}, 2, 1},
      {BesselFamily::K, 7.3129, {-0.9, -14.7}, 1, 3},
      {BesselFamily::H1, 1.8101882637479068, {13.829426964714406, -0.2851712855}, 2, 2},
      {BesselFamily::H1, 1.8101882637479068, {13.829426964714406, -0.2851712855}, 1, 2},
      {BesselFamily::H2, 4.4137, {17.3, 0.61}, 2, 2},
      // Orders near |w| and |w| beyond 150 keep the continuation.
      {BesselFamily::K, 46.543999999999997, {-4.5233610747352309, 43.007007047338242}, 2, 3},
      {BesselFamily::K, 30.7137, {-0.4, -300.7}, 2, 2},
  };
  testing::AccuracyTally tally;
  for (const Case& c : cases) {
    std::vector<complex> y(static_cast<std::size_t>(c.n));
    int count = 0;
    int status = 0;
    if (c.f == BesselFamily::K) {
      bessel_k(c.z, c.nu, c.scaling, c.n, y, count, status);
    } else {
      hankel_h(c.z, c.nu, c.scaling, c.f == BesselFamily::H1 ? 1 : 2, c.n, y, count, status);
    }
    ASSERT_EQ(status, 0) << testing::describe_run(c.z, c.nu, c.scaling, c.n, 0);
    ASSERT_EQ(count, 0);
    for (int j = 0; j < c.n; ++j) {
      const testing::Reference ref = testing::ref_value_yardstick(c.f, c.nu, j, c.z, c.scaling == 2);
      tally.add(ulp_error(y[static_cast<std::size_t>(j)], ref),
                testing::describe_run(c.z, c.nu, c.scaling, c.n, j) + " family " +
                    std::to_string(static_cast<int>(c.f)));
    }
  }
  tally.check("K, H1, H2 left of the imaginary axis of K, orders below the uniform ones", 3.5);
}

}  // namespace
}  // namespace cylfun
