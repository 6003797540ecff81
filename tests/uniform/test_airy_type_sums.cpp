// Olver's Airy-type expansion sums: I and K (through J and the Hankel
// function of the rotated argument) assembled from the pieces against Arb,
// near the turning point and away from it, across the switch |w^2| = 1/4
// between the two branches, on and off the real axis; the parameters-only
// call, the small-argument limits, the zero of either sign on the axis and
// non-finite input.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "method_test.hpp"
#include "expansion_reference.hpp"
#include "uniform/airy_type_sums.hpp"

namespace cylfun {
namespace {

using testing::BesselKind;
using testing::ref_airy_ai;
using testing::ref_bessel_shifted;

const complex cr1(1.0, 1.7320508075688772);             // 2 exp(i pi/3)
const complex cr2(-0.5, -0.8660254037844386);           // exp(-2 i pi/3)

struct Pieces {
  complex prefactor = poison, airy_arg = poison, log_part = poison, root_part = poison, a_sum = poison,
          b_sum = poison;
  // log_part without the quarter turn i pi/2 of ln((1 + w)/x).
  bool reduced = false;
};

Pieces sums(complex zn, double v, int params_only = 0) {
  Pieces p;
  airy_type_sums(zn, v, params_only, lim.tolerance, p.prefactor, p.airy_arg, p.log_part, p.root_part, p.a_sum,
                 p.b_sum);
  p.reduced = airy_type_log_reduced(zn, v);
  return p;
}

// exp(i pi k / 2) for a real k, reduced exactly modulo 4 first.
complex quarter_turns(double k) {
  const double r = std::fmod(k, 4.0);
  return std::polar(1.0, pi / 2 * r);
}

// I_v(z) exp(-shift) for z = i zn:  I_v(z) = exp(i pi v/2) J_v(zn), with
// J_v(zn) ~ prefactor (Ai(arg) a_sum + Ai'(arg) b_sum) and Ai, Ai' in their
// scaled form, Ai(arg) = Ai_s(arg) exp(-(log_part - root_part)); a log part
// without the quarter turn carries exp(i pi v/2) itself.
complex assemble_i(const Pieces& p, double v, double shift) {
  const complex ai = ref_airy_ai(p.airy_arg, 0, true).value;
  const complex dai = ref_airy_ai(p.airy_arg, 1, true).value;
  return quarter_turns(p.reduced ? 0.0 : v) * p.prefactor * (ai * p.a_sum + dai * p.b_sum) *
         std::exp(p.root_part - p.log_part - shift);
}

// K_v(z) exp(-shift):  K_v(z) = (pi/2) exp(-i pi (v + 1)/2) H2_v(zn), with
// H2_v(zn) ~ 2 exp(i pi/3) prefactor (Ai(a') a_sum + e Ai'(a') b_sum),
// e = exp(-2 i pi/3), a' = e arg, Ai(a') = Ai_s(a') exp(log_part - root_part)
// (times exp(i pi v/2) for a log part without the quarter turn).
complex assemble_k(const Pieces& p, double v, double shift) {
  const complex wr = p.airy_arg * cr2;
  const complex ai = ref_airy_ai(wr, 0, true).value;
  const complex dai = ref_airy_ai(wr, 1, true).value;
  return (pi / 2) * quarter_turns(p.reduced ? -1.0 : -(v + 1.0)) * cr1 * p.prefactor * (ai * p.a_sum + cr2 * dai * p.b_sum) *
         std::exp(p.log_part - p.root_part - shift);
}

std::string where(double v, complex zn) {
  std::ostringstream s;
  s.precision(17);
  s << "order=" << v << " rotated z=" << zn << " |w^2|=" << std::abs(1.0 - zn * zn / (v * v));
  return s.str();
}

struct Tallies {
  testing::AccuracyTally i, k;
};

struct Errors {
  double i, k;
};

// Errors of I and K at z = i zn, zn = v x, from one call's pieces.
Errors point_errors(double v, complex x) {
  const complex zn = v * x;
  const complex z(-zn.imag(), zn.real());  // i zn
  const Pieces p = sums(zn, v);
  const double shift = std::round((p.root_part - p.log_part).real());
  return {ulp_error(assemble_i(p, v, shift), ref_bessel_shifted(BesselKind::I, v, z, shift)),
          ulp_error(assemble_k(p, v, -shift), ref_bessel_shifted(BesselKind::K, v, z, -shift))};
}

void check_point(double v, complex x, Tallies& t) {
  const Errors e = point_errors(v, x);
  t.i.add(e.i, where(v, v * x) + " I");
  t.k.add(e.k, where(v, v * x) + " K");
}

// The callers' sector: zn = v x with -pi/6 <= arg x <= 0 (z = i zn within
// pi/3 of the imaginary axis, Re z >= 0), both sides of the turning point.
// Arb's Bessel functions of high order off the axis are slow, so the
// highest orders are checked at fewer points.
TEST(AiryTypeSums, IAndKAgreeWithArbOnBothSidesOfTheTurningPoint) {
  struct Orders {
    std::vector<double> orders, moduli, angles;
  };
  const std::vector<Orders> grid{
      {{86.0, 100.0, 457.25},
       {0.3, 0.7, 0.9, 0.97, 1.0, 1.01, 1.05, 1.2, 1.5, 3.0, 10.0},
       {0.0, -0.05, -0.3, -0.5235}},
      {{1234.567}, {0.5, 0.95, 1.0, 1.02, 1.3, 4.0}, {0.0, -0.2}},
      {{3000.0}, {1.0, 1.3}, {-0.1}},
      {{10000.0}, {0.95, 1.0, 1.1}, {0.0}},
  };
  Tallies near, far;
  for (const Orders& g : grid) {
    for (const double v : g.orders) {
      for (const double rho : g.moduli) {
        for (const double phi : g.angles) {
          const complex x = std::polar(rho, phi);
          check_point(v, x, std::abs(1.0 - x * x) <= 0.25 ? near : far);
        }
      }
    }
  }
  near.i.check("I from Airy-type sums, near branch");
  near.k.check("K from Airy-type sums, near branch");
  far.i.check("I from Airy-type sums, far branch");
  far.k.check("K from Airy-type sums, far branch");
}

// Both sides of the switch |w^2| = 1/4 between the Taylor series about the
// turning point and the closed form: x = sqrt(1 - w^2) with |w^2| a hair
// below and above 1/4, around the circle as far as the sector reaches.
TEST(AiryTypeSums, BothBranchesAgreeWithArbAtTheSwitch) {
  Tallies t;
  for (const double v : {90.5, 611.0}) {
    for (const double psi : {0.0, 0.7, 1.6, 2.4, pi}) {
      for (const double m : {0.25 * (1.0 - 1e-9), 0.25, 0.25 * (1.0 + 1e-9)}) {
        const complex x = std::sqrt(1.0 - std::polar(m, psi));
        check_point(v, x, t);
      }
    }
  }
  t.i.check("I at the branch switch");
  t.k.check("K at the branch switch");
}

// params_only: the four parameters as the full call forms them, in either
// branch, and the sums untouched.
TEST(AiryTypeSums, ParametersOnlyLeavesTheSumsAlone) {
  for (const complex zn : {complex(101.0, -3.0), complex(180.0, -20.0), complex(40.0, 0.0)}) {
    const Pieces full = sums(zn, 100.0);
    const Pieces par = sums(zn, 100.0, 1);
    EXPECT_EQ(par.a_sum, poison) << zn;
    EXPECT_EQ(par.b_sum, poison) << zn;
    EXPECT_EQ(par.prefactor, full.prefactor) << zn;
    EXPECT_EQ(par.airy_arg, full.airy_arg) << zn;
    EXPECT_EQ(par.log_part, full.log_part) << zn;
    EXPECT_EQ(par.root_part, full.root_part) << zn;
  }
}

// |z| at most order x 1000 x the smallest normal double: the limits, no sums.
TEST(AiryTypeSums, SmallArgumentGivesTheLimits) {
  const double small = 1000.0 * machine_real(1);
  for (const complex zn : {complex(0.0, 0.0), complex(-0.0, 0.0), complex(1e-300, -2e-300)}) {
    const Pieces p = sums(zn, 1e6);
    EXPECT_EQ(p.prefactor, complex(1.0, 0.0));
    EXPECT_EQ(p.airy_arg, complex(1.0, 0.0));
    EXPECT_EQ(p.root_part, complex(1e6, 0.0));
    EXPECT_EQ(p.log_part, complex(2.0 * std::fabs(std::log(small)) + 1e6, 0.0));
    EXPECT_EQ(p.a_sum, poison);
    EXPECT_EQ(p.b_sum, poison);
  }
}

// Beyond the turning point on the real axis, x = (a, 0) with a > 1 arrives
// with a zero imaginary part of either sign (the callers pass (Im z, -Re z),
// and Re z = -0 gives +0).  1 - x^2 must keep a +0 imaginary part, or the
// square root takes the lower branch, w is clamped to 0 and the sums divide
// by zero.  (x = 2.5 at order 95 lies near a stationary point of the
// oscillating J, where the yardstick max(|f|, |z f'|) is |f| alone.)
TEST(AiryTypeSums, ZeroImaginaryPartOfEitherSignBeyondTheTurningPoint) {
  for (const double v : {95.0, 300.3}) {
    for (const double a : {1.3, 2.5}) {
      const Pieces plus = sums(complex(a * v, 0.0), v);
      const Pieces minus = sums(complex(a * v, -0.0), v);
      EXPECT_EQ(plus.airy_arg, minus.airy_arg);
      EXPECT_EQ(plus.a_sum, minus.a_sum);
      EXPECT_EQ(plus.b_sum, minus.b_sum);
      EXPECT_EQ(plus.prefactor, minus.prefactor);
      EXPECT_TRUE(std::isfinite(plus.b_sum.real()) && std::isfinite(plus.b_sum.imag())) << a * v;
      const Errors e = point_errors(v, complex(a, 0.0));
      EXPECT_LE(e.i, 64.0) << where(v, a * v);
      EXPECT_LE(e.k, 64.0) << where(v, a * v);
    }
  }
}

// Orders so high that no correction group is needed: a_sum is exactly 1 in
// both branches.  NaN and infinite input returns (no loop runs past its
// table) and a NaN never comes back as a clean number.
TEST(AiryTypeSums, ExtremeOrdersAndNonFiniteInput) {
  for (const complex x : {complex(1.01, -0.01), complex(2.0, -0.5)}) {
    for (const double v : {1e9, 1e17}) {
      const Pieces p = sums(v * x, v);
      if (std::abs(1.0 - x * x) <= 0.25 || v > 1e16) {
        EXPECT_EQ(p.a_sum, complex(1.0, 0.0)) << v << " " << x;
      }
      EXPECT_TRUE(std::isfinite(p.b_sum.real()) && std::isfinite(p.b_sum.imag())) << v << " " << x;
    }
  }
  struct Case {
    complex zn;
    double order;
    bool nan_in;
  };
  for (const Case& c : {Case{complex(nan, -1.0), 100.0, true}, Case{complex(100.0, 0.0), nan, true},
                        Case{complex(inf, 0.0), 100.0, false}, Case{complex(1.0, -inf), 100.0, false},
                        Case{complex(5.0, -1.0), inf, false}, Case{complex(5e9, -1e9), 4e9, false},
                        Case{complex(1.0, -1.0), 0.0, false}}) {
    const Pieces p = sums(c.zn, c.order);
    if (c.nan_in) {
      EXPECT_TRUE(std::isnan(p.prefactor.real()) || std::isnan(p.a_sum.real()) || std::isnan(p.airy_arg.real()))
          << c.zn << " " << c.order;
    }
  }
}

}  // namespace
}  // namespace cylfun
