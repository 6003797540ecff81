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

constexpr std::size_t count = 100000;

std::vector<cylfun::complex> unit_disc_points() {
  std::mt19937_64 rng(12345);
  std::uniform_real_distribution<double> u(0.0, 1.0);
  std::vector<cylfun::complex> z(count);
  for (auto& p : z) p = std::polar(std::sqrt(u(rng)), 2.0 * 3.141592653589793 * u(rng));
  return z;
}

void gateway(benchmark::State& state, double code, double id) {
  const auto pts = unit_disc_points();
  zxArray* c = zx_create_numeric(1, 1, ZX_DOUBLE_CLASS, ZX_REAL);
  zxArray* nu = zx_create_numeric(1, 1, ZX_DOUBLE_CLASS, ZX_REAL);
  zxArray* z = zx_create_numeric(1, count, ZX_DOUBLE_CLASS, ZX_COMPLEX);
  static_cast<double*>(ZXGETDATA(c))[0] = code;
  static_cast<double*>(ZXGETDATA(nu))[0] = id;
  auto* re = static_cast<double*>(ZXGETDATA(z));
  auto* im = static_cast<double*>(ZXGETIMAGDATA(z));
  for (std::size_t k = 0; k < count; ++k) {
    re[k] = pts[k].real();
    im[k] = pts[k].imag();
  }
  zxArray* inputs[3] = {c, nu, z};
  zxError err{};
  for (auto _ : state) {
    zxArray* out[2] = {nullptr, nullptr};
    if (zx_call(zx_module_entry(cylfun_bench::module()), 2, out, 3, inputs, &err) != 0) state.SkipWithError(err.message);
    benchmark::DoNotOptimize(out[0]);
    zx_destroy(out[0]);
    zx_destroy(out[1]);
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * count));
  state.counters["ns_per_element"] =
      benchmark::Counter(static_cast<double>(count), benchmark::Counter::kIsIterationInvariantRate |
                                                         benchmark::Counter::kInvert);
  zx_destroy(c);
  zx_destroy(nu);
  zx_destroy(z);
}

void api(benchmark::State& state, bool ai, int id) {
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
