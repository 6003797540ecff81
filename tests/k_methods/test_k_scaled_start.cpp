// The scaled start of the K recurrence: which leading members count as
// underflowed, which two come back on scale, and the precision of the
// rescued values.  The carried members are fixtures chosen so that each
// case decides the count one way; a true value is the carried value times
// exp(-w), evaluated in long double as the independent check.
#include "k_methods/k_scaled_start.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace cylfun {
namespace {

constexpr WorkLimits lim = work_limits();
const complex sentinel(7.0, -7.0);

struct Outcome {
  std::vector<complex> y;
  int count;
};

Outcome start(complex w, double nu, std::vector<complex> y, complex two_over_z) {
  Outcome o{std::move(y), -99};
  const ForwardCoefficients coefficients(two_over_z, complex(0.0, 0.0), nu);
  k_scaled_start(w, 0, static_cast<int>(o.y.size()), o.y, o.count, coefficients, underflow_limit(lim.tolerance),
                 lim.tolerance, lim.exp_limit);
  return o;
}

// The true member behind a carried value v = K exp(w), times 1/tolerance.
complex expected_scaled(complex v, complex w) {
  const long double m = std::exp(-static_cast<long double>(w.real())) / static_cast<long double>(lim.tolerance);
  const long double c = std::cos(static_cast<long double>(w.imag()));
  const long double s = -std::sin(static_cast<long double>(w.imag()));
  const long double re = (v.real() * c - v.imag() * s) * m;
  const long double im = (v.real() * s + v.imag() * c) * m;
  return complex(static_cast<double>(re), static_cast<double>(im));
}

void expect_rescued(complex got, complex v, complex w, const char* what) {
  const complex want = expected_scaled(v, w);
  EXPECT_LE(std::abs(got - want), 4e-16 * std::abs(want)) << what << ": " << got << " vs " << want;
}

// With w = 740 a positive carried value is on scale when it exceeds
// exp(740 - exp_limit), about 9.3e16.
const complex w740(740.0, 0.0);
const complex on(5e17, 0.0);
const complex under(5e16, 0.0);

TEST(KScaledStart, FirstTwoMembers) {
  struct Case {
    const char* name;
    std::vector<complex> y;
    int count;
  };
  const std::vector<Case> cases{
      {"n = 1 on scale", {on}, 0},
      {"n = 1 underflows", {under}, 1},
      {"n = 2 both on scale", {on, on * 3.0}, 0},
      {"n = 2 only the first on scale", {on, under}, 2},
      {"n = 2 only the second on scale", {under, on}, 1},
      {"n = 2 neither", {under, under}, 2},
      {"n = 3 both on scale: no recurrence", {on, on * 2.0, sentinel}, 0},
  };
  for (const Case& c : cases) {
    const Outcome o = start(w740, 0.0, c.y, complex(1.0, 0.0));
    EXPECT_EQ(o.count, c.count) << c.name;
    const int n = static_cast<int>(c.y.size());
    for (int j = 0; j < std::min(n, 2); ++j) {
      if (j < o.count) {
        EXPECT_EQ(o.y[j], complex(0.0, 0.0)) << c.name << " member " << j;
      } else {
        expect_rescued(o.y[j], c.y[j], w740, c.name);
      }
    }
    if (n == 3) {
      EXPECT_EQ(o.y[2], sentinel) << c.name << ": members past the pair are the caller's";
    }
  }
}

TEST(KScaledStart, ContinuationNamesTheLeadingRunOfZeros) {
  // Members 3.. follow from K_(v+1) = K_(v-1) + (2v/z) K_v with the given 2/z.
  struct Case {
    const char* name;
    complex w;
    double nu;
    complex two_over_z;
    std::vector<complex> y;
    int count;
  };
  const std::vector<Case> cases{
      // w = 720: on scale above about 1.9e8.  Members 0, 1, 1e6 underflow,
      // 2e12 and 6e18 are on scale.
      {"1, 2 and 3 underflow, 4 and 5 on scale",
       complex(720.0, 0.0),
       0.0,
       complex(1e6, 0.0),
       {complex(0.0, 0.0), complex(1.0, 0.0), sentinel, sentinel, sentinel, sentinel},
       3},
      // Member 2 on scale, 3 not (0.1 x 5e17), 4 and 5 on scale: member 2 is
      // zeroed as well.
      {"2 on scale but not followed",
       w740,
       0.0,
       complex(0.1, 0.0),
       {complex(0.0, 0.0), on, sentinel, sentinel, sentinel, sentinel},
       3},
      // Only the last member reaches the threshold.
      {"only the last member on scale",
       complex(720.0, 0.0),
       0.0,
       complex(2e4, 0.0),
       {complex(0.0, 0.0), complex(1.0, 0.0), sentinel, sentinel},
       3},
      // Nothing ever reaches it.
      {"everything underflows",
       complex(720.0, 0.0),
       0.0,
       complex(1.0, 0.0),
       {complex(0.0, 0.0), complex(1.0, 0.0), sentinel, sentinel, sentinel},
       5},
      // A complex shift: the phase exp(-i Im w) enters the rescued values.
      {"complex shift",
       complex(720.0, 3.0),
       0.5,
       complex(1e6, 2e5),
       {complex(0.0, 0.0), complex(1.0, 1.0), sentinel, sentinel, sentinel, sentinel},
       3},
  };
  for (const Case& c : cases) {
    const int n = static_cast<int>(c.y.size());
    const Outcome o = start(c.w, c.nu, c.y, c.two_over_z);
    ASSERT_EQ(o.count, c.count) << c.name;
    // The carried sequence, recomputed here.
    std::vector<complex> carried(c.y.begin(), c.y.begin() + 2);
    for (int i = 2; i < n; ++i) {
      carried.push_back(c.two_over_z * (c.nu + i - 1) * carried[i - 1] + carried[i - 2]);
    }
    for (int j = 0; j < n; ++j) {
      if (j < o.count) {
        EXPECT_EQ(o.y[j], complex(0.0, 0.0)) << c.name << " member " << j;
      } else if (j < o.count + 2) {
        expect_rescued(o.y[j], carried[j], c.w, c.name);
      } else {
        EXPECT_EQ(o.y[j], sentinel) << c.name << " member " << j;
      }
    }
  }
}

TEST(KScaledStart, LargeCarriedValuesMoveTheShiftDown) {
  // w = 1500, 2/z = e^200: member 3 is carried as e^500 (ln >= exp_limit/2)
  // although its true value underflows, so the shift drops by exp_limit;
  // member 4 (carried near 1 after that) fails without moving it; members 5
  // and 6 (true values near e^-600 and e^-400) are on scale.  Without the
  // move the carried member 5 (e^900) would overflow.
  const long double t = std::exp(200.0L);
  const complex w(1500.0, 0.0);
  const std::vector<complex> y{complex(1.0, 0.0), complex(static_cast<double>(std::exp(300.0L)), 0.0), sentinel,
                               sentinel,          sentinel,                                            sentinel};
  const Outcome o = start(w, 0.0, y, complex(static_cast<double>(t), 0.0));
  ASSERT_EQ(o.count, 4);
  for (int j = 0; j < 4; ++j) EXPECT_EQ(o.y[j], complex(0.0, 0.0));
  // The true members in long double, where e^900 is finite.
  long double s1 = 1.0L;
  long double s2 = static_cast<long double>(y[1].real());
  const long double g = static_cast<long double>(static_cast<double>(t));
  for (int i = 2; i < 6; ++i) {
    const long double next = g * (i - 1) * s2 + s1;
    s1 = s2;
    s2 = next;
    if (i >= 4) {
      const long double want = s2 * std::exp(-1500.0L) / static_cast<long double>(lim.tolerance);
      EXPECT_LE(std::fabs(static_cast<long double>(o.y[i].real()) - want), 8e-16L * want) << "member " << i;
      EXPECT_EQ(o.y[i].imag(), 0.0);
    }
  }
}

}  // namespace
}  // namespace cylfun
