// The Bessel codes through the entry point against Arb: nonnegative and
// negative orders (integer, half-odd, general) by the reflection formulas,
// both scalings, runs of orders that start below zero and cross it, and the
// reflections where Y dwarfs J or K leaves the double range while the scaled
// I it enters stays representable.
#include <cmath>
#include <limits>
#include <sstream>
#include <vector>

#include "arb_reference.hpp"
#include "gateway_fixture.hpp"

namespace cylfun::testing {
namespace {

class GatewayBessel : public Gateway {
 protected:
  struct Element {
    std::complex<double> value;
    double flag = -1;
  };
  // One element: code, order, z and the scaling selector.
  Element evaluate(double code, double nu, std::complex<double> z, double scale) {
    Array c = scalar(code), n = scalar(nu), zz = cscalar(z), s = scalar(scale);
    const CallResult r = call(2, {c.get(), n.get(), zz.get(), s.get()});
    EXPECT_TRUE(r.ok);
    if (!r.ok) return {};
    return {element(r.values.get(), 0), element(r.flags.get(), 0).real()};
  }
};

std::string describe(double code, double nu, std::complex<double> z, double scale) {
  std::ostringstream s;
  s.precision(17);
  s << "code " << code << " nu " << nu << " z " << z << " scale " << scale;
  return s.str();
}

// Every code at orders of both signs.  The negative orders include the
// spherical ones (half-odd), where cos(v pi) must vanish exactly: Y of order
// -10.5 at 0.1 is J_10.5(0.1), about 1.8e-21, next to Y_10.5 of about 4e21.
TEST_F(GatewayBessel, EveryCodeAtOrdersOfBothSigns) {
  const double codes[] = {74, 89, 73, 75, 72, 144};
  const double orders[] = {0.0, 2.5, 0.3, -1.0, -4.0, -0.5, -10.5, -0.3, -7.7};
  const std::complex<double> zs[] = {{0.1, 0.0}, {2.5, 1.5}, {-3.0, 0.5}, {-3.0, -0.5}, {0.0, 7.0}, {-12.0, 0.0}};
  for (double code : codes) {
    for (double nu : orders) {
      for (auto z : zs) {
        for (double scale : {0.0, 1.0}) {
          const Element got = evaluate(code, nu, z, scale);
          const Reference ref = ref_bessel_family(family_of_code(code), nu, 0, z, scale == 1.0);
          const std::string what = describe(code, nu, z, scale);
          EXPECT_EQ(got.flag, 0.0) << what;
          EXPECT_LE(ulp_error(got.value, ref), 16.0) << what << " got " << got.value << " want " << ref.value;
        }
      }
    }
  }
  // Small arguments where the reflected Y term is far the larger.
  const struct {
    double code, nu;
    std::complex<double> z;
  } tiny[] = {{89, -10.5, {0.1, 0.0}}, {89, -0.5, {1e-10, 0.0}}, {74, -20.5, {0.5, 0.0}}, {89, -100.5, {30.0, 0.0}}};
  for (const auto& c : tiny) {
    const Element got = evaluate(c.code, c.nu, c.z, 0.0);
    const Reference ref = ref_bessel_family(family_of_code(c.code), c.nu, 0, c.z);
    EXPECT_LE(ulp_error(got.value, ref), 16.0) << describe(c.code, c.nu, c.z, 0) << " got " << got.value;
  }
}

// Half-odd negative orders need only one of J and Y: Y of order -1000.5 at
// 30 is -J_1000.5(30), which underflows, even though Y_1000.5(30) overflows;
// J of order -1000.5 there is Y_1000.5(30), an honest overflow.
TEST_F(GatewayBessel, HalfOddNegativeOrdersNeedOnlyOneOfJAndY) {
  Element got = evaluate(89, -1000.5, {30.0, 0.0}, 0.0);
  EXPECT_EQ(got.flag, 0.0);
  EXPECT_EQ(got.value, std::complex<double>(0.0, 0.0));
  got = evaluate(74, -1000.5, {30.0, 0.0}, 0.0);
  EXPECT_EQ(got.flag, 2.0);
  EXPECT_EQ(got.value, std::complex<double>(std::numeric_limits<double>::infinity(), 0.0));
}

// Scaled I of negative non-integer order far from the imaginary axis: K of
// the same order leaves the double range (K_0.5(-800) is about 1e347) or
// underflows (K_0.5(800) about 1e-349), while exp(-|Re z|) I stays of order
// 1/sqrt(|z|).
TEST_F(GatewayBessel, ScaledIOfNegativeOrderFarFromTheImaginaryAxis) {
  const double orders[] = {-0.5, -0.3, -2.7};
  const std::complex<double> zs[] = {{800.0, 0.0}, {-800.0, 0.0}, {-800.0, 30.0}, {800.0, -5.0}};
  for (double nu : orders) {
    for (auto z : zs) {
      const Element got = evaluate(73, nu, z, 1.0);
      const Reference ref = ref_bessel_family(BesselFamily::I, nu, 0, z, true);
      EXPECT_EQ(got.flag, 0.0) << describe(73, nu, z, 1);
      EXPECT_LE(ulp_error(got.value, ref), 16.0) << describe(73, nu, z, 1) << " got " << got.value << " want "
                                                 << ref.value;
    }
  }
}

// Scaled I of negative order in the right half plane with orders above |z|:
// exp(z) K_v(z) is large, so its damping exp(-2 Re z) to the scaling of I
// must not underflow on its own (first two rows); exp(z) K_v(z) overflows
// while exp(-|Re z|) I_(-v) is in range, with the plain K_v(z) in range
// (next two) or beyond it as well (the two after, one on the real axis).
// Scaled J and Y of negative order far from the real axis take scaled Y,
// which meets the same damping of a Hankel term by exp(-2|Im z|).
TEST_F(GatewayBessel, ScaledReflectionsWhereTheKOrYTermLeavesTheRange) {
  const struct {
    double code, nu;
    std::complex<double> z;
  } cases[] = {
      {73, -888.9173259913, {526.53245997149145, -83.637779637709855}},
      {73, -765.5, {458.4717754192942, 138.78002822528097}},
      {73, -967.37457022385649, {242.1988034054807, 289.66699452445243}},
      {73, -921.47149323728252, {363.22068721063158, -219.74600119698013}},
      {73, -500.51686723946921, {68.996783091206751, 43.198881316171899}},
      {73, -1000.3, {300.0, 0.0}},
      {74, -776.32052354514599, {5.1593943675333628e-06, -379.44249486890891}},
      {89, -762.38202831102615, {198.93629800492889, 467.69062351411765}},
  };
  for (const auto& c : cases) {
    const Element got = evaluate(c.code, c.nu, c.z, 1.0);
    const Reference ref = ref_bessel_family(family_of_code(c.code), c.nu, 0, c.z, true);
    const std::string what = describe(c.code, c.nu, c.z, 1);
    EXPECT_EQ(got.flag, 0.0) << what;
    EXPECT_LE(ulp_error(got.value, ref), 16.0) << what << " got " << got.value << " want " << ref.value;
    // I is real on the positive real axis.
    if (c.code == 73 && c.z.imag() == 0.0) {
      EXPECT_EQ(got.value.imag(), 0.0) << what;
    }
  }
}

// Runs of orders that start below zero and cross it: column j holds the
// order NU(1) + j, whatever the sign.
TEST_F(GatewayBessel, RunsThatStartBelowZeroAndCrossIt) {
  const double codes[] = {74, 89, 73, 75, 72, 144};
  const double starts[] = {-2.5, -3.0, -2.7};  // -2.7 + j keeps a spacing of exactly 1
  const std::complex<double> z(1.5, -2.0);
  constexpr int n = 6;
  for (double code : codes) {
    for (double nu0 : starts) {
      for (double scale : {0.0, 1.0}) {
        std::vector<double> orders;
        // Each order the previous one plus 1, so that the spacing is 1.
        orders.push_back(nu0);
        for (int j = 1; j < n; ++j) orders.push_back(orders.back() + 1.0);
        Array c = scalar(code), nu = make_array(ZX_DOUBLE_CLASS, 1, n, orders), zz = cscalar(z), s = scalar(scale);
        const CallResult r = call(2, {c.get(), nu.get(), zz.get(), s.get()});
        ASSERT_TRUE(r.ok) << r.identifier;
        for (int j = 0; j < n; ++j) {
          const auto k = static_cast<std::size_t>(j);
          const Reference ref = ref_bessel_family(family_of_code(code), nu0, j, z, scale == 1.0);
          const std::string what = describe(code, nu0, z, scale) + " column " + std::to_string(j);
          EXPECT_EQ(element(r.flags.get(), k).real(), 0.0) << what;
          EXPECT_LE(ulp_error(element(r.values.get(), k), ref), 16.0) << what;
        }
      }
    }
  }
}

}  // namespace
}  // namespace cylfun::testing
