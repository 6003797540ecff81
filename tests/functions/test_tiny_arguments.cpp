// Every public routine at |z| from the smallest subnormal to 1e-290, against
// Arb: I, J, K, both Hankel functions and Y (single orders and short runs,
// non-dyadic orders), Ai, Ai', Bi, Bi', both scalings, complex z and z on
// the axes.  A member is either within a few ulps of Arb, or a counted zero
// whose value lies below the underflow bound, or part of a run with status 2
// whose top member lies beyond the overflow bound; nothing else is allowed
// (no other status, no NaN, no infinity with status 0).
#include <cylfun/airy.hpp>
#include <cylfun/bessel.hpp>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "accuracy_tally.hpp"
#include "arb_reference.hpp"

namespace cylfun {
namespace {

using testing::BesselFamily;
using testing::Reference;

enum class Fn { I, J, K, H1, H2, Y, Ai, Bi };

const char* name(Fn f) {
  switch (f) {
    case Fn::I: return "I";
    case Fn::J: return "J";
    case Fn::K: return "K";
    case Fn::H1: return "H1";
    case Fn::H2: return "H2";
    case Fn::Y: return "Y";
    case Fn::Ai: return "Ai";
    case Fn::Bi: return "Bi";
  }
  return "?";
}

bool airy(Fn f) { return f == Fn::Ai || f == Fn::Bi; }

struct Outcome {
  std::vector<complex> y;
  int count = -99;
  int status = -99;
};

// One call of the public routine; for Ai and Bi nu is the id and n is 1.
Outcome call(Fn f, complex z, double nu, int scaling, int n) {
  Outcome r;
  r.y.assign(static_cast<std::size_t>(n), complex(-7.0, -7.0));
  std::vector<complex> scratch(static_cast<std::size_t>(n));
  const int id = static_cast<int>(nu);
  switch (f) {
    case Fn::I: bessel_i(z, nu, scaling, n, r.y, r.count, r.status); break;
    case Fn::J: bessel_j(z, nu, scaling, n, r.y, r.count, r.status); break;
    case Fn::K: bessel_k(z, nu, scaling, n, r.y, r.count, r.status); break;
    case Fn::H1: hankel_h(z, nu, scaling, 1, n, r.y, r.count, r.status); break;
    case Fn::H2: hankel_h(z, nu, scaling, 2, n, r.y, r.count, r.status); break;
    case Fn::Y: bessel_y(z, nu, scaling, n, r.y, r.count, scratch, r.status); break;
    case Fn::Ai: airy_ai(z, id, scaling, r.y[0], r.count, r.status); break;
    case Fn::Bi:
      airy_bi(z, id, scaling, r.y[0], r.status);
      r.count = 0;
      break;
  }
  return r;
}

Reference reference(Fn f, double nu, int j, complex z, bool scaled) {
  switch (f) {
    case Fn::I: return testing::ref_bessel_family(BesselFamily::I, nu, j, z, scaled);
    case Fn::J: return testing::ref_bessel_family(BesselFamily::J, nu, j, z, scaled);
    case Fn::K: return testing::ref_bessel_family(BesselFamily::K, nu, j, z, scaled);
    case Fn::H1: return testing::ref_bessel_family(BesselFamily::H1, nu, j, z, scaled);
    case Fn::H2: return testing::ref_bessel_family(BesselFamily::H2, nu, j, z, scaled);
    case Fn::Y: return testing::ref_bessel_family(BesselFamily::Y, nu, j, z, scaled);
    case Fn::Ai: return testing::ref_airy_ai(z, static_cast<int>(nu), scaled);
    case Fn::Bi: return testing::ref_airy_bi(z, static_cast<int>(nu), scaled);
  }
  return {};
}

// Members set to zero by underflow lie below this; a status 2 needs a member
// beyond the overflow bound.  The routines decide both on exp(-+exp_limit)
// (about 1e-304 and 1e304), so the bounds leave a margin on either side.
constexpr double underflow_bound = 1e-300;
constexpr double overflow_bound = 1e300;

// Checks one call against Arb member by member; values go into the tally.
void check(Fn f, complex z, double nu, int scaling, int n, testing::AccuracyTally& tally) {
  const Outcome r = call(f, z, nu, scaling, n);
  std::ostringstream where;
  where.precision(17);
  where << name(f) << " z=" << z << " nu=" << nu << " scaling=" << scaling << " n=" << n;
  ASSERT_TRUE(r.status == 0 || r.status == 2) << where.str() << ": status " << r.status;
  std::vector<Reference> refs;
  for (int j = 0; j < n; ++j) refs.push_back(reference(f, nu, j, z, scaling == 2));
  if (r.status == 2) {
    bool beyond = false;
    for (const Reference& ref : refs) beyond = beyond || !(std::abs(ref.value) <= overflow_bound);
    EXPECT_TRUE(beyond) << where.str() << ": overflow reported, top member " << refs.back().value;
    return;
  }
  for (int j = 0; j < n; ++j) {
    const complex got = r.y[static_cast<std::size_t>(j)];
    const Reference& ref = refs[static_cast<std::size_t>(j)];
    ASSERT_TRUE(std::isfinite(got.real()) && std::isfinite(got.imag())) << where.str() << " member " << j;
    // I and J zero their highest members, K, H and Y none at these |z|.
    const bool counted = (f == Fn::I || f == Fn::J) && j >= n - r.count;
    if (counted) {
      EXPECT_EQ(got, complex(0.0, 0.0)) << where.str() << " member " << j;
      EXPECT_LE(std::abs(ref.value), underflow_bound) << where.str() << " member " << j << " counted as zero";
      continue;
    }
    ASSERT_LE(std::abs(ref.value), std::numeric_limits<double>::max()) << where.str() << " member " << j;
    std::ostringstream what;
    what << where.str() << " member " << j << " got " << got << " Arb " << ref.value;
    tally.add(testing::ulp_error(got, ref), what.str());
  }
  if (f != Fn::I && f != Fn::J) {
    EXPECT_EQ(r.count, 0) << where.str();
  }
}

const Fn functions[] = {Fn::I, Fn::J, Fn::K, Fn::H1, Fn::H2, Fn::Y, Fn::Ai, Fn::Bi};

// The faults' reproductions and the thresholds where the small-argument
// forms change: the smallest subnormal and its small multiples, 2 / the
// largest double (below which 2/z overflows), the smallest normal, 1000 x
// the smallest normal (the old cut-off of every routine) and its
// neighbours, the square root of that (below which z^2/4 is dropped), and
// orders up to 1 where K (and with it H and Y) comes within a factor of 2 to
// 10 of the largest double, or just beyond it.
TEST(TinyArguments, ReproductionsAndThresholds) {
  struct Case {
    Fn f;
    double nu;
    complex z;
    int n;
  };
  const double u = 1000.0 * std::numeric_limits<double>::min();
  const Case cases[] = {
      {Fn::I, 1e-10, {1e-306, 0.0}, 1},
      {Fn::J, 0.25, {1e-306, 0.0}, 1},
      {Fn::I, 0.1, {1e-305, 0.0}, 1},
      {Fn::K, 0.0, {1e-305, 0.0}, 1},
      {Fn::Y, 0.0, {5e-324, 0.0}, 1},
      {Fn::K, 0.37, {5e-324, 0.0}, 2},
      {Fn::K, 0.93, {0.0, 5e-324}, 1},
      {Fn::K, 0.71, {-1e-323, 5e-324}, 1},
      {Fn::H1, 0.61, {1.1125369292536007e-308, 0.0}, 1},
      {Fn::H2, 0.61, {1.1125369292536009e-308, -3e-309}, 1},
      {Fn::Y, 0.5, {std::numeric_limits<double>::min(), 0.0}, 1},
      {Fn::Y, 0.5, {-std::numeric_limits<double>::min(), 0.0}, 1},
      {Fn::Y, 0.83, {0.0, -7e-310}, 1},
      {Fn::I, 0.83, {std::nextafter(u, 0.0), 0.0}, 2},
      {Fn::I, 0.83, {u, 0.0}, 2},
      {Fn::J, 0.83, {std::nextafter(u, 1.0), -u}, 2},
      {Fn::K, 0.0, {std::nextafter(u, 0.0), 0.0}, 2},
      {Fn::K, 0.0, {u, 0.0}, 2},
      {Fn::H1, 0.0, {0.0, std::nextafter(u, 1.0)}, 2},
      {Fn::K, 0.95, {5e-324, 0.0}, 1},
      {Fn::Y, 0.952, {0.0, 5e-324}, 1},
      {Fn::K, 1.0, {1.2e-308, 0.0}, 1},
      {Fn::H1, 1.0, {1.2e-308, 0.0}, 1},
      {Fn::K, 1.0, {1.1e-308, 0.0}, 1},
      {Fn::I, 0.7, {1.2e-152, 1.4e-152}, 3},
      {Fn::K, 0.7, {1.2e-152, 1.4e-152}, 3},
      {Fn::Ai, 0.0, {1e-306, 1e-306}, 1},
      {Fn::Ai, 1.0, {5e-324, -5e-324}, 1},
      {Fn::Bi, 0.0, {-3e-320, 2e-308}, 1},
      {Fn::Bi, 1.0, {1e-17, 3e-17}, 1},
  };
  testing::AccuracyTally tally;
  for (const Case& c : cases) {
    for (int scaling : {1, 2}) check(c.f, c.z, c.nu, scaling, c.n, tally);
  }
  // The reproductions themselves: computed values, status 0.
  for (const Case& c : {cases[0], cases[1], cases[2], cases[3], cases[4]}) {
    EXPECT_EQ(call(c.f, c.z, c.nu, 1, 1).status, 0) << name(c.f) << " " << c.z;
  }
  tally.check("thresholds", 8.0);
}

// Random points: |z| log-uniform on [1e-320, 1e-290] (down to the smallest
// subnormal for a tenth of them), in every direction and on the four half
// axes; orders non-dyadic in [0, 1.3) (where K, H and Y may fit and I, J are
// computed) and up to 3 for a fifth of them (where K overflows and I
// underflows); single orders and runs of 2 and 3; both scalings.
TEST(TinyArguments, RandomSweepAgainstArb) {
  std::mt19937_64 rng(20270102);
  std::uniform_real_distribution<double> u(0.0, 1.0);
  for (Fn f : functions) {
    testing::AccuracyTally tally;
    for (int k = 0; k < 120; ++k) {
      const double exponent = (k % 10 == 0) ? -323.3 + 3.3 * u(rng) : -320.0 + 30.0 * u(rng);
      const double r = std::pow(10.0, exponent);
      complex z;
      switch (k % 6) {
        case 0: z = complex(r, 0.0); break;
        case 1: z = complex(-r, 0.0); break;
        case 2: z = complex(0.0, (k % 4 < 2) ? r : -r); break;
        default: z = std::polar(r, std::numbers::pi * (2.0 * u(rng) - 1.0)); break;
      }
      if (z == complex(0.0, 0.0)) continue;  // a subnormal part rounded away
      double nu = 0.0;
      int n = 1;
      if (airy(f)) {
        nu = static_cast<double>(k % 2);
      } else {
        nu = (k % 5 == 0) ? 3.0 * u(rng) : 1.3 * u(rng);
        if (k % 7 == 0) nu = std::trunc(nu);  // integer orders too
        // Runs of K, H and Y reach order 1, which overflows below about
        // 1e-304: mostly single orders for them.
        n = (f == Fn::I || f == Fn::J) ? 1 + k % 3 : (k % 3 == 0 ? 2 : 1);
      }
      for (int scaling : {1, 2}) check(f, z, nu, scaling, n, tally);
    }
    tally.check(name(f), 16.0);
  }
}

}  // namespace
}  // namespace cylfun
