// The overflow and underflow pre-test for runs of I and K of large order:
// the listed decisions at chosen points, the top members of an I run zeroed
// one by one, the scaled K of a reflected argument, and a sweep in which
// every member it zeroes truly underflows and every overflow it reports is
// real, by Arb's ln |f|; the shortcut that proves "nothing to do" from
// bounds on the exponent gives the full screen's results at random points,
// most of them at the edge of the region the bounds accept.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "method_test.hpp"
#include "expansion_reference.hpp"
#include "uniform/overflow_pretest.hpp"

namespace cylfun {
namespace {

using testing::BesselKind;
using testing::ref_log_parts;

testing::MethodResult pretest(complex z, double nu, int scaling, int ik_kind, int n) {
  testing::MethodResult res = testing::poisoned_result(n, -99);
  overflow_pretest(z, nu, scaling, ik_kind, n, res.y, res.count, lim.tolerance, lim.exp_limit, lim.exp_scale_limit);
  return res;
}

// ln of the underflow bound the pre-test works with: 1000 x the smallest
// normal double.  A value counts as underflowed when it lies below it, or
// when its smaller part does and the larger one is within 1/tolerance of
// it (that part would be lost).  margin: a factor exp(margin) of slack for
// the leading-term estimate.
const double ln_underflow = std::log(1000.0 * machine_real(1));
const double ln_tolerance = std::log(lim.tolerance);

bool truly_underflows(const testing::LogParts& p, double margin) {
  if (p.modulus < ln_underflow + margin) return true;
  const double s = std::fmin(p.re, p.im);
  const double l = std::fmax(p.re, p.im);
  return s < ln_underflow + margin && l < s - ln_tolerance + margin;
}

std::string where(complex z, double nu, int scaling, int kind, int n) {
  std::ostringstream s;
  s.precision(17);
  s << "z=" << z << " nu=" << nu << " scaling=" << scaling << " kind=" << kind << " n=" << n;
  return s.str();
}

// The value whose size the pre-test models, for its underflow decisions:
// I or K at the reflected argument zp (Re zp >= 0) in the Debye form; in the
// Airy form (I only: K there lies far above underflow in any range a double
// can reach with |Im z| > 1.7321 |Re z| and |z| < 1400) J at the rotated
// argument za = (|Im z|, -|Re z|), whose modulus is that of I(z) and whose
// phase is the one the pre-test's factor check sees.
testing::LogParts modelled_parts(complex z, double nu, int j, int kind, bool scaled) {
  const complex zp = z.real() < 0.0 ? -z : z;
  if (kind == 1 && std::fabs(z.imag()) > 1.7321 * std::fabs(z.real())) {
    return ref_log_parts(BesselKind::J, nu, j, complex(std::fabs(z.imag()), -std::fabs(z.real())), scaled);
  }
  return ref_log_parts(kind == 1 ? BesselKind::I : BesselKind::K, nu, j, zp, scaled);
}

// Every member zeroed truly underflows and an overflow is reported only
// when the largest member of the run the caller asked for is out of range;
// members left alone are not checked here (the pre-test only promises what
// it zeroes).
// Returns the count, so that a sweep can show it met every outcome.
int check_against_arb(complex z, double nu, int scaling, int kind, int n) {
  const testing::MethodResult res = pretest(z, nu, scaling, kind, n);
  const std::string w = where(z, nu, scaling, kind, n);
  const BesselKind bk = kind == 1 ? BesselKind::I : BesselKind::K;
  const bool scaled = scaling == 2;
  EXPECT_GE(res.count, -1) << w;
  EXPECT_LE(res.count, n) << w;
  if (kind == 2) {
    EXPECT_TRUE(res.count == -1 || res.count == 0 || res.count == n) << w;
  }
  if (res.count == -1) {
    // The largest member: I of the lowest order, K of the highest.
    const double lm = ref_log_parts(bk, nu, kind == 1 ? 0 : n - 1, z, scaled).modulus;
    EXPECT_GT(lm, lim.exp_limit - 1.0) << w << " reported overflow, Arb ln|f| = " << lm;
    for (const complex v : res.y) EXPECT_EQ(v, poison) << w;
    return res.count;
  }
  if (res.count < 0 || res.count > n) return res.count;
  for (int j = 0; j < n; ++j) {
    const bool zeroed = j >= n - res.count;
    const complex v = res.y[static_cast<std::size_t>(j)];
    if (!zeroed) {
      EXPECT_EQ(v, poison) << w << " member " << j;
      continue;
    }
    EXPECT_EQ(v, complex(0.0, 0.0)) << w << " member " << j;
    const testing::LogParts lp = modelled_parts(z, nu, j, kind, scaled);
    EXPECT_TRUE(truly_underflows(lp, 1.0)) << w << " member " << j << " zeroed, Arb ln|f| = " << lp.modulus
                                           << " ln|Re f| = " << lp.re << " ln|Im f| = " << lp.im;
  }
  return res.count;
}

TEST(OverflowPretest, SweepAgreesWithArb) {
  const std::array<double, 5> moduli{1e-3, 1.0, 40.0, 300.0, 900.0};
  const std::array<double, 9> angles{0.0, 0.6, 1.0471, 1.0473, pi / 2, 2.0, 2.7, pi, -1.2};
  const std::array<double, 4> orders{0.3, 37.6, 250.5, 1000.0};
  int overflow = 0, none = 0, partial = 0, all = 0;
  for (const double rho : moduli) {
    for (const double theta : angles) {
      const complex z = std::polar(rho, theta);
      for (const double nu : orders) {
        for (const int scaling : {1, 2}) {
          for (const int kind : {1, 2}) {
            for (const int n : {1, 30}) {
              const int c = check_against_arb(z, nu, scaling, kind, n);
              ++(c == -1 ? overflow : c == 0 ? none : c == n ? all : partial);
            }
          }
        }
      }
    }
  }
  std::printf("overflow %d, none zeroed %d, some zeroed %d, all zeroed %d\n", overflow, none, partial, all);
  EXPECT_GT(overflow, 0);
  EXPECT_GT(none, 0);
  EXPECT_GT(partial, 0);
  EXPECT_GT(all, 0);
}

// The screen with the bound-based shortcut against the screen with every
// exponent formed: the same count and the same bits in every member (the
// array poisoned before both), over random orders, moduli, directions, both
// kinds and scalings and runs of 1 to 30 members.  Half the points sit at
// the edge of the region the shortcut accepts (found by bisection in the
// modulus or the order), where its bounds, or its closed-form exponent
// with the margin, come closest to the thresholds the full screen tests.
TEST(OverflowPretest, ShortcutAgreesWithTheFullScreen) {
  std::mt19937_64 gen(20261224);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  auto log_uniform = [&](double a, double b) { return a * std::pow(b / a, unit(gen)); };
  auto accepted = [&](complex z, double nu, int scaling, int kind, int n) {
    return detail::pretest_exponents_inside(z, nu, scaling, kind, n, lim.exp_scale_limit);
  };
  // Directions: random, the axes, either side of the Airy-form slope.
  auto direction = [&]() {
    const double u = unit(gen);
    if (u < 0.1) return pi / 2 * static_cast<double>(static_cast<int>(unit(gen) * 4.0) - 1);
    if (u < 0.25) {
      const double a = std::atan(1.7321) * (1.0 + 1e-6 * (2.0 * unit(gen) - 1.0));
      return (unit(gen) < 0.5 ? a : pi - a) * (unit(gen) < 0.5 ? 1.0 : -1.0);
    }
    return pi * (2.0 * unit(gen) - 1.0);
  };
  int cases = 0, taken = 0, edge_taken = 0, nonzero = 0;
  auto compare = [&](complex z, double nu, int scaling, int kind, int n, bool edge) {
    testing::MethodResult full = testing::poisoned_result(n, -99);
    testing::MethodResult fast = testing::poisoned_result(n, -99);
    detail::overflow_pretest_full(z, nu, scaling, kind, n, full.y, full.count, lim.tolerance, lim.exp_limit,
                                  lim.exp_scale_limit);
    overflow_pretest(z, nu, scaling, kind, n, fast.y, fast.count, lim.tolerance, lim.exp_limit,
                     lim.exp_scale_limit);
    ++cases;
    if (accepted(z, nu, scaling, kind, n)) {
      ++taken;
      if (edge) ++edge_taken;
    }
    if (full.count != 0) ++nonzero;
    const bool same_bits = std::memcmp(full.y.data(), fast.y.data(), full.y.size() * sizeof(complex)) == 0;
    if (full.count != fast.count || !same_bits) {
      ADD_FAILURE() << where(z, nu, scaling, kind, n) << ": full " << full.count << ", with shortcut "
                    << fast.count << (same_bits ? "" : ", members differ");
    }
  };
  for (int i = 0; i < 40000; ++i) {
    const int kind = unit(gen) < 0.5 ? 1 : 2;
    const int scaling = unit(gen) < 0.5 ? 1 : 2;
    const int n = 1 + static_cast<int>(unit(gen) * 30.0);
    const double u = unit(gen);
    double nu = u < 0.1 ? std::floor(log_uniform(1.0, 2000.0)) : log_uniform(1e-3, 2000.0);
    if (u > 0.95) nu = -log_uniform(1e-3, 40.0);
    const double theta = direction();
    if (i % 2 == 0) {
      compare(std::polar(log_uniform(1e-6, 3000.0), theta), nu, scaling, kind, n, false);
      continue;
    }
    // An edge of the accepted region: bisect ln |z| (or ln of the order)
    // between an accepted and a refused point, then test both sides.
    const bool in_order = unit(gen) < 0.3;
    double a_in = 0.0;
    double a_out = 0.0;
    auto point = [&](double t) { return in_order ? std::polar(nu, theta) : std::polar(std::exp(t), theta); };
    auto order_at = [&](double t) { return in_order ? std::exp(t) : nu; };
    bool found = false;
    for (int tries = 0; tries < 8 && !found; ++tries) {
      const double t0 = std::log(log_uniform(1e-3, 600.0));
      const double t1 = unit(gen) < 0.5 ? std::log(1e-160) : std::log(1e6);
      const bool acc0 = accepted(point(t0), order_at(t0), scaling, kind, n);
      const bool acc1 = accepted(point(t1), order_at(t1), scaling, kind, n);
      if (acc0 != acc1) {
        a_in = acc0 ? t0 : t1;
        a_out = acc0 ? t1 : t0;
        found = true;
      }
    }
    if (!found) {
      compare(point(std::log(log_uniform(1e-3, 600.0))), nu, scaling, kind, n, false);
      continue;
    }
    for (int k = 0; k < 60; ++k) {
      const double mid = 0.5 * (a_in + a_out);
      (accepted(point(mid), order_at(mid), scaling, kind, n) ? a_in : a_out) = mid;
    }
    compare(point(a_in), order_at(a_in), scaling, kind, n, true);
    compare(point(a_out), order_at(a_out), scaling, kind, n, true);
  }
  std::printf("%d points, shortcut taken at %d (%d at an edge), full screen nonzero at %d\n", cases, taken,
              edge_taken, nonzero);
  EXPECT_GT(edge_taken, 10000);
  EXPECT_GT(nonzero, 1000);
}

// The box of moderate orders and moduli that skips the screen: at random
// runs inside it and on its faces (top order 86, |z| at the ends of the
// accepted squares), every direction, both kinds and scalings, the full
// screen zeroes nothing and writes nothing; just outside its faces the box
// refuses.
TEST(OverflowPretest, BoxOfModerateRunsNeedsNoScreen) {
  std::mt19937_64 gen(8686);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  const double m_lo = std::sqrt(0.0157) * (1.0 + 1e-15);
  const double m_hi = std::sqrt(65000.0) * (1.0 - 1e-15);
  int inside = 0;
  for (int i = 0; i < 60000; ++i) {
    const int n = 1 + static_cast<int>(unit(gen) * (i % 7 == 0 ? 86.0 : 30.0));
    const double top = (i % 3 == 0) ? 86.0 : static_cast<double>(n - 1) + (86.0 - (n - 1)) * unit(gen);
    const double nu = top - static_cast<double>(n - 1);
    const double m = (i % 5 == 0) ? m_lo : (i % 5 == 1) ? m_hi : m_lo * std::pow(m_hi / m_lo, unit(gen));
    const double theta = (i % 11 == 0) ? pi / 2 * static_cast<double>(i % 4 - 1) : pi * (2.0 * unit(gen) - 1.0);
    const complex z = std::polar(m, theta);
    if (!detail::pretest_box_inside(z, nu, n)) continue;  // the rounding of a face
    ++inside;
    const int kind = 1 + i % 2;
    const int scaling = 1 + (i / 2) % 2;
    testing::MethodResult full = testing::poisoned_result(n, -99);
    detail::overflow_pretest_full(z, nu, scaling, kind, n, full.y, full.count, lim.tolerance, lim.exp_limit,
                                  lim.exp_scale_limit);
    bool untouched = true;
    for (const complex v : full.y) untouched = untouched && std::memcmp(&v, &poison, sizeof v) == 0;
    ASSERT_TRUE(full.count == 0 && untouched) << where(z, nu, scaling, kind, n) << ": full " << full.count;
  }
  EXPECT_GT(inside, 50000);
  const complex z(3.0, 4.0);
  EXPECT_TRUE(detail::pretest_box_inside(z, 80.0, 7));
  EXPECT_FALSE(detail::pretest_box_inside(z, 80.5, 7));  // top order beyond 86
  EXPECT_FALSE(detail::pretest_box_inside(z, 0.0, 87));
  EXPECT_FALSE(detail::pretest_box_inside(z, -0.5, 1));
  EXPECT_FALSE(detail::pretest_box_inside(z, std::numeric_limits<double>::quiet_NaN(), 1));
  EXPECT_FALSE(detail::pretest_box_inside(z, 1.0, 0));
  EXPECT_FALSE(detail::pretest_box_inside(complex(0.0, 0.125), 1.0, 1));
  EXPECT_FALSE(detail::pretest_box_inside(complex(-256.0, 0.0), 1.0, 1));
  EXPECT_FALSE(detail::pretest_box_inside(complex(std::numeric_limits<double>::infinity(), 0.0), 1.0, 1));
}

// Decisions at chosen points.  expect: the count; members beyond
// n - count are zero, the others untouched.
TEST(OverflowPretest, ListedDecisions) {
  struct Case {
    const char* what;
    complex z;
    double nu;
    int scaling, kind, n, expect;
  };
  const std::array<Case, 12> cases{{
      {"I_1000(1) underflows", complex(1.0, 0.0), 1000.0, 1, 1, 1, 1},
      {"K_1000(1) overflows", complex(1.0, 0.0), 1000.0, 1, 2, 1, -1},
      {"I_1000..1004(1) all underflow at the first test", complex(1.0, 0.0), 1000.0, 1, 1, 5, 5},
      {"I_24.5..28.5(1e-10): the top two underflow", complex(1e-10, 0.0), 24.5, 1, 1, 5, 2},
      {"the same on the negative real axis", complex(-1e-10, 0.0), 24.5, 1, 1, 5, 2},
      {"the same scaled", complex(-1e-10, 0.0), 24.5, 2, 1, 5, 2},
      {"K_10..12 at tiny z overflow", complex(1e-30, 1e-30), 10.0, 1, 2, 3, -1},
      {"K_10..12(5) in range", complex(5.0, -1.0), 10.0, 1, 2, 3, 0},
      {"K_10..12(1000) underflow together", complex(1000.0, 3.0), 10.0, 1, 2, 3, 3},
      {"K_10..12(1000) scaled in range", complex(1000.0, 3.0), 10.0, 2, 2, 3, 0},
      {"K_10..12(-1000 + 3i): the reflected K underflows", complex(-1000.0, 3.0), 10.0, 1, 2, 3, 3},
      {"I_0.25(1e-300) in range (order 1 tested)", complex(1e-300, 0.0), 0.25, 1, 1, 1, 0},
  }};
  for (const Case& c : cases) {
    const testing::MethodResult res = pretest(c.z, c.nu, c.scaling, c.kind, c.n);
    EXPECT_EQ(res.count, c.expect) << c.what;
    for (int j = 0; j < c.n; ++j) {
      const bool zeroed = c.expect > 0 && j >= c.n - c.expect;
      EXPECT_EQ(res.y[static_cast<std::size_t>(j)], zeroed ? complex(0.0, 0.0) : poison) << c.what << " member " << j;
    }
  }
  // The premise of the partial case, from Arb: orders 26.5 and 27.5 lie on
  // either side of the threshold by a wide margin.
  EXPECT_GT(ref_log_parts(BesselKind::I, 24.5, 2, complex(1e-10, 0.0), false).modulus, -lim.exp_limit + 5.0);
  EXPECT_LT(ref_log_parts(BesselKind::I, 24.5, 3, complex(1e-10, 0.0), false).modulus, ln_underflow - 5.0);
}

// A zero part of either sign gives the same decision; z = -x is tested at
// x, for I (|I(-x)| = |I(x)|) and for plain K.
TEST(OverflowPretest, SignedZerosAndTheNegativeRealAxis) {
  struct Case {
    complex a, b;
    double nu;
    int scaling, kind, n;
  };
  const std::array<Case, 6> cases{{
      {complex(0.0, 150.0), complex(-0.0, 150.0), 137.5, 1, 1, 30},
      {complex(0.0, -700.0), complex(-0.0, -700.0), 800.0, 2, 1, 30},
      {complex(40.0, 0.0), complex(40.0, -0.0), 600.0, 1, 1, 30},
      {complex(40.0, 0.0), complex(-40.0, 0.0), 600.0, 1, 1, 30},
      {complex(40.0, 0.0), complex(-40.0, -0.0), 600.0, 2, 1, 30},
      {complex(40.0, 0.0), complex(-40.0, 0.0), 600.0, 1, 2, 30},
  }};
  for (const Case& c : cases) {
    const testing::MethodResult ra = pretest(c.a, c.nu, c.scaling, c.kind, c.n);
    const testing::MethodResult rb = pretest(c.b, c.nu, c.scaling, c.kind, c.n);
    EXPECT_EQ(ra.count, rb.count) << c.a << " " << c.b;
    EXPECT_EQ(ra.y, rb.y) << c.a << " " << c.b;
  }
}

// Scaled K at Re z < 0: the caller wants K(z) exp(z), whose leading term is
// K(-z) exp(-(-z)); an exponent formed with exp(+(-z)) reads overflow 2 |Re z|
// too high.  At z = -300 the orders up to 1000 stay representable.
TEST(OverflowPretest, ScaledKOfAReflectedArgumentIsJudgedByTheValueAskedFor) {
  const complex z(-300.0, 0.0);
  const testing::MethodResult run = pretest(z, 0.0, 2, 2, 1000);
  EXPECT_EQ(run.count, 0);
  const double top = ref_log_parts(BesselKind::K, 0.0, 999, z, true).modulus;
  EXPECT_LT(top, lim.exp_limit - 100.0) << top;
  const testing::MethodResult single = pretest(z, 1000.0, 2, 2, 1);
  EXPECT_EQ(single.count, 0);
  const double k1000 = ref_log_parts(BesselKind::K, 1000.0, 0, z, true).modulus;
  EXPECT_NEAR(k1000 / std::log(10.0), 248.0, 1.0);
  // Unscaled, K_999(-300) is about exp(870) and does overflow.
  EXPECT_EQ(pretest(z, 0.0, 1, 2, 1000).count, -1);
  EXPECT_GT(ref_log_parts(BesselKind::K, 0.0, 999, z, false).modulus, lim.exp_limit);
  // Off the axis, in both half planes of Im z.
  for (const complex w : {complex(-300.0, 40.0), complex(-300.0, -40.0)}) {
    EXPECT_EQ(pretest(w, 0.0, 2, 2, 1000).count, 0) << w;
    EXPECT_LT(ref_log_parts(BesselKind::K, 0.0, 999, w, true).modulus, lim.exp_limit) << w;
  }
}

// NaN and infinite input, orders beyond 2^31, no members, a short array:
// the call returns, writes only within the array, and a NaN argument or
// order is left to the caller (count 0) rather than zeroed as underflow.
TEST(OverflowPretest, NonFiniteAndOutOfRangeInput) {
  for (const int kind : {1, 2}) {
    for (const int scaling : {1, 2}) {
      EXPECT_EQ(pretest(complex(nan, 1.0), 100.0, scaling, kind, 4).count, 0);
      EXPECT_EQ(pretest(complex(1.0, nan), 100.0, scaling, kind, 4).count, 0);
      EXPECT_EQ(pretest(complex(30.0, 1.0), nan, scaling, kind, 4).count, 0);
      // Where order 1 (I) or n (K) would decide all: a NaN order still decides nothing.
      EXPECT_EQ(pretest(complex(1e-300, 0.0), nan, scaling, kind, 4).count, 0);
      EXPECT_EQ(pretest(complex(1e4, 0.0), nan, scaling, kind, 4).count, 0);
      const testing::MethodResult r = pretest(complex(inf, -inf), 100.0, scaling, kind, 4);
      EXPECT_GE(r.count, -1);
      EXPECT_LE(r.count, 4);
      EXPECT_EQ(pretest(complex(1.0, 1.0), inf, scaling, kind, 3).count, 0);
    }
    // Orders beyond 2^31 stay doubles: I of them at z = 1 underflows, K overflows.
    EXPECT_EQ(pretest(complex(1.0, 0.5), 4e9, 1, kind, 3).count, kind == 1 ? 3 : -1);
  }
  int count = -99;
  overflow_pretest(complex(1.0, 0.0), 1000.0, 1, 1, 0, std::span<complex>(), count, lim.tolerance, lim.exp_limit,
                   lim.exp_scale_limit);
  EXPECT_EQ(count, 0);
  std::vector<complex> shorter(2, poison);
  overflow_pretest(complex(1.0, 0.0), 1000.0, 1, 1, 5, shorter, count, lim.tolerance, lim.exp_limit,
                   lim.exp_scale_limit);
  EXPECT_EQ(count, 5);
  EXPECT_EQ(shorter[0], complex(0.0, 0.0));
  EXPECT_EQ(shorter[1], complex(0.0, 0.0));
}

}  // namespace
}  // namespace cylfun
