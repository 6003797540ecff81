// The real-axis path of bessel_i and bessel_k against Arb at the exact
// double inputs, and against the complex path (detail::bessel_*_complex) for
// statuses, counts and values.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <cylfun/bessel.hpp>

#include "arb_reference.hpp"
#include "real_axis/bessel_ik_real.hpp"

namespace cylfun::testing {
namespace {

constexpr double eps = 2.220446049250313e-16;

// Errors of many values: in ulps of max(|f|, |x f'|) and relative to |f|.
struct Distribution {
  std::vector<double> ulps;
  std::vector<double> relative;
  double worst = 0.0;
  std::string worst_case;

  void add(complex got, const Reference& ref, const std::string& what) {
    const double u = ulp_error(got, ref);
    ulps.push_back(u);
    const double a = std::abs(ref.value);
    relative.push_back(a > 0.0 ? std::abs(got - ref.value) / a / eps : (got == ref.value ? 0.0 : INFINITY));
    if (!(u <= worst)) {
      worst = u;
      worst_case = what;
    }
  }
  static double quantile(std::vector<double> v, double q) {
    std::sort(v.begin(), v.end());
    return v[static_cast<std::size_t>(q * static_cast<double>(v.size() - 1))];
  }
  // p99 at most p99_ulps, max at most 4 ulps; relative p99 at most r99_eps.
  void check(const std::string& label, double p99_ulps = 2.0, double r99_eps = 2.0) const {
    ASSERT_FALSE(ulps.empty());
    const double p50 = quantile(ulps, 0.5), p99 = quantile(ulps, 0.99);
    const double r50 = quantile(relative, 0.5), r99 = quantile(relative, 0.99);
    const double rmax = quantile(relative, 1.0);
    std::printf("%-34s ulps p50 %.2f p99 %.2f max %.2f | rel/eps p50 %.2f p99 %.2f max %.2f\n", label.c_str(), p50,
                p99, worst, r50, r99, rmax);
    EXPECT_LE(p99, p99_ulps) << label;
    EXPECT_LE(worst, 4.0) << label << ": " << worst_case;
    std::printf("  worst at %s\n", worst_case.c_str());
    EXPECT_LE(r99, r99_eps) << label;
  }
};

std::string describe(double nu, double x, int scaling) {
  std::ostringstream s;
  s.precision(17);
  s << "nu=" << nu << " x=" << x << " scaling=" << scaling;
  return s.str();
}

complex value(bool k, double nu, double x, int scaling, int& status) {
  std::array<complex, 1> y{complex(-7.0, -7.0)};
  int count = 0;
  (k ? bessel_k : bessel_i)(complex(x, 0.0), nu, scaling, 1, y, count, status);
  return y[0];
}

// Points of order 0 and 1: log-uniform in [1e-3, 700], and the joins of the
// fits (1, 2, 4, 8, 16) a few ulps either side.
std::vector<double> order_01_points() {
  std::mt19937_64 rng(23);
  std::uniform_real_distribution<double> u(0.0, 1.0);
  std::vector<double> x;
  for (int j = 0; j < 1500; ++j) x.push_back(1e-3 * std::pow(7e5, u(rng)));
  for (double join : {1.0, 2.0, 4.0, 8.0, 16.0}) {  // the joins of the I fits, and 1, 2, 8 of K
    double a = join, b = join;
    for (int j = 0; j < 4; ++j) {
      x.push_back(a);
      x.push_back(b);
      a = std::nextafter(a, 0.0);
      b = std::nextafter(b, INFINITY);
    }
  }
  return x;
}

TEST(BesselIKReal, OrdersZeroAndOneAgainstArb) {
  const auto points = order_01_points();
  for (bool k : {false, true}) {
    for (double nu : {0.0, 1.0}) {
      for (int scaling : {1, 2}) {
        Distribution d;
        for (double x : points) {
          // Plain K beyond its underflow decisions is the complex path's.
          if (k && scaling == 1 && x > 660.0) continue;
          int status = -1;
          const complex got = value(k, nu, x, scaling, status);
          ASSERT_EQ(status, 0) << describe(nu, x, scaling);
          ASSERT_EQ(std::signbit(got.imag()), false);
          ASSERT_EQ(got.imag(), 0.0);
          const Reference ref = k ? ref_bessel_k(nu, complex(x, 0.0), scaling == 2)
                                  : ref_bessel_i(nu, complex(x, 0.0), scaling == 2);
          d.add(got, ref, describe(nu, x, scaling));
        }
        d.check(std::string(scaling == 2 ? "scaled " : "") + (k ? "K" : "I") + (nu == 0.0 ? "0" : "1"));
      }
    }
  }
}

// General orders (non-dyadic, uniform in [0, 50]) on the bench ranges:
// x in [0.1, 50] both scalings, plain x in [50, 700] (below the complex
// path's decisions for K), scaled x in [50, 1000]; and members of runs of
// 30 orders from 0 at one x, checked against Arb at the exact order nu + j.
TEST(BesselIKReal, GeneralOrdersAgainstArb) {
  std::mt19937_64 rng(2301);
  std::uniform_real_distribution<double> u(0.0, 1.0);
  struct Range {
    double a, b;
    int scaling;
    double nu_a = 0.0, nu_b = 50.0;
  };
  // The starting pairs of K's recurrence, the recurrences and I's series
  // are carried in extended precision and Debye's expansion beyond x = 50
  // rounds about once: the relative error's p99 stays within 2 eps on
  // every range (a sum or recurrence in double would show several eps).
  const Range ranges[] = {{0.1, 50.0, 1},   {0.1, 50.0, 2},           {50.0, 560.0, 1},
                          {50.0, 1000.0, 2}, {0.1, 8.0, 1, 2.0, 20.0}, {0.1, 8.0, 2, 2.0, 20.0}};
  for (bool k : {false, true}) {
    for (const Range& r : ranges) {
      Distribution d;
      for (int j = 0; j < 300; ++j) {
        const double nu = r.nu_a + (r.nu_b - r.nu_a) * u(rng);
        const double x = r.a + (r.b - r.a) * u(rng);
        int status = -1;
        const complex got = value(k, nu, x, r.scaling, status);
        ASSERT_EQ(status, 0) << describe(nu, x, r.scaling);
        const Reference ref = k ? ref_bessel_k(nu, complex(x, 0.0), r.scaling == 2)
                                : ref_bessel_i(nu, complex(x, 0.0), r.scaling == 2);
        d.add(got, ref, describe(nu, x, r.scaling));
      }
      std::ostringstream label;
      label << (r.scaling == 2 ? "scaled " : "") << (k ? "K_nu" : "I_nu") << " x in [" << r.a << ", " << r.b << "]"
            << (r.nu_a > 0.0 ? " nu >= 2" : "");
      d.check(label.str(), 1.0, 2.0);
    }
    // Runs of 30 orders from 0 and from non-integer orders (the
    // coefficients 2(nu + j)/x at the exact orders), both scalings.
    for (const bool from_integer : {true, false}) {
      for (int scaling : {1, 2}) {
        Distribution runs;
        for (int j = 0; j < 30; ++j) {
          const double x = 0.1 + 49.9 * u(rng);
          const double nu = from_integer ? 0.0 : 20.0 * u(rng);
          std::array<complex, 30> y{};
          int count = -1, status = -1;
          (k ? bessel_k : bessel_i)(complex(x, 0.0), nu, scaling, 30, y, count, status);
          ASSERT_EQ(status, 0);
          ASSERT_EQ(count, 0);
          for (long m = 0; m < 30; ++m) {
            const Reference ref = k ? ref_bessel_k(nu, m, complex(x, 0.0), scaling == 2)
                                    : ref_bessel_i(nu, m, complex(x, 0.0), scaling == 2);
            runs.add(y[static_cast<std::size_t>(m)], ref, describe(nu + static_cast<double>(m), x, scaling));
          }
        }
        runs.check(std::string(scaling == 2 ? "scaled " : "") + (k ? "K run" : "I run") +
                       (from_integer ? " 0..29" : " from nu in [0, 20]"),
                   1.0, 2.0);
      }
    }
  }
}

// Large orders by Debye's expansion: nu in [100, 1000], x = nu (0.9 .. 1.1),
// both functions and scalings.  The exponent, about nu/2 in size, is carried
// in double-double: a rounding of it in double would cost about nu eps of
// relative error (the complex path's); with the factor and the sum exact
// the value rounds about once.
TEST(BesselIKReal, LargeOrdersAgainstArb) {
  std::mt19937_64 rng(77);
  std::uniform_real_distribution<double> u(0.0, 1.0);
  for (int kind = 0; kind < 4; ++kind) {
    const bool k = kind >= 2;
    const int scaling = (kind == 0 || kind == 3) ? 1 : 2;
    Distribution d;
    for (int j = 0; j < 300; ++j) {
      const double nu = 100.0 + 900.0 * u(rng);
      const double x = nu * (0.9 + 0.2 * u(rng));
      int status = -1;
      const complex got = value(k, nu, x, scaling, status);
      if (status == 2 || (k && scaling == 1 && status == 0 && got.real() == 0.0)) continue;  // beyond the range
      ASSERT_EQ(status, 0) << describe(nu, x, scaling);
      const Reference ref = k ? ref_bessel_k(nu, complex(x, 0.0), scaling == 2)
                              : ref_bessel_i(nu, complex(x, 0.0), scaling == 2);
      d.add(got, ref, describe(nu, x, scaling));
    }
    const char* names[] = {"I", "scaled I", "scaled K", "K"};
    d.check(std::string(names[kind]) + ", nu in [100, 1000]", 1.0, 1.5);
  }
}

// The switches between the methods of single members, a few ulps either
// side: Hankel's expansion from x = 22 with nu^2 <= x, the Wronskian beyond
// x = 12 with x > nu, the hand-over of orders below 2 at x = 22, Debye's
// region r = 35 and w = (nu/x)^2 = 4, and the joins of the pieces of its
// exponent's fit (w = i/16).
TEST(BesselIKReal, MethodSwitchesAgainstArb) {
  struct Switch {
    double nu, x;
  };
  std::vector<Switch> table;
  auto around = [&](double nu, double x) {
    double below = x, above = x;
    for (int j = 0; j < 3; ++j) {
      table.push_back({nu, below});
      table.push_back({nu, above});
      below = std::nextafter(below, 0.0);
      above = std::nextafter(above, INFINITY);
    }
  };
  for (double nu : {2.3, 3.7, 4.6}) around(nu, 22.0);     // Hankel's expansion from x = 22
  for (double nu : {1.3, 0.45}) around(nu, 22.0);         // orders below 2: Steed's fraction and Hankel's
  around(5.5, 30.25);                                     // nu^2 = x
  around(std::sqrt(40.0), 40.0);
  for (double nu : {2.3, 7.7, 11.9}) around(nu, 12.0);    // the Wronskian beyond x = 12
  around(20.3, 20.3);                                     // ... where x > nu
  around(30.1, std::sqrt(1225.0 - 30.1 * 30.1));          // Debye's region: r = 35
  around(20.3, std::sqrt(1225.0 - 20.3 * 20.3));
  around(80.0, 40.0);                                     // w = 4 (x = nu/2)
  around(900.3, 471.0);  // plain I: exp(e) alone below the normal range, the value not
  for (double i : {1.0, 8.0, 13.0, 19.0}) around(300.0 * std::sqrt(i / 16.0), 300.0);  // pieces of G
  for (bool k : {false, true}) {
    for (int scaling : {1, 2}) {
      for (const Switch& c : table) {
        const Reference ref = k ? ref_bessel_k(c.nu, complex(c.x, 0.0), scaling == 2)
                                : ref_bessel_i(c.nu, complex(c.x, 0.0), scaling == 2);
        // Values beyond the normal range are the overflow and underflow
        // decisions' (the comparison with the complex path below).
        if (!(std::abs(ref.value) >= 1e-300 && std::abs(ref.value) <= 1e300)) continue;
        int status = -1;
        const complex got = value(k, c.nu, c.x, scaling, status);
        const std::string what = std::string(k ? "K " : "I ") + describe(c.nu, c.x, scaling);
        ASSERT_EQ(status, 0) << what;
        EXPECT_LE(ulp_error(got, ref), 2.0) << what;
        EXPECT_LE(std::abs(got - ref.value) / std::abs(ref.value), 3.0 * eps) << what;
      }
    }
  }
}

// Points where a rounding once showed, one value each against Arb at the
// exact inputs:
//   - Steed's fraction, slowest at x near 2: stopped at the first term
//     below eps of the sums, the tails (all of one sign) biased K by up to
//     6 eps;
//   - Temme's series near x = 2, where the sum is about a tenth of its
//     parts (up to 20 eps in double);
//   - K of orders near 50 at x of 2 to 5: fifty steps of the forward
//     recurrence, each rounding carried to the end;
//   - I's ascending series at x above 12 for orders above x (many terms,
//     and the leading power), and the Wronskian's ratio and K pair;
//   - large orders whose values lie between the real path's bounds and the
//     ends of the normal range (plain K_979.56(1071.06) about 7e-284, I
//     about 4e283), where the complex path decides the status and its value
//     was off by up to 1400 eps.
TEST(BesselIKReal, HardPointsAgainstArb) {
  struct Case {
    bool k;
    double nu, x;
    int scaling;
  };
  const Case cases[] = {
      // Steed's fraction, x in [2, 22]
      {true, 44.012553667479331, 17.838811058601156, 2},
      {true, 32.055346911836544, 20.993384593288283, 1},
      {true, 47.765032126033105, 3.2482808899772877, 2},
      {true, 29.415010639263063, 2.1511979491765936, 1},
      // Temme's series near x = 2, at orders the recurrence then carries
      {true, 25.331848701510996, 1.984894233744632, 1},
      {true, 43.608896951930383, 1.748329479430254, 2},
      // ... and at small orders, once handed to the complex path
      {true, 0.29105945609690054, 1.99, 1},
      {true, 0.41, 1.999, 2},
      {true, 0.3, 1.6, 1},
      // fifty steps of K's forward recurrence
      {true, 48.327432850064106, 3.8911253243179922, 1},
      {true, 45.248832463705526, 2.8648515871041944, 2},
      // I's series for x above 12 and orders above x
      {false, 28.832699019160515, 17.607613337255703, 2},
      {false, 31.894915055510079, 18.375045137092883, 1},
      // I from the Wronskian, x above 12 and the order
      {false, 9.111967703714285, 47.468706629101263, 2},
      {false, 9.0944572853140819, 40.093381398670601, 1},
      // large orders beyond the real path's bounds
      {true, 979.56, 1071.06, 1},
      {true, 981.7554682516984, 1068.4136414881, 1},
      {false, 990.52325957804874, 1084.364059375, 1}};
  for (const Case& c : cases) {
    const std::string what = std::string(c.k ? "K " : "I ") + describe(c.nu, c.x, c.scaling);
    int status = -1;
    const complex got = value(c.k, c.nu, c.x, c.scaling, status);
    std::array<complex, 1> b{};
    int cb = -9, sb = -9;
    (c.k ? detail::bessel_k_complex : detail::bessel_i_complex)(complex(c.x, 0.0), c.nu, c.scaling, 1, b, cb, sb);
    ASSERT_EQ(status, sb) << what;
    ASSERT_EQ(status, 0) << what;
    const Reference ref = c.k ? ref_bessel_k(c.nu, complex(c.x, 0.0), c.scaling == 2)
                              : ref_bessel_i(c.nu, complex(c.x, 0.0), c.scaling == 2);
    EXPECT_EQ(got.imag(), 0.0) << what;
    EXPECT_LE(std::abs(got - ref.value) / std::abs(ref.value), 2.0 * eps) << what;
  }
}

// Temme's series far below x = 2: its factor exp(d ln(2/x)) reaches
// exp(+-140) at x = 1e-120 (the range reduction of the extended-precision
// exponential over many multiples of ln 2/128), the reduced order near
// both ends of [-1/2, 1/2) and with the forward recurrence above it.
TEST(BesselIKReal, TemmeSeriesAtSmallArgumentsAgainstArb) {
  const double orders[] = {0.49, 0.37, 0.5, 0.51, 0.013, 1.45, 2.62};
  const double xs[] = {1e-120, 3.3e-77, 2.7e-31, 1.1e-9, 4.9e-3, 0.37, 1.3};
  for (double nu : orders) {
    for (double x : xs) {
      for (int scaling : {1, 2}) {
        const std::string what = "K " + describe(nu, x, scaling);
        int status = -1;
        const complex got = value(true, nu, x, scaling, status);
        const Reference ref = ref_bessel_k(nu, complex(x, 0.0), scaling == 2);
        if (!(std::abs(ref.value) <= 1e280)) continue;  // beyond the real path's bounds
        ASSERT_EQ(status, 0) << what;
        EXPECT_EQ(got.imag(), 0.0) << what;
        EXPECT_LE(std::abs(got - ref.value) / std::abs(ref.value), 2.0 * eps) << what;
      }
    }
  }
}

// Statuses, counts and values of both paths over random real x (positive
// and, for I of integer orders, negative), with the thresholds of the
// complex path's decisions among them.
TEST(BesselIKReal, SameStatusesAndCountsAsTheComplexPath) {
  std::mt19937_64 rng(2027);
  std::uniform_real_distribution<double> u(0.0, 1.0);
  std::vector<double> xs;
  for (int j = 0; j < 400; ++j) xs.push_back(std::pow(10.0, -320.0 + 330.0 * u(rng)));  // 1e-320 .. 1e10
  for (int j = 0; j < 200; ++j) xs.push_back(0.1 + 59.9 * u(rng));  // the series, Hankel's expansion, the Wronskian
  for (int j = 0; j < 200; ++j) xs.push_back(600.0 + 150.0 * u(rng));
  for (int j = 0; j < 200; ++j) xs.push_back(40.0 + 900.0 * u(rng));
  for (int j = 0; j < 100; ++j) xs.push_back(700.0 + 400.0 * u(rng));
  for (double t : {1e-150, 664.0, 665.0, 700.9, 701.0, 709.0, 710.0, 32768.0, 32769.0, 1073741825.0}) xs.push_back(t);
  // The ends of the direct path of orders 0 and 1, either side.
  constexpr WorkLimits lim = work_limits();
  for (double t : {1e-150, lim.exp_limit, lim.exp_scale_limit, 32768.0}) {
    xs.push_back(std::nextafter(t, 0.0));
    xs.push_back(std::nextafter(t, INFINITY));
  }
  const double orders[] = {0.0, 1.0, 0.3, 1.3, 2.0, 4.6, 7.6, 20.3, 31.0, 85.0, 86.0, 150.0, 499.7, 900.3};
  for (bool k : {false, true}) {
    for (double x0 : xs) {
      for (double sign : {1.0, -1.0}) {
        if (k && sign < 0.0) continue;
        const double x = sign * x0;
        for (double nu : orders) {
          if (sign < 0.0 && std::trunc(nu) != nu) continue;
          for (int n : {1, 2, 5}) {
            for (int scaling : {1, 2}) {
              std::array<complex, 5> a{}, b{};
              int ca = -9, sa = -9, cb = -9, sb = -9;
              (k ? bessel_k : bessel_i)(complex(x, 0.0), nu, scaling, n, a, ca, sa);
              (k ? detail::bessel_k_complex : detail::bessel_i_complex)(complex(x, 0.0), nu, scaling, n, b, cb, sb);
              const std::string what = describe(nu, x, scaling) + " n=" + std::to_string(n);
              ASSERT_EQ(sa, sb) << what;
              ASSERT_EQ(ca, cb) << what;
              if (sa == 1 || sa == 2 || sa == 5) continue;
              for (int j = 0; j < n; ++j) {
                const double va = a[static_cast<std::size_t>(j)].real();
                const double vb = b[static_cast<std::size_t>(j)].real();
                ASSERT_EQ(a[static_cast<std::size_t>(j)].imag(), 0.0) << what;
                ASSERT_FALSE(std::signbit(a[static_cast<std::size_t>(j)].imag())) << what;
                ASSERT_EQ(va == 0.0, vb == 0.0) << what << " member " << j;
                ASSERT_LE(std::fabs(va - vb), 1e-12 * std::fabs(vb)) << what << " member " << j;
              }
            }
          }
        }
      }
    }
  }
}

// -0 as the imaginary part gives the bits of +0.
TEST(BesselIKReal, NegativeZeroImaginaryPart) {
  for (bool k : {false, true}) {
    for (double x : {0.3, 3.0, 30.0}) {
      std::array<complex, 2> a{}, b{};
      int ca = 0, sa = 0, cb = 0, sb = 0;
      (k ? bessel_k : bessel_i)(complex(x, 0.0), 0.0, 1, 2, a, ca, sa);
      (k ? bessel_k : bessel_i)(complex(x, -0.0), 0.0, 1, 2, b, cb, sb);
      EXPECT_EQ(a, b);
      EXPECT_EQ(sa, sb);
    }
  }
}

}  // namespace
}  // namespace cylfun::testing
