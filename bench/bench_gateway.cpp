// Ai and Bi for |z| <= 1: ns per element through ZGWFUNCTION (host arrays of
// 10^5 elements, elementwise mode) and through the C++ API.
#include <benchmark/benchmark.h>
#include <cylfun/airy.hpp>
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

}  // namespace

BENCHMARK_CAPTURE(gateway, Ai_unit_disc, 65.0, 0.0)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(gateway, Bi_unit_disc, 66.0, 0.0)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(gateway, Aip_unit_disc, 65.0, 1.0)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(api, Ai_unit_disc, true, 0)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(api, Bi_unit_disc, false, 0)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(api, Aip_unit_disc, true, 1)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
