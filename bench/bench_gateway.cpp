// Ai and Bi for |z| <= 1: ns per element through ZGWFUNCTION (host arrays of
// 10^5 elements, elementwise mode) and through the C++ API; likewise J and K
// of order 0.3 at real x in [0.05, 40), where the routines are cheap and the
// entry point's cost per element shows most.  Runs of 30
// orders in sequence mode (Z a column, NU a row): ns per run for the Bessel
// codes at points where no member leaves the range, and at points where the
// top members of K overflow or the bottom members of I do.
#include <benchmark/benchmark.h>
#include <cylfun/airy.hpp>
#include <cylfun/bessel.hpp>
#include <zemrith/zx.h>

#include "module_loader.hpp"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

namespace {

// Times the same points by two routes, so the per-element figures can be compared directly. The
// generator restarts from a fixed seed on each call, which gives gateway and api identical sets;
// gateway hands the whole array to run_gateway, while api makes one library call per point.
constexpr std::size_t count = 100000;

std::vector<cylfun::complex> unit_disc_points() {
  std::mt19937_64 rng(12345);
  std::uniform_real_distribution<double> u(0.0, 1.0);
  std::vector<cylfun::complex> z(count);
  // The square root spreads the points evenly by area: a radius below 0.5 needs a draw below 0.25,
  // matching that inner disc's quarter of the area.
  for (auto& p : z) p = std::polar(std::sqrt(u(rng)), 2.0 * 3.141592653589793 * u(rng));
  return z;
}

void gateway(benchmark::State& state, double code, double id) {
  cylfun_bench::run_gateway(state, code, id, unit_disc_points());
}

void api(benchmark::State& state, bool ai, int id) {
  // Built before the timed loop, so generating the points is not measured.
  const auto pts = unit_disc_points();
  for (auto _ : state) {
    for (const auto& z : pts) {
      cylfun::complex r;
      int status = 0, uc = 0;
      if (ai) {
        cylfun::airy_ai(z, id, 1, r, uc, status);
      } else {
        cylfun::airy_bi(z, id, 1, r, status);
      }
      benchmark::DoNotOptimize(r);
    }
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * count));
  // Inverting the rate gives seconds per element: 5 ms per iteration over 100000 points shows as
  // 50n.
  state.counters["ns_per_element"] =
      benchmark::Counter(static_cast<double>(count), benchmark::Counter::kIsIterationInvariantRate |
                                                         benchmark::Counter::kInvert);
}

// x + 0i with x uniform in [0.05, 40).
std::vector<cylfun::complex> real_axis_points() {
  std::mt19937_64 rng(54321);
  std::uniform_real_distribution<double> u(0.05, 40.0);
  std::vector<cylfun::complex> z(count);
  for (auto& p : z) p = cylfun::complex(u(rng), 0.0);
  return z;
}

void gateway_real_axis(benchmark::State& state, double code) {
  cylfun_bench::run_gateway(state, code, 0.3, real_axis_points());
}

void api_real_axis(benchmark::State& state, bool j) {
  const auto pts = real_axis_points();
  for (auto _ : state) {
    for (const auto& z : pts) {
      cylfun::complex r;
      int status = 0, uc = 0;
      if (j) {
        cylfun::bessel_j(z, 0.3, 1, 1, std::span<cylfun::complex>(&r, 1), uc, status);
      } else {
        cylfun::bessel_k(z, 0.3, 1, 1, std::span<cylfun::complex>(&r, 1), uc, status);
      }
      benchmark::DoNotOptimize(r);
    }
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * count));
  state.counters["ns_per_element"] =
      benchmark::Counter(static_cast<double>(count), benchmark::Counter::kIsIterationInvariantRate |
                                                         benchmark::Counter::kInvert);
}

// Sequence mode: Z a column of the points, NU the row nu0, nu0 + 1, ...,
// nu0 + 29; reports ns per run (one row of the output).
void runs(benchmark::State& state, double code, double nu0, const std::vector<cylfun::complex>& pts) {
  std::vector<double> orders{nu0};
  while (orders.size() < 30) orders.push_back(orders.back() + 1.0);
  cylfun_bench::run_gateway(state, code, orders, pts, "ns_per_run");
}

// Points with 0.5 <= |z| <= 20 in every direction: no member of a run from
// order 0.25 leaves the range (the orders a dyadic start, spaced exactly 1).
std::vector<cylfun::complex> run_points() {
  std::mt19937_64 rng(2468);
  std::uniform_real_distribution<double> u(0.0, 1.0);
  std::vector<cylfun::complex> z(2000);
  for (auto& p : z) p = std::polar(0.5 + 19.5 * u(rng), 2.0 * 3.141592653589793 * u(rng));
  return z;
}

// Points near the positive real axis where the runs overflow: Re z in
// [0.5, 1] for K from order 120.25 (the top members beyond the range), Re z
// in [714, 715] for I from order 0.25 (the bottom members beyond it).
std::vector<cylfun::complex> overflow_points(double lo, double hi) {
  std::mt19937_64 rng(1357);
  std::uniform_real_distribution<double> u(0.0, 1.0);
  std::vector<cylfun::complex> z(500);
  for (auto& p : z) p = cylfun::complex(lo + (hi - lo) * u(rng), 0.1 * u(rng));
  return z;
}

void runs_in_range(benchmark::State& state, double code) { runs(state, code, 0.25, run_points()); }
void runs_k_top_overflow(benchmark::State& state) { runs(state, 75.0, 120.25, overflow_points(0.5, 1.0)); }
void runs_i_bottom_overflow(benchmark::State& state) { runs(state, 73.0, 0.25, overflow_points(714.0, 715.0)); }

}  // namespace

BENCHMARK_CAPTURE(runs_in_range, J_30, 74.0)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(runs_in_range, Y_30, 89.0)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(runs_in_range, I_30, 73.0)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(runs_in_range, K_30, 75.0)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(runs_in_range, H1_30, 72.0)->Unit(benchmark::kMillisecond);
BENCHMARK(runs_k_top_overflow)->Unit(benchmark::kMillisecond);
BENCHMARK(runs_i_bottom_overflow)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(gateway, Ai_unit_disc, 65.0, 0.0)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(gateway, Bi_unit_disc, 66.0, 0.0)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(gateway, Aip_unit_disc, 65.0, 1.0)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(api, Ai_unit_disc, true, 0)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(api, Bi_unit_disc, false, 0)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(api, Aip_unit_disc, true, 1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(gateway_real_axis, J_real_axis, 74.0)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(api_real_axis, J_real_axis, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(gateway_real_axis, K_real_axis, 75.0)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(api_real_axis, K_real_axis, false)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
