// Runs of orders whose top or bottom members leave the double range keep
// the members within it, each with its own value and flag; range-check
// flags per member; single outputs that overflow; the limits at z = 0 along
// the positive real axis (sign of the infinite ones), single orders and runs
// that cross zero.
#include <cfloat>
#include <cmath>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "arb_reference.hpp"
#include "gateway_fixture.hpp"

namespace cylfun::testing {
namespace {

constexpr double inf = std::numeric_limits<double>::infinity();

// Unit-spaced orders from nu0 (kept to a multiple of 2^-40, so that every
// order of a run of up to 2^12 members is the previous one plus exactly 1,
// the spacing the entry point demands, while 0.3 stays far from a short
// binary fraction).
std::vector<double> run_orders(double nu0, std::size_t n) {
  std::vector<double> orders{std::ldexp(std::nearbyint(std::ldexp(nu0, 40)), -40)};
  while (orders.size() < n) orders.push_back(orders.back() + 1.0);
  return orders;
}

struct Member {
  complex value;
  double flag;
};

class GatewayRuns : public Gateway {
 protected:
  // Sequence mode: one z, NU a row of the orders; one member per order.
  std::vector<Member> run(double code, const std::vector<double>& orders, complex z, double scale,
                          zxClassID cls = ZX_DOUBLE_CLASS) {
    Array c = scalar(code), s = scalar(scale);
    Array nu = make_array(cls, 1, orders.size(), orders);
    Array zz = make_array(cls, 1, 1, {z.real()}, {z.imag()});
    const CallResult r = call(2, {c.get(), nu.get(), zz.get(), s.get()});
    EXPECT_TRUE(r.ok) << r.identifier;
    std::vector<Member> out;
    if (!r.ok) return out;
    for (std::size_t j = 0; j < orders.size(); ++j) {
      out.push_back({element(r.values.get(), j), element(r.flags.get(), j).real()});
    }
    return out;
  }
  Member single(double code, double nu, complex z, double scale, zxClassID cls = ZX_DOUBLE_CLASS) {
    const std::vector<Member> m = run(code, {nu}, z, scale, cls);
    return m.empty() ? Member{} : m[0];
  }
};

std::string describe(double code, double nu, complex z, double scale) {
  std::ostringstream s;
  s.precision(17);
  s << "code " << code << " nu " << nu << " z " << z << " scale " << scale;
  return s.str();
}

// Every member whose value Arb puts inside the double range, and that the
// routine computes alone (its own overflow test keeps a margin below the
// largest double), comes back with that value and flag 0; every member Arb
// puts beyond the range is +inf + 0i with flag 2.  The cases overflow at the
// top (K, Y and the Hankel functions grow with the order), at the bottom
// (the exponential factor exp(|Re z|), exp(|Im z|), exp(-z) or exp(+-iz) is
// beyond the range by itself while higher orders fall back into it), and, for
// the scaled functions, at the top again.
TEST_F(GatewayRuns, OverflowingRunsKeepTheirMembersWithinTheRange) {
  const struct {
    double code, nu0;
    complex z;
    double scale;
    std::size_t n;
  } cases[] = {
      {75, 0.3, {2.0, 0.0}, 0, 300},          {75, 0.3, {2.0, 0.0}, 1, 300},
      {75, 0.0, {0.75, -0.4}, 0, 200},        {89, 0.0, {2.0, 0.0}, 0, 200},
      {89, 7.7, {-1.5, 2.5}, 1, 220},         {72, 0.6, {1.5, -0.5}, 0, 250},
      {144, -2.4, {-3.0, 1.0}, 0, 250},       {73, 0.25, {714.5, 0.1}, 0, 60},
      {73, 3.3, {-714.2, 40.0}, 0, 60},       {74, 0.7, {1.0, 714.4}, 0, 60},
      {75, 0.45, {-714.3, 2.0}, 0, 60},       {72, 1.1, {3.0, -714.6}, 0, 60},
      {144, 2.2, {-5.0, 714.6}, 0, 60},       {89, 0.2, {0.5, -714.5}, 0, 60},
  };
  const double largest = std::numeric_limits<double>::max();
  for (const auto& c : cases) {
    const std::vector<double> orders = run_orders(c.nu0, c.n);
    const std::vector<Member> got = run(c.code, orders, c.z, c.scale);
    ASSERT_EQ(got.size(), c.n);
    int finite = 0, beyond = 0;
    for (std::size_t j = 0; j < c.n; ++j) {
      const std::string what = describe(c.code, orders[j], c.z, c.scale) + " member " + std::to_string(j);
      const Reference ref = ref_bessel_family(family_of_code(c.code), orders[j], 0, c.z, c.scale == 1);
      const double size = std::max(std::fabs(ref.value.real()), std::fabs(ref.value.imag()));
      if (!(size < largest)) {
        ++beyond;
        EXPECT_EQ(got[j].flag, 2.0) << what;
        EXPECT_EQ(got[j].value, complex(inf, 0.0)) << what;
        continue;
      }
      const Member alone = single(c.code, orders[j], c.z, c.scale);
      if (alone.flag == 2.0 && got[j].flag == 2.0) continue;  // the routine's own margin
      ++finite;
      EXPECT_EQ(got[j].flag, 0.0) << what;
      EXPECT_LE(ulp_error(got[j].value, ref), 16.0) << what << " got " << got[j].value << " want " << ref.value;
    }
    // Each case has members on both sides.
    EXPECT_GT(finite, 0) << describe(c.code, c.nu0, c.z, c.scale);
    EXPECT_GT(beyond, 0) << describe(c.code, c.nu0, c.z, c.scale);
  }
}

// The range checks flag a member by its own order: J of the orders 0 to
// 40000 at 1 has flag 0 up to order 2^15 and 3 above (J_0(1) keeps its
// value); orders across 2^30 give 3 then 4; |z| beyond 2^15 flags every
// member.
TEST_F(GatewayRuns, RangeCheckFlagsFollowEachMembersOwnOrder) {
  {
    const std::vector<double> orders = run_orders(0.0, 40001);
    const std::vector<Member> got = run(74, orders, {1.0, 0.0}, 0);
    ASSERT_EQ(got.size(), orders.size());
    for (std::size_t j = 0; j < orders.size(); ++j) {
      ASSERT_EQ(got[j].flag, orders[j] > 32768.0 ? 3.0 : 0.0) << "order " << orders[j];
    }
    for (std::size_t j : {0u, 1u, 7u}) {
      EXPECT_LE(ulp_error(got[j].value, ref_bessel_j(orders[j], {1.0, 0.0})), 16.0) << orders[j];
    }
  }
  {
    const std::vector<double> orders = run_orders(1073741824.0 - 3.0, 6);
    for (double code : {74.0, 73.0, 75.0}) {
      const std::vector<Member> got = run(code, orders, {2.0, 1.0}, 1);
      ASSERT_EQ(got.size(), orders.size());
      for (std::size_t j = 0; j < orders.size(); ++j) {
        const double want = orders[j] > 1073741824.0 ? 4.0 : 3.0;
        if (got[j].flag == 2.0) continue;  // K of such orders overflows
        EXPECT_EQ(got[j].flag, want) << "code " << code << " order " << orders[j];
      }
    }
  }
  {
    const std::vector<Member> got = run(89, run_orders(0.5, 4), {40000.0, 3.0}, 1);
    for (const Member& m : got) EXPECT_EQ(m.flag, 3.0);
  }
}

// A single output overflows where a part is beyond the single range, and
// flags it as the double output flags a value beyond the double range; a
// run in single keeps the members within the single range.  The references
// say which side each value is on (points close to 2^128 on both sides).
TEST_F(GatewayRuns, SingleOutputsBeyondTheSingleRangeAreOverflows) {
  const double single_limit = 0x1.ffffffp+127;  // the values that round to inf
  const struct {
    double code, nu;
    complex z;
  } cases[] = {
      {73, 0.0, {100.0, 0.0}}, {73, 0.0, {91.0, 0.0}}, {73, 0.0, {92.0, 0.0}}, {74, 0.0, {1.0, 100.0}},
      {66, 0.0, {30.0, 0.0}},  {66, 0.0, {28.0, 0.0}}, {75, 33.0, {1.0, 0.0}}, {75, 34.0, {1.0, 0.0}},
  };
  for (const auto& c : cases) {
    const Member got = single(c.code, c.nu, c.z, 0, ZX_SINGLE_CLASS);
    const Reference ref = c.code == 66 ? ref_airy_bi(c.z, 0) : ref_bessel_family(family_of_code(c.code), c.nu, 0, c.z);
    const std::string what = describe(c.code, c.nu, c.z, 0);
    if (std::max(std::fabs(ref.value.real()), std::fabs(ref.value.imag())) >= single_limit) {
      EXPECT_EQ(got.flag, 2.0) << what;
      EXPECT_EQ(got.value, complex(inf, 0.0)) << what;
    } else {
      EXPECT_EQ(got.flag, 0.0) << what;
      EXPECT_LE(std::abs(got.value - ref.value), 1e-7 * ref.magnitude) << what;
    }
  }
  // K of the orders 0 .. 59 at 1.5 in single: finite up to about order 30.
  const std::vector<double> orders = run_orders(0.0, 60);
  const std::vector<Member> got = run(75, orders, {1.5, 0.0}, 0, ZX_SINGLE_CLASS);
  ASSERT_EQ(got.size(), orders.size());
  for (std::size_t j = 0; j < orders.size(); ++j) {
    const Reference ref = ref_bessel_k(orders[j], {1.5, 0.0});
    if (std::fabs(ref.value.real()) >= single_limit) {
      EXPECT_EQ(got[j].flag, 2.0) << orders[j];
      EXPECT_EQ(got[j].value, complex(inf, 0.0)) << orders[j];
    } else {
      EXPECT_EQ(got[j].flag, 0.0) << orders[j];
      EXPECT_LE(std::abs(got[j].value - ref.value), 1e-7 * ref.magnitude) << orders[j];
    }
  }
}

// The values at z = 0 are the limits along the positive real axis: +inf + 0i
// or -inf - 0i where the limit is infinite, with the sign of the function at
// a tiny positive x (Arb's, and the module's own where it does not
// overflow there); the finite limits (J and I of integer orders and of
// orders above 0, Y of half-odd negative orders) are 1 or a zero of the sign
// of the function there, with an imaginary part of +0.  Every member of a run that crosses zero likewise.  Flag 0.
TEST_F(GatewayRuns, ValuesAtZeroAreTheLimitsAlongThePositiveRealAxis) {
  const double orders[] = {-3.0, -2.5, -1.4, -1.0, -0.6, -0.5, -0.3, 0.0, 0.5, 2.0, -7.5, -6.5, -40.25};
  const complex tiny(1e-300, 0.0);
  auto check = [&](double code, double nu, const Member& got, const std::string& what) {
    const Reference near_zero = ref_bessel_family(family_of_code(code), nu, 0, tiny);
    const double limit = near_zero.value.real();
    EXPECT_EQ(got.flag, 0.0) << what;
    if (std::fabs(limit) > 10.0) {
      EXPECT_EQ(got.value.real(), std::copysign(inf, limit)) << what;
      EXPECT_EQ(got.value.imag(), 0.0) << what;
      EXPECT_EQ(std::signbit(got.value.imag()), std::signbit(limit)) << what;
      const Member own = single(code, nu, tiny, 0);
      if (own.flag == 0.0) {
        EXPECT_EQ(std::signbit(own.value.real()), std::signbit(limit)) << what << " module at 1e-300";
      }
    } else {
      // J_0(0) = I_0(0) = 1; every other finite limit is a zero of the sign
      // of the function near 0.
      const double want = std::fabs(limit) > 0.5 ? 1.0 : std::copysign(0.0, limit);
      EXPECT_EQ(got.value.real(), want) << what;
      EXPECT_EQ(std::signbit(got.value.real()), std::signbit(want)) << what;
      EXPECT_EQ(got.value.imag(), 0.0) << what;
      EXPECT_FALSE(std::signbit(got.value.imag())) << what;
    }
  };
  for (double code : {74.0, 89.0, 73.0, 75.0}) {
    for (double nu : orders) {
      for (double scale : {0.0, 1.0}) {
        for (complex zero : {complex(0.0, 0.0), complex(-0.0, -0.0)}) {
          check(code, nu, single(code, nu, zero, scale), describe(code, nu, zero, scale));
        }
      }
    }
    for (double nu0 : {-4.5, -3.0, -2.7}) {
      const std::vector<double> run_nu = run_orders(nu0, 7);
      const std::vector<Member> got = run(code, run_nu, {0.0, 0.0}, 0);
      ASSERT_EQ(got.size(), run_nu.size());
      for (std::size_t j = 0; j < run_nu.size(); ++j) {
        check(code, run_nu[j], got[j], describe(code, run_nu[j], {0.0, 0.0}, 0) + " in a run");
      }
    }
  }
}

// A scaling selector other than 0 or 1 is an input error at z = 0 as at any
// other z: NaN (with an imaginary part of 0 on the positive real axis), flag
// 1, for every Bessel code, single orders and runs.
TEST_F(GatewayRuns, InvalidScalingAtZeroIsAnInputError) {
  for (double code : {74.0, 89.0, 73.0, 75.0, 72.0, 144.0}) {
    for (double scale : {2.0, -1.0, 7.0}) {
      for (complex z : {complex(0.0, 0.0), complex(0.5, 0.0)}) {
        const std::vector<Member> got = run(code, run_orders(-1.5, 4), z, scale);
        for (const Member& m : got) {
          EXPECT_EQ(m.flag, 1.0) << describe(code, -1.5, z, scale);
          EXPECT_TRUE(std::isnan(m.value.real())) << describe(code, -1.5, z, scale);
        }
        const Member one = single(code, 0.3, z, scale);
        EXPECT_EQ(one.flag, 1.0) << describe(code, 0.3, z, scale);
      }
    }
  }
}

}  // namespace
}  // namespace cylfun::testing
