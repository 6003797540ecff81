// The exponents of the uniform expansions, where their rounding once showed
// in the values, through the public routines against Arb at the exact
// orders (single members and runs, non-dyadic orders):
//   - scaled K far beyond the turning point: exp(z) K takes the gap
//     a - (b - z), which the difference of a and b - z formed with a
//     condition near 3 (4 to 7 ulps of the slowly varying scaled value), in
//     Debye's form, the continuation's I term and the Airy-type form; the
//     Airy-type form also carried a rounded quarter turn of size nu;
//   - |z| < nu/4: an exponent of size nu ln(2 nu/|z|) rounded in double, a
//     relative error of about ln(2 nu/|z|) ulps where the values allow for
//     about one (4 to 11 ulps of K, H1, H2, J and Y there).
#include <cylfun/bessel.hpp>

#include <gtest/gtest.h>

#include <complex>
#include <string>
#include <vector>

#include "method_test.hpp"
#include "value_yardstick.hpp"

namespace cylfun {
namespace {

using testing::BesselFamily;

struct Case {
  BesselFamily f;
  double nu;
  complex z;
  int scaling;
  int n;
};

int call(const Case& c, std::vector<complex>& y, int& count) {
  std::vector<complex> scratch(static_cast<std::size_t>(c.n));
  int status = 0;
  switch (c.f) {
    case BesselFamily::J: bessel_j(c.z, c.nu, c.scaling, c.n, y, count, status); break;
    case BesselFamily::Y: bessel_y(c.z, c.nu, c.scaling, c.n, y, count, scratch, status); break;
    case BesselFamily::I: bessel_i(c.z, c.nu, c.scaling, c.n, y, count, status); break;
    case BesselFamily::K: bessel_k(c.z, c.nu, c.scaling, c.n, y, count, status); break;
    case BesselFamily::H1: hankel_h(c.z, c.nu, c.scaling, 1, c.n, y, count, status); break;
    case BesselFamily::H2: hankel_h(c.z, c.nu, c.scaling, 2, c.n, y, count, status); break;
  }
  return status;
}

void check_cases(const std::vector<Case>& cases, const char* label, double bound) {
  testing::AccuracyTally tally;
  for (const Case& c : cases) {
    std::vector<complex> y(static_cast<std::size_t>(c.n));
    int count = 0;
    ASSERT_EQ(call(c, y, count), 0) << testing::describe_run(c.z, c.nu, c.scaling, c.n, 0);
    ASSERT_EQ(count, 0);
    for (int j = 0; j < c.n; ++j) {
      const testing::Reference ref = testing::ref_value_yardstick(c.f, c.nu, j, c.z, c.scaling == 2);
      tally.add(ulp_error(y[static_cast<std::size_t>(j)], ref),
                testing::describe_run(c.z, c.nu, c.scaling, c.n, j) + " family " +
                    std::to_string(static_cast<int>(c.f)));
    }
  }
  tally.check(label, bound);
}

TEST(UniformExponents, ScaledKFarBeyondTheTurningPoint) {
  check_cases({
                  // Debye's form in the right half plane and the I term of its continuation.
                  {BesselFamily::K, 673.44077291395809, {659.8451501234905, -15.89003470212}, 2, 1},
                  {BesselFamily::K, 104.17, {-2056.9385341071629, -1359.684027382315}, 2, 1},
                  // The Airy-type form near the imaginary axis, |z/nu| beyond and below 1.5.
                  {BesselFamily::K, 257.29, {-559.37228227335652, 6148.5916601850577}, 2, 1},
                  {BesselFamily::K, 916.57, {622.65953596437407, -1131.1018855541151}, 2, 1},
              },
              "scaled K, the gap a - (b - z)", 2.0);
}

TEST(UniformExponents, ArgumentsBelowAQuarterOfTheOrder) {
  check_cases({
                  {BesselFamily::K, 139.53, {2.4863276285594833, 2.7486522950784873}, 2, 1},
                  {BesselFamily::K, 95.13, {0.040716936603923538, 0.026003283941331834}, 1, 1},
                  {BesselFamily::K, 156.21, {3.319755124174578, -0.3748991189695014}, 1, 8},
                  {BesselFamily::K, 128.36093872971833, {-0.35608063918512228, 0.37857009688172788}, 2, 6},
                  {BesselFamily::H1, 155.09043744236612, {-7.5711709221198262, 18.603002443571469}, 2, 1},
                  {BesselFamily::H2, 94.53, {0.030967858352863441, -0.060549709991069081}, 2, 3},
                  // J and Y near the imaginary axis of I: Debye's form there too.
                  {BesselFamily::J, 191.39422708656639, {-31.733738575488399, 8.8797908013304312}, 1, 6},
                  {BesselFamily::J, 191.39422708656639, {-31.733738575488399, 8.8797908013304312}, 2, 6},
                  {BesselFamily::Y, 117.94127217121422, {-0.34883566766769963, 0.1262480986893898}, 1, 3},
              },
              "K, H1, H2, J, Y for |z| < nu/4", 2.0);
}

}  // namespace
}  // namespace cylfun
