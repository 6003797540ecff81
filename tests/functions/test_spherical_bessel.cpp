// Spherical Bessel functions j_n, y_n, i_n, k_n, h1_n, h2_n and their
// derivatives (more_functions.hpp) against Arb: small |z| (the power series
// and its boundary), tiny |z| where the cylinder function underflows, large
// order, the turning point, the negative real axis and the left half plane;
// runs of orders; the values at z = 0; signed zeros and non-finite arguments.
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
#include <vector>

#include "more_functions_reference.hpp"

namespace {

namespace more = cylfun::testing::more;
using namespace more::names;

using Value = complex (*)(unsigned, complex, Scaling, Flag&) noexcept;
using RealValue = double (*)(unsigned, double, Scaling, Flag&) noexcept;
using Run = void (*)(unsigned, complex, Scaling, std::span<complex>, std::span<Flag>) noexcept;

struct SphericalKind {
  const char* name;
  more::Kind kind;
  Value value, prime;
  RealValue real_value, real_prime;  // nullptr for the Hankel functions
  Run run, prime_run;
};

const SphericalKind kinds[] = {
    {"j", more::Kind::J, cylfun::sph_bessel, cylfun::sph_bessel_prime, cylfun::sph_bessel, cylfun::sph_bessel_prime,
     cylfun::sph_bessel_orders, cylfun::sph_bessel_prime_orders},
    {"y", more::Kind::Y, cylfun::sph_neumann, cylfun::sph_neumann_prime, cylfun::sph_neumann,
     cylfun::sph_neumann_prime, cylfun::sph_neumann_orders, cylfun::sph_neumann_prime_orders},
    {"i", more::Kind::I, cylfun::sph_bessel_i, cylfun::sph_bessel_i_prime, cylfun::sph_bessel_i,
     cylfun::sph_bessel_i_prime, cylfun::sph_bessel_i_orders, cylfun::sph_bessel_i_prime_orders},
    {"k", more::Kind::K, cylfun::sph_bessel_k, cylfun::sph_bessel_k_prime, cylfun::sph_bessel_k,
     cylfun::sph_bessel_k_prime, cylfun::sph_bessel_k_orders, cylfun::sph_bessel_k_prime_orders},
    {"h1", more::Kind::H1, cylfun::sph_hankel_1, cylfun::sph_hankel_1_prime, nullptr, nullptr,
     cylfun::sph_hankel_1_orders, cylfun::sph_hankel_1_prime_orders},
    {"h2", more::Kind::H2, cylfun::sph_hankel_2, cylfun::sph_hankel_2_prime, nullptr, nullptr,
     cylfun::sph_hankel_2_orders, cylfun::sph_hankel_2_prime_orders},
};

std::string describe(const SphericalKind& k, bool derivative, unsigned n, complex z, bool scaled) {
  std::ostringstream s;
  s.precision(17);
  s << k.name << (derivative ? "'" : "") << " n=" << n << " z=" << z << (scaled ? " scaled" : "");
  return s.str();
}

bool in_range(const cylfun::testing::Reference& ref) {
  return std::isfinite(ref.magnitude) && ref.magnitude < 1e300 && ref.magnitude > 1e-300;
}

TEST(SphericalBessel, MatchArbAtHardPoints) {
  const unsigned orders[] = {0, 1, 2, 3, 7, 20, 60, 150};
  const complex points[] = {{1e-9, 0.0},   {3e-6, -2e-6}, {0.3, 0.0},    {0.9999, 0.0},  {1.0001, 0.0},
                            {0.6, 0.7},    {-0.8, 0.1},   {2.5, 0.0},    {-3.7, 0.0},    {10.0, 1.0},
                            {45.3, 0.0},   {-20.0, 3.0},  {0.0, 5.0},    {150.2, 0.0},   {200.0, 0.5},
                            {-0.45, 0.0},  {3.14159, -2.7}, {0.02, -0.99}, {-7.0, -0.001}, {61.0, 0.0}};
  Tally tally;
  for (const SphericalKind& k : kinds) {
    for (unsigned n : orders) {
      for (complex z : points) {
        for (bool scaled : {false, true}) {
          for (bool derivative : {false, true}) {
            const cylfun::testing::Reference ref = more::spherical(k.kind, n, z, derivative, scaled);
            if (!in_range(ref)) continue;
            Flag flag{};
            const complex got = (derivative ? k.prime : k.value)(n, z, scaled ? Scaling::scaled : Scaling::plain, flag);
            const std::string what = describe(k, derivative, n, z, scaled);
            EXPECT_TRUE(flag == Flag::ok || flag == Flag::partial_loss) << what << " flag " << static_cast<int>(flag);
            tally.add(ulp_error(got, ref), what);
          }
        }
      }
    }
  }
  tally.check("spherical", 8.0);
}

// Real x just past a large order n (the turning point), where the
// derivatives' yardstick |x f''| is some twenty times smaller than the
// members they come from: the Hankel functions and their derivatives from
// the real-axis runs of j and y, j' from the members n - 1, n (the member
// n + 1 lies beyond x, out of the real-axis run's reach); runs whose top
// member ends there too.
TEST(SphericalBessel, RealAxisNearTheTurningPointOfLargeOrders) {
  struct Case {
    unsigned n;
    double x;
    std::size_t count;
  };
  const Case cases[] = {{150, 150.2, 1}, {100, 100.7, 1}, {75, 75.4, 1}, {230, 230.9, 1}, {61, 61.5, 1},
                        {140, 143.3, 4}, {90, 93.05, 4}};
  Tally tally;
  for (const Case& c : cases) {
    for (const SphericalKind& k : kinds) {
      if (k.kind == more::Kind::I || k.kind == more::Kind::K) continue;
      for (bool scaled : {false, true}) {
        for (bool derivative : {false, true}) {
          std::vector<complex> out(c.count);
          std::vector<Flag> flags(c.count);
          (derivative ? k.prime_run : k.run)(c.n, complex(c.x, 0.0), scaled ? Scaling::scaled : Scaling::plain,
                                             out, flags);
          for (std::size_t j = 0; j < c.count; ++j) {
            const unsigned m = c.n + static_cast<unsigned>(j);
            const cylfun::testing::Reference ref = more::spherical(k.kind, m, complex(c.x, 0.0), derivative, scaled);
            const std::string what = describe(k, derivative, m, complex(c.x, 0.0), scaled);
            EXPECT_EQ(flags[j], Flag::ok) << what;
            tally.add(ulp_error(out[j], ref), what);
          }
        }
      }
    }
  }
  tally.check("spherical near the turning point", 4.0);
}

// Random orders 0 <= n <= 80 and z with 1e-3 <= |z| <= 300 (a third on the
// positive real axis), functions and derivatives, plain and scaled.
TEST(SphericalBessel, SweepAgainstArb) {
  more::SweepPoints points(2802);
  more::Distribution errors;
  for (int i = 0; i < 2000; ++i) {
    const unsigned n = static_cast<unsigned>(points.uniform(0.0, 80.999));
    const complex z = points.point(1e-3, 300.0, 1.0 / 3.0);
    const bool scaled = points.uniform(0.0, 1.0) < 0.5;
    const bool derivative = points.uniform(0.0, 1.0) < 0.5;
    for (const SphericalKind& k : kinds) {
      const cylfun::testing::Reference ref = more::spherical(k.kind, n, z, derivative, scaled);
      if (!in_range(ref)) continue;
      Flag flag{};
      const complex got = (derivative ? k.prime : k.value)(n, z, scaled ? Scaling::scaled : Scaling::plain, flag);
      const std::string what = describe(k, derivative, n, z, scaled);
      EXPECT_TRUE(flag == Flag::ok || flag == Flag::partial_loss) << what << " flag " << static_cast<int>(flag);
      errors.add(ulp_error(got, ref), what);
    }
  }
  errors.check("spherical sweep", 2.0, 8.0);
}

// j, y, k and their derivatives on the positive real axis, orders up to
// 160 and 1e-3 <= x <= 300: the recurrences from the closed forms of orders
// 0 and 1 (in double-double beyond order 60), Miller's for j below x = 60,
// the cylinder functions for j of orders above x beyond.
TEST(SphericalBessel, RealAxisSweepToLargeOrders) {
  more::SweepPoints points(2805);
  more::Distribution low, high;
  for (int i = 0; i < 3000; ++i) {
    const unsigned n = static_cast<unsigned>(points.uniform(0.0, 160.999));
    const complex z = points.point(1e-3, 300.0, 1.0);
    const bool derivative = points.uniform(0.0, 1.0) < 0.5;
    const bool scaled = points.uniform(0.0, 1.0) < 0.5;
    for (int index : {0, 1, 3}) {
      const SphericalKind& k = kinds[index];
      const cylfun::testing::Reference ref = more::spherical(k.kind, n, z, derivative, scaled);
      if (!in_range(ref)) continue;
      Flag flag{};
      const double got = (derivative ? k.real_prime : k.real_value)(n, z.real(), scaled ? Scaling::scaled : Scaling::plain, flag);
      EXPECT_TRUE(flag == Flag::ok || flag == Flag::partial_loss) << describe(k, derivative, n, z, scaled);
      (n + 1 <= 60 ? low : high).add(ulp_error(complex(got, 0.0), ref), describe(k, derivative, n, z, scaled));
    }
  }
  low.check("spherical real axis, n + 1 <= 60", 2.0, 8.0);
  // Long upward recurrences (y, k at small x) in double-double: the
  // rounding of each step would otherwise add up to some sqrt(n) ulps.
  high.check("spherical real axis, n + 1 > 60", 2.0, 8.0);
}

// i_n and i'_n of real x, plain and scaled, as single values and as runs
// of four orders: Miller's backward recurrence normalised by i_0 beyond
// x = 1, the power series below.  Random orders up to 20 on x in [0.1, 50],
// orders up to 400 on log-uniform x in [1e-3, 700], and a table of hard
// points: the edge of the power series, x near n, x far beyond n, the
// overflow edge of plain i_n near x = 700, runs whose recurrence leaves the
// working range (x = 1.5 to order 300) and the limit of the method at
// x = 750.
TEST(SphericalBessel, ModifiedOfRealArgument) {
  const SphericalKind& k = kinds[2];
  const auto measure = [&](unsigned n, double x, bool scaled, bool derivative, bool as_run, more::Distribution& d) {
    const Scaling scaling = scaled ? Scaling::scaled : Scaling::plain;
    const std::string what = describe(k, derivative, n, x, scaled) + (as_run ? " run" : "");
    const std::size_t count = as_run ? 4 : 1;
    std::vector<complex> out(count);
    std::vector<Flag> flags(count);
    if (as_run) {
      (derivative ? k.prime_run : k.run)(n, complex(x, 0.0), scaling, out, flags);
    } else {
      out[0] = complex((derivative ? k.real_prime : k.real_value)(n, x, scaling, flags[0]), 0.0);
    }
    for (std::size_t j = 0; j < count; ++j) {
      const unsigned m = n + static_cast<unsigned>(j);
      const cylfun::testing::Reference ref = more::spherical(k.kind, m, complex(x, 0.0), derivative, scaled);
      if (!in_range(ref)) continue;
      EXPECT_TRUE(flags[j] == Flag::ok || flags[j] == Flag::partial_loss) << what << " member " << j;
      EXPECT_EQ(out[j].imag(), 0.0) << what;
      d.add(ulp_error(out[j], ref), what + " member " + std::to_string(j));
    }
  };
  more::SweepPoints points(2811);
  more::Distribution low, wide, hard;
  for (int i = 0; i < 1500; ++i) {
    const bool scaled = points.uniform(0.0, 1.0) < 0.5;
    const bool derivative = points.uniform(0.0, 1.0) < 0.5;
    const bool as_run = points.uniform(0.0, 1.0) < 0.2;
    measure(static_cast<unsigned>(points.uniform(0.0, 20.999)), points.uniform(0.1, 50.0), scaled, derivative,
            as_run, low);
    measure(static_cast<unsigned>(points.uniform(0.0, 396.999)), points.modulus(1e-3, 700.0), scaled, derivative,
            as_run, wide);
  }
  low.check("i_n of real x, n <= 20, x in [0.1, 50]", 2.0, 8.0);
  wide.check("i_n of real x, n <= 400, x in [1e-3, 700]", 2.0, 8.0);
  struct Case {
    unsigned n;
    double x;
  };
  const Case cases[] = {{0, 0.1},   {3, 0.1001}, {0, 0.99999}, {1, 1.00001}, {2, 1.0001},  {20, 1.0001},
                        {1, 1.7},   {5, 5.3},    {12, 11.7},   {20, 20.4},   {60, 59.1},   {150, 150.2},
                        {0, 49.9},  {1, 49.9},   {20, 49.9},   {0, 300.7},   {7, 512.3},   {2, 699.9},
                        {40, 699.9}, {396, 699.9}, {0, 700.1}, {3, 709.5},   {300, 1.5},   {396, 2.3},
                        {5, 749.9}, {5, 750.1},  {30, 1234.5}};
  for (const Case& c : cases) {
    for (bool scaled : {false, true}) {
      for (bool derivative : {false, true}) {
        for (bool as_run : {false, true}) measure(c.n, c.x, scaled, derivative, as_run, hard);
      }
    }
  }
  hard.check("i_n of real x at hard points", 2.0, 8.0);
}

// Where J_(n+1/2) underflows, j_n (larger by 1/sqrt|z|) may not: the power
// series carries it down to the smallest normal value.
TEST(SphericalBessel, TinyArguments) {
  struct Case {
    int kind;
    unsigned n;
    complex z;
    bool derivative;
  };
  const Case cases[] = {{0, 1, {1e-250, 0.0}, false}, {0, 2, {3e-150, 1e-151}, false}, {2, 1, {-1e-300, 0.0}, false},
                        {0, 0, {1e-300, 0.0}, false}, {0, 1, {1e-200, 0.0}, true},       {2, 3, {2e-100, 0.0}, false},
                        {0, 0, {0.0, 1e-310}, false}, {1, 0, {1e-150, 0.0}, false},      {3, 1, {1e-100, 0.0}, false}};
  for (const Case& c : cases) {
    const SphericalKind& k = kinds[c.kind];
    Flag flag{};
    const complex got = (c.derivative ? k.prime : k.value)(c.n, c.z, Scaling::plain, flag);
    const cylfun::testing::Reference ref = more::spherical(k.kind, c.n, c.z, c.derivative);
    EXPECT_EQ(flag, Flag::ok) << describe(k, c.derivative, c.n, c.z, false);
    EXPECT_LE(ulp_error(got, ref), 4.0) << describe(k, c.derivative, c.n, c.z, false) << " got " << got << " want "
                                        << ref.value;
  }
}

// The closed forms of order 0 in Arb: j_0 = sin z / z, y_0 = -cos z / z,
// i_0 = sinh z / z, k_0 = (pi/2) exp(-z) / z, across the left half plane
// and the negative real axis, where k_0 keeps its single value.
TEST(SphericalBessel, OrderZeroClosedForms) {
  const complex points[] = {{-2.5, 0.0}, {-0.3, 0.0}, {-4.0, 1.0}, {-4.0, -1.0}, {-12.5, 0.0}, {1.7, -0.2}};
  for (complex zd : points) {
    for (int kind = 0; kind < 4; ++kind) {
      more::Acb z, s, c, f, g;
      const slong prec = 256;
      acb_set_d_d(z.v, zd.real(), zd.imag());
      switch (kind) {
        case 0: acb_sin(f.v, z.v, prec); break;
        case 1: acb_cos(f.v, z.v, prec); acb_neg(f.v, f.v); break;
        case 2: acb_sinh(f.v, z.v, prec); break;
        case 3:
          acb_neg(s.v, z.v);
          acb_exp(f.v, s.v, prec);
          acb_const_pi(c.v, prec);
          acb_mul(f.v, f.v, c.v, prec);
          acb_mul_2exp_si(f.v, f.v, -1);
          break;
      }
      acb_div(f.v, f.v, z.v, prec);
      const cylfun::testing::Reference ref = more::spherical(kinds[kind].kind, 0, zd, false);
      const complex closed = more::to_complex(f.v);
      EXPECT_LE(std::abs(closed - ref.value), 1e-15 * std::abs(closed)) << kinds[kind].name << " " << zd;
      Flag flag{};
      const complex got = kinds[kind].value(0, zd, Scaling::plain, flag);
      EXPECT_LE(ulp_error(got, cylfun::testing::Reference{closed, ref.magnitude}), 4.0) << kinds[kind].name << zd;
      if (zd.imag() == 0.0) {
        EXPECT_TRUE(same_bits(complex(0.0, got.imag()), complex(0.0, 0.0))) << kinds[kind].name << zd;
        EXPECT_EQ(kinds[kind].real_value(0, zd.real(), Scaling::plain, flag), got.real());
      }
    }
  }
}

TEST(SphericalBessel, RunsOfOrders) {
  for (const SphericalKind& k : kinds) {
    for (complex z : {complex(0.5, 0.0), complex(2.5, 1.0), complex(40.0, 0.0), complex(-3.0, 0.0)}) {
      for (unsigned n : {0u, 5u}) {
        for (bool derivative : {false, true}) {
          // 100 members: beyond the stack storage of a run.
          std::vector<complex> out(100, complex(-7.0, -7.0));
          std::vector<Flag> flags(100, Flag::no_convergence);
          (derivative ? k.prime_run : k.run)(n, z, Scaling::plain, out, flags);
          for (unsigned j = 0; j < out.size(); j += 3) {
            const cylfun::testing::Reference ref = more::spherical(k.kind, n + j, z, derivative);
            if (!in_range(ref)) continue;
            EXPECT_LE(ulp_error(out[j], ref), 8.0) << describe(k, derivative, n + j, z, false) << " member " << j;
            EXPECT_TRUE(flags[j] == Flag::ok || flags[j] == Flag::partial_loss);
          }
        }
      }
    }
    // Orders beyond the range of unsigned: the input error, never a wrapped order.
    {
      std::vector<complex> top(3);
      std::vector<Flag> top_flags(3);
      k.run(0xfffffffeu, complex(0.5, 0.0), Scaling::plain, top, top_flags);
      for (complex v : top) EXPECT_TRUE(std::isnan(v.real()));
      for (Flag f : top_flags) EXPECT_EQ(f, Flag::input_error);
      Flag flag{};
      EXPECT_TRUE(std::isnan(k.prime(0xffffffffu, complex(0.5, 0.0), Scaling::plain, flag).real()));
      EXPECT_EQ(flag, Flag::input_error);
      EXPECT_FALSE(std::isnan(k.value(0xffffffffu, complex(0.5, 0.0), Scaling::plain, flag).real()));
    }
    // A flags span of another size: NaN and the input error throughout.
    std::vector<complex> out(4);
    std::vector<Flag> flags(3);
    k.run(0, complex(1.5, 0.5), Scaling::plain, out, flags);
    for (complex v : out) EXPECT_TRUE(std::isnan(v.real()));
    for (Flag f : flags) EXPECT_EQ(f, Flag::input_error);
  }
}

TEST(SphericalBessel, ValuesAtZero) {
  const double inf = std::numeric_limits<double>::infinity();
  for (complex z : {complex(0.0, 0.0), complex(-0.0, 0.0), complex(0.0, -0.0), complex(-0.0, -0.0)}) {
    for (int kind : {0, 2}) {
      Flag flag{};
      EXPECT_TRUE(same_bits(kinds[kind].value(0, z, Scaling::plain, flag), complex(1.0, 0.0)));
      EXPECT_EQ(flag, Flag::ok);
      EXPECT_TRUE(same_bits(kinds[kind].value(3, z, Scaling::scaled, flag), complex(0.0, 0.0)));
      EXPECT_TRUE(same_bits(kinds[kind].prime(0, z, Scaling::plain, flag), complex(0.0, 0.0)));
      EXPECT_TRUE(same_bits(kinds[kind].prime(1, z, Scaling::plain, flag), complex(1.0 / 3.0, 0.0)));
      EXPECT_TRUE(same_bits(kinds[kind].prime(2, z, Scaling::plain, flag), complex(0.0, 0.0)));
      EXPECT_EQ(flag, Flag::ok);
    }
    for (int kind : {1, 3}) {
      for (unsigned n : {0u, 4u}) {
        Flag flag{};
        EXPECT_TRUE(same_bits(kinds[kind].value(n, z, Scaling::plain, flag), complex(inf, 0.0))) << kinds[kind].name;
        EXPECT_EQ(flag, Flag::overflow);
        EXPECT_TRUE(same_bits(kinds[kind].prime(n, z, Scaling::plain, flag), complex(inf, 0.0))) << kinds[kind].name;
        EXPECT_EQ(flag, Flag::overflow);
      }
    }
    for (int kind : {4, 5}) {
      Flag flag{};
      EXPECT_TRUE(std::isnan(kinds[kind].value(1, z, Scaling::plain, flag).real()));
      EXPECT_EQ(flag, Flag::input_error);
    }
  }
}

TEST(SphericalBessel, SignedZerosRealAxisAndNonFiniteArguments) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  for (const SphericalKind& k : kinds) {
    for (unsigned n : {0u, 1u, 6u}) {
      for (double x : {0.25, 3.0, -1.5, -30.0}) {
        for (bool derivative : {false, true}) {
          const Value f = derivative ? k.prime : k.value;
          Flag f1{}, f2{};
          const complex a = f(n, complex(x, 0.0), Scaling::plain, f1);
          const complex b = f(n, complex(x, -0.0), Scaling::plain, f2);
          EXPECT_TRUE(same_bits(a, b)) << describe(k, derivative, n, x, false);
          EXPECT_EQ(f1, f2);
          EXPECT_TRUE(same_bits(f(n, complex(-0.0, x), Scaling::scaled, f1), f(n, complex(0.0, x), Scaling::scaled, f2)));
          if (k.real_value != nullptr) {
            EXPECT_TRUE(same_bits(complex(0.0, a.imag()), complex(0.0, 0.0))) << describe(k, derivative, n, x, false);
            Flag f3{};
            EXPECT_EQ((derivative ? k.real_prime : k.real_value)(n, x, Scaling::plain, f3), a.real());
          }
        }
      }
      for (complex z : {complex(nan, 1.0), complex(1.0, inf), complex(-inf, 0.0)}) {
        Flag flag{};
        EXPECT_TRUE(std::isnan(k.value(n, z, Scaling::plain, flag).real()));
        EXPECT_EQ(flag, Flag::no_convergence);
        EXPECT_TRUE(std::isnan(k.prime(n, z, Scaling::scaled, flag).real()));
        EXPECT_EQ(flag, Flag::no_convergence);
      }
    }
  }
}

}  // namespace
