// Loading a module and calling its entry point, against a fixture module with
// scripted behaviours: the error path hands the identifier and message to the
// caller and releases everything the module obtained; forgotten blocks and
// temporary arrays are reclaimed after a successful call; outputs are owned
// by the caller exactly once.
#include <zemrith/zx.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class FixtureModule : public testing::Test {
 protected:
  void SetUp() override {
    char message[256] = {};
    module_ = zx_load_module(ZX_FIXTURE_MODULE_PATH, message, sizeof message);
    ASSERT_NE(module_, nullptr) << message;
    entry_ = zx_module_entry(module_);
    ASSERT_NE(entry_, nullptr);
    arrays_ = zx_live_arrays();
    blocks_ = zx_live_blocks();
  }
  void TearDown() override {
    for (zxArray* a : owned_) zx_destroy(a);
    // Nothing the fixture obtained outlives a call.
    EXPECT_EQ(zx_live_arrays(), arrays_);
    EXPECT_EQ(zx_live_blocks(), blocks_);
    zx_unload_module(module_);
  }

  zxArray* scalar(double v) {
    zxArray* a = zx_create_numeric(1, 1, ZX_DOUBLE_CLASS, ZX_REAL);
    *ZXGETPR(a) = v;
    owned_.push_back(a);
    return a;
  }
  zxArray* keep(zxArray* a) {
    owned_.push_back(a);
    return a;
  }

  // Calls the fixture with the action and extra inputs; outputs land in out.
  int call(int action, int output_count, std::vector<zxArray*> extra = {}) {
    std::vector<zxArray*> inputs{scalar(action)};
    inputs.insert(inputs.end(), extra.begin(), extra.end());
    out_.assign(output_count > 0 ? output_count : 1, reinterpret_cast<zxArray*>(&out_));  // poison
    error_ = zxError{};
    arrays_before_call_ = zx_live_arrays();
    const int rc = zx_call(entry_, output_count, out_.data(), static_cast<int>(inputs.size()), inputs.data(), &error_);
    for (zxArray* a : out_)
      if (rc == 0) keep(a);
    return rc;
  }

  zxModule* module_ = nullptr;
  zxEntryPoint entry_ = nullptr;
  std::size_t arrays_ = 0, blocks_ = 0;
  std::size_t arrays_before_call_ = 0;  // live arrays just before the last zx_call
  std::vector<zxArray*> owned_;
  std::vector<zxArray*> out_;
  zxError error_{};
};

TEST_F(FixtureModule, ErrorPathsReportAndReleaseEverything) {
  struct Case {
    int action;
    const char* identifier;
    const char* message;
  };
  const Case cases[] = {
      {1, "Fixture:raised", "Raised after allocating."},
      {3, "Fixture:afterOutputs", "Raised after creating the outputs."},
      {6, "Zemrith:host:callocTooLarge", "Requested memory block exceeds the maximum size."},
      {7, "Zemrith:host:arrayTooLarge", "Requested array exceeds the maximum array size."},
      {8, "Zemrith:host:unassignedOutput", "One or more output arguments not assigned."},
      {9, "Zemrith:host:moduleException", "The module let a C++ exception escape."},
      {10, "Fixture:swallowed", "Raised and caught by the module."},
      {99, "Fixture:unknownAction", "Unknown action."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "action " << c.action);
    ASSERT_EQ(call(c.action, 2), 1);
    EXPECT_STREQ(error_.identifier, c.identifier);
    EXPECT_STREQ(error_.message, c.message);
    EXPECT_EQ(out_[0], nullptr);
    EXPECT_EQ(out_[1], nullptr);
    EXPECT_EQ(zx_live_blocks(), blocks_);
    EXPECT_EQ(zx_live_arrays(), arrays_before_call_);
  }
}

TEST_F(FixtureModule, ForgottenBlocksAndTemporariesAreReclaimed) {
  ASSERT_EQ(call(2, 1), 0) << error_.identifier;
  EXPECT_EQ(ZXGETSCALAR(out_[0]), 42.0);
  EXPECT_EQ(zx_reclaimed_blocks_last_call(), 1u);
  EXPECT_EQ(zx_live_blocks(), blocks_);

  ASSERT_EQ(call(12, 1), 0);
  EXPECT_EQ(zx_reclaimed_blocks_last_call(), 0u);
  EXPECT_EQ(zx_live_arrays(), arrays_before_call_ + 1);  // the output only, not the temporary

  ASSERT_EQ(call(15, 1), 0);  // a large block is zero-filled
  EXPECT_EQ(ZXGETSCALAR(out_[0]), 0.0);
  ASSERT_EQ(call(11, 1), 0);  // foreign pointers and double frees are ignored
  EXPECT_EQ(zx_reclaimed_blocks_last_call(), 0u);
}

TEST_F(FixtureModule, OutputsBelongToTheCallerOnce) {
  // An input passed through as an output comes back as a copy.
  zxArray* in = keep(zx_create_numeric(2, 3, ZX_SINGLE_CLASS, ZX_COMPLEX));
  static_cast<float*>(ZXGETIMAGDATA(in))[5] = 2.5f;
  ASSERT_EQ(call(5, 1, {in}), 0);
  ASSERT_NE(out_[0], nullptr);
  EXPECT_NE(out_[0], in);
  EXPECT_EQ(ZXGETCLASSID(out_[0]), ZX_SINGLE_CLASS);
  EXPECT_EQ(ZXGETN700(out_[0]), 3u);
  EXPECT_EQ(static_cast<float*>(ZXGETIMAGDATA(out_[0]))[5], 2.5f);

  // One array in two slots: the second slot gets its own copy.
  ASSERT_EQ(call(13, 2), 0);
  ASSERT_NE(out_[0], nullptr);
  ASSERT_NE(out_[1], nullptr);
  EXPECT_NE(out_[0], out_[1]);
  EXPECT_EQ(ZXGETSCALAR(out_[1]), 7.0);

  // No output requested: output 1 is still handed to a caller that gave a slot.
  ASSERT_EQ(call(2, 0), 0);
  ASSERT_NE(out_[0], nullptr);
  EXPECT_EQ(ZXGETSCALAR(out_[0]), 42.0);
  // ... and released by the host when the caller gave none.
  zxArray* inputs[] = {scalar(2)};
  EXPECT_EQ(zx_call(entry_, 0, nullptr, 1, inputs, &error_), 0);
}

TEST_F(FixtureModule, ModuleSeesClassShapeAndScalarOfInputs) {
  zxArray* sparse = keep(zx_create_sparse(4, 2, 3, ZX_COMPLEX));
  zxArray* text = keep(zx_create_char("J"));
  zxArray* single = keep(zx_create_numeric(3, 1, ZX_SINGLE_CLASS, ZX_REAL));
  static_cast<float*>(ZXGETDATA(single))[0] = -1.5f;
  zxArray* int32 = keep(zx_create_numeric(1, 4, ZX_INT32_CLASS, ZX_COMPLEX));
  struct Case {
    zxArray* input;
    std::vector<double> expected;  // numel m n class single double sparse complex scalar
  };
  const Case cases[] = {
      {sparse, {8, 4, 2, ZX_DOUBLE_CLASS, 0, 1, 1, 1, 0}},
      {text, {1, 1, 1, ZX_CHAR_CLASS, 0, 0, 0, 0, 74}},
      {single, {3, 3, 1, ZX_SINGLE_CLASS, 1, 0, 0, 0, -1.5}},
      {int32, {4, 1, 4, ZX_INT32_CLASS, 0, 0, 0, 1, 0}},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(call(4, 1, {c.input}), 0) << error_.identifier;
    ASSERT_EQ(ZXGETNUMBEROFELEMENTS700(out_[0]), 9u);
    const std::vector<double> got(ZXGETPR(out_[0]), ZXGETPR(out_[0]) + 9);
    EXPECT_EQ(got, c.expected);
  }
}

TEST_F(FixtureModule, NumericCreationChecksClassAndComplexity) {
  struct Case {
    double class_id, complexity;
    const char* identifier;  // nullptr: created
  };
  const Case cases[] = {
      {ZX_INT32_CLASS, 1, nullptr},
      {ZX_SINGLE_CLASS, 0, nullptr},
      {ZX_CHAR_CLASS, 0, "Zemrith:host:invalidClass"},
      {42, 0, "Zemrith:host:invalidClass"},
      {ZX_DOUBLE_CLASS, 3, "Zemrith:host:invalidComplexity"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "class " << c.class_id << " complexity " << c.complexity);
    const int rc = call(14, 1, {scalar(c.class_id), scalar(c.complexity)});
    if (c.identifier == nullptr) {
      ASSERT_EQ(rc, 0) << error_.identifier;
      EXPECT_EQ(ZXGETCLASSID(out_[0]), static_cast<zxClassID>(c.class_id));
      EXPECT_EQ(ZXISCOMPLEX(out_[0]), static_cast<int>(c.complexity));
      EXPECT_EQ(ZXGETNUMBEROFELEMENTS700(out_[0]), 6u);
    } else {
      ASSERT_EQ(rc, 1);
      EXPECT_STREQ(error_.identifier, c.identifier);
    }
  }
}

TEST(HostCall, BadCallsAndModulesAreRefused) {
  zxError error{};
  char message[256] = {};
  EXPECT_EQ(zx_load_module("/nonexistent/module.so", message, sizeof message), nullptr);
  EXPECT_NE(std::string(message).find("cannot load module"), std::string::npos) << message;
  EXPECT_EQ(zx_load_module(nullptr, message, sizeof message), nullptr);
  // A shared library without the entry point.
  EXPECT_EQ(zx_load_module("libm.so.6", message, sizeof message), nullptr);
  EXPECT_NE(std::string(message).find("ZGWFUNCTION"), std::string::npos) << message;

  zxArray* out[1] = {};
  EXPECT_EQ(zx_call(nullptr, 1, out, 0, nullptr, &error), 1);
  EXPECT_STREQ(error.identifier, "Zemrith:host:badCall");

  char module_message[256] = {};
  zxModule* module = zx_load_module(ZX_FIXTURE_MODULE_PATH, module_message, sizeof module_message);
  ASSERT_NE(module, nullptr) << module_message;
  zxEntryPoint entry = zx_module_entry(module);
  EXPECT_EQ(zx_call(entry, -1, out, 0, nullptr, &error), 1);
  EXPECT_STREQ(error.identifier, "Zemrith:host:badCall");
  int not_an_array = 0;
  zxArray* bogus[] = {reinterpret_cast<zxArray*>(&not_an_array)};
  EXPECT_EQ(zx_call(entry, 1, out, 1, bogus, &error), 1);
  EXPECT_STREQ(error.identifier, "Zemrith:host:badInput");
  EXPECT_EQ(out[0], nullptr);
  zx_unload_module(module);
}

}  // namespace
