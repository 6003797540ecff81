// Calls the built module through the host stand-in, the way the host does:
// load it with dlopen, build input arrays, call ZGWFUNCTION, read outputs.
#pragma once

#include <gtest/gtest.h>
#include <zemrith/zx.h>

#include <complex>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "arb_reference.hpp"

namespace cylfun::testing {

struct ArrayDeleter {
  void operator()(zxArray* a) const { zx_destroy(a); }
};
using Array = std::unique_ptr<zxArray, ArrayDeleter>;

// An m x n array of class cls (double, single or int32) from column-major
// real parts and, when im is not empty, imaginary parts.
inline Array make_array(zxClassID cls, zxSize m, zxSize n, const std::vector<double>& re,
                        const std::vector<double>& im = {}) {
  Array a(zx_create_numeric(m, n, cls, im.empty() ? ZX_REAL : ZX_COMPLEX));
  auto put = [&](void* data, const std::vector<double>& v) {
    for (std::size_t k = 0; k < v.size(); ++k) {
      if (cls == ZX_SINGLE_CLASS) {
        static_cast<float*>(data)[k] = static_cast<float>(v[k]);
      } else if (cls == ZX_INT32_CLASS) {
        static_cast<int*>(data)[k] = static_cast<int>(v[k]);
      } else {
        static_cast<double*>(data)[k] = v[k];
      }
    }
  };
  put(ZXGETDATA(a.get()), re);
  if (!im.empty()) put(ZXGETIMAGDATA(a.get()), im);
  return a;
}

inline Array scalar(double x) { return make_array(ZX_DOUBLE_CLASS, 1, 1, {x}); }
inline Array cscalar(std::complex<double> z) { return make_array(ZX_DOUBLE_CLASS, 1, 1, {z.real()}, {z.imag()}); }

// Element k of a real or complex output, widened to double.
inline std::complex<double> element(const zxArray* a, std::size_t k) {
  auto get = [&](const void* data) -> double {
    if (data == nullptr) return 0.0;
    if (ZXISSINGLE(a)) return static_cast<const float*>(data)[k];
    return static_cast<const double*>(data)[k];
  };
  return {get(ZXGETDATA(a)), ZXISCOMPLEX(a) ? get(ZXGETIMAGDATA(a)) : 0.0};
}

// The reference family of a Bessel function code of the entry point.
inline BesselFamily family_of_code(double code) {
  if (code == 74) return BesselFamily::J;
  if (code == 89) return BesselFamily::Y;
  if (code == 73) return BesselFamily::I;
  if (code == 75) return BesselFamily::K;
  if (code == 72) return BesselFamily::H1;
  return BesselFamily::H2;
}

struct CallResult {
  bool ok = false;
  std::string identifier, message;
  Array values, flags;
};

class Gateway : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    char error[512] = {0};
    module_ = zx_load_module(CYLFUN_MODULE_PATH, error, sizeof error);
    ASSERT_NE(module_, nullptr) << error;
  }
  static void TearDownTestSuite() {
    zx_unload_module(module_);
    module_ = nullptr;
  }
  void SetUp() override { arrays_before_ = zx_live_arrays(); }
  void TearDown() override {
    // Nothing the module allocated outlives a call, on any path.
    EXPECT_EQ(zx_live_blocks(), 0u);
    EXPECT_EQ(zx_reclaimed_blocks_last_call(), 0u);
  }

  // Calls the module with the given inputs and output count; checks that an
  // error leaves no array behind.
  CallResult call(int nlhs, const std::vector<const zxArray*>& inputs) {
    std::vector<zxArray*> in;
    for (const zxArray* a : inputs) in.push_back(const_cast<zxArray*>(a));
    zxArray* out[3] = {nullptr, nullptr, nullptr};
    zxError err{};
    const std::size_t live = zx_live_arrays();
    CallResult r;
    const int rc = zx_call(zx_module_entry(module_), nlhs, out, static_cast<int>(in.size()), in.data(), &err);
    r.ok = (rc == 0);
    if (!r.ok) {
      r.identifier = err.identifier;
      r.message = err.message;
      EXPECT_EQ(zx_live_arrays(), live) << "arrays left behind by a failed call";
      EXPECT_EQ(out[0], nullptr);
      EXPECT_EQ(out[1], nullptr);
    }
    r.values.reset(out[0]);
    r.flags.reset(out[1]);
    return r;
  }

  static inline zxModule* module_ = nullptr;
  std::size_t arrays_before_ = 0;
};

}  // namespace cylfun::testing
