// J0, J1, Y0, Y1 and the Hankel functions of orders 0 and 1 of real x
// through the public routines (the real-axis path), against Arb: random
// points on every form's range, the doubles next to the zeros, the joins of
// the interval fits and of the forms; the generated zeros; and the real path
// against the complex path (statuses, counts, values) at random real x.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include <cylfun/bessel.hpp>

#include "arb_reference.hpp"
#include "bessel_jy_calls.hpp"
#include "real_axis/bessel_jy_fits.hpp"
#include "real_axis/bessel_jy_real.hpp"

namespace cylfun {
namespace {

using testing::BesselFamily;
using testing::Reference;

constexpr double eps = 2.220446049250313e-16;

// J (0), Y (1), H1 (2), H2 (3) of order nu at real x through the public
// routine; status and count returned too.
struct Call {
  complex value;
  int status;
  int count;
};

Call call(int f, double nu, complex z, int scaling = 1, bool complex_path = false) {
  const testing::RunValues r = testing::jy_run(f, nu, 1, z, scaling, complex_path);
  return {r.y[0], r.status, r.count};
}

Call call_complex(int f, double nu, complex z, int scaling = 1) { return call(f, nu, z, scaling, true); }

Reference reference(int f, double nu, double x, bool scaled = false) {
  constexpr BesselFamily kinds[4] = {BesselFamily::J, BesselFamily::Y, BesselFamily::H1, BesselFamily::H2};
  return testing::ref_bessel_family(kinds[f], nu, 0, complex(x, 0.0), scaled);
}

const char* name(int f, double nu) {
  static const char* names[4][2] = {{"J0", "J1"}, {"Y0", "Y1"}, {"H1_0", "H1_1"}, {"H2_0", "H2_1"}};
  return names[f][nu == 0.0 ? 0 : 1];
}

// The error distribution of one function over a set of points: ulps of
// max(|f|, |x f'|) and the relative error |f - ref| / |ref| in eps.
struct Distribution {
  std::vector<double> ulps, relative;
  double worst_x = 0.0;
  double worst_relative = 0.0;

  void add(complex got, const Reference& ref, double x) {
    ulps.push_back(testing::ulp_error(got, ref));
    const double r = std::abs(got - ref.value) / std::abs(ref.value) / eps;
    relative.push_back(r);
    if (!(r <= worst_relative)) {
      worst_relative = r;
      worst_x = x;
    }
  }
  static double quantile(std::vector<double> v, double q) {
    std::sort(v.begin(), v.end());
    return v[static_cast<std::size_t>(q * static_cast<double>(v.size() - 1))];
  }
  void check(const std::string& label, double p99_ulps, double max_ulps, double p99_relative) const {
    const double p99 = quantile(ulps, 0.99);
    const double top = quantile(ulps, 1.0);
    const double rel99 = quantile(relative, 0.99);
    std::printf("%s: p99 %.2f ulps, max %.2f ulps; relative p99 %.2f eps, max %.3g eps at x = %.17g\n", label.c_str(),
                p99, top, rel99, worst_relative, worst_x);
    EXPECT_LE(p99, p99_ulps) << label;
    EXPECT_LE(top, max_ulps) << label;
    EXPECT_LE(rel99, p99_relative) << label;
  }
};

struct Range {
  double a, b;
  bool log;
};

// Every function, both orders, over the forms' ranges: the interval fits
// (J on [0, 50), Y on [3, 50)), the log form of Y (0, 3), amplitude and phase
// from 50 on, and far out to the range limit (log-uniform): 99% within one
// ulp of max(|f|, |x f'|).  The scaled Hankel functions below 3 combine J
// and Y with cos x and sin x, each part within about an ulp: 99% within
// 1.5 ulps of the complex value there.
TEST(BesselJY01, AgreesWithArbOnEveryRange) {
  const Range ranges[] = {{0.0, 3.0, false}, {3.0, 50.0, false}, {0.1, 50.0, false}, {50.0, 1000.0, false},
                          {1e-250, 1e9, true}};
  std::mt19937_64 gen(24);
  for (const Range& r : ranges) {
    std::uniform_real_distribution<double> u(r.log ? std::log(r.a) : r.a, r.log ? std::log(r.b) : r.b);
    for (int f = 0; f < 4; ++f) {
      for (double nu : {0.0, 1.0}) {
        Distribution d;
        for (int i = 0; i < 800; ++i) {
          const double x = r.log ? std::exp(u(gen)) : u(gen);
          if (!(x > 0.0)) continue;
          const bool scaled = f >= 2 && i % 2 == 1;
          d.add(call(f, nu, complex(x, 0.0), scaled ? 2 : 1).value, reference(f, nu, x, scaled), x);
        }
        char label[96];
        std::snprintf(label, sizeof label, "%s on [%g, %g]", name(f, nu), r.a, r.b);
        const bool combined = f >= 2 && r.b <= 3.0;
        d.check(label, combined ? 1.5 : 1.0, 4.0, 8.0);
      }
    }
  }
}

// The doubles on both sides of each zero of J0, J1, Y0, Y1 below 80 (found
// by bisection on Arb's values) keep their relative accuracy: within 4 eps
// where the zero is factored out of a fit (below 50), and within the
// phase's accuracy (below 2^-60 absolute) divided by the distance to the
// zero beyond.
TEST(BesselJY01, KeepsRelativeAccuracyNextToTheZeros) {
  for (int f = 0; f < 2; ++f) {
    for (double nu : {0.0, 1.0}) {
      const double step = 0.05;
      double a = f == 0 && nu == 1.0 ? 1.0 : 0.5;
      double fa = reference(f, nu, a).value.real();
      for (double b = a + step; b < 80.0; b += step) {
        const double fb = reference(f, nu, b).value.real();
        if ((fa < 0.0) != (fb < 0.0)) {
          double lo = a, hi = b;
          while (std::nextafter(lo, hi) != hi) {
            const double mid = 0.5 * (lo + hi);
            ((reference(f, nu, mid).value.real() < 0.0) == (fa < 0.0) ? lo : hi) = mid;
          }
          for (double x : {lo, hi}) {
            const Reference ref = reference(f, nu, x);
            const double got = call(f, nu, complex(x, 0.0)).value.real();
            const double rel = std::fabs(got - ref.value.real()) / std::fabs(ref.value.real());
            const double distance = std::fabs(ref.value.real()) / (ref.magnitude / x);  // |f / f'|
            const double bound = x < real_axis::detail::fit_start ? 4.0 * eps : 4.0 * eps + std::ldexp(1.0, -60) / distance;
            EXPECT_LE(rel, bound) << name(f, nu) << " x = " << x << " value " << got;
            EXPECT_NE(got, 0.0) << name(f, nu) << " x = " << x;
          }
        }
        a = b;
        fa = fb;
      }
    }
  }
}

// The joins: both sides of each interval boundary of the fits (k/2), of the
// log form (3) and of the amplitude and phase form (50).
TEST(BesselJY01, IsAccurateOnBothSidesOfEveryJoin) {
  for (int f = 0; f < 4; ++f) {
    for (double nu : {0.0, 1.0}) {
      for (int k = 1; k <= 101; ++k) {
        const double join = 0.5 * k;
        for (double x : {std::nextafter(join, 0.0), join, std::nextafter(join, 10.0)}) {
          for (int scaling : {1, 2}) {
            if (scaling == 2 && f < 2) continue;
            const double e = testing::ulp_error(call(f, nu, complex(x, 0.0), scaling).value,
                                                reference(f, nu, x, scaling == 2));
            EXPECT_LE(e, 2.0) << name(f, nu) << " x = " << x << " scaling " << scaling;
          }
        }
      }
    }
  }
}

// The zeros in the generated tables are the zeros: the function at the
// double-double z_hi + z_lo is below 2^-100 of its slope, checked in Arb by
// the sign change across z_hi and the neighbours of z_hi.
TEST(BesselJY01, TableZerosAreZeros) {
  auto check = [](int f, double nu, double zero_hi) {
    if (zero_hi == 0.0) return;
    const double below = reference(f, nu, std::nextafter(zero_hi, 0.0)).value.real();
    const double above = reference(f, nu, std::nextafter(zero_hi, 100.0)).value.real();
    EXPECT_NE(below < 0.0, above < 0.0) << name(f, nu) << " zero " << zero_hi;
  };
  using namespace real_axis::detail;
  for (const auto& iv : j0_intervals) check(0, 0.0, iv.zero_hi);
  for (const auto& iv : j1_intervals) check(0, 1.0, iv.zero_hi);
  for (const auto& iv : y0_intervals) check(1, 0.0, iv.zero_hi);
  for (const auto& iv : y1_intervals) check(1, 1.0, iv.zero_hi);
  check(1, 0.0, y0_zero_hi);
  check(1, 1.0, y1_zero_hi);
  EXPECT_NEAR(y0_log_zero_hi, std::log(y0_zero_hi), 4 * eps);
  EXPECT_NEAR(y1_log_zero_hi, std::log(y1_zero_hi), 4 * eps);
}

// The real path against the complex path at random real x (log-uniform over
// the whole double range, both signs, the range-check thresholds): the same
// status and count, values within 1e-12 of |H1|, and J and Y (and J at
// negative x, where the value is real) with an imaginary part of exactly +0.
TEST(BesselJY01, RealPathMatchesComplexPathStatusesAndCounts) {
  std::mt19937_64 gen(2401);
  std::uniform_real_distribution<double> e(std::log(1e-307), std::log(1.5e9));
  std::vector<double> xs = {32768.0, std::nextafter(32768.0, 1e10), 1073741824.0, std::nextafter(1073741824.0, 1e10),
                            real_axis::real_path_smallest, std::nextafter(real_axis::real_path_smallest, 0.0),
                            5e-324, 1e-300};
  for (int i = 0; i < 600; ++i) xs.push_back(std::exp(e(gen)));
  int served = 0;
  for (double x0 : xs) {
    for (double x : {x0, -x0}) {
      for (int f = 0; f < 4; ++f) {
        for (double nu : {0.0, 1.0}) {
          for (int scaling : {1, 2}) {
            const complex z(x, 0.0);
            const Call r = call(f, nu, z, scaling);
            const Call c = call_complex(f, nu, z, scaling);
            const std::string what = std::string(name(f, nu)) + " x = " + std::to_string(x) +
                                     " scaling " + std::to_string(scaling);
            EXPECT_EQ(r.status, c.status) << what;
            EXPECT_EQ(r.count, c.count) << what;
            if (r.status != 0) continue;  // the complex path's values at 3, 4 have lost digits
            const Call h = call_complex(2, nu, complex(std::fabs(x), 0.0));
            EXPECT_LE(std::abs(r.value - c.value), 1e-12 * std::abs(h.value) + 1e-300) << what;
            if (f == 0 || (f == 1 && x > 0.0)) {
              EXPECT_EQ(r.value.imag(), 0.0) << what;
              EXPECT_FALSE(std::signbit(r.value.imag())) << what;
            }
            if (x > 0.0 && std::fabs(x) >= real_axis::real_path_smallest) ++served;
          }
        }
      }
    }
  }
  EXPECT_GT(served, 1000);
}

// A zero imaginary part of either sign gives the same bits; J at -x is
// J0(x) and -J1(x) exactly.
TEST(BesselJY01, SignedZerosAndNegativeArguments) {
  for (double x : {1e-200, 0.3, 2.404825557695773, 7.9, 8.0, 33.3, 1e5}) {
    for (int f = 0; f < 4; ++f) {
      for (double nu : {0.0, 1.0}) {
        const Call a = call(f, nu, complex(x, 0.0));
        const Call b = call(f, nu, complex(x, -0.0));
        EXPECT_EQ(a.value.real(), b.value.real()) << name(f, nu) << " " << x;
        EXPECT_EQ(a.value.imag(), b.value.imag()) << name(f, nu) << " " << x;
        EXPECT_EQ(std::signbit(a.value.imag()), std::signbit(b.value.imag()));
      }
    }
    EXPECT_EQ(call(0, 0.0, complex(-x, 0.0)).value, call(0, 0.0, complex(x, 0.0)).value);
    EXPECT_EQ(call(0, 1.0, complex(-x, 0.0)).value.real(), -call(0, 1.0, complex(x, 0.0)).value.real());
  }
}

// A run of orders 0, 1 gives the values of the single orders.
TEST(BesselJY01, RunOfOrdersZeroAndOne) {
  for (double x : {0.7, 5.2, 19.0}) {
    complex v[2];
    complex scratch[2];
    int count = -1, status = -1;
    bessel_j(complex(x, 0.0), 0.0, 1, 2, v, count, status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(v[0], call(0, 0.0, complex(x, 0.0)).value);
    EXPECT_EQ(v[1], call(0, 1.0, complex(x, 0.0)).value);
    bessel_y(complex(x, 0.0), 0.0, 1, 2, v, count, scratch, status);
    EXPECT_EQ(v[0], call(1, 0.0, complex(x, 0.0)).value);
    EXPECT_EQ(v[1], call(1, 1.0, complex(x, 0.0)).value);
    hankel_h(complex(x, 0.0), 0.0, 2, 2, 2, v, count, status);
    EXPECT_EQ(v[0], call(3, 0.0, complex(x, 0.0), 2).value);
    EXPECT_EQ(v[1], call(3, 1.0, complex(x, 0.0), 2).value);
  }
}

}  // namespace
}  // namespace cylfun
