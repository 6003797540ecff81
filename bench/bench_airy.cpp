// Ai through ZGWFUNCTION by band of |z| and half plane, and over random z in
// the disc |z| <= 100 (mean per element through the gateway; median per
// element of single calls through the C++ API).  Single values of Ai, Ai',
// Bi and Bi' through the C++ API on x uniform in [-r, r] and at complex
// points of the same moduli (argument uniform in (-pi, pi]), reported as
// ns_per_point.
#include <benchmark/benchmark.h>
#include <cylfun/airy.hpp>
#include <zemrith/zx.h>

#include "module_loader.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

namespace {

constexpr double pi = 3.141592653589793;
constexpr std::size_t count = 20000;

// |z| uniform in (r0, r1], argument uniform in the right (|arg| < pi/2) or
// left half plane.
std::vector<cylfun::complex> band(double r0, double r1, bool right) {
  std::mt19937_64 rng(777);
  std::uniform_real_distribution<double> u(0.0, 1.0);
  std::vector<cylfun::complex> z(count);
  for (auto& p : z) {
    const double t = right ? pi * (u(rng) - 0.5) : pi * (0.5 + u(rng));
    p = std::polar(r0 + (r1 - r0) * u(rng), t);
  }
  return z;
}

std::vector<cylfun::complex> disc(double r) {
  std::mt19937_64 rng(4242);
  std::uniform_real_distribution<double> u(0.0, 1.0);
  std::vector<cylfun::complex> z(count);
  for (auto& p : z) p = std::polar(r * std::sqrt(u(rng)), pi * (2.0 * u(rng) - 1.0));
  return z;
}

void gateway_band(benchmark::State& state, double r0, double r1, bool right) { cylfun_bench::run_gateway(state, 65.0, 0.0, band(r0, r1, right)); }
void gateway_disc(benchmark::State& state, double r) { cylfun_bench::run_gateway(state, 65.0, 0.0, disc(r)); }

// Median time of one Ai call through the C++ API over random z, |z| <= r.
void api_median(benchmark::State& state, double r) {
  const auto pts = disc(r);
  std::vector<double> ns(pts.size());
  for (auto _ : state) {
    for (std::size_t k = 0; k < pts.size(); ++k) {
      cylfun::complex v;
      int s = 0, uc = 0;
      const auto t0 = std::chrono::steady_clock::now();
      cylfun::airy_ai(pts[k], 0, 1, v, uc, s);
      benchmark::DoNotOptimize(v);
      const auto t1 = std::chrono::steady_clock::now();
      ns[k] = std::chrono::duration<double, std::nano>(t1 - t0).count();
    }
  }
  std::nth_element(ns.begin(), ns.begin() + static_cast<long>(ns.size() / 2), ns.end());
  state.counters["median_ns_incl_clock"] = ns[ns.size() / 2];
}

// x uniform in [-r, r] (in [r, 0] for r < 0) and z = |x| e^(i t), t uniform
// in (-pi, pi].
std::vector<cylfun::complex> line(double r, bool complex_points) {
  std::mt19937_64 rng(20261224);
  std::uniform_real_distribution<double> u(0.0, 1.0);
  std::vector<cylfun::complex> z(4096);
  for (auto& p : z) {
    const double x = r < 0.0 ? r * u(rng) : r * (2.0 * u(rng) - 1.0);
    const double t = pi * (2.0 * u(rng) - 1.0);
    p = complex_points ? std::polar(std::fabs(x), t) : cylfun::complex(x, 0.0);
  }
  return z;
}

// Time per single call of Ai (bi false) or Bi, function (id 0) or
// derivative (id 1), over the points of line(r, complex_points).
void single(benchmark::State& state, bool bi, int id, double r, bool complex_points) {
  const auto pts = line(r, complex_points);
  for (auto _ : state) {
    for (const auto& z : pts) {
      cylfun::complex v;
      int s = 0, uc = 0;
      if (bi) {
        cylfun::airy_bi(z, id, 1, v, s);
      } else {
        cylfun::airy_ai(z, id, 1, v, uc, s);
      }
      benchmark::DoNotOptimize(v);
    }
  }
  state.counters["ns_per_point"] = benchmark::Counter(static_cast<double>(pts.size()),
                                                      benchmark::Counter::kIsIterationInvariantRate |
                                                          benchmark::Counter::kInvert);
}

// Time per call of Ai (id 0) or Ai' at one point x of the negative real axis
// (x < -1: zeta on the imaginary axis, K continued to the left half plane
// from I and K of the order 1/3 or 2/3), or at |x| e^(i t).  The point is
// read through a volatile so that the call cannot be folded.
void fixed(benchmark::State& state, int id, double x, double t) {
  volatile double xr = t == 0.0 ? x : std::fabs(x) * std::cos(t);
  volatile double xi = t == 0.0 ? 0.0 : std::fabs(x) * std::sin(t);
  for (auto _ : state) {
    const cylfun::complex z(xr, xi);
    cylfun::complex v;
    int s = 0, uc = 0;
    cylfun::airy_ai(z, id, 1, v, uc, s);
    benchmark::DoNotOptimize(v);
  }
}

// Time per single call of Ai (bi false) or Bi, function or derivative,
// plain or scaled, at 4096 points with |z| uniform in (r0, r1] and every
// argument: the methods of complex z by band (the Maclaurin sums |z| <= 1,
// Taylor's series about the centres 1 < |z| <= 9.5, scaled Ai by the
// asymptotic expansion beyond).
void method_band(benchmark::State& state, bool bi, int id, int scaling, double r0, double r1) {
  std::mt19937_64 rng(9091);
  std::uniform_real_distribution<double> u(0.0, 1.0);
  std::vector<cylfun::complex> pts(4096);
  for (auto& p : pts) p = std::polar(r0 + (r1 - r0) * u(rng), pi * (2.0 * u(rng) - 1.0));
  for (auto _ : state) {
    for (const auto& z : pts) {
      cylfun::complex v;
      int s = 0, uc = 0;
      if (bi) {
        cylfun::airy_bi(z, id, scaling, v, s);
      } else {
        cylfun::airy_ai(z, id, scaling, v, uc, s);
      }
      benchmark::DoNotOptimize(v);
    }
  }
  state.counters["ns_per_point"] = benchmark::Counter(static_cast<double>(pts.size()),
                                                      benchmark::Counter::kIsIterationInvariantRate |
                                                          benchmark::Counter::kInvert);
}

}  // namespace

BENCHMARK_CAPTURE(fixed, ai_x_m2_5, 0, -2.5, 0.0);
BENCHMARK_CAPTURE(fixed, ai_x_m6, 0, -6.0, 0.0);
BENCHMARK_CAPTURE(fixed, ai_x_m10, 0, -10.0, 0.0);
BENCHMARK_CAPTURE(fixed, ai_x_m20, 0, -20.0, 0.0);
BENCHMARK_CAPTURE(fixed, aip_x_m2_5, 1, -2.5, 0.0);
BENCHMARK_CAPTURE(fixed, aip_x_m6, 1, -6.0, 0.0);
BENCHMARK_CAPTURE(fixed, ai_r6_arg2_5, 0, 6.0, 2.5);
BENCHMARK_CAPTURE(single, ai_negative_10, false, 0, -10.0, false);
BENCHMARK_CAPTURE(single, ai_real_1, false, 0, 1.0, false);
BENCHMARK_CAPTURE(single, ai_complex_1, false, 0, 1.0, true);
BENCHMARK_CAPTURE(single, bi_real_1, true, 0, 1.0, false);
BENCHMARK_CAPTURE(single, bi_complex_1, true, 0, 1.0, true);
BENCHMARK_CAPTURE(single, ai_real_10, false, 0, 10.0, false);
BENCHMARK_CAPTURE(single, ai_complex_10, false, 0, 10.0, true);
BENCHMARK_CAPTURE(single, aip_real_10, false, 1, 10.0, false);
BENCHMARK_CAPTURE(single, ai_real_100, false, 0, 100.0, false);
BENCHMARK_CAPTURE(single, ai_complex_100, false, 0, 100.0, true);
BENCHMARK_CAPTURE(single, bi_real_10, true, 0, 10.0, false);
BENCHMARK_CAPTURE(single, bi_complex_10, true, 0, 10.0, true);
BENCHMARK_CAPTURE(single, bip_real_10, true, 1, 10.0, false);
BENCHMARK_CAPTURE(single, bi_real_100, true, 0, 100.0, false);
BENCHMARK_CAPTURE(single, bi_complex_100, true, 0, 100.0, true);
BENCHMARK_CAPTURE(method_band, ai_disc, false, 0, 1, 0.0, 1.0);
BENCHMARK_CAPTURE(method_band, aip_disc, false, 1, 1, 0.0, 1.0);
BENCHMARK_CAPTURE(method_band, ai_scaled_disc, false, 0, 2, 0.0, 1.0);
BENCHMARK_CAPTURE(method_band, bi_disc, true, 0, 1, 0.0, 1.0);
BENCHMARK_CAPTURE(method_band, ai_taylor_1_3, false, 0, 1, 1.0, 3.0);
BENCHMARK_CAPTURE(method_band, aip_taylor_1_3, false, 1, 1, 1.0, 3.0);
BENCHMARK_CAPTURE(method_band, ai_scaled_taylor_1_3, false, 0, 2, 1.0, 3.0);
BENCHMARK_CAPTURE(method_band, ai_taylor_3_9_5, false, 0, 1, 3.0, 9.5);
BENCHMARK_CAPTURE(method_band, bi_taylor_1_9_5, true, 0, 1, 1.0, 9.5);
BENCHMARK_CAPTURE(method_band, bi_scaled_taylor_1_9_5, true, 0, 2, 1.0, 9.5);
BENCHMARK_CAPTURE(method_band, ai_scaled_asymptotic_9_5_100, false, 0, 2, 9.5, 100.0);
BENCHMARK_CAPTURE(method_band, aip_scaled_asymptotic_9_5_100, false, 1, 2, 9.5, 100.0);
BENCHMARK_CAPTURE(method_band, ai_plain_9_5_100, false, 0, 1, 9.5, 100.0);
BENCHMARK_CAPTURE(gateway_band, right_1_10, 1.0, 10.0, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(gateway_band, left_1_10, 1.0, 10.0, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(gateway_band, right_10_100, 10.0, 100.0, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(gateway_band, left_10_100, 10.0, 100.0, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(gateway_band, right_100_1000, 100.0, 1000.0, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(gateway_band, left_100_1000, 100.0, 1000.0, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(gateway_disc, disc_100, 100.0)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(api_median, disc_100, 100.0)->Unit(benchmark::kMillisecond)->Iterations(3);

BENCHMARK_MAIN();
