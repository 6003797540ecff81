// Every function code through the entry point on the inputs a host program
// hands over without thinking: zero parts of either sign, infinite parts,
// and NaN or infinite orders.  x - 0i must give bit for bit the values and
// flags of x + 0i (and -0 + iy those of +0 + iy); an infinite part, or a NaN
// or infinite order of a Bessel code, must never come back as NaN with
// flag 0.
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "arb_reference.hpp"
#include "gateway_fixture.hpp"

namespace cylfun::testing {
namespace {

constexpr double inf = std::numeric_limits<double>::infinity();
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

using GatewaySignedZerosAndNonFinite = Gateway;

const double all_codes[] = {65, 66, 74, 89, 73, 75, 72, 144};
const double bessel_codes[] = {74, 89, 73, 75, 72, 144};

bool is_airy(double code) { return code == 65 || code == 66; }

// Orders that take each road of the Bessel evaluation: nonnegative integer
// and non-dyadic, negative integer (odd and even) and negative non-integer
// (the reflection formulas).  For the Airy codes the selectors.
std::vector<double> orders_for(double code) {
  if (is_airy(code)) return {0.0, 1.0};
  return {0.0, 0.3, 2.5, -1.0, -2.0, -0.3, -1.7};
}

bool same_bits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

std::string describe(double code, double nu, double scale, std::complex<double> z) {
  return "code " + std::to_string(code) + " nu " + std::to_string(nu) + " scale " + std::to_string(scale) + " z (" +
         (std::signbit(z.real()) ? "-" : "+") + std::to_string(std::fabs(z.real())) + ", " +
         (std::signbit(z.imag()) ? "-" : "+") + std::to_string(std::fabs(z.imag())) + ")";
}

TEST_F(GatewaySignedZerosAndNonFinite, ZeroPartOfEitherSignGivesTheSameBits) {
  // Pairs that differ only in the sign of a zero part: the real axis on both
  // sides of the origin and of the unit circle, the imaginary axis, and the
  // four zeros.
  std::vector<std::complex<double>> plus, minus;
  for (double x : {-34.365232133863659, -5.5, -2.0, -1.2, -0.6, 0.6, 1.2, 7.0}) {
    plus.emplace_back(x, 0.0);
    minus.emplace_back(x, -0.0);
  }
  for (double y : {-6.0, -1.5, -0.7, 0.7, 1.5, 6.0}) {
    plus.emplace_back(0.0, y);
    minus.emplace_back(-0.0, y);
  }
  for (const std::complex<double> zero : {std::complex<double>(-0.0, 0.0), {0.0, -0.0}, {-0.0, -0.0}}) {
    plus.emplace_back(0.0, 0.0);
    minus.push_back(zero);
  }
  const auto row = [](const std::vector<std::complex<double>>& zs) {
    std::vector<double> re, im;
    for (const auto& z : zs) {
      re.push_back(z.real());
      im.push_back(z.imag());
    }
    return make_array(ZX_DOUBLE_CLASS, 1, zs.size(), re, im);
  };
  const Array z_plus = row(plus), z_minus = row(minus);
  for (double code : all_codes) {
    for (double nu : orders_for(code)) {
      for (double scale : {0.0, 1.0}) {
        Array c = scalar(code), n = scalar(nu), s = scalar(scale);
        const CallResult a = call(2, {c.get(), n.get(), z_plus.get(), s.get()});
        const CallResult b = call(2, {c.get(), n.get(), z_minus.get(), s.get()});
        ASSERT_TRUE(a.ok && b.ok);
        for (std::size_t k = 0; k < plus.size(); ++k) {
          SCOPED_TRACE(describe(code, nu, scale, minus[k]));
          const auto va = element(a.values.get(), k), vb = element(b.values.get(), k);
          EXPECT_TRUE(same_bits(va.real(), vb.real()) && same_bits(va.imag(), vb.imag())) << va << " and " << vb;
          EXPECT_EQ(element(a.flags.get(), k).real(), element(b.flags.get(), k).real());
        }
      }
    }
  }
  // A run of orders for one z (sequence mode), including one that starts
  // below zero and crosses it.
  for (double code : all_codes) {
    for (double first : {0.5, -1.5}) {
      Array c = scalar(code), n = make_array(ZX_DOUBLE_CLASS, 1, 3, {first, first + 1, first + 2});
      for (std::size_t k = 0; k < plus.size(); ++k) {
        SCOPED_TRACE(describe(code, first, 0, minus[k]));
        Array za = cscalar(plus[k]), zb = cscalar(minus[k]);
        const CallResult a = call(2, {c.get(), n.get(), za.get()});
        const CallResult b = call(2, {c.get(), n.get(), zb.get()});
        ASSERT_TRUE(a.ok && b.ok);
        for (std::size_t j = 0; j < 3; ++j) {
          const auto va = element(a.values.get(), j), vb = element(b.values.get(), j);
          EXPECT_TRUE(same_bits(va.real(), vb.real()) && same_bits(va.imag(), vb.imag()))
              << "order " << j << ": " << va << " and " << vb;
          EXPECT_EQ(element(a.flags.get(), j).real(), element(b.flags.get(), j).real());
        }
      }
    }
  }
}

TEST_F(GatewaySignedZerosAndNonFinite, InfinitePartGivesNaNWithFlag5) {
  // Each part infinite, of either sign, alone or with the other infinite;
  // complex and real Z (a real inf has no imaginary part at all).
  const std::complex<double> zs[] = {{inf, 0.0},   {-inf, 0.0},  {0.0, inf},  {0.0, -inf},   {inf, inf},
                                     {-inf, inf},  {inf, -inf},  {-inf, -inf}, {-0.0, -inf}, {2.0, inf},
                                     {-inf, 1.5},  {inf, -0.0}};
  for (double code : all_codes) {
    for (double nu : orders_for(code)) {
      for (double scale : {0.0, 1.0}) {
        for (const auto zv : zs) {
          SCOPED_TRACE(describe(code, nu, scale, zv));
          Array c = scalar(code), n = scalar(nu), z = cscalar(zv), s = scalar(scale);
          const CallResult r = call(2, {c.get(), n.get(), z.get(), s.get()});
          ASSERT_TRUE(r.ok);
          EXPECT_EQ(element(r.flags.get(), 0).real(), 5.0);
          EXPECT_TRUE(std::isnan(element(r.values.get(), 0).real()));
        }
        for (double x : {inf, -inf}) {
          SCOPED_TRACE(describe(code, nu, scale, {x, 0.0}) + " real Z");
          Array c = scalar(code), n = scalar(nu), z = scalar(x), s = scalar(scale);
          const CallResult r = call(2, {c.get(), n.get(), z.get(), s.get()});
          ASSERT_TRUE(r.ok);
          EXPECT_EQ(element(r.flags.get(), 0).real(), 5.0);
          EXPECT_TRUE(std::isnan(element(r.values.get(), 0).real()));
        }
      }
    }
  }
  // Every member of a run of orders at an infinite z (for the Bessel codes
  // one that crosses zero; for the Airy codes the selector is the first).
  for (double code : all_codes) {
    const double first = is_airy(code) ? 0.0 : -1.25;
    Array c = scalar(code), n = make_array(ZX_DOUBLE_CLASS, 1, 4, {first, first + 1, first + 2, first + 3}),
          z = cscalar({-inf, inf});
    const CallResult r = call(2, {c.get(), n.get(), z.get()});
    ASSERT_TRUE(r.ok);
    for (std::size_t j = 0; j < 4; ++j) {
      EXPECT_EQ(element(r.flags.get(), j).real(), 5.0) << "code " << code << " member " << j;
      EXPECT_TRUE(std::isnan(element(r.values.get(), j).real())) << "code " << code << " member " << j;
    }
  }
}

TEST_F(GatewaySignedZerosAndNonFinite, HugeFiniteArgumentsNeverGiveNaNWithALossFlag) {
  // Near the top of the double range some methods come back with a NaN part
  // and the range check's flag 4: such a member was not computed, and is
  // NaN with flag 5 (a real value or flag 4 with a finite value is fine).
  struct Case {
    double code, nu;
    std::complex<double> z;
    double scale;
    std::size_t n;  // members in the run
  };
  const Case cases[] = {
      {74, 0.0, {1e308, 0.0}, 0, 1},  {74, 1.5, {1e308, 0.0}, 0, 1}, {89, 0.3, {5e307, 0.0}, 0, 1},
      {75, 0.0, {5e307, 0.0}, 0, 1},  {75, 0.0, {1e308, 0.0}, 1, 1}, {72, 0.0, {5e307, 0.0}, 0, 1},
      {144, 3.0, {1e308, 0.0}, 1, 1}, {74, 0.0, {1e308, 0.0}, 0, 3}, {89, -2.5, {1e308, -0.0}, 0, 4},
  };
  for (const Case& c : cases) {
    std::vector<double> orders;
    for (std::size_t j = 0; j < c.n; ++j) orders.push_back(c.nu + static_cast<double>(j));
    SCOPED_TRACE(describe(c.code, c.nu, c.scale, c.z) + " members " + std::to_string(c.n));
    Array code = scalar(c.code), nu = make_array(ZX_DOUBLE_CLASS, 1, c.n, orders), z = cscalar(c.z),
          s = scalar(c.scale);
    const CallResult r = call(2, {code.get(), nu.get(), z.get(), s.get()});
    ASSERT_TRUE(r.ok);
    for (std::size_t j = 0; j < c.n; ++j) {
      const auto v = element(r.values.get(), j);
      const double flag = element(r.flags.get(), j).real();
      if (std::isnan(v.real()) || std::isnan(v.imag())) {
        EXPECT_EQ(flag, 5.0) << "member " << j << ": " << v;
        EXPECT_TRUE(std::isnan(v.real())) << "member " << j;
      } else {
        EXPECT_TRUE(flag == 4.0 || flag == 2.0) << "member " << j << ": " << v << " flag " << flag;
      }
    }
  }
}

TEST_F(GatewaySignedZerosAndNonFinite, NonFiniteOrderGivesNaNWithFlag5) {
  // At z = 0 too, where the fixed values of negative orders once took a NaN
  // order for a negative non-integer one (and -inf passes for an even
  // integer); the Airy codes keep the input error of an invalid selector.
  const std::complex<double> zs[] = {{0.0, 0.0}, {-0.0, -0.0}, {1.5, 0.0}, {-2.0, 1.0}, {0.0, -3.0}};
  for (double scale : {0.0, 1.0}) {
    for (const auto zv : zs) {
      for (double code : all_codes) {
        for (double order : {nan, inf, -inf}) {
          SCOPED_TRACE(describe(code, order, scale, zv));
          Array c = scalar(code), n = scalar(order), z = cscalar(zv), s = scalar(scale);
          const CallResult r = call(2, {c.get(), n.get(), z.get(), s.get()});
          ASSERT_TRUE(r.ok);
          EXPECT_EQ(element(r.flags.get(), 0).real(), is_airy(code) ? 1.0 : 5.0);
          EXPECT_TRUE(std::isnan(element(r.values.get(), 0).real()));
        }
      }
    }
  }
  // Elementwise, a NaN order among good ones spoils only its own element.
  for (double code : bessel_codes) {
    Array c = scalar(code), n = make_array(ZX_DOUBLE_CLASS, 1, 3, {-0.5, nan, -0.5}),
          z = make_array(ZX_DOUBLE_CLASS, 1, 3, {0.0, 0.0, 0.0});
    const CallResult r = call(2, {c.get(), n.get(), z.get()});
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(element(r.flags.get(), 1).real(), 5.0) << "code " << code;
    EXPECT_EQ(element(r.flags.get(), 0).real(), element(r.flags.get(), 2).real()) << "code " << code;
  }
}

TEST_F(GatewaySignedZerosAndNonFinite, AiryOnTheNegativeRealAxisIsExactlyReal) {
  // Near zeros of Ai and Ai', where the rounding once left in the imaginary
  // part was as large as the real part: the stored value is exactly real
  // (the scaled Ai excepted: exp(zeta) is complex there) and agrees with
  // Arb.  Z real and Z complex with a zero imaginary part of either sign.
  const double xs[] = {-34.365232133863659, -4.0879494441309706, -2.3381074104597670, -1.0187929716474711, -0.6};
  for (double x : xs) {
    for (double nu : {0.0, 1.0}) {
      for (double code : {65.0, 66.0}) {
        for (double scale : {0.0, 1.0}) {
          for (const Array& zv : {scalar(x), cscalar({x, 0.0}), cscalar({x, -0.0})}) {
            SCOPED_TRACE(describe(code, nu, scale, {x, 0.0}));
            Array c = scalar(code), n = scalar(nu), s = scalar(scale);
            const CallResult r = call(2, {c.get(), n.get(), zv.get(), s.get()});
            ASSERT_TRUE(r.ok);
            const double flag = element(r.flags.get(), 0).real();
            if (code == 66 && flag == 5 && x < -1.0) continue;  // Bi beyond the unit disc: not built yet
            ASSERT_EQ(flag, 0.0);
            const auto v = element(r.values.get(), 0);
            const auto ref = code == 65 ? ref_airy_ai({x, 0.0}, static_cast<int>(nu), scale == 1)
                                        : ref_airy_bi({x, 0.0}, static_cast<int>(nu), scale == 1);
            EXPECT_LE(ulp_error(v, ref), 16.0) << v;
            if (code == 66 || scale == 0) {
              EXPECT_EQ(v.imag(), 0.0);
              EXPECT_FALSE(std::signbit(v.imag()));
            }
          }
        }
      }
    }
  }
}

}  // namespace
}  // namespace cylfun::testing
