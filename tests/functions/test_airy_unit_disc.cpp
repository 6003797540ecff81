// Ai, Ai', Bi, Bi' for |z| <= 1 against Arb, both scalings, and the argument
// checks of both routines.
#include <cylfun/airy.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "arb_reference.hpp"
#include "functions/airy_power_series.hpp"

namespace cylfun {
namespace {

using testing::ulp_error;

// Points over the closed unit disc: rings from the tolerance scale to the
// boundary, sixteen directions each (the axes included), plus |z| = 1 exactly.
std::vector<complex> disc_points() {
  std::vector<complex> pts;
  const double radii[] = {1e-300, 1e-200, 1e-160, 1e-100, 1e-20, 1e-17, 3e-16, 1e-12, 1e-8, 1e-5, 6e-6,
                          1e-3,   0.01,   0.1,    0.3,    0.5,   0.7,   0.85,  0.95,  0.999, 1.0};
  for (double r : radii) {
    for (int k = 0; k < 16; ++k) {
      const double t = 2.0 * 3.141592653589793 * k / 16.0 + 0.1 * (k % 3);
      pts.emplace_back(r * std::cos(t), r * std::sin(t));
    }
  }
  for (double x : {-1.0, 1.0, 0.75, -0.75}) pts.emplace_back(x, 0.0);
  // Both half axes, where the series runs in real arithmetic: from where
  // both sums are 1 (|x|^3 below the tolerance) to the unit circle.
  for (double x : {1e-6, 5e-6, 3e-3, 0.2, 0.45, 0.6, 0.9, 0.999}) {
    pts.emplace_back(x, 0.0);
    pts.emplace_back(-x, 0.0);
  }
  pts.emplace_back(0.0, 1.0);
  pts.emplace_back(0.0, -1.0);
  pts.emplace_back(0.6, 0.8);  // |z| = 1 exactly
  return pts;
}

struct Stats {
  int count = 0, within8 = 0;
  double worst = 0.0;
  complex worst_z;
  void add(double e, complex z) {
    ++count;
    if (e <= 8.0) ++within8;
    if (e > worst) {
      worst = e;
      worst_z = z;
    }
  }
};

TEST(AiryUnitDisc, AgreesWithArb) {
  const auto pts = disc_points();
  for (int which = 0; which < 2; ++which) {      // 0 Ai, 1 Bi
    for (int id = 0; id < 2; ++id) {             // function, derivative
      for (int scaling = 1; scaling <= 2; ++scaling) {
        Stats stats;
        for (const complex z : pts) {
          complex got(-7.0, -7.0);
          int status = -1, count = -1;
          if (which == 0) {
            airy_ai(z, id, scaling, got, count, status);
            EXPECT_EQ(count, 0);
          } else {
            airy_bi(z, id, scaling, got, status);
          }
          ASSERT_EQ(status, 0) << z;
          // Below the tolerance no scaling factor is applied: exp(zeta) = 1
          // to the working precision there.
          const auto ref = which == 0 ? testing::ref_airy_ai(z, id, scaling == 2)
                                      : testing::ref_airy_bi(z, id, scaling == 2);
          const double e = ulp_error(got, ref);
          stats.add(e, z);
          EXPECT_LE(e, 64.0) << (which ? "Bi" : "Ai") << " id " << id << " scaling " << scaling << " z " << z;
        }
        EXPECT_GE(stats.within8, stats.count * 99 / 100)
            << (which ? "Bi" : "Ai") << " id " << id << " scaling " << scaling << " worst " << stats.worst << " at "
            << stats.worst_z;
      }
    }
  }
}

TEST(AiryUnitDisc, ValuesAtTheOriginAreExactAndReal) {
  struct Case {
    bool ai;
    int id;
    double value;
  };
  const Case cases[] = {{true, 0, 0.3550280538878172},
                        {true, 1, -0.2588194037928068},
                        {false, 0, 0.6149266274460007},
                        {false, 1, 0.4482883573538264}};
  for (const Case& c : cases) {
    for (int scaling = 1; scaling <= 2; ++scaling) {
      complex got;
      int status = -1, count = -1;
      if (c.ai) {
        airy_ai({0.0, 0.0}, c.id, scaling, got, count, status);
      } else {
        airy_bi({0.0, 0.0}, c.id, scaling, got, status);
      }
      EXPECT_EQ(status, 0);
      EXPECT_EQ(got.real(), c.value);
      EXPECT_EQ(got.imag(), 0.0);
    }
  }
}

TEST(AiryUnitDisc, BadSelectorsAreInputErrorsAndLeaveTheResult) {
  struct Case {
    int id, scaling;
  };
  const Case cases[] = {{2, 1}, {-1, 1}, {-2147483647 - 1, 2}, {0, 0}, {1, 3}, {2, 0}};
  for (const Case& c : cases) {
    const complex sentinel(42.0, -42.0);
    complex r1 = sentinel, r2 = sentinel;
    int s1 = -1, s2 = -1, count = -1;
    airy_ai({0.5, 0.25}, c.id, c.scaling, r1, count, s1);
    airy_bi({0.5, 0.25}, c.id, c.scaling, r2, s2);
    EXPECT_EQ(s1, 1) << c.id << " " << c.scaling;
    EXPECT_EQ(s2, 1) << c.id << " " << c.scaling;
    EXPECT_EQ(count, 0);
    EXPECT_EQ(r1, sentinel);
    EXPECT_EQ(r2, sentinel);
  }
}

TEST(AiryUnitDisc, ScalingAtHalfIsTheRealFactor) {
  // zeta = (2/3) 0.5^(3/2) is real: Ai scaled = Ai exp(zeta), Bi scaled = Bi exp(-zeta).
  const double zeta = (2.0 / 3.0) * std::pow(0.5, 1.5);
  complex ai1, ai2, bi1, bi2;
  int s = 0, c = 0;
  airy_ai({0.5, 0.0}, 0, 1, ai1, c, s);
  airy_ai({0.5, 0.0}, 0, 2, ai2, c, s);
  airy_bi({0.5, 0.0}, 0, 1, bi1, s);
  airy_bi({0.5, 0.0}, 0, 2, bi2, s);
  EXPECT_NEAR(ai2.real(), ai1.real() * std::exp(zeta), 4e-16);
  EXPECT_NEAR(bi2.real(), bi1.real() * std::exp(-zeta), 4e-16);
}

TEST(AiryUnitDisc, TinyArgumentsUseTheLeadingTerms) {
  // a^3 below the tolerance but a above it: the sums are 1.
  const complex z(3e-6, -4e-6);
  complex got;
  int s = 0, c = 0;
  airy_ai(z, 0, 1, got, c, s);
  EXPECT_EQ(got, complex(0.3550280538878172, 0.0) - complex(0.2588194037928068, 0.0) * z);
  airy_bi(z, 1, 1, got, s);
  EXPECT_EQ(got, complex(0.4482883573538264, 0.0) + complex(0.6149266274460007 / 2.0, 0.0) * (z * z));
}

// Estrin's form of the complex sums against the sums term by term: its
// coefficients are the correctly rounded reciprocals of the exact integer
// products of the denominators, and over the disc both forms agree to a few
// units of the last place of |S|, |T| (the truncation after degree 7 lies
// below the rounding wherever the stopping bound allows |z|).
TEST(AiryUnitDisc, EstrinSumsAgreeWithTheTermByTermSums) {
  for (int id = 0; id < 2; ++id) {
    const auto& c = detail::airy_coefficients[static_cast<std::size_t>(id)];
    const std::int64_t q = id;
    std::int64_t e1 = (2 + q) * (3 + 2 * q), e2 = (3 - 2 * q) * (4 - q), h1 = 24 + 9 * q, h2 = 30 - 9 * q;
    std::int64_t p1 = 1, p2 = 1;
    for (std::size_t k = 0; k < 8; ++k) {
      ASSERT_LT(p1, std::int64_t{1} << 53);
      ASSERT_LT(p2, std::int64_t{1} << 53);
      for (const auto& [coef, p] : {std::pair{c.c1[k], p1}, std::pair{c.c2[k], p2}}) {
        // Nearest double to 1/p: within half an ulp, checked in extended precision.
        const long double exact = 1.0L / static_cast<long double>(p);
        const long double half_ulp = 0.5L * (std::nextafter(coef, 2.0) - coef);
        EXPECT_LE(std::fabs(static_cast<long double>(coef) - exact), half_ulp) << "id " << id << " k " << k;
      }
      p1 *= e1;
      p2 *= e2;
      e1 += h1;
      e2 += h2;
      h1 += 18;
      h2 += 18;
    }
  }

  std::mt19937_64 rng(2718);
  std::uniform_real_distribution<double> u(0.0, 1.0);
  const double tolerance = tolerance_limit();
  const double eps = machine_real(4);
  double worst = 0.0;
  for (int k = 0; k < 20000; ++k) {
    // Uniform in the disc, every 8th point on the unit circle.
    const double r = k % 8 == 0 ? 1.0 : std::sqrt(u(rng));
    const complex z = std::polar(r, 3.141592653589793 * (2.0 * u(rng) - 1.0));
    const double a = complex_modulus(z);
    for (int id = 0; id < 2; ++id) {
      complex s, t, s_ref, t_ref;
      detail::airy_power_series(z, a, id, tolerance, s, t);
      detail::airy_power_series_terms(z, a, id, tolerance, s_ref, t_ref);
      const double e = std::max(std::abs(s - s_ref) / std::abs(s_ref), std::abs(t - t_ref) / std::abs(t_ref)) / eps;
      worst = std::max(worst, e);
    }
  }
  EXPECT_LE(worst, 4.0);
}

// The form with the constants folded into the coefficients (Ai, Bi, Bi'):
// each coefficient is the correctly rounded quotient of the constant's high
// part by the exact integer product of the denominators.
TEST(AiryUnitDisc, FoldedCoefficientsAreTheRoundedQuotients) {
  const double a_hi[2] = {0x1.6b8c7962715b8p-2, 0x1.3ad7a9b4a3ea9p-1};   // Ai(0), Bi(0)
  const double b_hi[2] = {-0x1.0907f42b70f8bp-2, 0x1.cb0c1a680c8a1p-2};  // Ai'(0), Bi'(0)
  for (int fn = 0; fn < 2; ++fn) {
    for (int id = 0; id < 2; ++id) {
      const detail::AiryMaclaurinConstants m{{a_hi[fn], 0.0}, {b_hi[fn], 0.0}};
      const detail::AiryFoldedCoefficients f = detail::airy_folded_coefficients(m, id == 1);
      const std::int64_t q = id;
      std::int64_t e1 = (2 + q) * (3 + 2 * q), e2 = (3 - 2 * q) * (4 - q), h1 = 24 + 9 * q, h2 = 30 - 9 * q;
      std::int64_t p1 = 1, p2 = 1;
      const long double s_factor = id == 1 ? 0.5L * a_hi[fn] : a_hi[fn];
      for (std::size_t k = 0; k < 7; ++k) {
        p1 *= e1;
        p2 *= e2;
        e1 += h1;
        e2 += h2;
        h1 += 18;
        h2 += 18;
        const long double s_exact = s_factor / static_cast<long double>(p1);
        const long double t_exact = b_hi[fn] / static_cast<long double>(p2);
        const double s_coef = id == 1 ? f.q[k] : f.p[k];
        const double t_coef = id == 1 ? f.p[k] : f.q[k];
        for (const auto& [coef, exact] : {std::pair{s_coef, s_exact}, std::pair{t_coef, t_exact}}) {
          const long double half_ulp = 0.5L * std::fabs(std::nextafter(coef, 2.0 * coef) - coef);
          EXPECT_LE(std::fabs(static_cast<long double>(coef) - exact), half_ulp)
              << "fn " << fn << " id " << id << " k " << k;
        }
      }
    }
  }
}

// Against Arb where the folded form is hardest: 0.9 <= |z| <= 1, where the
// constant and the term in z (z^2) cancel to a third of their size, and
// across |z|^2 = 1e-10, where the form takes over from the full sums.
// Every direction, both scalings; per function p99 and the largest error
// in units of max(|f|, |z f'|) (with the constants rounded to double the
// disc's p99 was 4 units; a lost term costs tens).
TEST(AiryUnitDisc, NearTheUnitCircleAndAtTheSwitchAgreesWithArb) {
  std::mt19937_64 rng(4099);
  std::uniform_real_distribution<double> u(0.0, 1.0);
  std::vector<complex> pts;
  for (int k = 0; k < 300; ++k) pts.push_back(std::polar(0.9 + 0.1 * u(rng), 3.141592653589793 * (2.0 * u(rng) - 1.0)));
  for (double r : {0.99999999999999e-5, 1e-5, 1.00000000000001e-5}) {
    for (int k = 0; k < 8; ++k) pts.push_back(std::polar(r, 0.3 + 0.785 * k));
  }
  for (int which = 0; which < 2; ++which) {
    for (int id = 0; id < 2; ++id) {
      for (int scaling = 1; scaling <= 2; ++scaling) {
        std::vector<double> errors;
        for (const complex z : pts) {
          complex got;
          int status = -1, count = 0;
          if (which == 0) {
            airy_ai(z, id, scaling, got, count, status);
          } else {
            airy_bi(z, id, scaling, got, status);
          }
          ASSERT_EQ(status, 0) << z;
          errors.push_back(ulp_error(got, which == 0 ? testing::ref_airy_ai(z, id, scaling == 2)
                                                     : testing::ref_airy_bi(z, id, scaling == 2)));
        }
        std::sort(errors.begin(), errors.end());
        const double p99 = errors[errors.size() * 99 / 100];
        const char* name = which == 0 ? "Ai" : "Bi";
        EXPECT_LE(p99, 2.5) << name << " id " << id << " scaling " << scaling;
        EXPECT_LE(errors.back(), 4.0) << name << " id " << id << " scaling " << scaling;
      }
    }
  }
}

}  // namespace
}  // namespace cylfun
