// Debye's expansion sums for large order: I and K assembled from the pieces
// against Arb across the sector |arg z| <= pi/3 on both sides of |z| = v,
// the later call that re-sums the stored terms for the other kind, the
// parameters-only call, the small-argument limits and non-finite input.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <sstream>
#include <string>

#include "method_test.hpp"
#include "expansion_reference.hpp"
#include "uniform/debye_sums.hpp"

namespace cylfun {
namespace {

using testing::BesselKind;
using testing::ref_bessel_shifted;

struct Pieces {
  complex prefactor = poison, log_part = poison, root_part = poison, series_sum = poison;
  std::array<complex, 16> terms{};
  int term_count = 0;
};

// I (kind 1) or K (kind 2) from the pieces, times exp(-shift).
complex assemble(const Pieces& p, int ik_kind, complex log_part, complex root_part, double shift) {
  const complex e = ik_kind == 1 ? root_part - log_part : log_part - root_part;
  return p.prefactor * p.series_sum * std::exp(e - shift);
}

std::string where(double v, complex z, int kind) {
  std::ostringstream s;
  s.precision(17);
  s << "order=" << v << " z=" << z << " kind=" << kind;
  return s.str();
}

// Orders from uniform_order to 10^4, non-dyadic among them; |z|/v on both
// sides of 1; angles up to pi/3, the edge of the sector the Debye form
// serves.  The first call alternates between the kinds, so that both the
// first and the later call are checked for each.
TEST(DebyeSums, IAndKAgreeWithArbAndTheLaterCallResumsForTheOtherKind) {
  const std::array<double, 6> orders{86.0, 100.0, 250.7, 1234.567, 3141.59, 10000.0};
  const std::array<double, 7> ratios{0.01, 0.3, 0.9, 1.0, 1.3, 3.0, 20.0};
  const std::array<double, 5> angles{0.0, pi / 6, -pi / 4, 1.047, -1.047};
  testing::AccuracyTally acc_i, acc_k;
  int first = 1;
  for (const double v : orders) {
    for (const double ratio : ratios) {
      for (const double theta : angles) {
        // Arb's I of order 10^4 off the real axis costs too much precision.
        if (v > 5000.0 && theta != 0.0) continue;
        const complex z = std::polar(ratio * v, theta);
        first = 3 - first;
        Pieces p;
        debye_sums(z, v, first, 0, lim.tolerance, p.term_count, p.prefactor, p.log_part, p.root_part, p.series_sum,
                   p.terms);
        ASSERT_GE(p.term_count, 1);
        ASSERT_LE(p.term_count, 15);
        const complex lp = p.log_part;
        const complex rp = p.root_part;
        const double shift_i = std::round((rp - lp).real());
        const double shift = first == 1 ? shift_i : -shift_i;
        const BesselKind kind_first = first == 1 ? BesselKind::I : BesselKind::K;
        const double err1 = ulp_error(assemble(p, first, lp, rp, shift), ref_bessel_shifted(kind_first, v, z, shift));
        // Later call for the other kind: only the sum and the prefactor change.
        const int second = 3 - first;
        const int count = p.term_count;
        p.log_part = poison;
        p.root_part = poison;
        debye_sums(z, v, second, 0, lim.tolerance, p.term_count, p.prefactor, p.log_part, p.root_part,
                   p.series_sum, p.terms);
        EXPECT_EQ(p.term_count, count);
        EXPECT_EQ(p.log_part, poison);
        EXPECT_EQ(p.root_part, poison);
        const BesselKind kind_second = second == 1 ? BesselKind::I : BesselKind::K;
        const double err2 =
            ulp_error(assemble(p, second, lp, rp, -shift), ref_bessel_shifted(kind_second, v, z, -shift));
        (first == 1 ? acc_i : acc_k).add(err1, where(v, z, first) + " first call");
        (first == 1 ? acc_k : acc_i).add(err2, where(v, z, second) + " later call");
      }
    }
  }
  acc_i.check("I from Debye sums");
  acc_k.check("K from Debye sums");
}

// |z| at most order x 1000 x the smallest normal double: finite limits, and
// neither the sum nor the count is written.
TEST(DebyeSums, SmallArgumentGivesTheLimitsAndLeavesTheSumAlone) {
  const double small = 1000.0 * machine_real(1);
  const std::array<complex, 4> points{complex(0.0, 0.0), complex(-0.0, -0.0), complex(1e-300, -1e-300),
                                      complex(-1e-301, 2e-300)};
  for (const complex z : points) {
    for (const int params_only : {0, 1}) {
      Pieces p;
      p.term_count = 0;
      debye_sums(z, 1e6, 1, params_only, lim.tolerance, p.term_count, p.prefactor, p.log_part, p.root_part,
                 p.series_sum, p.terms);
      EXPECT_EQ(p.prefactor, complex(1.0, 0.0)) << z;
      EXPECT_EQ(p.root_part, complex(1e6, 0.0)) << z;
      EXPECT_EQ(p.log_part, complex(2.0 * std::fabs(std::log(small)) + 1e6, 0.0)) << z;
      EXPECT_EQ(p.series_sum, poison) << z;
      EXPECT_EQ(p.term_count, 0) << z;
    }
  }
}

// params_only: the prefactor and both exponent parts as a full call forms
// them (for the kind asked), terms[15] = sqrt(t/v), no sum and no count.
TEST(DebyeSums, ParametersOnlyFormsPrefactorAndExponentParts) {
  const complex z(700.0, -300.0);
  const double v = 512.3;
  for (const int kind : {1, 2}) {
    Pieces full;
    debye_sums(z, v, kind, 0, lim.tolerance, full.term_count, full.prefactor, full.log_part, full.root_part,
               full.series_sum, full.terms);
    Pieces par;
    par.terms.fill(poison);
    debye_sums(z, v, kind, 1, lim.tolerance, par.term_count, par.prefactor, par.log_part, par.root_part,
               par.series_sum, par.terms);
    EXPECT_EQ(par.term_count, 0);
    EXPECT_EQ(par.series_sum, poison);
    EXPECT_EQ(par.terms[0], poison);
    EXPECT_EQ(par.terms[15], full.terms[15]);
    EXPECT_EQ(par.prefactor, full.prefactor);
    EXPECT_EQ(par.log_part, full.log_part);
    EXPECT_EQ(par.root_part, full.root_part);
    // |I_v(z)| or |K_v(z)| from the leading term: within a relative 1/v.
    const complex e = kind == 1 ? par.root_part - par.log_part : par.log_part - par.root_part;
    const double shift = std::round(e.real());
    const testing::Reference ref =
        ref_bessel_shifted(kind == 1 ? BesselKind::I : BesselKind::K, v, z, shift);
    const complex lead = par.prefactor * std::exp(e - shift);
    EXPECT_LT(std::abs(lead - ref.value), 1.0 / v * std::abs(ref.value)) << kind;
  }
}

// Where 1/v^k and the terms stay above the tolerance, all 15 terms are
// formed and summed; at order 20 near |z| = v (t close to 1) that is the case.
TEST(DebyeSums, SlowConvergenceUsesAllFifteenTerms) {
  Pieces p;
  debye_sums(complex(10.0, 17.3), 20.0, 1, 0, lim.tolerance, p.term_count, p.prefactor, p.log_part, p.root_part,
             p.series_sum, p.terms);
  EXPECT_EQ(p.term_count, 15);
  complex sum(0.0, 0.0);
  for (int i = 0; i < 15; ++i) sum += p.terms[static_cast<std::size_t>(i)];
  EXPECT_LT(std::abs(p.series_sum - sum), 1e-15 * std::abs(sum));
  // And the sum is still I to the accuracy the truncated expansion has.
  const double shift = std::round((p.root_part - p.log_part).real());
  const testing::Reference ref = ref_bessel_shifted(BesselKind::I, 20.0, complex(10.0, 17.3), shift);
  EXPECT_LT(std::abs(assemble(p, 1, p.log_part, p.root_part, shift) - ref.value), 1e-5 * std::abs(ref.value));
}

// A zero real part of either sign gives the same pieces (on the imaginary
// axis beyond |z| = v, where sqrt(1 + w^2) meets its cut).
TEST(DebyeSums, NegativeZeroRealPartBehavesAsPositiveZero) {
  for (const double y : {150.0, -150.0, 50.0}) {
    Pieces plus, minus;
    debye_sums(complex(0.0, y), 100.0, 1, 0, lim.tolerance, plus.term_count, plus.prefactor, plus.log_part,
               plus.root_part, plus.series_sum, plus.terms);
    debye_sums(complex(-0.0, y), 100.0, 1, 0, lim.tolerance, minus.term_count, minus.prefactor, minus.log_part,
               minus.root_part, minus.series_sum, minus.terms);
    EXPECT_EQ(plus.log_part, minus.log_part) << y;
    EXPECT_EQ(plus.root_part, minus.root_part) << y;
    EXPECT_EQ(plus.prefactor, minus.prefactor) << y;
    EXPECT_EQ(plus.series_sum, minus.series_sum) << y;
  }
}

// NaN and infinite arguments or orders, order 0 and orders beyond 2^31:
// the call returns with a count within the table and never reads beyond it,
// and a NaN input gives a NaN (never a clean-looking) sum.
TEST(DebyeSums, NonFiniteInputTerminatesWithinTheTable) {
  struct Case {
    complex z;
    double order;
  };
  const std::array<Case, 7> cases{{{complex(nan, 1.0), 100.0},
                                   {complex(1.0, 2.0), nan},
                                   {complex(inf, 0.0), 100.0},
                                   {complex(3.0, -inf), 100.0},
                                   {complex(1.0, 1.0), inf},
                                   {complex(1.0, 1.0), 0.0},
                                   {complex(5e9, 1e9), 4e9}}};
  for (const Case& c : cases) {
    for (const int kind : {1, 2}) {
      Pieces p;
      debye_sums(c.z, c.order, kind, 0, lim.tolerance, p.term_count, p.prefactor, p.log_part, p.root_part,
                 p.series_sum, p.terms);
      if (p.term_count != 0) {
        EXPECT_GE(p.term_count, 1);
        EXPECT_LE(p.term_count, 15);
      }
      const bool nan_in = std::isnan(c.z.real()) || std::isnan(c.z.imag()) || std::isnan(c.order);
      if (nan_in) {
        EXPECT_TRUE(std::isnan(p.series_sum.real()) || std::isnan(p.prefactor.real())) << c.z;
      }
    }
  }
}

}  // namespace
}  // namespace cylfun
