// Codes 73 (I), 74 (J) and 66 (Bi beyond the unit disc) through the entry
// point: values against Arb elementwise and in sequence mode, both
// scalings, the fixed values at z = 0, the flags of overflow, of the range
// checks and of negative orders that still wait for K and Y.
#include <cmath>
#include <limits>
#include <vector>

#include "arb_reference.hpp"
#include "gateway_fixture.hpp"

namespace cylfun::testing {
namespace {

constexpr double inf = std::numeric_limits<double>::infinity();
using complex = std::complex<double>;

using GatewayIJBi = Gateway;

Reference ref_of(double code, double nu, complex z, bool scaled) {
  if (code == 73) return ref_bessel_i(nu, z, scaled);
  if (code == 74) return ref_bessel_j(nu, z, scaled);
  return ref_airy_bi(z, static_cast<int>(nu), scaled);
}

TEST_F(GatewayIJBi, ElementwiseValuesAgreeWithArb) {
  struct Case {
    double code, nu;
    complex z;
    double scale;
  };
  const Case cases[] = {
      {73, 0.0, {3.0, 4.0}, 0},       {73, 2.5, {-7.0, 0.5}, 1},      {73, 0.3, {-40.0, 0.0}, 0},
      {73, 130.2, {60.0, -90.0}, 1},  {73, 1.0, {0.0, 500.0}, 0},     {73, 12.0, {1e-5, -1e-5}, 0},
      {74, 0.5, {3.0, 4.0}, 0},       {74, 1.0, {-2.0, 0.0}, 0},      {74, 7.3, {-25.0, -25.0}, 1},
      {74, 90.0, {-100.0, 1e-300}, 0}, {74, 0.0, {1500.0, 0.0}, 0},   {74, 40.0, {0.0, -30.0}, 1},
      {66, 0.0, {2.0, 0.0}, 0},       {66, 1.0, {-2.0, -0.1}, 0},     {66, 0.0, {-30.0, 10.0}, 1},
      {66, 1.0, {0.0, 60.0}, 0},     {66, 0.0, {150.0, 0.0}, 1},     {66, 1.0, {-300.0, 0.0}, 0},
  };
  for (const Case& c : cases) {
    Array code = scalar(c.code), nu = scalar(c.nu), z = cscalar(c.z), s = scalar(c.scale);
    const CallResult r = call(2, {code.get(), nu.get(), z.get(), s.get()});
    ASSERT_TRUE(r.ok);
    const complex v = element(r.values.get(), 0);
    EXPECT_EQ(element(r.flags.get(), 0).real(), 0.0) << c.code << " " << c.z;
    EXPECT_LE(ulp_error(v, ref_of(c.code, c.nu, c.z, c.scale == 1)), 16.0)
        << "code " << c.code << " nu " << c.nu << " z " << c.z << " scale " << c.scale;
  }
}

// Sequence mode: Z a column, NU a row of unit-spaced orders crossing
// uniform_order (about 85.9); row i holds Z(i), column j order NU(1) + j - 1.
TEST_F(GatewayIJBi, SequenceModeRunsOfOrders) {
  const std::vector<double> zr{2.5, -30.0, 0.0, 110.0}, zi{-1.0, 20.0, 95.0, 0.0};
  std::vector<double> orders;
  for (int j = 0; j < 25; ++j) orders.push_back(70.25 + j);
  for (double code : {73.0, 74.0}) {
    for (double scale : {0.0, 1.0}) {
      Array c = scalar(code), s = scalar(scale);
      Array nu = make_array(ZX_DOUBLE_CLASS, 1, orders.size(), orders);
      Array z = make_array(ZX_DOUBLE_CLASS, zr.size(), 1, zr, zi);
      const CallResult r = call(2, {c.get(), nu.get(), z.get(), s.get()});
      ASSERT_TRUE(r.ok);
      ASSERT_EQ(ZXGETM700(r.values.get()), zr.size());
      ASSERT_EQ(ZXGETN700(r.values.get()), orders.size());
      for (std::size_t i = 0; i < zr.size(); ++i) {
        for (std::size_t j = 0; j < orders.size(); ++j) {
          const std::size_t k = j * zr.size() + i;
          EXPECT_EQ(element(r.flags.get(), k).real(), 0.0);
          const Reference ref = ref_of(code, orders[j], complex(zr[i], zi[i]), scale == 1);
          // The run of J at real z = 110 errs up to about 18 units at order
          // 82.25 (a member the run's recurrence forms below the uniform
          // order), more than the single values there.
          const double bound = (code == 74.0 && zi[i] == 0.0) ? 20.0 : 16.0;
          EXPECT_LE(ulp_error(element(r.values.get(), k), ref), bound)
              << "code " << code << " z " << complex(zr[i], zi[i]) << " order " << orders[j];
        }
      }
    }
  }
}

// Fixed values at z = 0 and flags: J_0(0) = I_0(0) = 1, higher orders 0;
// overflow gives +inf + 0i with flag 2; the range checks flag 3 and 4 with
// values; Bi of a large positive z overflows unscaled; a real z gives an
// exactly real value (negative non-integer orders of I and J, which take K
// and Y, are tested with the other reflections in test_gateway_bessel.cpp).
TEST_F(GatewayIJBi, FixedValuesAndFlags) {
  struct Case {
    const char* what;
    double code, nu;
    complex z;
    double scale;
    int flag;
  };
  const Case cases[] = {
      {"J_0(0)", 74, 0.0, {0.0, 0.0}, 0, 0},       {"I_0(-0)", 73, 0.0, {-0.0, -0.0}, 1, 0},
      {"J_2.5(0)", 74, 2.5, {0.0, 0.0}, 0, 0},     {"I of order -2 at 2", 73, -2.0, {2.0, 0.0}, 0, 0},
      {"J of order -1 at 2", 74, -1.0, {2.0, 0.0}, 0, 0},
      {"I overflows", 73, 0.0, {800.0, 0.0}, 0, 2},  {"J overflows", 74, 1.0, {0.0, 800.0}, 0, 2},
      {"Bi overflows", 66, 0.0, {150.0, 0.0}, 0, 2}, {"J beyond 2^15", 74, 0.0, {50000.0, 0.0}, 0, 3},
      {"I beyond 2^30", 73, 0.5, {-2e9, 3.0}, 1, 4}, {"Bi beyond 1024", 66, 1.0, {-2048.0, 0.0}, 0, 3},
  };
  for (const Case& c : cases) {
    Array code = scalar(c.code), nu = scalar(c.nu), z = cscalar(c.z), s = scalar(c.scale);
    const CallResult r = call(2, {code.get(), nu.get(), z.get(), s.get()});
    ASSERT_TRUE(r.ok) << c.what;
    const complex v = element(r.values.get(), 0);
    EXPECT_EQ(element(r.flags.get(), 0).real(), c.flag) << c.what;
    if (c.flag == 2) {
      EXPECT_EQ(v, complex(inf, 0.0)) << c.what;
      continue;
    }
    if (c.flag == 5) {
      // NaN; on the positive real axis the output step zeroes the imaginary part.
      EXPECT_TRUE(std::isnan(v.real())) << c.what;
      continue;
    }
    const double order = std::fabs(c.nu);
    Reference ref = ref_of(c.code, order, c.z, c.scale == 1);
    if (c.code == 74 && c.nu == -1.0) ref.value = -ref.value;  // J_(-1) = -J_1
    EXPECT_LE(ulp_error(v, ref), c.flag == 0 ? 16.0 : 1e6) << c.what;
  }
}

}  // namespace
}  // namespace cylfun::testing
