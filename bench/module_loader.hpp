// The built module, loaded once through the host stand-in, and a timed
// elementwise call of ZGWFUNCTION, for the benchmarks of the entry point.
#pragma once

#include <benchmark/benchmark.h>
#include <zemrith/zx.h>

#include <complex>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace cylfun_bench {

inline zxModule* module() {
  static zxModule* m = [] {
    char error[512] = {0};
    zxModule* loaded = zx_load_module(CYLFUN_MODULE_PATH, error, sizeof error);
    if (loaded == nullptr) {
      std::fprintf(stderr, "%s\n", error);
      std::abort();
    }
    return loaded;
  }();
  return m;
}

// Times ZGWFUNCTION on one call over the points: function code `code`, NU
// the row `orders` and Z complex, a row of the points when NU has one element
// (elementwise mode) and a column otherwise (sequence mode, one run of the
// orders per point); reports ns per point as the counter `counter`.
inline void run_gateway(benchmark::State& state, double code, const std::vector<double>& orders,
                        const std::vector<std::complex<double>>& pts, const char* counter) {
  const bool sequence = orders.size() > 1;
  zxArray* c = zx_create_numeric(1, 1, ZX_DOUBLE_CLASS, ZX_REAL);
  zxArray* nu = zx_create_numeric(1, orders.size(), ZX_DOUBLE_CLASS, ZX_REAL);
  zxArray* z = sequence ? zx_create_numeric(pts.size(), 1, ZX_DOUBLE_CLASS, ZX_COMPLEX)
                        : zx_create_numeric(1, pts.size(), ZX_DOUBLE_CLASS, ZX_COMPLEX);
  static_cast<double*>(ZXGETDATA(c))[0] = code;
  for (std::size_t j = 0; j < orders.size(); ++j) static_cast<double*>(ZXGETDATA(nu))[j] = orders[j];
  auto* re = static_cast<double*>(ZXGETDATA(z));
  auto* im = static_cast<double*>(ZXGETIMAGDATA(z));
  for (std::size_t k = 0; k < pts.size(); ++k) {
    re[k] = pts[k].real();
    im[k] = pts[k].imag();
  }
  zxArray* inputs[3] = {c, nu, z};
  zxError err{};
  for (auto _ : state) {
    zxArray* out[2] = {nullptr, nullptr};
    if (zx_call(zx_module_entry(module()), 2, out, 3, inputs, &err) != 0) state.SkipWithError(err.message);
    benchmark::DoNotOptimize(out[0]);
    zx_destroy(out[0]);
    zx_destroy(out[1]);
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * pts.size()));
  state.counters[counter] = benchmark::Counter(
      static_cast<double>(pts.size()), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  zx_destroy(c);
  zx_destroy(nu);
  zx_destroy(z);
}

// Elementwise: a scalar NU (`selector`); ns per element.
inline void run_gateway(benchmark::State& state, double code, double selector,
                        const std::vector<std::complex<double>>& pts) {
  run_gateway(state, code, std::vector<double>{selector}, pts, "ns_per_element");
}

}  // namespace cylfun_bench
