// ln Gamma in extended precision as the I methods call it: ln Gamma(1 + f)
// for the fraction of the order in Miller's algorithm (f random in (0, 1),
// none of the constant fractions), and ln Gamma(x) at x = d + 1 for the
// power series, d = nu + k with nu in [0, 1) and k in the band of the row.
// Each call's argument depends on the previous result (a zero multiple of
// it is added), so the time per call is the latency a caller sees.
#include <benchmark/benchmark.h>

#include <array>
#include <cstddef>
#include <random>

#include "foundation/log_gamma_extended.hpp"

namespace {

constexpr std::size_t points = 1024;

void BM_LogGammaOnePlus(benchmark::State& state) {
  std::mt19937_64 rng(7);
  std::uniform_real_distribution<double> u(0.01, 0.99);
  std::array<double, points> f{};
  for (double& v : f) v = u(rng);
  double prev = 0.0;
  for (auto _ : state) {
    for (double v : f) prev = cylfun::log_gamma_one_plus(v + 0.0 * prev);
    benchmark::DoNotOptimize(prev);
  }
  state.counters["s_per_call"] =
      benchmark::Counter(static_cast<double>(points), benchmark::Counter::kIsIterationInvariantRate |
                                                          benchmark::Counter::kInvert);
}
BENCHMARK(BM_LogGammaOnePlus);

// state.range(0), state.range(1): the band of k (d = nu + k, x = d + 1).
void BM_LogGammaExtended(benchmark::State& state) {
  std::mt19937_64 rng(11);
  std::uniform_real_distribution<double> u(0.0, 1.0);
  std::uniform_int_distribution<int> k(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  std::array<long double, points> x{};
  for (long double& v : x) v = static_cast<long double>(u(rng)) + static_cast<long double>(k(rng)) + 1.0L;
  long double prev = 0.0L;
  for (auto _ : state) {
    for (long double v : x) prev = cylfun::log_gamma_extended(v + 0.0L * prev);
    benchmark::DoNotOptimize(prev);
  }
  state.counters["s_per_call"] =
      benchmark::Counter(static_cast<double>(points), benchmark::Counter::kIsIterationInvariantRate |
                                                          benchmark::Counter::kInvert);
}
// x in [1, 2), [2, 16), [16, 92) and the callers' whole range [1, 92).
BENCHMARK(BM_LogGammaExtended)->Args({0, 0})->Args({1, 14})->Args({15, 90})->Args({0, 90});

}  // namespace

BENCHMARK_MAIN();
