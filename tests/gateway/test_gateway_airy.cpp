// Ai and Ai' beyond the unit disc through the entry point: values against
// Arb in both half planes, the underflow and range flags, non-finite z.
#include <cmath>
#include <limits>

#include "arb_reference.hpp"
#include "gateway_fixture.hpp"

namespace cylfun::testing {
namespace {

// Sends single points through the loaded module and checks value and flag together. Finite points
// are compared with the Arb reference in the scaling requested, except where the result underflows
// to zero; non-finite points need only flag 5 and a NaN real part.
constexpr double inf = std::numeric_limits<double>::infinity();
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

using GatewayAiry = Gateway;

TEST_F(GatewayAiry, AiBeyondTheUnitDiscThroughTheEntryPoint) {
  struct Case {
    std::complex<double> z;
    double nu, scale;
    int flag;
    bool zero;  // value exactly 0 (underflow)
  };
  // At z = 200 zeta is about 1886, so exp(-zeta) lies far below the smallest double: plain Ai is
  // exactly 0 with flag 0, while the scaled value stays representable.
  const Case cases[] = {
      {{2.0, 0.0}, 0, 0, 0, false},       {{-2.0, 0.0}, 1, 0, 0, false},     {{-5.0, 3.0}, 0, 1, 0, false},
      {{0.0, -40.0}, 1, 1, 0, false},     {{200.0, 0.0}, 0, 0, 0, true},     {{200.0, 0.0}, 0, 1, 0, false},
      {{-1000.0, 0.0}, 0, 0, 0, false},   {{-1000.0, 0.0}, 1, 1, 0, false},  {{2000.0, 0.0}, 0, 1, 3, false},
      {{30.0, 1e-3}, 1, 0, 0, false},     {{-12.0, -12.0}, 0, 0, 0, false},
  };
  for (const Case& c : cases) {
    Array code = scalar(65), nu = scalar(c.nu), z = cscalar(c.z), s = scalar(c.scale);
    const CallResult r = call(2, {code.get(), nu.get(), z.get(), s.get()});
    ASSERT_TRUE(r.ok);
    const auto v = element(r.values.get(), 0);
    EXPECT_EQ(element(r.flags.get(), 0).real(), c.flag) << c.z;
    if (c.zero) {
      EXPECT_EQ(v, std::complex<double>(0.0, 0.0)) << c.z;
      continue;
    }
    const auto ref = ref_airy_ai(c.z, static_cast<int>(c.nu), c.scale == 1);
    // Flag 3 still comes with a usable value, held to 1e6 ulp instead of 16.
    EXPECT_LE(ulp_error(v, ref), c.flag == 3 ? 1e6 : 16.0) << c.z << " nu " << c.nu << " scale " << c.scale;
    // Positive real z: the stored value is exactly real.
    if (c.z.imag() == 0.0 && c.z.real() > 0.0) {
      // Negative z is left out because scaled Ai' at -1000 is complex, zeta being imaginary there.
      EXPECT_EQ(v.imag(), 0.0);
    }
  }
}

TEST_F(GatewayAiry, NonFiniteArgumentsGiveNaNWithFlag5) {
  // Ai tends to 0 toward +inf, yet that point is flagged like the others.
  const std::complex<double> zs[] = {{inf, 0.0}, {-inf, 0.0}, {0.0, -inf}, {nan, 3.0}, {3.0, nan}, {inf, nan}};
  for (const auto zv : zs) {
    for (double code : {65.0, 66.0}) {
      Array c = scalar(code), nu = scalar(0), z = cscalar(zv);
      const CallResult r = call(2, {c.get(), nu.get(), z.get()});
      ASSERT_TRUE(r.ok);
      EXPECT_EQ(element(r.flags.get(), 0).real(), 5.0) << zv;
      EXPECT_TRUE(std::isnan(element(r.values.get(), 0).real())) << zv;
    }
  }
}

}  // namespace
}  // namespace cylfun::testing
