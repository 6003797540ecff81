// Long runs of orders for |Im z| near and beyond 700, where one Hankel
// function underflows at the low orders while the other, and Y, pass through
// a stretch of underflow and grow again at the high orders: the K term of
// the continuation (scaled H2 for Im z > 0, scaled H1 for Im z < 0) outgrows
// the double range before the damping exp(-2|Im z|) brings it back, and Y
// of the scaled run is formed from J and that Hankel function.  Each run is
// checked member by member against Arb at the exact order nu + j: a sample
// across the run and every member next to the edge of a stretch of zeros.
// Exact zeros must be true underflows, nothing may be NaN or infinite, and
// the count is the number of zero members.
#include <cylfun/bessel.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "accuracy_tally.hpp"
#include "arb_reference.hpp"

namespace cylfun {
namespace {

using testing::BesselFamily;
using testing::ref_bessel_family;
using testing::ulp_error;

// Below this size a member may come out as 0 (the methods set values under
// 1000 / tolerance times the smallest normal double to zero).
constexpr double near_underflow = 1e-280;

struct RunCase {
  const char* what;
  BesselFamily kind;
  complex z;
  double nu;
  int n;
  int scaling;
};

struct Computed {
  std::vector<complex> y;
  int count = -99;
  int status = -99;
};

Computed compute(const RunCase& c) {
  Computed r;
  r.y.assign(static_cast<std::size_t>(c.n), complex(-7.0, -7.0));
  std::vector<complex> scratch(static_cast<std::size_t>(c.n));
  switch (c.kind) {
    case BesselFamily::J: bessel_j(c.z, c.nu, c.scaling, c.n, r.y, r.count, r.status); break;
    case BesselFamily::Y: bessel_y(c.z, c.nu, c.scaling, c.n, r.y, r.count, scratch, r.status); break;
    case BesselFamily::H1: hankel_h(c.z, c.nu, c.scaling, 1, c.n, r.y, r.count, r.status); break;
    case BesselFamily::H2: hankel_h(c.z, c.nu, c.scaling, 2, c.n, r.y, r.count, r.status); break;
    default: break;
  }
  return r;
}

// The members checked against Arb: every step-th one, the last, and the two
// on either side of each edge between zero and nonzero members.
std::set<int> members_to_check(const std::vector<complex>& y) {
  const int n = static_cast<int>(y.size());
  std::set<int> picked;
  const int step = std::max(1, n / 24);
  for (int j = step / 3; j < n; j += step) picked.insert(j);
  picked.insert(n - 1);
  for (int j = 1; j < n; ++j) {
    const bool zero_before = y[static_cast<std::size_t>(j - 1)] == complex(0.0, 0.0);
    const bool zero_here = y[static_cast<std::size_t>(j)] == complex(0.0, 0.0);
    if (zero_before == zero_here) continue;
    for (int d = -2; d <= 1; ++d) {
      if (j + d >= 0 && j + d < n) picked.insert(j + d);
    }
  }
  return picked;
}

const RunCase cases[] = {
    {"scaled Y, H1 beyond the range, H2 through a stretch of underflow", BesselFamily::Y, {3.0, 720.0}, 0.3, 2000, 2},
    {"scaled H2 through a stretch of underflow", BesselFamily::H2, {3.0, 720.0}, 0.3, 2000, 2},
    {"scaled J, underflow at the top", BesselFamily::J, {3.0, 720.0}, 0.3, 2000, 2},
    {"scaled Y, left of the imaginary axis", BesselFamily::Y, {-40.0, 760.0}, 1.6, 1900, 2},
    {"scaled H2, left of the imaginary axis", BesselFamily::H2, {-40.0, 760.0}, 1.6, 1900, 2},
    {"scaled Y, lower half plane", BesselFamily::Y, {2.0, -708.0}, 0.45, 1900, 2},
    {"scaled H1 through a stretch of underflow", BesselFamily::H1, {2.0, -708.0}, 0.45, 1900, 2},
    {"scaled Y, third quadrant", BesselFamily::Y, {-3.0, -720.0}, 10.7, 2000, 2},
    {"scaled Y, just beyond the K term's range", BesselFamily::Y, {0.5, 705.5}, 0.45, 1900, 2},
    {"plain H1 of about exp(-690) at the low orders", BesselFamily::H1, {3.0, 690.0}, 0.3, 1100, 1},
    {"plain Y, lower half plane", BesselFamily::Y, {-5.0, -690.0}, 0.7, 1100, 1},
    {"plain J, underflow at the top", BesselFamily::J, {-2.0, -690.0}, 0.7, 2000, 1},
};

class RunsAcrossUnderflow : public ::testing::TestWithParam<RunCase> {};

TEST_P(RunsAcrossUnderflow, AgreeWithArbMemberByMember) {
  const RunCase& c = GetParam();
  std::ostringstream where;
  where.precision(17);
  where << c.what << ": z=" << c.z << " nu=" << c.nu << " n=" << c.n << " scaling=" << c.scaling;
  SCOPED_TRACE(where.str());
  const Computed got = compute(c);
  ASSERT_TRUE(got.status == 0 || got.status == 3) << "status " << got.status;
  int zeros = 0;
  for (const complex v : got.y) {
    ASSERT_TRUE(std::isfinite(v.real()) && std::isfinite(v.imag())) << v;
    if (v == complex(0.0, 0.0)) ++zeros;
  }
  EXPECT_EQ(got.count, zeros);
  testing::AccuracyTally tally;
  for (const int j : members_to_check(got.y)) {
    const testing::Reference ref = ref_bessel_family(c.kind, c.nu, j, c.z, c.scaling == 2);
    const complex v = got.y[static_cast<std::size_t>(j)];
    if (v == complex(0.0, 0.0)) {
      EXPECT_LT(ref.magnitude, near_underflow) << "member " << j << " is 0, want " << ref.value;
      continue;
    }
    // A nonzero member is accurate down to values far below the underflow
    // limit, where the double grid is still fine enough.
    if (ref.magnitude < 1e-300) continue;
    std::ostringstream w;
    w.precision(17);
    w << where.str() << " member " << j << " got " << v << " want " << ref.value;
    tally.add(ulp_error(v, ref), w.str());
  }
  tally.check(nullptr, 64.0);
}

INSTANTIATE_TEST_SUITE_P(Runs, RunsAcrossUnderflow, ::testing::ValuesIn(cases),
                         [](const auto& param_info) { return "case" + std::to_string(param_info.index); });

}  // namespace
}  // namespace cylfun
