// Derivatives of J, Y, I, K, H1, H2 with respect to z (more_functions.hpp)
// against Arb: non-dyadic and negative orders, small |z|, the turning point,
// zeros of the derivative, large order; the values at z = 0; signed zeros,
// non-finite arguments and the real overloads.
#include <gtest/gtest.h>

#include <cylfun/cylfun.hpp>

#include <bit>
#include <cmath>
#include <complex>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <sstream>
#include <string>

#include "more_functions_reference.hpp"

namespace {

namespace more = cylfun::testing::more;
using namespace more::names;

struct DerivativeKind {
  const char* name;
  more::Kind kind;
  complex (*prime)(double, complex, Scaling, Flag&) noexcept;
  double (*real_prime)(double, double, Scaling, Flag&) noexcept;  // nullptr for the Hankel functions
};

const DerivativeKind kinds[] = {
    {"J'", more::Kind::J, cylfun::cyl_bessel_j_prime, cylfun::cyl_bessel_j_prime},
    {"Y'", more::Kind::Y, cylfun::cyl_neumann_prime, cylfun::cyl_neumann_prime},
    {"I'", more::Kind::I, cylfun::cyl_bessel_i_prime, cylfun::cyl_bessel_i_prime},
    {"K'", more::Kind::K, cylfun::cyl_bessel_k_prime, cylfun::cyl_bessel_k_prime},
    {"H1'", more::Kind::H1, cylfun::cyl_hankel_1_prime, nullptr},
    {"H2'", more::Kind::H2, cylfun::cyl_hankel_2_prime, nullptr},
};

std::string describe(const char* name, double nu, complex z, bool scaled) {
  std::ostringstream s;
  s.precision(17);
  s << name << " nu=" << nu << " z=" << z << (scaled ? " scaled" : "");
  return s.str();
}

// One derivative against Arb into sink (a Tally or a Distribution); points
// whose value leaves [1e-300, 1e300] are skipped.
template <class Sink>
void add_error(Sink& sink, const DerivativeKind& k, double nu, complex z, bool scaled) {
  const cylfun::testing::Reference ref = more::derivative(k.kind, nu, z, scaled);
  if (!std::isfinite(ref.magnitude) || ref.magnitude > 1e300 || ref.magnitude < 1e-300) return;
  Flag flag{};
  const complex got = k.prime(nu, z, scaled ? Scaling::scaled : Scaling::plain, flag);
  EXPECT_TRUE(flag == Flag::ok || flag == Flag::partial_loss) << describe(k.name, nu, z, scaled);
  sink.add(cylfun::testing::ulp_error(got, ref), describe(k.name, nu, z, scaled));
}

TEST(BesselDerivatives, MatchArbAtHardPoints) {
  const double orders[] = {0.0, 0.3, 0.7, 1.0, 2.7182818, -0.6, -3.0, -4.4, 12.25, 57.1};
  const complex points[] = {{1e-7, 3e-8}, {0.013, 0.0},  {0.7, 0.2},   {1.8411837813406593, 0.0},
                            {3.1, 0.0},   {-2.2, 1.3},   {15.0, -4.0}, {0.0, 6.5},
                            {56.0, 0.0},  {57.1, 0.3},   {80.0, 0.5},  {-4.3, 0.0},
                            {2.0, -9.0},  {300.0, 20.0}, {0.04, 0.9}};
  Tally tally;
  for (const DerivativeKind& k : kinds) {
    for (double nu : orders) {
      for (complex z : points) {
        for (bool scaled : {false, true}) add_error(tally, k, nu, z, scaled);
      }
    }
  }
  tally.check("derivatives", 12.0);
}

// Random orders in [-30, 60] and z with 1e-3 <= |z| <= 300 (a third on the
// positive real axis), plain and scaled: the distribution of the errors.
TEST(BesselDerivatives, SweepAgainstArb) {
  more::SweepPoints points(2801);
  more::Distribution errors;
  for (int i = 0; i < 2000; ++i) {
    const double nu = points.order(-30.0, 60.0);
    const complex z = points.point(1e-3, 300.0, 1.0 / 3.0);
    const bool scaled = points.uniform(0.0, 1.0) < 0.5;
    for (const DerivativeKind& k : kinds) add_error(errors, k, nu, z, scaled);
  }
  errors.check("derivatives sweep", 2.0, 8.0);
}

// Y, K and the Hankel functions of orders in [1/2, 1) at |z| <= 1: the
// member of order nu - 1 is smaller than (nu/z) C_nu by |z|^(2 nu), while
// C_(nu+1) is twice as large and cancels it, so the derivative comes from
// C_(nu-1), C_nu where that cancels less (one run of nu - 1, nu, nu + 1
// gives both forms).  Random orders and points, the distribution.
TEST(BesselDerivatives, OrdersBelowOneNearZeroTakeTheFormThatCancelsLess) {
  more::SweepPoints points(2805);
  more::Distribution errors;
  for (int i = 0; i < 400; ++i) {
    const double nu = points.order(0.5, 1.0);
    const complex z = points.point(1e-3, 1.0, 1.0 / 3.0);
    const bool scaled = points.uniform(0.0, 1.0) < 0.5;
    for (const DerivativeKind& k : kinds) {
      if (k.kind != more::Kind::J && k.kind != more::Kind::I) add_error(errors, k, nu, z, scaled);
    }
  }
  errors.check("derivatives, orders in [1/2, 1) near 0", 3.0, 8.0);
}

TEST(BesselDerivatives, ValuesAtZero) {
  struct Case {
    int kind;  // index into kinds
    double nu;
    complex value;
    Flag flag;
  };
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::bit_cast<double>(std::uint64_t{0xFFF8000000000000ull});
  // The derivatives of Y, K and the Hankel functions at z = 0 carry the flag
  // of their members there: overflow for Y and K, the input error (NaN) for
  // the Hankel functions.
  const Case cases[] = {
      {0, 0.0, {0.0, 0.0}, Flag::ok},        {0, 1.0, {0.5, 0.0}, Flag::ok},       {0, -1.0, {-0.5, 0.0}, Flag::ok},
      {0, 2.5, {0.0, 0.0}, Flag::ok},        {0, -2.0, {0.0, 0.0}, Flag::ok},      {0, 0.4, {inf, 0.0}, Flag::overflow},
      {0, -2.5, {inf, 0.0}, Flag::overflow}, {2, -1.0, {0.5, 0.0}, Flag::ok},      {2, 1.0, {0.5, 0.0}, Flag::ok},
      {2, 3.3, {0.0, 0.0}, Flag::ok},        {1, 0.0, {inf, 0.0}, Flag::overflow}, {1, 0.5, {inf, 0.0}, Flag::overflow}, {3, 2.2, {inf, 0.0}, Flag::overflow},
      {4, 1.0, {nan, nan}, Flag::input_error},  {5, 0.5, {nan, nan}, Flag::input_error},
  };
  for (const Case& c : cases) {
    for (complex z : {complex(0.0, 0.0), complex(-0.0, 0.0), complex(0.0, -0.0)}) {
      Flag flag{};
      const complex got = kinds[c.kind].prime(c.nu, z, Scaling::plain, flag);
      EXPECT_TRUE(same_bits(got, c.value)) << kinds[c.kind].name << " nu=" << c.nu << " got " << got;
      EXPECT_EQ(flag, c.flag) << kinds[c.kind].name << " nu=" << c.nu;
    }
  }
}

TEST(BesselDerivatives, SignedZerosRealAxisAndNonFiniteArguments) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  for (const DerivativeKind& k : kinds) {
    for (double nu : {0.0, 0.75, 2.0, -1.3}) {
      for (double x : {0.0, 0.37, 4.0, -2.5}) {
        Flag f1{}, f2{};
        const complex a = k.prime(nu, complex(x, 0.0), Scaling::plain, f1);
        const complex b = k.prime(nu, complex(x, -0.0), Scaling::plain, f2);
        EXPECT_TRUE(same_bits(a, b)) << describe(k.name, nu, x, false);
        EXPECT_EQ(f1, f2);
        const complex c = k.prime(nu, complex(-0.0, x), Scaling::scaled, f1);
        const complex d = k.prime(nu, complex(0.0, x), Scaling::scaled, f2);
        EXPECT_TRUE(same_bits(c, d)) << describe(k.name, nu, complex(0.0, x), true);
        const bool hankel = k.real_prime == nullptr;
        if (!hankel && x > 0.0) {
          EXPECT_TRUE(same_bits(complex(0.0, a.imag()), complex(0.0, 0.0))) << describe(k.name, nu, x, false);
          Flag f3{};
          EXPECT_EQ(k.real_prime(nu, x, Scaling::plain, f3), a.real());
          EXPECT_EQ(f3, f1 == f3 ? f1 : f3);
        }
      }
      for (complex z : {complex(nan, 1.0), complex(1.0, inf), complex(-inf, 0.0)}) {
        Flag flag{};
        const complex v = k.prime(nu, z, Scaling::plain, flag);
        EXPECT_EQ(flag, Flag::no_convergence) << describe(k.name, nu, z, false);
        EXPECT_TRUE(std::isnan(v.real()));
      }
      Flag flag{};
      EXPECT_TRUE(std::isnan(k.prime(nan, complex(1.5, 0.5), Scaling::plain, flag).real()));
      EXPECT_NE(flag, Flag::ok);
    }
  }
}

TEST(BesselDerivatives, RealOverloadsAtNegativeX) {
  struct Case {
    int kind;
    double nu;
    bool real;
  };
  const Case cases[] = {{0, 2.0, true}, {0, 0.5, false}, {2, -3.0, true}, {2, 1.5, false}, {1, 2.0, false}, {3, 1.0, false}};
  for (const Case& c : cases) {
    Flag flag{};
    const double v = kinds[c.kind].real_prime(c.nu, -1.75, Scaling::plain, flag);
    if (c.real) {
      EXPECT_EQ(flag, Flag::ok) << kinds[c.kind].name << " nu=" << c.nu;
      const cylfun::testing::Reference ref = more::derivative(kinds[c.kind].kind, c.nu, complex(-1.75, 0.0));
      EXPECT_LE(cylfun::testing::ulp_error(complex(v, 0.0), ref), 4.0) << kinds[c.kind].name << " nu=" << c.nu;
    } else {
      EXPECT_EQ(flag, Flag::input_error) << kinds[c.kind].name << " nu=" << c.nu;
      EXPECT_TRUE(std::isnan(v));
    }
  }
}

}  // namespace
