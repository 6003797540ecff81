// The real module through the host: every class and storage kind the host
// offers reaches the module's input checks, errors leave nothing behind, and
// a successful call frees its own work memory.
#include <zemrith/zx.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Drives one loaded module through six calls it must refuse and then one it must accept, all
// sharing the same code and input arrays. Array and block counts taken at the start are the
// yardstick after each refusal and at the end, so a leak shows at the call that caused it.
TEST(RealModule, HostArrayKindsReachTheInputChecks) {
  char message[512] = {};
  zxModule* module = zx_load_module(CYLFUN_MODULE_PATH, message, sizeof message);
  ASSERT_NE(module, nullptr) << message;
  const zxEntryPoint entry = zx_module_entry(module);
  const std::size_t arrays = zx_live_arrays();
  const std::size_t blocks = zx_live_blocks();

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
  // Rows also fix the order of the checks: in the third, NU is complex as well, yet the class of Z
  // is what gets reported. The fifth passes a real double as NU so that only Z is at fault.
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
    // The six are the input arrays made above, still owned by the test; a seventh would be an
    // output left by the failed call.
    EXPECT_EQ(zx_live_arrays(), arrays + 6);
  }

  // A successful call: the module releases its own work arrays.
  zxArray* nu = zx_create_numeric(1, 1, ZX_DOUBLE_CLASS, ZX_REAL);
  zxArray* inputs[] = {code, nu, good};
  zxArray* outputs[2] = {};
  zxError error{};
  ASSERT_EQ(zx_call(entry, 2, outputs, 3, inputs, &error), 0) << error.identifier;
  // An unchanged block count alone could not tell the module's own frees from blocks the host
  // reclaimed for it.
  EXPECT_EQ(zx_reclaimed_blocks_last_call(), 0u);
  EXPECT_EQ(zx_live_blocks(), blocks);
  ASSERT_NE(outputs[0], nullptr);
  ASSERT_NE(outputs[1], nullptr);
  EXPECT_EQ(ZXGETN700(outputs[0]), 3u);
  EXPECT_TRUE(ZXISCOMPLEX(outputs[0]));
  // Ai(0) for every element of the zero-filled Z.
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(ZXGETPR(outputs[0])[k], 0.3550280538878172, 1e-16);

  // Seven inputs and two outputs go before the count is compared with its starting value.
  for (zxArray* a : {code, good, int32, text, sparse, complex_nu, nu, outputs[0], outputs[1]}) zx_destroy(a);
  EXPECT_EQ(zx_live_arrays(), arrays);
  zx_unload_module(module);
}

}  // namespace
