// Ai, Ai', Bi, Bi' of real x (the public routines on real z, which take the
// methods of real arithmetic) against Arb at the exact double x, and their
// statuses and counts against the complex forms at the same x.
#include <gtest/gtest.h>

#include <cylfun/airy.hpp>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "arb_reference.hpp"
#include "functions/airy_power_series.hpp"
#include "real_axis/airy_real.hpp"

namespace cylfun {
namespace {

using testing::Reference;
using testing::ulp_error;

constexpr double eps = 0x1p-52;

struct Call {
  complex value{-7.0, -7.0};
  int underflow_count = -9;
  int status = -9;
};

// f: 0 Ai, 1 Ai', 2 Bi, 3 Bi'.
Call call_public(int f, complex z, int scaling) {
  Call c;
  if (f < 2) {
    airy_ai(z, f, scaling, c.value, c.underflow_count, c.status);
  } else {
    c.underflow_count = 0;
    airy_bi(z, f - 2, scaling, c.value, c.status);
  }
  return c;
}

Call call_complex_form(int f, complex z, int scaling) {
  Call c;
  if (f < 2) {
    detail::airy_ai_complex_form(z, f, scaling, c.value, c.underflow_count, c.status);
  } else {
    c.underflow_count = 0;
    detail::airy_bi_complex_form(z, f - 2, scaling, c.value, c.status);
  }
  return c;
}

Reference reference(int f, double x, int scaling) {
  return f < 2 ? testing::ref_airy_ai(complex(x, 0.0), f, scaling == 2)
               : testing::ref_airy_bi(complex(x, 0.0), f - 2, scaling == 2);
}

const char* name(int f) {
  static const char* names[] = {"Ai", "Ai'", "Bi", "Bi'"};
  return names[f];
}

std::string where(int f, double x, int scaling) {
  std::ostringstream s;
  s.precision(17);
  s << name(f) << " x=" << x << " scaling=" << scaling;
  return s.str();
}

// Errors over a point set: in ulps of max(|f|, |x f'|) and relative.
struct Distribution {
  std::vector<double> ulps;
  std::vector<double> rel;
  double worst_ulps = 0.0;
  double worst_rel = 0.0;
  std::string at_ulps, at_rel;

  void add(const Call& c, const Reference& ref, const std::string& what) {
    const double u = ulp_error(c.value, ref);
    const double r = std::abs(c.value - ref.value) / std::abs(ref.value) / eps;
    ulps.push_back(u);
    rel.push_back(r);
    if (!(u <= worst_ulps)) worst_ulps = u, at_ulps = what;
    if (!(r <= worst_rel)) worst_rel = r, at_rel = what;
  }
  static double quantile(std::vector<double> v, double q) {
    std::sort(v.begin(), v.end());
    return v[static_cast<std::size_t>(q * static_cast<double>(v.size() - 1))];
  }
  double p99_ulps() const { return quantile(ulps, 0.99); }
  double p99_rel() const { return quantile(rel, 0.99); }
};

// Sample points of one range: uniform in [a, b], or log-uniform in |x| over
// [a, b] with either sign.
std::vector<double> points(double a, double b, bool log, int n, unsigned seed) {
  std::mt19937_64 rng(seed);
  std::uniform_real_distribution<double> u(0.0, 1.0);
  std::vector<double> xs;
  for (int i = 0; i < n; ++i) {
    if (log) {
      const double x = a * std::pow(b / a, u(rng));
      xs.push_back(u(rng) < 0.5 ? -x : x);
    } else {
      xs.push_back(a + (b - a) * u(rng));
    }
  }
  return xs;
}

// p99 within 1 ulp and every value within 4 ulps of max(|f|, |x f'|), and
// the relative error's p99 within 4 eps, for each function and scaling on
// the ranges of the benchmark rows, on [-30, 30] and log-uniform in |x| up
// to 1e4.  Values with a nonzero status or a counted underflow (Ai beyond
// about 104 unscaled, Bi's overflow) are checked by the status tests.
TEST(AiryReal, AccuracyAgainstArb) {
  struct Range {
    double a, b;
    bool log;
  };
  const Range ranges[] = {{-1.0, 1.0, false},   {-10.0, 10.0, false}, {-100.0, 100.0, false}, {1.0, 30.0, false},
                          {-30.0, -1.0, false}, {-30.0, 30.0, false}, {1e-4, 1e4, true}};
  unsigned seed = 1;
  for (const Range& range : ranges) {
    const std::vector<double> xs = points(range.a, range.b, range.log, 700, seed++);
    for (int f = 0; f < 4; ++f) {
      for (int scaling = 1; scaling <= 2; ++scaling) {
        Distribution d;
        for (double x : xs) {
          const Call c = call_public(f, complex(x, 0.0), scaling);
          if (c.status != 0 || c.underflow_count != 0) continue;
          d.add(c, reference(f, x, scaling), where(f, x, scaling));
        }
        const std::string label = where(f, range.a, scaling) + (range.log ? " log to " : " to ") +
                                  std::to_string(range.b);
        ASSERT_GT(d.ulps.size(), 100u) << label;
        // The scaled Ai, Ai' at x < 0 are complex, exp(zeta) = cos - i sin:
        // each part carries its own last rounding, and the modulus of the
        // error of both parts is measured, within 1 ulp too.
        EXPECT_LE(d.p99_ulps(), 1.0) << label;
        EXPECT_LE(d.worst_ulps, 4.0) << label << ": worst at " << d.at_ulps;
        EXPECT_LE(d.p99_rel(), 4.0) << label << ": worst " << d.worst_rel << " eps at " << d.at_rel;
      }
    }
  }
}

// The n-th zero of f on the negative axis as the double next to it where
// Arb's value is the smaller: bisection on the sign of Arb's value, started
// from the leading terms of the zeros' expansions, -T(3 pi/8 (4n - 1)) for
// Ai and so on, T(t) = t^(2/3) (1 + 5/48 t^-2), U(t) = t^(2/3) (1 - 7/48 t^-2),
// within a bracket of 0.4 of the zeros' spacing pi/sqrt|x| on either side.
double zero_of(int f, long n) {
  const double pi = 3.141592653589793;
  const double k = (f == 0 || f == 3) ? 4.0 * static_cast<double>(n) - 1.0 : 4.0 * static_cast<double>(n) - 3.0;
  const double t = 3.0 * pi / 8.0 * k;
  const double c = (f == 0 || f == 2) ? 5.0 / 48.0 : -7.0 / 48.0;
  const double guess = std::pow(t, 2.0 / 3.0) * (1.0 + c / (t * t));
  const double w = std::min(0.4 * pi / std::sqrt(guess), 0.5 * guess);
  double lo = -(guess - w);
  double hi = -(guess + w);
  const auto value = [&](double x) { return reference(f, x, 1).value.real(); };
  const bool sign_lo = value(lo) > 0.0;
  EXPECT_NE(sign_lo, value(hi) > 0.0) << name(f) << " zero " << n;
  while (std::nextafter(lo, hi) != hi) {
    const double mid = lo + 0.5 * (hi - lo);
    ((value(mid) > 0.0) == sign_lo ? lo : hi) = mid;
  }
  return std::fabs(value(lo)) < std::fabs(value(hi)) ? lo : hi;
}

// The zeros of Ai, Ai', Bi and Bi' on the negative axis (the first thirty and
// a few far out), at the nearest double and its neighbours: within 4 ulps of
// max(|f|, |x f'|); the largest relative errors printed.
TEST(AiryReal, NearTheZerosOfEachFunction) {
  std::vector<long> ns;
  for (long n = 1; n <= 30; ++n) ns.push_back(n);
  for (long n : {100L, 1000L, 10000L, 200000L}) ns.push_back(n);
  for (int fz = 0; fz < 4; ++fz) {
    double worst_rel = 0.0;
    std::string at_rel;
    for (long n : ns) {
      const double x0 = zero_of(fz, n);
      const std::vector<double> xs{x0, std::nextafter(x0, 0.0), std::nextafter(x0, -1e300), x0 * (1.0 + 1e-12),
                                   x0 * (1.0 - 1e-9)};
      for (double x : xs) {
        for (int scaling = 1; scaling <= 2; ++scaling) {
          const Call c = call_public(fz, complex(x, 0.0), scaling);
          const Reference ref = reference(fz, x, scaling);
          EXPECT_LE(ulp_error(c.value, ref), 4.0) << where(fz, x, scaling) << " near zero " << n;
          const double r = std::abs(c.value - ref.value) / std::abs(ref.value) / eps;
          if (r > worst_rel) worst_rel = r, at_rel = where(fz, x, scaling);
        }
      }
    }
    std::printf("near the zeros of %s: relative error up to %.3g eps (%s)\n", name(fz), worst_rel, at_rel.c_str());
  }
}

// The extrema of each function on the negative axis below t = 32 (the zeros
// of its derivative: Ai' for Ai, Ai for Ai' since Ai'' = x Ai, and so on),
// where max(|f|, |x f'|) is |f| itself and every rounding of the modulus of
// the modulus and phase form shows in full, at the nearest double and around
// it; and the points of [-10, 10] where up to 4 ulps were seen: within 1 ulp.
TEST(AiryReal, AtTheExtremaOnTheNegativeAxis) {
  struct Point {
    int f;
    double x;
  };
  std::vector<Point> cases{{2, -4.132438},  {2, -2.1767263},  {2, -2.2127102}, {2, -2.3420693954743963},
                           {2, -2.0992109635905463}, {2, -4.1463051844583045}, {2, -2.447028}, {0, -4.7882867},
                           {0, -4.8427321}, {0, -3.3351961}, {1, -2.2937709},  {1, -2.4714512},  {1, -7.9547168},
                           {3, -7.3786702}, {3, -3.1475118},  {3, -7.371654}};
  const int derivative_of[4] = {1, 0, 3, 2};
  for (int f = 0; f < 4; ++f) {
    for (long n = 1;; ++n) {
      const double x0 = zero_of(derivative_of[f], n);
      if (x0 < -32.0) break;
      for (double s : {0.0, 1e-15, -1e-15, 1e-9, -1e-9, 1e-4, -1e-4, 1e-2, -1e-2}) {
        if (x0 * (1.0 + s) > -2.0) continue;
        cases.push_back({f, x0 * (1.0 + s)});
      }
    }
  }
  for (const Point& c : cases) {
    for (int scaling = 1; scaling <= 2; ++scaling) {
      const Call v = call_public(c.f, complex(c.x, 0.0), scaling);
      ASSERT_EQ(v.status, 0) << where(c.f, c.x, scaling);
      EXPECT_LE(ulp_error(v.value, reference(c.f, c.x, scaling)), 1.0) << where(c.f, c.x, scaling);
    }
  }
}

// The scaled Ai and Ai' on [-2, 0): f exp(-i zeta), zeta = (2/3) |x|^(3/2),
// two parts each rounded once, so that the modulus of their two errors stays
// within about 1 ulp of max(|f|, |x f'|).  At random points, at the points
// where 1.12 ulps were once seen, at |x| where 16 zeta is half an odd integer
// (the joins of the reduction of zeta by multiples of 1/16), where cos zeta
// = 0 (zeta = pi/2) and at the ends: each within 1.1 ulps, p99 within 1.
TEST(AiryReal, ScaledAiOnMinusTwoToZero) {
  std::vector<double> xs = points(-2.0, 0.0, false, 1500, 29);
  for (double x : {-0.57004197, -0.52496793, -0.60372309, -0.55100355, -0.56252923, -0.48512066, -0.60908918,
                   -0.65865735, -0.54763926, -0.69536232, -0.40559091, -0.59946019, -0.56878999, -0.41942614}) {
    for (double s : {0.0, 1e-9, -1e-9, 1e-7, -1e-7}) xs.push_back(x * (1.0 + s));
  }
  const auto t_of_zeta = [](double zeta) { return std::pow(1.5 * zeta, 2.0 / 3.0); };
  for (int j = 0; j <= 30; ++j) {
    const double x = -t_of_zeta((j + 0.5) / 16.0);
    if (x < -2.0) break;
    xs.insert(xs.end(), {x, std::nextafter(x, 0.0), std::nextafter(x, -1.0)});
  }
  const double cos_zero = -t_of_zeta(1.5707963267948966);
  xs.insert(xs.end(), {cos_zero, std::nextafter(cos_zero, 0.0), std::nextafter(cos_zero, -1.0), -2.0,
                       std::nextafter(-2.0, 0.0), -0x1p-20, -1e-300});
  for (int f = 0; f < 2; ++f) {
    Distribution d;
    for (double x : xs) {
      const Call c = call_public(f, complex(x, 0.0), 2);
      ASSERT_EQ(c.status, 0) << where(f, x, 2);
      const Reference ref = reference(f, x, 2);
      d.add(c, ref, where(f, x, 2));
      EXPECT_LE(ulp_error(c.value, ref), 1.1) << where(f, x, 2);
    }
    EXPECT_LE(d.p99_ulps(), 1.0) << name(f) << ": worst " << d.worst_ulps << " at " << d.at_ulps;
  }
}

// The joins of the fits: the interval ends of [-1, 1] (steps of 1/4) and of
// |x| > 1 (1, 1.5, 2, 3, ..., 16), with their neighbours, both signs.
TEST(AiryReal, AtTheJoinsOfTheFits) {
  std::vector<double> xs;
  for (int j = 0; j <= 8; ++j) xs.push_back(-1.0 + 0.25 * j);
  for (double t : {1.0, 1.5, 2.0, 3.0, 4.0, 6.0, 8.0, 12.0, 16.0}) {
    xs.push_back(t);
    xs.push_back(-t);
  }
  std::vector<double> all;
  for (double x : xs) {
    all.push_back(x);
    all.push_back(std::nextafter(x, 1e300));
    all.push_back(std::nextafter(x, -1e300));
  }
  for (double x : all) {
    for (int f = 0; f < 4; ++f) {
      for (int scaling = 1; scaling <= 2; ++scaling) {
        const Call c = call_public(f, complex(x, 0.0), scaling);
        ASSERT_EQ(c.status, 0) << where(f, x, scaling);
        EXPECT_LE(ulp_error(c.value, reference(f, x, scaling)), 4.0) << where(f, x, scaling);
      }
    }
  }
}

// Beyond the range checks (status 3 past about 1024, 4 past about 1048576)
// the values are still those of the forms above: within 4 ulps of
// max(|f|, |x f'|) of Arb's where they are representable; the smallest
// arguments (subnormal, near the tolerance) within the same bound.
TEST(AiryReal, ValuesWithTheRangeStatusesAndTinyArguments) {
  struct Case {
    double x;
    int status;
  };
  const Case cases[] = {{-1500.5, 3}, {-7.3e5, 3},  {-2.1e6, 4}, {-1.3e7, 4}, {-3.3e9, 4}, {-1e12, 4},
                        {1500.5, 3},  {2.1e6, 4},   {4e-320, 0}, {-4e-320, 0}, {1e-17, 0}, {-3e-9, 0}};
  for (const Case& c : cases) {
    for (int f = 0; f < 4; ++f) {
      for (int scaling = 1; scaling <= 2; ++scaling) {
        const Call v = call_public(f, complex(c.x, 0.0), scaling);
        if (v.status == 2 || v.underflow_count == 1) continue;  // Bi overflows, Ai underflows for large x
        EXPECT_EQ(v.status, c.status) << where(f, c.x, scaling);
        EXPECT_LE(ulp_error(v.value, reference(f, c.x, scaling)), 4.0) << where(f, c.x, scaling);
      }
    }
  }
}

// x where the complex form's status (or count) at id, scaling changes between
// lo and hi (the two sides differ), by bisection on the doubles.
double complex_form_switch(int f, int scaling, double lo, double hi) {
  const auto key = [&](double x) {
    const Call c = call_complex_form(f, complex(x, 0.0), scaling);
    return c.status * 10 + c.underflow_count;
  };
  const int k_lo = key(lo);
  EXPECT_NE(k_lo, key(hi));
  for (int i = 0; i < 200 && std::nextafter(lo, hi) != hi; ++i) {
    const double mid = (std::fabs(hi / lo) < 2.0) ? lo + 0.5 * (hi - lo) : std::copysign(std::sqrt(lo * hi), lo);
    (key(mid) == k_lo ? lo : hi) = mid;
  }
  return hi;
}

// Statuses and counts of both paths at the same real x: random x log-uniform
// in |x| over [1e-300, 1e300], and the neighbours of every x where the
// complex form's status or count changes (the range checks at about 1024 and
// 1048576, Ai's underflow near 103 and Bi's overflow near 104, zeta beyond the
// double range near |x| = 3.2e205), and a grid over [99, 106].  Where both
// give a value, they agree to 1e-10 of max(|f|, |x f'|) (the complex form's
// accuracy), and where the real path gives status 0 its value is within 4
// ulps of Arb's.
TEST(AiryReal, StatusesAndCountsAgreeWithTheComplexForm) {
  std::vector<double> xs = points(1e-300, 1e300, true, 3000, 77);
  // Where the unscaled complex forms go over to scaled products (zeta near
  // 664.9, x near 99.6) and on to the underflow and overflow near 104.8.
  for (int i = 0; i <= 200; ++i) xs.push_back(99.0 + 0.035 * i);
  for (int f = 0; f < 4; ++f) {
    for (int scaling = 1; scaling <= 2; ++scaling) {
      std::vector<double> edges{1023.9999999999995, 1048575.9999999992, -1023.9999999999995, -1048575.9999999992};
      if (scaling == 1) edges.push_back(complex_form_switch(f, scaling, 95.0, 1000.0));  // underflow, overflow
      edges.push_back(complex_form_switch(f, scaling, -1e205, -1e206));
      if (scaling == 2) edges.push_back(complex_form_switch(f, scaling, 1e205, 1e206));
      for (double e : edges) {
        double x = e;
        for (int i = 0; i < 3; ++i) x = std::nextafter(x, -std::copysign(1e300, e));
        for (int i = 0; i < 7; ++i, x = std::nextafter(x, std::copysign(1e300, e))) xs.push_back(x);
      }
    }
  }
  int compared = 0;
  for (double x : xs) {
    for (int f = 0; f < 4; ++f) {
      for (int scaling = 1; scaling <= 2; ++scaling) {
        const Call real = call_public(f, complex(x, 0.0), scaling);
        const Call cplx = call_complex_form(f, complex(x, 0.0), scaling);
        ASSERT_EQ(real.status, cplx.status) << where(f, x, scaling);
        ASSERT_EQ(real.underflow_count, cplx.underflow_count) << where(f, x, scaling);
        if (real.status == 2 || real.status == 5) {
          EXPECT_EQ(real.value, complex(-7.0, -7.0)) << where(f, x, scaling) << ": result touched";
          continue;
        }
        ASSERT_TRUE(std::isfinite(real.value.real()) && std::isfinite(real.value.imag())) << where(f, x, scaling);
        if (real.status == 0 && real.underflow_count == 0) {
          const Reference ref = reference(f, x, scaling);
          EXPECT_LE(ulp_error(real.value, ref), 4.0) << where(f, x, scaling);
          EXPECT_LE(std::abs(real.value - cplx.value), 1e-10 * ref.magnitude) << where(f, x, scaling);
          ++compared;
        } else if (real.underflow_count == 1) {
          EXPECT_EQ(real.value, complex(0.0, 0.0)) << where(f, x, scaling);
        }
      }
    }
  }
  EXPECT_GT(compared, 1000);
}

// The values users check first: the values at 0; a real value has an
// imaginary part of exactly +0 (the scaled Ai, Ai' at x < 0 are complex);
// x - 0i and -0 give
// the bits of x + 0i and +0; infinite and NaN parts give status 5 with the
// result untouched; a bad id or scaling status 1.
TEST(AiryReal, ExactRealsSignedZerosAndBadArguments) {
  std::vector<double> xs = points(1e-6, 3000.0, true, 300, 5);
  xs.insert(xs.end(), {0.0, 1.0, -1.0, 0.25, -0.25, 1e-310, -1e-310, 2.0, -2.0});
  const auto bits = [](double v) { return std::bit_cast<std::uint64_t>(v); };
  for (double x : xs) {
    for (int f = 0; f < 4; ++f) {
      for (int scaling = 1; scaling <= 2; ++scaling) {
        const Call a = call_public(f, complex(x, 0.0), scaling);
        const Call b = call_public(f, complex(x, -0.0), scaling);
        EXPECT_EQ(bits(a.value.real()), bits(b.value.real())) << where(f, x, scaling);
        EXPECT_EQ(bits(a.value.imag()), bits(b.value.imag())) << where(f, x, scaling);
        if (a.status == 2) continue;
        const bool complex_value = f < 2 && scaling == 2 && x < 0.0;
        if (!complex_value) {
          EXPECT_EQ(bits(a.value.imag()), bits(0.0)) << where(f, x, scaling);
        }
      }
    }
  }
  // At z = 0 the values Ai(0), Ai'(0), Bi(0), Bi'(0), the doubles nearest
  // them, with either scaling.
  const double at_zero[4] = {0.3550280538878172, -0.2588194037928068, 0.6149266274460007, 0.4482883573538264};
  for (int f = 0; f < 4; ++f) {
    for (int scaling = 1; scaling <= 2; ++scaling) {
      EXPECT_EQ(call_public(f, complex(0.0, 0.0), scaling).value, complex(at_zero[f], 0.0)) << name(f);
      const Call p = call_public(f, complex(0.0, 0.0), scaling);
      const Call m = call_public(f, complex(-0.0, -0.0), scaling);
      EXPECT_EQ(bits(p.value.real()), bits(m.value.real())) << name(f);
      for (double x : {HUGE_VAL, -HUGE_VAL, std::nan("")}) {
        const Call c = call_public(f, complex(x, 0.0), scaling);
        EXPECT_EQ(c.status, 5) << name(f);
        EXPECT_EQ(c.value, complex(-7.0, -7.0)) << name(f);
      }
    }
    EXPECT_EQ(call_public(f, complex(2.0, 0.0), 3).status, 1);
    EXPECT_EQ(call_public(f, complex(-2.0, 0.0), 0).status, 1);
  }
  for (int id : {-1, 2}) {
    Call c;
    airy_ai(complex(-3.0, 0.0), id, 1, c.value, c.underflow_count, c.status);
    EXPECT_EQ(c.status, 1);
    airy_bi(complex(3.0, 0.0), id, 1, c.value, c.status);
    EXPECT_EQ(c.status, 1);
  }
}

// The internal entry for other methods gives the public routines' values bit
// for bit, the pair as well as each function alone.
TEST(AiryReal, InternalEntryGivesThePublicValues) {
  std::vector<double> xs = points(1e-3, 100.0, true, 400, 9);
  for (double x : xs) {
    double v[4];
    for (int f = 0; f < 4; ++f) v[f] = call_public(f, complex(x, 0.0), 1).value.real();
    const real_axis::AiryPair a = real_axis::airy_real_pair(x, false);
    const real_axis::AiryPair b = real_axis::airy_real_pair(x, true);
    EXPECT_EQ(a.value, v[0]) << x;
    EXPECT_EQ(a.derivative, v[1]) << x;
    EXPECT_EQ(b.value, v[2]) << x;
    EXPECT_EQ(b.derivative, v[3]) << x;
    EXPECT_EQ(real_axis::airy_ai_value(x), v[0]) << x;
    EXPECT_EQ(real_axis::airy_ai_derivative(x), v[1]) << x;
    EXPECT_EQ(real_axis::airy_bi_value(x), v[2]) << x;
    EXPECT_EQ(real_axis::airy_bi_derivative(x), v[3]) << x;
  }
}

}  // namespace
}  // namespace cylfun
