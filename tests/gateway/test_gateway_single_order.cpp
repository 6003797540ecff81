// The single-order evaluation (evaluate_bessel with n = 1, which calls the
// routine straight away for orders nu >= 0 and every order of K at a finite
// z != 0) against the general evaluation of the same element, bit for bit in
// value and status: at the points where the general one does more than one
// routine call (overflow kept by scaling, range-check statuses, K of
// negative orders, signed zeros), and on a random sweep of every kind.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <complex>
#include <cstdint>
#include <limits>
#include <random>
#include <string>

#include "gateway/evaluate.hpp"

namespace {

using complex = std::complex<double>;

constexpr int codes[] = {74, 89, 73, 75, 72, 144};

bool same_bits(double a, double b) { return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b); }

struct Element {
  complex value;
  int status;
};

// One element through evaluate_bessel (single: the entry point's way) or
// through evaluate_bessel_general, from work arrays holding the same stale
// values, as the entry point's arrays do from element to element.
Element evaluate(bool single, int code, double nu, complex z, int scaling) {
  const double stale = 0.123456789;
  complex values[1] = {{stale, -stale}};
  complex first[1] = {{stale, stale}};
  complex second[1] = {{-stale, stale}};
  complex scratch[1] = {{-stale, -stale}};
  const cylfun::gateway::WorkArrays work{values, first, second, scratch};
  int status[1] = {-1};
  if (single) {
    cylfun::gateway::evaluate_bessel(code, nu, z, scaling, 1, work, status);
  } else {
    cylfun::gateway::evaluate_bessel_general(code, nu, z, scaling, 1, work, status);
  }
  return {values[0], status[0]};
}

void expect_same(int code, double nu, complex z, int scaling) {
  const Element a = evaluate(true, code, nu, z, scaling);
  const Element b = evaluate(false, code, nu, z, scaling);
  const std::string where = "code " + std::to_string(code) + " nu " + std::to_string(nu) + " z (" +
                            std::to_string(z.real()) + ", " + std::to_string(z.imag()) + ") scaling " +
                            std::to_string(scaling);
  EXPECT_EQ(a.status, b.status) << where;
  EXPECT_TRUE(same_bits(a.value.real(), b.value.real()) && same_bits(a.value.imag(), b.value.imag()))
      << where << ": " << a.value << " against " << b.value;
}

TEST(SingleOrder, HardPointsGiveTheGeneralEvaluationsBits) {
  // Orders: non-dyadic, negative (K takes |nu|, the others the general
  // reflection), signed zero, beyond the range of Y, K and the Hankel
  // functions at small |z|, and non-finite.
  const double inf = std::numeric_limits<double>::infinity();
  const double orders[] = {0.0, -0.0, 0.3, 2.5, 17.7, 150.2, 600.25, -3.7, -2.0, -0.0, inf, -inf,
                           std::numeric_limits<double>::quiet_NaN()};
  const complex points[] = {
      {1e-5, 0.0},   {0.3, -0.0},   {-0.0, 2.0},   {-0.0, -0.0},   {0.0, 0.0},   {-7.5, 0.0},  {-7.5, -0.0},
      {3.0, 4.0},    {-710.3, 0.5}, {720.1, 1.0},  {0.5, 800.2},   {0.5, -705.9}, {1e5, 1e5},  {3e9, 1.0},
      {-750.4, 1.0}, {1e-300, 0.0}, {0.7, 1e-300}, {inf, 0.0},     {0.0, std::numeric_limits<double>::quiet_NaN()}};
  for (const int code : codes)
    for (const double nu : orders)
      for (const complex z : points)
        for (const int scaling : {1, 2, 0}) expect_same(code, nu, z, scaling);
}

TEST(SingleOrder, RandomSweepGivesTheGeneralEvaluationsBits) {
  std::mt19937_64 rng(20270102);
  std::uniform_real_distribution<double> u(0.0, 1.0);
  const double radii[] = {1e-3, 1.0, 20.0, 300.0, 1e4, 1e6};
  for (int k = 0; k < 6000; ++k) {
    const int code = codes[k % 6];
    const double nu = u(rng) < 0.2 ? std::round(40.0 * u(rng) - 20.0) : 60.0 * u(rng) - 20.0;
    const complex z = std::polar(radii[(k / 6) % 6] * (0.5 + u(rng)), 3.141592653589793 * (2.0 * u(rng) - 1.0));
    expect_same(code, nu, z, 1 + k % 2);
  }
}

}  // namespace
