// The real module through the host: every class and storage kind the host
// offers reaches the module's input checks, errors leave nothing behind, and
// a successful call frees its own work memory.
#include <zemrith/zx.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

// The module loaded through the host for one test, unloaded after it;
// arrays and blocks count what the host holds once it is loaded.
class RealModule : public ::testing::Test {
 protected:
  void SetUp() override {
    char message[512] = {};
    module_ = zx_load_module(CYLFUN_MODULE_PATH, message, sizeof message);
    ASSERT_NE(module_, nullptr) << message;
    entry = zx_module_entry(module_);
    arrays = zx_live_arrays();
    blocks = zx_live_blocks();
  }
  void TearDown() override {
    if (module_ != nullptr) zx_unload_module(module_);
  }

  zxEntryPoint entry = nullptr;
  std::size_t arrays = 0;
  std::size_t blocks = 0;

 private:
  zxModule* module_ = nullptr;
};

TEST_F(RealModule, HostArrayKindsReachTheInputChecks) {
  zxArray* code = zx_create_numeric(1, 1, ZX_DOUBLE_CLASS, ZX_REAL);
  *ZXGETPR(code) = 65;
  zxArray* good = zx_create_numeric(1, 3, ZX_DOUBLE_CLASS, ZX_COMPLEX);
  zxArray* int32 = zx_create_numeric(1, 3, ZX_INT32_CLASS, ZX_REAL);
  zxArray* text = zx_create_char("abc");
  zxArray* sparse = zx_create_sparse(1, 3, 3, ZX_REAL);
  zxArray* complex_nu = zx_create_numeric(1, 1, ZX_SINGLE_CLASS, ZX_COMPLEX);
  struct Case {
    zxArray* nu;
    zxArray* z;
    const char* identifier;
    const char* message;
  };
  const Case cases[] = {
      {int32, good, "Zemrith:cylfung:inputType", "Input must be single or double."},
      {text, good, "Zemrith:cylfung:inputType", "Input must be single or double."},
      {good, text, "Zemrith:cylfung:inputType", "Input must be single or double."},
      {sparse, good, "Zemrith:cylfung:sparseNU", "NU must be full."},
      {code, sparse, "Zemrith:cylfung:sparseZ", "Z must be full."},
      {complex_nu, good, "Zemrith:cylfung:nonRealNU", "NU must be real."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.identifier);
    zxArray* inputs[] = {code, c.nu, c.z};
    zxArray* outputs[2] = {};
    zxError error{};
    ASSERT_EQ(zx_call(entry, 2, outputs, 3, inputs, &error), 1);
    EXPECT_STREQ(error.identifier, c.identifier);
    EXPECT_STREQ(error.message, c.message);
    EXPECT_EQ(outputs[0], nullptr);
    EXPECT_EQ(zx_live_blocks(), blocks);
    EXPECT_EQ(zx_live_arrays(), arrays + 6);
  }

  // A successful call: the module releases its own work arrays.
  zxArray* nu = zx_create_numeric(1, 1, ZX_DOUBLE_CLASS, ZX_REAL);
  zxArray* inputs[] = {code, nu, good};
  zxArray* outputs[2] = {};
  zxError error{};
  ASSERT_EQ(zx_call(entry, 2, outputs, 3, inputs, &error), 0) << error.identifier;
  EXPECT_EQ(zx_reclaimed_blocks_last_call(), 0u);
  EXPECT_EQ(zx_live_blocks(), blocks);
  ASSERT_NE(outputs[0], nullptr);
  ASSERT_NE(outputs[1], nullptr);
  EXPECT_EQ(ZXGETN700(outputs[0]), 3u);
  EXPECT_TRUE(ZXISCOMPLEX(outputs[0]));
  // Ai(0) for every element of the zero-filled Z.
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(ZXGETPR(outputs[0])[k], 0.3550280538878172, 1e-16);

  for (zxArray* a : {code, good, int32, text, sparse, complex_nu, nu, outputs[0], outputs[1]}) zx_destroy(a);
  EXPECT_EQ(zx_live_arrays(), arrays);
}

}  // namespace

namespace {

// Calls from several threads at once, as the batch tool makes them: every
// thread gets the values a lone call gives, and an error raised in one
// thread's call reaches that caller only and leaves nothing behind.
TEST_F(RealModule, ConcurrentCallsGiveTheValuesOfLoneCalls) {
  // One call of J at 500 points, its values as a vector of doubles (real,
  // imaginary and flag of each element); an empty vector for a host error.
  const auto evaluate = [this](int seed, bool fail) {
    std::vector<double> result;
    zxArray* code = zx_create_numeric(1, 1, ZX_DOUBLE_CLASS, ZX_REAL);
    *ZXGETPR(code) = 74;
    const zxSize n = 500;
    zxArray* nu = zx_create_numeric(1, n, ZX_DOUBLE_CLASS, ZX_REAL);
    zxArray* z = zx_create_numeric(1, n, ZX_DOUBLE_CLASS, ZX_COMPLEX);
    for (zxSize k = 0; k < n; ++k) {
      ZXGETPR(nu)[k] = 0.37 * static_cast<double>((k + static_cast<zxSize>(seed)) % 41) - 5.0;
      ZXGETPR(z)[k] = 0.25 * static_cast<double>(k % 97) - 12.0;
      static_cast<double*>(ZXGETIMAGDATA(z))[k] = 0.5 * static_cast<double>(seed % 13) - 3.0;
    }
    zxArray* inputs[] = {code, nu, z};
    zxArray* outputs[2] = {};
    zxError error{};
    // Two inputs only: the module raises its minrhs error.
    if (zx_call(entry, 2, outputs, fail ? 2 : 3, inputs, &error) == 0) {
      for (zxSize k = 0; k < n; ++k) {
        result.push_back(ZXGETPR(outputs[0])[k]);
        result.push_back(static_cast<const double*>(ZXGETIMAGDATA(outputs[0]))[k]);
        result.push_back(ZXGETPR(outputs[1])[k]);
      }
      zx_destroy(outputs[0]);
      zx_destroy(outputs[1]);
    } else {
      EXPECT_STREQ(error.identifier, "Zemrith:cylfung:minrhs");
    }
    zx_destroy(code);
    zx_destroy(nu);
    zx_destroy(z);
    return result;
  };
  constexpr int seeds = 40;
  std::vector<std::vector<double>> lone(seeds);
  for (int s = 0; s < seeds; ++s) lone[s] = evaluate(s, false);

  constexpr int threads = 8;
  std::vector<int> mismatches(threads, 0);
  std::vector<std::thread> pool;
  for (int t = 0; t < threads; ++t)
    pool.emplace_back([&, t] {
      for (int round = 0; round < 5; ++round)
        for (int s = t; s < seeds; s += 2) {
          const bool fail = (s + round) % 7 == 0;
          const std::vector<double> got = evaluate(s, fail);
          const bool same = got.size() == lone[s].size() &&
                            std::memcmp(got.data(), lone[s].data(), got.size() * sizeof(double)) == 0;
          if (fail ? !got.empty() : !same) ++mismatches[t];
        }
    });
  for (std::thread& t : pool) t.join();
  for (int t = 0; t < threads; ++t) EXPECT_EQ(mismatches[t], 0) << "thread " << t;
  EXPECT_EQ(zx_live_arrays(), arrays);
  EXPECT_EQ(zx_live_blocks(), blocks);
}

}  // namespace
