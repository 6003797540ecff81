// cylfun batch loads the module while it parses: the order of its failures
// must stay that of checking the input first and loading the module second.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "run_tool.hpp"

namespace {

namespace fs = std::filesystem;

TEST(ToolModule, InputIsCheckedBeforeAMissingModuleIsReported) {
  cylfun_test::TempDir dir;
  fs::copy_file(CYLFUN_CLI_PATH, dir.path() / "cylfun");
  const std::string tool = (dir.path() / "cylfun").string();
  struct Case {
    std::string input;
    int status;
    const char* report;     // expected on standard error
    const char* not_shown;  // must not be
  };
  std::string large;  // parsed on several threads
  for (int k = 0; k < 200000; ++k) large += "Ai 0 0." + std::to_string(k) + " -0.5\n";
  const Case cases[] = {
      {"Ai 0 0 0\nBi 0 x 0\n", 2, "line 2:", "cannot load module"},
      {large + "Bi 0 x 0\n", 2, "line 200001:", "cannot load module"},
      {"Ai 0 0 0\n", 1, "cannot load module", "line"},
      {large, 1, "cannot load module", "line"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input.substr(0, 40));
    const auto r = cylfun_test::run_tool(tool, {"batch"}, c.input);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find(c.report), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find(c.not_shown), std::string::npos) << r.err;
  }
}

}  // namespace
