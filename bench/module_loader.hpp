// The built module, loaded once through the host stand-in for the benchmarks
// that call ZGWFUNCTION.
#pragma once

#include <zemrith/zx.h>

#include <cstdio>
#include <cstdlib>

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

}  // namespace cylfun_bench
