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

// Times ZGWFUNCTION on one elementwise call over the points: function code
// `code`, a scalar NU (`selector`), Z complex; reports ns per element.
inline void run_gateway(benchmark::State& state, double code, double selector,
                        const std::vector<std::complex<double>>& pts) {
  zxArray* c = zx_create_numeric(1, 1, ZX_DOUBLE_CLASS, ZX_REAL);
  zxArray* nu = zx_create_numeric(1, 1, ZX_DOUBLE_CLASS, ZX_REAL);
  zxArray* z = zx_create_numeric(1, pts.size(), ZX_DOUBLE_CLASS, ZX_COMPLEX);
  static_cast<double*>(ZXGETDATA(c))[0] = code;
  static_cast<double*>(ZXGETDATA(nu))[0] = selector;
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
  state.counters["ns_per_element"] = benchmark::Counter(
      static_cast<double>(pts.size()), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  zx_destroy(c);
  zx_destroy(nu);
  zx_destroy(z);
}

}  // namespace cylfun_bench
