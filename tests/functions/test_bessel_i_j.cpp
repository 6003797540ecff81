// bessel_i and bessel_j against Arb over the whole plane: every direction,
// both sides of the cut on the negative real axis, |z| from 1e-300 to 1e4,
// orders 0 to 1e4, single orders and runs, both scalings; the exactly real
// values on the real axis; the symmetries in conj z and -z; the statuses of
// bad input, of the range checks and of orders beyond the 32-bit range.
#include <cylfun/bessel.hpp>

#include <acb.h>
#include <acb_hypgeom.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "method_test.hpp"

namespace cylfun {
namespace {

enum class Fn { I, J };

struct Call {
  std::vector<complex> y;
  int count = 12345;
  int status = 12345;
};

Call call(Fn f, complex z, double nu, int scaling, int n) {
  Call c;
  c.y.assign(static_cast<std::size_t>(n > 0 ? n : 1), complex(-7.0, -7.0));
  if (f == Fn::I) {
    bessel_i(z, nu, scaling, n, c.y, c.count, c.status);
  } else {
    bessel_j(z, nu, scaling, n, c.y, c.count, c.status);
  }
  return c;
}

// Arb at the order nu + j formed in Arb's arithmetic (nu the exact double),
// the order a run member means even where nu + j is not a double.  Value and
// yardstick max(|f|, |z f'|, |z f| for scaled values) as in arb_reference.
testing::Reference ref_at(Fn f, double nu, int j, complex z, bool scaled) {
  if (j == 0 || std::ldexp(nu, 8) == std::trunc(std::ldexp(nu, 8))) {
    // Dyadic orders: nu + j is exact in double.
    const double order = nu + j;
    return f == Fn::I ? testing::ref_bessel_i(order, z, scaled) : testing::ref_bessel_j(order, z, scaled);
  }
  for (slong prec = 128; prec <= 8192; prec *= 2) {
    acb_t order, zz, v, vm, vp, g, s, t;
    acb_init(order), acb_init(zz), acb_init(v), acb_init(vm), acb_init(vp), acb_init(g), acb_init(s), acb_init(t);
    acb_set_d(order, nu);
    acb_add_si(order, order, j, prec);
    acb_set_d_d(zz, z.real(), z.imag());
    auto eval = [&](acb_t out, const acb_t o) {
      if (f == Fn::I) {
        acb_hypgeom_bessel_i(out, o, zz, prec);
      } else {
        acb_hypgeom_bessel_j(out, o, zz, prec);
      }
    };
    eval(v, order);
    acb_sub_ui(t, order, 1, prec);
    eval(vm, t);
    acb_add_ui(t, order, 1, prec);
    eval(vp, t);
    if (f == Fn::I) {
      acb_add(g, vm, vp, prec);
    } else {
      acb_sub(g, vm, vp, prec);
    }
    acb_mul_2exp_si(g, g, -1);
    acb_mul(g, g, zz, prec);
    double factor_term = 0.0;
    if (scaled) {
      acb_zero(t);
      arb_abs(acb_realref(t), f == Fn::I ? acb_realref(zz) : acb_imagref(zz));
      arb_neg(acb_realref(t), acb_realref(t));
      acb_exp(s, t, prec);
      acb_mul(v, v, s, prec);
      acb_mul(g, g, s, prec);
      acb_mul(t, zz, v, prec);
      arb_t a;
      arb_init(a);
      acb_abs(a, t, prec);
      factor_term = arf_get_d(arb_midref(a), ARF_RND_NEAR);
      arb_clear(a);
    }
    const bool ok = acb_is_zero(v) || acb_rel_accuracy_bits(v) >= 60 || prec == 8192;
    testing::Reference r{};
    if (ok) {
      arb_t a;
      arb_init(a);
      acb_abs(a, v, prec);
      double m = arf_get_d(arb_midref(a), ARF_RND_NEAR);
      acb_abs(a, g, prec);
      m = std::fmax(std::fmax(m, arf_get_d(arb_midref(a), ARF_RND_NEAR)), factor_term);
      arb_clear(a);
      r = testing::Reference{complex(arf_get_d(arb_midref(acb_realref(v)), ARF_RND_NEAR),
                                     arf_get_d(arb_midref(acb_imagref(v)), ARF_RND_NEAR)),
                             m};
    }
    acb_clear(order), acb_clear(zz), acb_clear(v), acb_clear(vm), acb_clear(vp), acb_clear(g), acb_clear(s),
        acb_clear(t);
    if (ok) return r;
  }
  return testing::Reference{};
}

std::string name(Fn f) { return f == Fn::I ? "I" : "J"; }

// Checks a run against Arb member by member: computed members in the tally,
// members counted as underflowed exactly zero and truly tiny; an overflow
// only where the values are truly near the top of the double range.
void check_run(Fn f, complex z, double nu, int scaling, int n, testing::AccuracyTally& tally) {
  const Call c = call(f, z, nu, scaling, n);
  const std::string what = name(f) + " " + testing::describe_run(z, nu, scaling, n, 0);
  if (c.status == 2) {
    EXPECT_GT(ref_at(f, nu, 0, z, scaling == 2).magnitude, 1e290) << what << " overflow flagged";
    return;
  }
  ASSERT_EQ(c.status, 0) << what;
  ASSERT_GE(c.count, 0) << what;
  for (int j = 0; j < n; ++j) {
    const complex v = c.y[static_cast<std::size_t>(j)];
    const testing::Reference ref = ref_at(f, nu, j, z, scaling == 2);
    if (j >= n - c.count) {
      EXPECT_EQ(v, complex(0.0, 0.0)) << what << " member " << j;
      EXPECT_LT(ref.magnitude, 1e-290) << what << " member " << j;
      continue;
    }
    tally.add(testing::ulp_error(v, ref), name(f) + " " + testing::describe_run(z, nu, scaling, n, j));
  }
}

// Points of the plane: radius times a direction; the directions include
// both axes and both sides of the cut (Im z = +-0 and +-1e-300).
std::vector<complex> plane_points(const std::vector<double>& radii) {
  std::vector<complex> zs;
  for (double r : radii) {
    zs.push_back(complex(r, 0.0));
    zs.push_back(complex(-r, 0.0));
    zs.push_back(complex(-r, -0.0));
    zs.push_back(complex(-r, 1e-300));
    zs.push_back(complex(-r, -1e-300));
    zs.push_back(complex(0.0, r));
    zs.push_back(complex(0.0, -r));
    for (double a : {0.4, 1.0, 1.3, 2.2, 2.9, -0.7, -1.2, -1.9, -2.6}) zs.push_back(std::polar(r, a));
  }
  return zs;
}

TEST(BesselIJ, SingleOrdersOverThePlaneAgreeWithArb) {
  struct Band {
    std::vector<double> radii;
    std::vector<double> orders;
  };
  // Orders: integer, half-odd and general fractional.  Near the turning
  // point |z| ~ nu with both large, Arb needs long, so orders 1000 and 1e4
  // come at a few points only.
  const Band bands[] = {
      {{1e-300, 1e-20, 0.3, 1.9, 2.0, 2.5, 8.0, 21.8, 40.0, 85.0}, {0.0, 1.0, 0.5, 2.5, 0.1, 7.3, 40.0, 85.5, 130.2}},
      {{150.0, 700.0, 3000.0}, {0.0, 1.0, 0.5, 0.1, 7.3, 85.5, 130.2}},
      {{150.0, 12.0}, {1000.0, 9999.5}},
  };
  testing::AccuracyTally tally;
  for (const Band& b : bands) {
    for (complex z : plane_points(b.radii)) {
      for (double nu : b.orders) {
        for (Fn f : {Fn::I, Fn::J}) {
          for (int scaling : {1, 2}) check_run(f, z, nu, scaling, 1, tally);
        }
      }
    }
  }
  // Order 1e4 near the real axis for J (I of that order at such |z| is
  // beyond the double range or, scaled, below it).
  struct Point {
    Fn f;
    complex z;
    double nu;
  };
  const Point large_orders[] = {
      {Fn::J, {9000.0, 0.0}, 10000.0},    {Fn::J, {-10200.0, 5.0}, 10000.0}, {Fn::I, {900.0, -800.0}, 1000.0},
      {Fn::J, {900.0, -800.0}, 1000.0},   {Fn::I, {-1000.0, 1e-300}, 1000.5}, {Fn::J, {-1000.0, 1e-300}, 1000.5},
  };
  for (const Point& p : large_orders) {
    check_run(p.f, p.z, p.nu, 1, 1, tally);
    if (p.nu < 10000.0) check_run(p.f, p.z, p.nu, 2, 1, tally);  // Arb needs long at order 1e4
  }
  tally.check("single orders over the plane", 1024.0);
}

TEST(BesselIJ, RunsOfOrdersAgreeWithArb) {
  // n = 2, 3 and 30, with orders that are not dyadic and runs that cross
  // uniform_order (about 85.9).
  const std::vector<complex> all = plane_points({0.7, 5.0, 30.0, 120.0, 1500.0});
  const double orders[] = {0.0, 0.3, 60.7, 84.1};
  testing::AccuracyTally tally;
  for (std::size_t k = 0; k < all.size(); k += 2) {
    const complex z = all[k];
    for (double nu : orders) {
      for (int n : {2, 3, 30}) {
        for (Fn f : {Fn::I, Fn::J}) {
          for (int scaling : {1, 2}) check_run(f, z, nu, scaling, n, tally);
        }
      }
    }
  }
  tally.check("runs of orders", 1024.0);
}

// On the real axis the functions are real: for every order on the positive
// half, for integer orders on the negative half (where the continuation
// factors would leave a rounding-sized imaginary part).  Points near zeros of
// J_0, J_1, J_5 and beyond, where that part would be large against the value.
TEST(BesselIJ, RealOnTheRealAxis) {
  struct Case {
    double x, nu;
  };
  const Case cases[] = {
      {-2.404825557695773, 0.0}, {-3.8317059702075125, 1.0}, {-8.771483815959954, 5.0}, {-30.634606468431975, 0.0},
      {-100.0, 3.0},             {-47.3, 40.0},              {-1e-5, 2.0},             {-250.0, 90.0},
      {2.404825557695773, 0.0},  {7.5, 2.3},                 {150.0, 100.5},           {-5.0, 0.0},
  };
  testing::AccuracyTally tally;
  for (const Case& c : cases) {
    for (Fn f : {Fn::I, Fn::J}) {
      for (int scaling : {1, 2}) {
        for (double im : {0.0, -0.0}) {
          const complex z(c.x, im);
          const Call r = call(f, z, c.nu, scaling, 3);
          ASSERT_EQ(r.status, 0) << c.x;
          for (int j = 0; j < 3; ++j) {
            const complex v = r.y[static_cast<std::size_t>(j)];
            EXPECT_EQ(v.imag(), 0.0) << name(f) << " x=" << c.x << " nu=" << c.nu + j;
            tally.add(testing::ulp_error(v, ref_at(f, c.nu, j, complex(c.x, 0.0), scaling == 2)),
                      name(f) + " " + testing::describe_run(z, c.nu, scaling, 3, j));
          }
        }
      }
    }
  }
  tally.check(nullptr, 16.0);
}

// I and J of conj z are the conjugates; J_n(-z) = (-1)^n J_n(z), and
// I_n(-z) = (-1)^n I_n(z), for integer n.  Off the axes the two sides take
// different rotations (and I a different half plane), so each is its own
// computation.
TEST(BesselIJ, ConjugateAndReflectionSymmetries) {
  const complex zs[] = {{3.0, 4.0}, {-0.5, 1.7}, {25.0, -60.0}, {-120.0, 7.0}, {0.2, 90.0}, {-150.0, -90.0}};
  for (complex z : zs) {
    for (double nu : {0.0, 3.0, 20.0, 95.0}) {
      for (Fn f : {Fn::I, Fn::J}) {
        const int n = 4;
        const Call a = call(f, z, nu, 1, n);
        const Call b = call(f, std::conj(z), nu, 1, n);
        const Call c = call(f, -z, nu, 1, n);
        ASSERT_EQ(a.status, 0);
        ASSERT_EQ(b.status, 0);
        ASSERT_EQ(c.status, 0);
        for (int j = 0; j < n; ++j) {
          const auto k = static_cast<std::size_t>(j);
          const testing::Reference ref = ref_at(f, nu, j, z, false);
          const double sign = std::fmod(nu + j, 2.0) == 1.0 ? -1.0 : 1.0;
          EXPECT_LE(testing::ulp_error(std::conj(b.y[k]), {a.y[k], ref.magnitude}), 4.0)
              << name(f) << " conj z=" << z << " order " << nu + j;
          EXPECT_LE(testing::ulp_error(sign * c.y[k], {a.y[k], ref.magnitude}), 4.0)
              << name(f) << " -z, z=" << z << " order " << nu + j;
        }
      }
    }
  }
}

// The rotation factors: I(-2) of orders 0, 1 (factors 1, -1); order 1/2 on
// either side of the cut (factors about i and -i); J of orders 0..3 (1, i,
// -1, -i); a zero imaginary part of either sign is the upper side.
TEST(BesselIJ, RotationFactorsOnBothSidesOfTheCut) {
  struct Case {
    Fn f;
    complex z;
    double nu;
    int n;
  };
  const Case cases[] = {
      {Fn::I, {-2.0, 0.0}, 0.0, 2},    {Fn::I, {-2.0, 0.0}, 0.5, 3},      {Fn::I, {-2.0, -0.001}, 0.5, 3},
      {Fn::I, {-2.0, -0.0}, 0.5, 3},   {Fn::I, {-7.0, 1e-300}, 2.3, 2},   {Fn::I, {-7.0, -1e-300}, 2.3, 2},
      {Fn::J, {3.0, 0.0}, 0.0, 4},     {Fn::J, {3.0, -0.0}, 1.7, 4},      {Fn::J, {-3.0, -0.0}, 1.7, 4},
      {Fn::J, {-3.0, -1e-300}, 1.7, 4}, {Fn::J, {-0.0, -6.0}, 0.25, 3},   {Fn::I, {-0.0, -6.0}, 0.25, 3},
  };
  testing::AccuracyTally tally;
  for (const Case& c : cases) {
    const Call r = call(c.f, c.z, c.nu, 1, c.n);
    ASSERT_EQ(r.status, 0);
    // Arb sees -0.0 as 0: the upper side, as the routines must.
    for (int j = 0; j < c.n; ++j) {
      tally.add(testing::ulp_error(r.y[static_cast<std::size_t>(j)], ref_at(c.f, c.nu, j, c.z, false)),
                name(c.f) + " " + testing::describe_run(c.z, c.nu, 1, c.n, j));
    }
  }
  tally.check(nullptr, 8.0);
}

// Where the rotation takes a real positive argument of I onto an axis, the
// value lies on an axis too: J_n(+-iy) = (+-i)^n I_n(y) for integer n (real
// for even n, imaginary for odd n), and I_v(-x) = exp(+-i pi v) I_v(x) is
// imaginary for half-odd v.  The other part must be exactly 0, not the
// rounding of cos(pi/2) times the value; large orders too, whose factor
// comes from the fractional part and the parity.
TEST(BesselIJ, ValuesOnAnAxisHaveAnExactZeroPart) {
  struct Case {
    Fn f;
    complex z;
    double nu;
    bool real_part_zero_for_even;  // which part vanishes at nu + j, j even
    bool alternates;               // the vanishing part swaps from member to member
  };
  const Case cases[] = {
      {Fn::J, {0.0, 3.0}, 0.0, false, true},       {Fn::J, {-0.0, 3.0}, 7.0, true, true},
      {Fn::J, {0.0, -45.0}, 30.0, false, true},    {Fn::J, {0.0, -0.02}, 1.0, true, true},
      {Fn::J, {0.0, 700.0}, 1001.0, true, true},   {Fn::I, {-2.0, 0.0}, 0.5, true, false},
      {Fn::I, {-2.0, -0.0}, 2.5, true, false},     {Fn::I, {-300.0, 0.0}, 100.5, true, false},
      {Fn::I, {-0.001, 0.0}, 7.5, true, false},    {Fn::I, {-40.0, -0.0}, 1e6 + 0.5, true, false},
  };
  testing::AccuracyTally tally;
  for (const Case& c : cases) {
    for (int scaling : {1, 2}) {
      const int n = 4;
      const Call r = call(c.f, c.z, c.nu, scaling, n);
      ASSERT_TRUE(r.status == 0 || r.status == 3) << name(c.f) << " " << c.z << " " << c.nu;
      for (int j = 0; j < n; ++j) {
        const complex v = r.y[static_cast<std::size_t>(j)];
        const bool real_zero = (c.alternates && j % 2 == 1) ? !c.real_part_zero_for_even : c.real_part_zero_for_even;
        const std::string what = name(c.f) + " " + testing::describe_run(c.z, c.nu, scaling, n, j);
        EXPECT_EQ(real_zero ? v.real() : v.imag(), 0.0) << what << " value " << v;
        EXPECT_FALSE(std::signbit(real_zero ? v.real() : v.imag())) << what;
        if (c.nu < 1e4) tally.add(testing::ulp_error(v, ref_at(c.f, c.nu, j, c.z, scaling == 2)), what);
      }
    }
  }
  tally.check(nullptr, 8.0);
}

TEST(BesselIJ, StatusesOfInputRangeAndOrder) {
  struct Case {
    const char* what;
    Fn f;
    complex z;
    double nu;
    int scaling, n, status;
    bool finite;  // values computed and finite
  };
  const Case cases[] = {
      {"n = 0", Fn::I, {1.0, 0.0}, 0.0, 1, 0, 1, false},
      {"negative order", Fn::J, {1.0, 0.0}, -1.0, 1, 1, 1, false},
      {"scaling 3", Fn::J, {1.0, 0.0}, 0.0, 3, 1, 1, false},
      {"scaling 0", Fn::I, {1.0, 0.0}, 0.0, 0, 1, 1, false},
      {"NaN order", Fn::I, {1.0, 0.0}, nan, 1, 1, 1, false},
      {"NaN argument", Fn::J, {nan, 0.0}, 0.0, 1, 1, 5, false},
      {"NaN imaginary part", Fn::I, {2.0, nan}, 1.0, 2, 2, 5, false},
      {"infinite argument", Fn::J, {inf, 0.0}, 0.0, 1, 1, 5, false},
      {"infinite imaginary part", Fn::I, {0.0, -inf}, 0.5, 1, 1, 5, false},
      {"|z| beyond 2^15", Fn::J, {50000.0, 0.0}, 0.0, 1, 2, 3, true},
      {"|z| beyond 2^15, scaled I", Fn::I, {50000.0, 0.0}, 0.0, 2, 2, 3, true},
      {"order beyond 2^15", Fn::J, {40000.0, 5.0}, 40000.0, 2, 1, 3, true},
      {"|z| beyond 2^30", Fn::J, {2e9, 0.0}, 0.0, 1, 1, 4, true},
      {"|z| beyond 2^30, scaled I", Fn::I, {-2e9, 1.0}, 0.5, 2, 1, 4, true},
      {"unscaled I overflows", Fn::I, {800.0, 0.0}, 0.0, 1, 1, 2, false},
      {"unscaled J overflows", Fn::J, {1.0, -800.0}, 2.0, 1, 1, 2, false},
      // Orders of 2^31 and more: no conversion to a 32-bit integer.  Where
      // the uniform expansions would be needed, no convergence.
      {"order 3e9, |z| 4e9", Fn::I, {1.0, 4e9}, 3e9, 1, 1, 5, false},
      {"order 3e9 with J, |z| 4e9", Fn::J, {4e9, -1.0}, 3e9, 1, 2, 5, false},
  };
  for (const Case& c : cases) {
    const Call r = call(c.f, c.z, c.nu, c.scaling, c.n);
    EXPECT_EQ(r.status, c.status) << c.what;
    if (c.status == 1 || c.status == 2 || c.status == 5) {
      EXPECT_EQ(r.count, 0) << c.what;
      continue;
    }
    for (int j = 0; j < c.n; ++j) {
      EXPECT_TRUE(std::isfinite(r.y[static_cast<std::size_t>(j)].real())) << c.what;
      EXPECT_TRUE(std::isfinite(r.y[static_cast<std::size_t>(j)].imag())) << c.what;
    }
  }
}

// Huge orders of finite z underflow to exact zeros, counted, without any
// undefined conversion on the way (checked by the sanitizer build).
TEST(BesselIJ, HugeOrdersUnderflowToCountedZeros) {
  struct Case {
    Fn f;
    complex z;
    double nu;
  };
  const Case cases[] = {
      {Fn::J, {1.0, 0.0}, 3e9},       {Fn::I, {-1.0, 2.0}, 3e9},     {Fn::J, {-5.0, -5.0}, 1e300},
      {Fn::I, {30.0, 0.0}, inf},      {Fn::J, {0.5, 0.0}, 2147483647.5},
  };
  for (const Case& c : cases) {
    const Call r = call(c.f, c.z, c.nu, 1, 3);
    EXPECT_EQ(r.status, 4) << c.nu;
    EXPECT_EQ(r.count, 3) << c.nu;
    for (const complex& v : r.y) EXPECT_EQ(v, complex(0.0, 0.0)) << c.nu;
  }
  // Orders and arguments near the top of the double range: a status, no
  // crash or hang.
  for (Fn f : {Fn::I, Fn::J}) {
    const Call r = call(f, complex(1e300, 1e300), 1e300, 1, 2);
    EXPECT_TRUE(r.status == 2 || r.status == 4 || r.status == 5) << r.status;
  }
}

// Every combination of extreme orders and arguments returns a status of
// 0 to 5, never a NaN or an infinity with status 0 (overflow is status 2,
// underflow a counted zero), and leaves no member unwritten on success.
TEST(BesselIJ, ExtremeOrdersAndArgumentsGiveHonestStatuses) {
  const double orders[] = {0.0, 0.5, 2.5e4, 1e10, 2147483647.0, 2147483648.5, 1e300, inf, nan};
  std::vector<complex> zs;
  for (double r : {1e-300, 1e-10, 3.0, 4e4, 3e9, 1e300}) {
    for (double a : {0.0, 0.7, 1.5707963267948966, 2.4, pi, -1.1}) zs.push_back(std::polar(r, a));
  }
  for (complex z : {complex(inf, 0.0), complex(0.0, -inf), complex(nan, 1.0), complex(-0.0, -0.0)}) zs.push_back(z);
  for (double nu : orders) {
    for (complex z : zs) {
      for (Fn f : {Fn::I, Fn::J}) {
        for (int n : {1, 30}) {
          const Call c = call(f, z, nu, 1, n);
          const std::string what = name(f) + " " + testing::describe_run(z, nu, 1, n, 0);
          ASSERT_GE(c.status, 0) << what;
          ASSERT_LE(c.status, 5) << what;
          if (c.status == 1 || c.status == 2 || c.status == 5) continue;
          ASSERT_GE(c.count, 0) << what;
          ASSERT_LE(c.count, n) << what;
          for (int j = 0; j < n; ++j) {
            const complex v = c.y[static_cast<std::size_t>(j)];
            EXPECT_TRUE(std::isfinite(v.real()) && std::isfinite(v.imag())) << what << " member " << j << " " << v;
            if (j >= n - c.count) {
              EXPECT_EQ(v, complex(0.0, 0.0)) << what << " member " << j;
            }
          }
        }
      }
    }
  }
}

}  // namespace
}  // namespace cylfun
