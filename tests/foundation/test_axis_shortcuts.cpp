// complex_modulus and complex_sqrt take their results on an axis without
// the general steps.  The shortcuts must give the bits of the general forms,
// kept here as references: every magnitude from subnormal to the largest
// double, both signs and zeros of either sign, infinities and NaN.
#include "foundation/foundation.hpp"
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

namespace cylfun {
namespace {

// The general forms as they stand without the axis shortcuts.
double modulus_reference(complex z) {
  const double a = std::fabs(z.real());
  const double b = std::fabs(z.imag());
  if (a + b == 0.0) return 0.0;
  if (b < a) {
    const double q = b / a;
    return a * std::sqrt(1.0 + q * q);
  }
  const double q = a / b;
  return b * std::sqrt(1.0 + q * q);
}

complex sqrt_reference(complex z) {
  const double x = z.real() + 0.0;
  const double y = z.imag() + 0.0;
  const double ax = std::fabs(x);
  const double ay = std::fabs(y);
  const double big = std::max(ax, ay);
  if (!(big > 1e-150 && big < 1e150)) return std::sqrt(complex(x, y));
  const double m = std::sqrt(x * x + y * y);
  const double t = std::sqrt(0.5 * (ax + m));
  if (x >= 0.0) return complex(t, y / (t + t));
  return complex(ay / (t + t), std::copysign(t, y));
}

template <class T>
bool same_bits(T a, T b) {
  return std::memcmp(&a, &b, sizeof(T)) == 0;
}

TEST(AxisShortcuts, ModulusAndSquareRootKeepTheirBits) {
  constexpr double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  std::vector<double> parts = {0.0, -0.0, inf, -inf, nan, std::numeric_limits<double>::denorm_min(),
                               std::numeric_limits<double>::min(), std::numeric_limits<double>::max(),
                               1e-150, 1e150, 1.0, -1.0};
  std::mt19937_64 rng(2468);
  std::uniform_real_distribution<double> u(0.0, 1.0);
  for (int k = 0; k < 200000; ++k) {
    // log-uniform magnitude over the whole double range, either sign
    const double v = std::exp2(-1074.0 + 2097.0 * u(rng)) * (1.0 + u(rng));
    parts.push_back(u(rng) < 0.5 ? v : -v);
  }
  int mismatches = 0;
  const auto check = [&](complex z) {
    if (!same_bits(complex_modulus(z), modulus_reference(z)) || !same_bits(complex_sqrt(z), sqrt_reference(z))) {
      if (++mismatches <= 5) ADD_FAILURE() << "z = (" << z.real() << ", " << z.imag() << ")";
    }
  };
  for (const double p : parts) {
    for (const double zero : {0.0, -0.0}) {
      check(complex(p, zero));
      check(complex(zero, p));
    }
  }
  // Off the axes the general steps run unchanged.
  for (std::size_t k = 0; k + 1 < parts.size(); k += 2) check(complex(parts[k], parts[k + 1]));
  EXPECT_EQ(mismatches, 0);
}

}  // namespace
}  // namespace cylfun
