// cylfun batch loads the module while it parses: the order of its failures
// must stay that of checking the input first and loading the module second.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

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

// Lines of the plain form `FUNC NU RE IM` with single spaces are read in
// one pass; the same line with other separators takes the general reader.
// Both must read every field alike, and reject alike.
TEST(ToolEcho, PlainLinesReadAsTheGeneralFormDoes) {
  cylfun_test::TempDir dir;
  fs::copy_file(CYLFUN_CLI_PATH, dir.path() / "cylfun");
  fs::copy_file(CYLFUN_ECHO_MODULE_PATH, dir.path() / CYLFUN_MODULE_FILE_NAME);
  const std::string tool = (dir.path() / "cylfun").string();
  const std::vector<std::string> fields = {
      "0",    "-0",     "5.",     ".5",    "1e5",    "1E-5",  "-2.5e+3", "inf",       "-Infinity", "nan",
      "-nan", "1e999",  "1e-999", "+2.5",  "0x1p-3", "007",   "1e",      "5x",        ".",         "-",
      "1..2", "1e5e5",  "0.1234567890123456789012345", "2.2250738585072014e-308", "4.9e-324",
  };
  for (const std::string& f : fields) {
    SCOPED_TRACE(f);
    // Code 1 echoes z, code 2 echoes NU.
    const std::string plain = "1 0 " + f + " " + f + "\n2 " + f + " 0 0\n";
    const std::string general = "1\t0\t" + f + "\t" + f + "\n2,\t" + f + ", 0 0\n";
    const auto a = cylfun_test::run_tool(tool, {"batch"}, plain);
    const auto b = cylfun_test::run_tool(tool, {"batch"}, general);
    EXPECT_EQ(a.status, b.status);
    EXPECT_EQ(a.out, b.out);
    EXPECT_EQ(a.err.empty(), b.err.empty()) << a.err << b.err;
    // A plain line that is malformed is reported as such.
    if (b.status == 2) {
      EXPECT_NE(a.err.find("line 1:"), std::string::npos) << a.err;
    }
  }
}

}  // namespace
