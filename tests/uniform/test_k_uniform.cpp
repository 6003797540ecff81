// K for large orders by the uniform expansions against Arb: both variants
// (Debye-type and Airy-type), both half planes with the continuation in both
// directions, both scalings, runs of 1, 2, 3 and 30 orders, the scale sets of
// the recurrences, underflowed members and their counts, overflow, signed
// zeros, and orders beyond the 32-bit range.
#include "uniform/k_uniform.hpp"

#include <cylfun/bessel.hpp>

#include <acb.h>
#include <acb_hypgeom.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include "method_test.hpp"
#include "value_yardstick.hpp"

namespace cylfun {
namespace {

using testing::Reference;
using testing::ref_bessel_k;

using Result = testing::MethodResult;

// K of order nu + j with the sum formed in Arb, so that a run whose orders
// nu + j do not all round-trip through a double is checked at the orders the
// routine means.  The yardstick is that of ref_bessel_k: max(|f|, |z f'|),
// with |z f| for scaled values.
Reference ref_k_member(double nu, int j, complex z_d, bool scaled) {
  for (slong prec = 128; prec <= 16384; prec *= 2) {
    acb_t v, vm, vp, z, f, fm, fp, s;
    acb_init(v), acb_init(vm), acb_init(vp), acb_init(z), acb_init(f), acb_init(fm), acb_init(fp), acb_init(s);
    acb_set_d(v, nu);
    acb_add_si(v, v, j, prec);
    acb_sub_ui(vm, v, 1, prec);
    acb_add_ui(vp, v, 1, prec);
    acb_set_d_d(z, z_d.real(), z_d.imag());
    acb_hypgeom_bessel_k(f, v, z, prec);
    acb_hypgeom_bessel_k(fm, vm, z, prec);
    acb_hypgeom_bessel_k(fp, vp, z, prec);
    acb_add(fm, fm, fp, prec);  // -2 K'
    acb_mul(fm, fm, z, prec);
    acb_mul_2exp_si(fm, fm, -1);
    if (scaled) {
      acb_exp(s, z, prec);
      acb_mul(f, f, s, prec);
      acb_mul(fm, fm, s, prec);
    }
    acb_mul(fp, f, z, prec);
    const bool accurate = acb_is_zero(f) || acb_rel_accuracy_bits(f) >= 60;
    const bool done = accurate || prec == 16384;
    if (!accurate && done) ADD_FAILURE() << "no accurate reference for order " << nu << " + " << j << " at " << z_d;
    Reference r{};
    if (done) {
      r.value = complex(arf_get_d(arb_midref(acb_realref(f)), ARF_RND_NEAR),
                        arf_get_d(arb_midref(acb_imagref(f)), ARF_RND_NEAR));
      arb_t a;
      arb_init(a);
      double m = 0.0;
      for (acb_srcptr x : {static_cast<acb_srcptr>(f), static_cast<acb_srcptr>(fm)}) {
        acb_abs(a, x, prec);
        m = std::fmax(m, arf_get_d(arb_midref(a), ARF_RND_NEAR));
      }
      if (scaled) {
        acb_abs(a, fp, prec);
        m = std::fmax(m, arf_get_d(arb_midref(a), ARF_RND_NEAR));
      }
      arb_clear(a);
      r.magnitude = m;
    }
    acb_clear(v), acb_clear(vm), acb_clear(vp), acb_clear(z), acb_clear(f), acb_clear(fm), acb_clear(fp), acb_clear(s);
    if (done) return r;
  }
  return Reference{};
}

// The continuation sense the public routines hand over: 0 in the right half
// plane (a negative zero real part included), otherwise -1 below the
// negative real axis and +1 on and above it.
int rotation_of(complex z) { return z.real() >= 0.0 ? 0 : (z.imag() < 0.0 ? -1 : 1); }

using Routine = void (*)(complex, double, int, int, int, std::span<complex>, int&, double, double, double) noexcept;

Result k_run(Routine routine, complex z, double nu, int scaling, int rotation, int n) {
  Result r = testing::poisoned_result(n, 12345);
  routine(z, nu, scaling, rotation, n, r.y, r.count, lim.tolerance, lim.exp_limit, lim.exp_scale_limit);
  return r;
}

Result k_run(complex z, double nu, int scaling, int rotation, int n) {
  return k_run(&k_uniform, z, nu, scaling, rotation, n);
}

// True sizes: beyond `representable` a run must report overflow; members
// below `surely_underflowed` are not compared; a member set to zero must be
// below `zero_bound` (the routines zero members whose size is below about
// 1e-289 only).
constexpr double representable = 1.7976931348623157e308;
constexpr double surely_underflowed = 1e-307;
constexpr double zero_bound = 1e-286;

// Compares one run with the Arb values of its orders.
void check_run(const char* branch, complex z, double nu, int scaling, int rotation, int n,
               const std::vector<Reference>& refs, testing::AccuracyTally& tally) {
  const Result got = k_run(z, nu, scaling, rotation, n);
  const std::string where = std::string(branch) + ": " + testing::describe_run(z, nu, scaling, n, 0);
  double largest = 0.0;
  for (int j = 0; j < n; ++j) largest = std::fmax(largest, std::abs(refs[static_cast<std::size_t>(j)].value));
  if (got.count == -1) {
    EXPECT_GT(largest, 1e300) << where << ": overflow reported";
    return;
  }
  ASSERT_GE(got.count, 0) << where;
  ASSERT_LE(got.count, n) << where;
  EXPECT_LT(largest, representable) << where << ": overflow not reported";
  int zeros = 0;
  for (int j = 0; j < n; ++j) {
    const Reference& ref = refs[static_cast<std::size_t>(j)];
    const complex v = got.y[static_cast<std::size_t>(j)];
    const double size = std::abs(ref.value);
    if (v == complex(0.0, 0.0)) {
      ++zeros;
      // Right half plane: K grows with the order, so the zeros lead.
      if (rotation == 0) {
        EXPECT_LT(j, got.count) << where << " member " << j << " zero beyond the count";
      }
      EXPECT_LT(size, zero_bound) << where << " member " << j << " set to zero";
      continue;
    }
    if (size < surely_underflowed) continue;
    Reference r = ref;
    r.magnitude = std::fmin(r.magnitude, representable);
    std::ostringstream w;
    w.precision(17);
    w << where << " member " << j << " got " << v << " want " << ref.value;
    tally.add(ulp_error(v, r), w.str());
  }
  EXPECT_EQ(zeros, got.count) << where;
}

struct Point {
  const char* branch;
  complex z;
  double nu;
  int longest;  // runs of up to 30 members, or only 1, 2, 3 where Arb is slow
};

// Checks every point for both scalings and runs of 1, 2, 3 (and 30) members,
// each member against Arb at the order nu + j formed exactly.
void check_points(const char* label, std::span<const Point> points) {
  testing::AccuracyTally tally;
  for (const Point& p : points) {
    const int rotation = rotation_of(p.z);
    for (int scaling : {1, 2}) {
      std::vector<Reference> refs;
      for (int j = 0; j < p.longest; ++j) refs.push_back(ref_k_member(p.nu, j, p.z, scaling == 2));
      for (int n : {1, 2, 3, 30}) {
        if (n <= p.longest) check_run(p.branch, p.z, p.nu, scaling, rotation, n, refs, tally);
      }
    }
  }
  tally.check(label, 64.0);
}

TEST(KUniform, DebyeVariantInTheRightHalfPlane) {
  const Point points[] = {
      {"order 20", std::polar(15.0, 0.3), 20.5, 30},
      {"|z| small against the order", {1.0, 0.0}, 100.0, 30},
      {"recurrence into the top scale set", {1.0, 0.0}, 120.0, 30},
      {"real axis, fractional order", {50.0, 0.0}, 90.3, 30},
      {"run whose orders cross a power of 2", {50.0, 0.0}, 120.3, 30},
      {"sector", std::polar(150.0, 0.9), 100.5, 30},
      {"boundary of the sector (Debye side)", {90.0, 155.7}, 100.0, 30},
      {"lower half plane", std::polar(400.0, -0.7), 600.7, 3},
      {"|z| = order", {1000.0, 0.0}, 1000.25, 30},
      {"large order, small |z|", {100.0, 0.0}, 1e4, 30},
      {"large order, large |z|", {2e4, -3e3}, 1e4, 3},
      {"start in the lowest scale set", {690.0, 0.0}, 100.0, 30},
      {"recurrence out of the lowest scale set", {1295.0, 0.0}, 1295.0, 30},
      {"leading members underflow", {800.0, 0.0}, 400.0, 30},
      {"every member underflows", {750.0, 0.0}, 90.0, 30},
  };
  check_points("K uniform, Debye, right half plane", points);
}

TEST(KUniform, AiryVariantInTheRightHalfPlane) {
  const Point points[] = {
      {"order 20", {3.0, 25.0}, 20.0, 30},
      {"boundary of the sector (Airy side)", {90.0, 156.0}, 100.0, 30},
      {"imaginary axis beyond the turning point", {0.0, 150.0}, 100.0, 30},
      {"negative imaginary axis", {0.0, -150.0}, 100.3, 30},
      {"negative imaginary axis, negative zero", {-0.0, -80.0}, 100.3, 30},
      {"turning point on the imaginary axis", {-0.0, 100.0}, 100.0, 30},
      {"upper half plane", {40.0, 120.0}, 90.3, 30},
      {"run whose orders cross a power of 2", {10.0, 150.0}, 1000.3, 30},
      {"lower half plane near the turning point", {5.0, -1000.0}, 1000.25, 3},
      {"inside the turning point", {2.0, -30.0}, 100.0, 30},
      {"large order at the turning point", {10.0, -9990.0}, 1e4, 3},
      {"leading members underflow, the phase advancing past them", {720.0, 1300.0}, 370.0, 30},
      {"every member underflows", {720.0, -1300.0}, 300.0, 30},
  };
  check_points("K uniform, Airy, right half plane", points);
}

TEST(KUniform, DebyeVariantContinuedToTheLeftHalfPlane) {
  const Point points[] = {
      {"order 20", std::polar(15.0, 2.8), 20.5, 30},
      {"scaled value far above the plain footing", {-300.0, 0.0}, 1000.0, 3},
      {"on the cut from above", {-50.0, 0.0}, 90.3, 30},
      {"on the cut, negative zero", {-50.0, -0.0}, 90.3, 30},
      {"below the cut", {-50.0, -1e-300}, 90.3, 30},
      {"upper half plane", std::polar(150.0, 2.5), 100.5, 30},
      {"lower half plane", std::polar(150.0, -2.5), 100.5, 30},
      {"run whose orders cross a power of 2", std::polar(100.0, -2.9), 250.1, 30},
      {"K term negligible when scaled", {-3000.0, 0.0}, 100.0, 30},
      {"both terms underflow when scaled", {-700.0, 0.0}, 1010.0, 30},
      {"plain I term overflows", {-750.0, 0.0}, 100.0, 30},
      {"large order", {-3000.0, 1000.0}, 1e4, 2},
  };
  check_points("K uniform, Debye, continuation", points);
}

TEST(KUniform, AiryVariantContinuedToTheLeftHalfPlane) {
  const Point points[] = {
      {"order 20", {-4.0, -40.0}, 20.0, 30},
      {"conjugated path", {-40.0, 120.0}, 90.3, 30},
      {"direct path", {-40.0, -120.0}, 90.3, 30},
      {"run whose orders cross a power of 2", {-40.0, -120.0}, 100.3, 30},
      {"near the turning point", {-5.0, 1000.0}, 1000.25, 3},
      {"inside the turning point", {-100.0, 300.0}, 400.0, 30},
      {"large order", {-2000.0, 6000.0}, 1e4, 1},
  };
  check_points("K uniform, Airy, continuation", points);
}

// K_1000(-300) exp(-300) is about 1e248, a value whose plain footing
// exp(300) K_1000(300) lies beyond the double range.
TEST(KUniform, ScaledContinuationDoesNotOverflowOnThePlainFooting) {
  const complex z(-300.0, 0.0);
  for (int n : {1, 2, 3}) {
    const Result r = k_run(z, 1000.0, 2, 1, n);
    ASSERT_EQ(r.count, 0) << n;
    for (int j = 0; j < n; ++j) {
      const Reference ref = ref_bessel_k(1000.0 + j, z, true);
      EXPECT_GT(std::abs(ref.value), 1e247);
      EXPECT_LE(ulp_error(r.y[static_cast<std::size_t>(j)], ref), 16.0) << n << " " << j << " " << r.y[j];
    }
  }
}

// K_o(-x) = e^(-i pi o) K_o(x) - i pi I_o(x) at x = 40000 and o near 59770,
// where K_o(x) is about 1e-306, below the range the exponent tests accept,
// while the I term, about 1e301, is within it: the K term is negligible and
// the value is the I term, not an overflow.  Arb does not resolve K there in
// the left half plane directly, so the reference is the continuation formula
// evaluated in Arb.
TEST(KUniform, PlainContinuationWithAKTermBelowTheRange) {
  const double x = 40000.0;
  const int n = 3;
  const Result r = k_run(complex(-x, 0.0), 59770.0, 1, 1, n);
  ASSERT_EQ(r.count, 0);
  for (int j = 0; j < n; ++j) {
    acb_t v, z, k, i, t;
    acb_init(v), acb_init(z), acb_init(k), acb_init(i), acb_init(t);
    const slong prec = 256;
    acb_set_d(v, 59770.0 + j);
    acb_set_d(z, x);
    acb_hypgeom_bessel_k(k, v, z, prec);
    acb_hypgeom_bessel_i(i, v, z, prec);
    // e^(-i pi o) = (-1)^o for these integer orders; -i pi I.
    if (j % 2 == 1) acb_neg(k, k);
    acb_const_pi(t, prec);
    acb_mul(i, i, t, prec);
    acb_mul_onei(i, i);
    acb_sub(k, k, i, prec);
    const complex want(arf_get_d(arb_midref(acb_realref(k)), ARF_RND_NEAR),
                       arf_get_d(arb_midref(acb_imagref(k)), ARF_RND_NEAR));
    acb_clear(v), acb_clear(z), acb_clear(k), acb_clear(i), acb_clear(t);
    const complex got = r.y[static_cast<std::size_t>(j)];
    ASSERT_GT(std::abs(want), 1e290) << j;
    ASSERT_LT(std::abs(want), 1e304) << j;
    // A one-ulp change of x or of the order moves ln K by about
    // sqrt(o^2 + x^2) ulps; that is the yardstick here.
    const double yardstick = std::abs(want) * std::hypot(59770.0 + j, x) * 2.220446049250313e-16;
    EXPECT_LE(std::abs(got - want), 16.0 * yardstick) << j << " got " << got << " want " << want;
  }
}

// The continuation from a point zr on the positive imaginary axis, which the
// Hankel function of the second kind asks for on the negative real axis:
// K_o(zr e^(i pi)) = e^(-i pi o) K_o(zr) - i pi I_o(zr), a value off the
// principal sheet, with the reference formed by that formula in Arb; scaled
// values carry exp(-zr).
TEST(KUniform, ContinuationFromThePositiveImaginaryAxis) {
  testing::AccuracyTally tally;
  for (double x : {150.0, 100.3, 60.0}) {
    const complex zr(0.0, x);
    for (int scaling : {1, 2}) {
      for (int n : {1, 3, 30}) {
        const Result r = k_run(zr, 100.3, scaling, 1, n);
        ASSERT_EQ(r.count, 0) << x;
        for (int j = 0; j < n; ++j) {
          // C_o = e^(-i pi o) K_o(zr) - i pi I_o(zr), times exp(-zr) when
          // scaled, at o = 100.3 + j + d.
          auto continued = [&](int d) {
            acb_t v, z, k, i, t;
            acb_init(v), acb_init(z), acb_init(k), acb_init(i), acb_init(t);
            const slong prec = 256;
            acb_set_d(v, 100.3);
            acb_add_si(v, v, j + d, prec);
            acb_set_d_d(z, 0.0, x);
            acb_hypgeom_bessel_k(k, v, z, prec);
            acb_hypgeom_bessel_i(i, v, z, prec);
            acb_neg(t, v);
            acb_exp_pi_i(t, t, prec);
            acb_mul(k, k, t, prec);
            acb_const_pi(t, prec);
            acb_mul(i, i, t, prec);
            acb_mul_onei(i, i);
            acb_sub(k, k, i, prec);
            if (scaling == 2) {
              acb_neg(t, z);
              acb_exp(t, t, prec);
              acb_mul(k, k, t, prec);
            }
            const complex c(arf_get_d(arb_midref(acb_realref(k)), ARF_RND_NEAR),
                            arf_get_d(arb_midref(acb_imagref(k)), ARF_RND_NEAR));
            acb_clear(v), acb_clear(z), acb_clear(k), acb_clear(i), acb_clear(t);
            return c;
          };
          // The yardstick of the sweep: max(|f|, |z f'|) with the derivative
          // of K on any sheet, f' = -(f_(o-1) + f_(o+1))/2 (plus |z f| when
          // scaled).
          const complex f = continued(0);
          double m = std::fmax(std::abs(f), x * std::abs(continued(-1) + continued(1)) / 2.0);
          if (scaling == 2) m = std::fmax(m, x * std::abs(f));
          const Reference ref{f, m};
          std::ostringstream w;
          w << "x=" << x << " scaling " << scaling << " n " << n << " member " << j << " got "
            << r.y[static_cast<std::size_t>(j)] << " want " << ref.value;
          tally.add(ulp_error(r.y[static_cast<std::size_t>(j)], ref), w.str());
        }
      }
    }
  }
  // Runs that recur down to the turning point (x = 100.3) carry the 10 to 25
  // ulps relative error that the expansion of J has there into the I term,
  // so only the worst case is bounded here.
  std::printf("K uniform, continuation from the imaginary axis: %d values, %.4f within 8 ulps, worst %.1f ulps\n",
              tally.total, static_cast<double>(tally.within8) / tally.total, tally.worst);
  EXPECT_LE(tally.worst, 64.0) << tally.worst_case;
}

// Results that are decided without values: overflow, a run that underflows
// entirely, and no convergence for arguments and orders the expansions do
// not serve.
TEST(KUniform, OverflowUnderflowAndNonConvergence) {
  struct Case {
    const char* what;
    complex z;
    double nu;
    int scaling;
    int n;
    int count;
  };
  const Case cases[] = {
      {"K_1000(1) overflows", {1.0, 0.0}, 1000.0, 1, 1, -1},
      {"first members in range, top member of the run overflows", {1.0, 0.0}, 130.0, 1, 30, -1},
      {"the same, continued", {-1.0, 0.0}, 130.0, 1, 30, -1},
      {"the same, continued and scaled", {-1.0, -1.0}, 130.0, 2, 30, -1},
      {"I terms of a long run climb past the range in the recurrence", {-740.0, 0.0}, 100.0, 1, 200, -1},
      {"the same, below the cut", {-740.0, -1e-3}, 100.0, 1, 200, -1},
      {"order 3e9 at z = 1 overflows", {1.0, 0.0}, 3e9, 1, 2, -1},
      {"order 3e9 at z = 1e10 underflows", {1e10, 0.0}, 3e9, 1, 3, 3},
      {"order 3e9 at z = -1e10", {-1e10, 0.0}, 3e9, 1, 1, -2},
      {"run crossing 2^31 at z = 1 overflows", {1.0, 0.0}, 2147483600.0, 1, 60, -1},
      {"infinite order overflows", {1.0, 0.0}, inf, 1, 1, -1},
      {"NaN order", {1.0, 0.0}, nan, 1, 1, -2},
      {"NaN z", {nan, 1.0}, 100.0, 1, 1, -2},
      {"infinite z", {inf, 0.0}, 100.0, 2, 1, -2},
      {"scaled infinite z on the imaginary axis", {0.0, -inf}, 100.0, 2, 1, -2},
  };
  for (const Case& c : cases) {
    const Result r = k_run(c.z, c.nu, c.scaling, rotation_of(c.z), c.n);
    EXPECT_EQ(r.count, c.count) << c.what;
    if (c.count > 0) {
      for (int j = 0; j < c.n; ++j) EXPECT_EQ(r.y[static_cast<std::size_t>(j)], complex(0.0, 0.0)) << c.what;
    }
  }
}

// Signed zeros behave as zeros: K is real with an imaginary part of exactly
// 0 on the positive real axis, and a negative zero part of z gives what the
// positive zero gives, in both variants.
TEST(KUniform, SignedZerosAndTheRealAxis) {
  struct Pair {
    complex plus;
    complex minus;
    double nu;
  };
  const Pair pairs[] = {{{50.0, 0.0}, {50.0, -0.0}, 100.0},
                        {{1000.0, 0.0}, {1000.0, -0.0}, 1000.25},
                        {{0.0, 100.0}, {-0.0, 100.0}, 100.0},
                        {{0.0, -300.0}, {-0.0, -300.0}, 200.5},
                        {{-50.0, 0.0}, {-50.0, -0.0}, 90.3}};
  for (const Pair& p : pairs) {
    for (int scaling : {1, 2}) {
      for (int n : {1, 3, 30}) {
        const Result a = k_run(p.plus, p.nu, scaling, rotation_of(p.plus), n);
        const Result b = k_run(p.minus, p.nu, scaling, rotation_of(p.minus), n);
        ASSERT_EQ(a.count, b.count) << p.plus;
        for (int j = 0; j < n; ++j) {
          const std::size_t i = static_cast<std::size_t>(j);
          EXPECT_EQ(a.y[i], b.y[i]) << p.plus << " " << p.minus << " member " << j;
          if (p.plus.imag() == 0.0 && p.plus.real() > 0.0) {
            EXPECT_EQ(a.y[i].imag(), 0.0) << p.plus << " " << j;
          }
        }
      }
    }
  }
}

// The variants called directly agree with Arb on both sides of the slope
// that separates them, so that the choice at the boundary costs nothing.
TEST(KUniform, BothVariantsHoldAtTheSectorBoundary) {
  testing::AccuracyTally tally;
  for (complex z : {complex(90.0, 155.88), complex(-90.0, -155.88), complex(90.0, -155.88)}) {
    for (Routine routine : {Routine(&k_uniform_debye), Routine(&k_uniform_airy)}) {
      for (int scaling : {1, 2}) {
        const Result r = k_run(routine, z, 100.0, scaling, rotation_of(z), 3);
        ASSERT_EQ(r.count, 0) << z;
        for (int j = 0; j < 3; ++j) {
          const Reference ref = ref_bessel_k(100.0 + j, z, scaling == 2);
          std::ostringstream w;
          w << z << " scaling " << scaling << " member " << j << " got " << r.y[j] << " want " << ref.value;
          tally.add(ulp_error(r.y[static_cast<std::size_t>(j)], ref), w.str());
        }
      }
    }
  }
  tally.check("K uniform, sector boundary", 64.0);
}

// Scaled K, H1 and H2 just above the order where the uniform expansions take
// over, with |z| far beyond the order: a scaled value there varies slowly
// (z g'/g is about nu^2/(2z)), so it is held to its own size, not to |z|
// times it.  The phase nu pi/2 of the Airy-type log part and the logarithm
// ln((1 + r)/w) of a quotient near 1 in Debye's form, each rounded, once
// cost relative errors of about nu ulps here (up to 170 ulps, against 1 to
// 3 just below the switch).  Through the public routines, orders integer
// and not dyadic; H1 at order 377 against K at -iz, where Arb's J + iY
// cancels beyond its working precision.
TEST(KUniform, ScaledValuesFarBeyondTheTurningPointHoldTheirOwnSize) {
  using testing::BesselFamily;
  const complex z_step = std::polar(3124.5, -2.641);
  struct Case {
    BesselFamily kind;
    double nu;
    complex z;
  };
  const Case cases[] = {
      {BesselFamily::H1, 86.0, z_step},    {BesselFamily::H1, 88.0, z_step},
      {BesselFamily::H1, 131.71, z_step},  {BesselFamily::H1, 250.0, z_step},
      {BesselFamily::H2, 86.3, std::conj(z_step)}, {BesselFamily::H2, 250.9, -z_step},
      {BesselFamily::K, 86.0, z_step},     {BesselFamily::K, 88.0, z_step},
      {BesselFamily::K, 250.0, z_step},    {BesselFamily::K, 97.13, std::polar(2000.0, 0.4)},
      {BesselFamily::K, 286.93, {-3185.6999941069625, 9371.95584284079}},
      {BesselFamily::K, 141.7, {-1200.0, -2600.0}},
  };
  for (const Case& c : cases) {
    std::vector<complex> y(1), scratch(1);
    int count = 0;
    int status = 0;
    if (c.kind == BesselFamily::K) {
      bessel_k(c.z, c.nu, 2, 1, y, count, status);
    } else {
      hankel_h(c.z, c.nu, 2, c.kind == BesselFamily::H1 ? 1 : 2, 1, y, count, status);
    }
    ASSERT_EQ(status, 0) << c.z << " nu " << c.nu;
    EXPECT_LE(ulp_error(y[0], testing::ref_value_yardstick(c.kind, c.nu, 0, c.z, true)), 8.0)
        << "kind " << static_cast<int>(c.kind) << " nu " << c.nu << " z " << c.z;
  }
  // H1_377(z) = (2/(pi i)) (-i)^377 K_377(-iz) = -(2/pi) K_377(-iz), the
  // scalings alike.
  const complex z(-17381.30509429844, 9893.949323648021);
  std::vector<complex> y(1);
  int count = 0;
  int status = 0;
  hankel_h(z, 377.0, 2, 1, 1, y, count, status);
  ASSERT_EQ(status, 0);
  const double two_over_pi = 0.6366197723675814;
  const Reference k = testing::ref_value_yardstick(BesselFamily::K, 377.0, 0, complex(z.imag(), -z.real()), true);
  EXPECT_LE(ulp_error(y[0], Reference{-two_over_pi * k.value, two_over_pi * k.magnitude}), 8.0);
}

// Just left of the imaginary axis beyond the turning point, the
// continuation from -z adds e^(i sgn o) K_o(-z) and i sgn I_o(-z), two terms
// of the size of K whose phases, about |z| each, cancel (once thousands of
// ulps at |z| 1365); the expansion of the Hankel function at z itself,
// continued just across the real axis of zn, has no such loss.  K of both
// scalings through bessel_k, and H1 and Y of real argument seen from below
// (H1(x - i e) = c K(-e - i x)) through hankel_h and bessel_y.
TEST(KUniform, JustLeftOfTheImaginaryAxisBeyondTheTurningPoint) {
  using testing::BesselFamily;
  testing::AccuracyTally tally;
  for (const double re : {-2.2817369753503723e-07, -1e-3, -1.0, -2.5}) {
    for (const double im : {-1365.0362121631301, 250.0, 4000.0}) {
      for (const double nu : {93.020416876315437, 140.5}) {
        for (int scaling : {1, 2}) {
          const complex z(re, im);
          std::vector<complex> y(2), scratch(2);
          int count = 0;
          int status = 0;
          bessel_k(z, nu, scaling, 2, y, count, status);
          ASSERT_EQ(status, 0) << z;
          for (int j = 0; j < 2; ++j) {
            tally.add(ulp_error(y[static_cast<std::size_t>(j)],
                                testing::ref_value_yardstick(BesselFamily::K, nu, j, z, scaling == 2)),
                      testing::describe_run(z, nu, scaling, 2, j) + " K");
          }
          // x - i e with e = -re: H1 takes K at -i(x - i e) = -e - i x.
          const complex x(im < 0.0 ? -im : im, re);
          hankel_h(x, nu, scaling, 1, 1, y, count, status);
          ASSERT_EQ(status, 0) << x;
          tally.add(ulp_error(y[0], testing::ref_value_yardstick(BesselFamily::H1, nu, 0, x, scaling == 2)),
                    testing::describe_run(x, nu, scaling, 1, 0) + " H1");
          bessel_y(x, nu, scaling, 1, y, count, scratch, status);
          ASSERT_EQ(status, 0) << x;
          tally.add(ulp_error(y[0], testing::ref_value_yardstick(BesselFamily::Y, nu, 0, x, scaling == 2)),
                    testing::describe_run(x, nu, scaling, 1, 0) + " Y");
        }
      }
    }
  }
  // Near the negative real axis H1 below the cut and H2 above it ask for K
  // off the principal sheet (the rotation opposite to the sign of Im w):
  // there K off the sheet is 2 cos(pi nu) K(-w) - K(w), K(w) on the sheet
  // from the expansion at w.  Both sides of the cut, orders just above the
  // uniform order and half-odd ones: there the value is e^(i pi nu) H2
  // alone, slowly varying when scaled, and the continuation, which adds two
  // terms whose phases of size |x| cancel, once lost up to 3700 ulps
  // (scaled H2 of order 88.5 at -2200.9 + 1e-9 i) and 10 to 28 in H2 and Y
  // of order 86.41 there.
  for (const complex x : {complex(-783.4362874677978, -6.2220278434799376e-08), complex(-545.43198591807493, 6.7e-14),
                          complex(-373.10420848691848, -4.6604464689166403e-10), complex(-1365.0, 2.5),
                          complex(-2200.9, 1e-9), complex(-2200.9, -0.0031)}) {
    for (const double nu : {86.41, 88.5, 117.5, 192.29496882971475}) {
      for (int scaling : {1, 2}) {
        std::vector<complex> y(1), scratch(1);
        int count = 0;
        int status = 0;
        for (int kind : {1, 2}) {
          hankel_h(x, nu, scaling, kind, 1, y, count, status);
          ASSERT_EQ(status, 0) << x;
          tally.add(ulp_error(y[0], testing::ref_value_yardstick(kind == 1 ? BesselFamily::H1 : BesselFamily::H2, nu,
                                                                 0, x, scaling == 2)),
                    testing::describe_run(x, nu, scaling, 1, 0) + (kind == 1 ? " H1" : " H2"));
        }
        bessel_y(x, nu, scaling, 1, y, count, scratch, status);
        ASSERT_EQ(status, 0) << x;
        tally.add(ulp_error(y[0], testing::ref_value_yardstick(BesselFamily::Y, nu, 0, x, scaling == 2)),
                  testing::describe_run(x, nu, scaling, 1, 0) + " Y");
      }
    }
  }
  // On the cut itself (a zero imaginary part of either sign is +0: the
  // upper side), H2 takes K off the sheet with w on the imaginary axis; the
  // continuation lost 20 ulps of plain H2 of order 87.34 and 8100 of scaled
  // H2 of order 88.5 at -2221.3.
  for (const double nu : {87.336562866038975, 88.5, 130.5}) {
    for (const double im : {0.0, -0.0}) {
      const complex x(-2221.3190576740972, im);
      for (int scaling : {1, 2}) {
        for (int kind : {1, 2}) {
          std::vector<complex> y(1);
          int count = 0;
          int status = 0;
          hankel_h(x, nu, scaling, kind, 1, y, count, status);
          ASSERT_EQ(status, 0) << x;
          tally.add(ulp_error(y[0], testing::ref_value_yardstick(kind == 1 ? BesselFamily::H1 : BesselFamily::H2, nu,
                                                                 0, complex(x.real(), 0.0), scaling == 2)),
                    testing::describe_run(x, nu, scaling, 1, 0) + (kind == 1 ? " H1 on the cut" : " H2 on the cut"));
        }
      }
    }
  }
  // A run off the sheet, H2 just above the cut, every member by the same
  // reflection.
  {
    const complex x(-1365.0, 2.5);
    std::vector<complex> y(4);
    int count = 0;
    int status = 0;
    for (int scaling : {1, 2}) {
      hankel_h(x, 100.5, scaling, 2, 4, y, count, status);
      ASSERT_EQ(status, 0);
      ASSERT_EQ(count, 0);
      for (int j = 0; j < 4; ++j) {
        tally.add(ulp_error(y[static_cast<std::size_t>(j)],
                            testing::ref_value_yardstick(BesselFamily::H2, 100.5, j, x, scaling == 2)),
                  testing::describe_run(x, 100.5, scaling, 4, j) + " H2 run");
      }
    }
  }
  tally.check("K, H1, H2 and Y just across the imaginary axis of K", 8.0);
}

// Scaled K runs in the left half plane that cross the order where the
// uniform expansions take over: K = e^(i sgn o) K_o(-z) + i sgn I_o(-z), the
// I terms from the uniform expansion at the top orders and the recurrence
// below.  Multiplied by e^(i Im z) to reach the scaling exp(z), the I term
// must hold its phase e^(i Im(-z)) exactly: rounded together with the rest
// of the exponent (Debye's form), or formed from the Airy argument (the
// plain Airy form), it once cost 70 to 1900 ulps of the slowly varying
// scaled K.
TEST(KUniform, ScaledLeftHalfPlaneRunsAcrossTheUniformOrder) {
  using testing::BesselFamily;
  struct Case {
    complex z;
    double nu;
    int n;
  };
  const Case cases[] = {
      {{-703.43090059278973, -1020.0239866100336}, 81.0, 7},  // Debye's form at the top
      {{-300.0, -1000.0}, 83.5, 9},                            // the Airy form at the top
      {{-450.0, 800.0}, 80.3, 12},
  };
  testing::AccuracyTally tally;
  for (const Case& c : cases) {
    std::vector<complex> y(static_cast<std::size_t>(c.n));
    int count = 0;
    int status = 0;
    bessel_k(c.z, c.nu, 2, c.n, y, count, status);
    ASSERT_EQ(status, 0) << c.z;
    for (int j = 0; j < c.n; ++j) {
      tally.add(ulp_error(y[static_cast<std::size_t>(j)],
                          testing::ref_value_yardstick(BesselFamily::K, c.nu, j, c.z, true)),
                testing::describe_run(c.z, c.nu, 2, c.n, j));
    }
  }
  tally.check("scaled K runs across the uniform order, left half plane", 8.0);
}

}  // namespace
}  // namespace cylfun
