// The batch form's contract, against an echo module put in the tool's place
// (a copy of the tool next to it): the exact text of every value, input
// order across calls, which lines share a call, COUNT runs, separators and
// comments, malformed lines, host errors and a missing module.
#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "run_tool.hpp"

namespace {

using cylfun_test::run_tool;
using cylfun_test::split_lines;
using cylfun_test::split_words;
namespace fs = std::filesystem;

// The tool copied next to the echo module under the real module's file name.
class EchoTool : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = new cylfun_test::TempDir;
    fs::copy_file(CYLFUN_CLI_PATH, dir_->path() / "cylfun");
    fs::copy_file(CYLFUN_ECHO_MODULE_PATH, dir_->path() / CYLFUN_MODULE_FILE_NAME);
    tool_ = (dir_->path() / "cylfun").string();
  }
  static void TearDownTestSuite() {
    delete dir_;
    dir_ = nullptr;
  }
  static cylfun_test::RunResult batch(const std::string& input) { return run_tool(tool_, {"batch"}, input); }

  static cylfun_test::TempDir* dir_;
  static std::string tool_;
};
cylfun_test::TempDir* EchoTool::dir_ = nullptr;
std::string EchoTool::tool_;

TEST_F(EchoTool, PrintsTheShortestFormThatReadsBack) {
  struct Case {
    const char* written;
    const char* printed;
  };
  const Case cases[] = {
      {"0", "0"},           {"-0", "-0"},        {"-0.0e5", "-0"},
      {"inf", "inf"},       {"-inf", "-inf"},    {"Infinity", "inf"},
      {"nan", "nan"},       {"-nan", "nan"},     {"nan(0x1234)", "nan"},
      {"0.1", "0.1"},       {"+2.50", "2.5"},    {"1e-7", "1e-07"},
      {"1e300", "1e+300"},  {"5e-324", "5e-324"}, {"2.2250738585072014e-308", "2.2250738585072014e-308"},
      {"1e999", "inf"},     {"-1e999", "-inf"},  {"1e-999", "0"},
      {"0x1p-3", "0.125"},
      // Fixed notation is one character shorter than 1.2345678901234568e+20.
      {"123456789012345678901", "123456789012345683968"},
      {"0.30000000000000004", "0.30000000000000004"}, {"1.7976931348623157e308", "1.7976931348623157e+308"},
  };
  std::string input;
  for (const Case& c : cases) input += std::string("1 0 ") + c.written + " " + c.written + "\n";
  const auto r = batch(input);
  ASSERT_EQ(r.status, 0) << r.err;
  const auto lines = split_lines(r.out);
  ASSERT_EQ(lines.size(), std::size(cases));
  for (std::size_t k = 0; k < lines.size(); ++k)
    EXPECT_EQ(lines[k], std::string(cases[k].printed) + " " + cases[k].printed + " 1") << "written " << cases[k].written;
}

TEST_F(EchoTool, KeepsInputOrderAndSharesCallsByCodeAndScale) {
  const std::string input =
      "# code NU RE IM SCALE COUNT\n"
      "1 0 1 0\n"
      "\n"
      "   \t\n"
      "  # indented comment\n"
      "2 5 0 0 1\n"
      "1,0,2,0\n"
      "2 , 0.5 , 0 ,0, 0, 3\n"
      "1\t0\t3\t-0\r\n"
      "1 0 4 0 0 1\n"
      "2 6 0 0 1\n"
      "1 0 5 0 -0\n";
  const auto r = batch(input);
  ASSERT_EQ(r.status, 0) << r.err;
  const auto lines = split_lines(r.out);
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"1", "0"}, {"5", "1"}, {"2", "0"}, {"0.5", "0"}, {"1.5", "0"}, {"2.5", "0"},
      {"3", "-0"}, {"4", "0"}, {"6", "1"}, {"5", "0"}};
  ASSERT_EQ(lines.size(), expected.size()) << r.out;
  std::vector<std::string> call;
  for (std::size_t k = 0; k < lines.size(); ++k) {
    const auto w = split_words(lines[k]);
    ASSERT_EQ(w.size(), 3u) << lines[k];
    EXPECT_EQ(w[0], expected[k].first) << "line " << k;
    EXPECT_EQ(w[1], expected[k].second) << "line " << k;
    call.push_back(w[2]);
  }
  // Code 1 with SCALE 0 (and COUNT 1 written out) share one call; code 2
  // with SCALE 1 another; the run of three orders is a call of its own, and
  // SCALE -0 is not SCALE 0.
  EXPECT_EQ(call[0], call[2]);
  EXPECT_EQ(call[0], call[6]);
  EXPECT_EQ(call[0], call[7]);
  EXPECT_EQ(call[1], call[8]);
  EXPECT_EQ(call[3], call[4]);
  EXPECT_EQ(call[3], call[5]);
  const std::set<std::string> distinct{call[0], call[1], call[3], call[9]};
  EXPECT_EQ(distinct.size(), 4u);
}

TEST_F(EchoTool, LargeInputsTakeAFewBoundedCalls) {
  // 2^20 + 3 lines of one code: a few calls of at most 2^20 elements.
  const std::size_t n = (std::size_t{1} << 20) + 3;
  std::string input;
  input.reserve(n * 12);
  for (std::size_t k = 0; k < n; ++k) input += "1 0 " + std::to_string(k % 1000) + " 0\n";
  auto r = batch(input);
  ASSERT_EQ(r.status, 0) << r.err;
  auto lines = split_lines(r.out);
  ASSERT_EQ(lines.size(), n);
  std::map<std::string, std::size_t> per_call;
  for (std::size_t k = 0; k < n; ++k) {
    const auto w = split_words(lines[k]);
    ASSERT_EQ(w[0], std::to_string(k % 1000));
    ++per_call[w[2]];
  }
  // A few calls per processor (windows are evaluated in parallel, eight
  // per thread at most, on at most 16 threads), none larger than 2^20
  // elements.
  EXPECT_GE(per_call.size(), 2u);
  EXPECT_LE(per_call.size(), 8u * 16u + 1u);
  for (const auto& [call, size] : per_call) EXPECT_LE(size, std::size_t{1} << 20) << "call " << call;

  // A COUNT run longer than one call continues its orders across calls.
  r = batch("2 0.5 0 0 0 1048579\n");
  ASSERT_EQ(r.status, 0) << r.err;
  lines = split_lines(r.out);
  ASSERT_EQ(lines.size(), 1048579u);
  EXPECT_EQ(lines[0].substr(0, 4), "0.5 ");
  EXPECT_EQ(split_words(lines[1048575])[0], "1048575.5");
  EXPECT_EQ(split_words(lines[1048576])[0], "1048576.5");
  EXPECT_EQ(split_words(lines[1048578])[0], "1048578.5");
  EXPECT_NE(split_words(lines[1048575])[2], split_words(lines[1048576])[2]);
}

TEST_F(EchoTool, LargeMixedInputsKeepEveryValueInPlace) {
  // Large enough to be parsed and printed in pieces: every line's value must
  // still land in its place, whatever piece its line falls in.
  std::string input;
  std::vector<std::pair<double, double>> expected;
  for (int k = 0; k < 300000; ++k) {
    switch (k % 7) {
      case 0:
        input += "# comment " + std::to_string(k) + "\n";
        break;
      case 3:
        input += "2 " + std::to_string(k) + ".5 0 0 " + std::to_string(k % 2) + (k % 2 ? "" : " 2") + "\n";
        expected.emplace_back(k + 0.5, k % 2);
        if (k % 2 == 0) expected.emplace_back(k + 1.5, k % 2);
        break;
      default:
        input += "1,0," + std::to_string(k) + ",-" + std::to_string(k % 11) + "\n";
        expected.emplace_back(k, -(k % 11));
    }
  }
  auto r = batch(input);
  ASSERT_EQ(r.status, 0) << r.err;
  const auto lines = split_lines(r.out);
  ASSERT_EQ(lines.size(), expected.size());
  for (std::size_t k = 0; k < lines.size(); ++k) {
    const auto w = split_words(lines[k]);
    ASSERT_EQ(w.size(), 3u) << lines[k];
    ASSERT_EQ(std::strtod(w[0].c_str(), nullptr), expected[k].first) << "value " << k;
    ASSERT_EQ(std::strtod(w[1].c_str(), nullptr), expected[k].second) << "value " << k;
  }

  // Malformed lines far into a large input are reported with their own
  // line numbers, in order.
  std::string bad = input;
  bad += "1 0 x 0\n";
  bad.replace(bad.find("# comment 210000"), 16, "oops 1 2 3 4 5 6");
  r = batch(bad);
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.out, "");
  const std::size_t first = r.err.find("line 210001:"), second = r.err.find("line 300001:");
  EXPECT_NE(first, std::string::npos) << r.err;
  EXPECT_NE(second, std::string::npos) << r.err;
  EXPECT_LT(first, second);
}

TEST_F(EchoTool, MalformedLinesStopTheRunBeforeAnyValue) {
  const char* bad[] = {
      "foo 0 0 0",        "1.5 0 0 0",       "1 0 0",           "1 0 0 0 0 1 9",  "1,,0,0",
      ",1 0 0 0",         "1 0 0 0,",        "1 0 0 x",         "1 0x 0 0",       "1 0 0 0 0 0",
      "1 0 0 0 0 -1",     "1 0 0 0 0 1.5",   "1 0 0 0 0 99999999999", "1 0 0 0 # note", "1 0 0 1e",
      "1 0 0 0 0 +",      "1 0 ,0 0,,",      "1 0 0 0 abc",
      // SCALE is 0 or 1; the NU of Ai and Bi selects the function (0) or
      // its derivative (1).
      "1 0 0 0 2",        "1 0 0 0 1.5",     "1 0 0 0 nan",     "1 0 0 0 -1 3",   "Ai 2 0.5 0",
      "Bi 0.5 0 0",       "ai -1 0 0 0",     "66 nan 1 0",      "Bi,1,0,0,0.9",
  };
  for (const char* line : bad) {
    SCOPED_TRACE(line);
    const auto r = batch(std::string("1 0 1 0\n\n") + line + "\n1 0 2 0\n");
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find("line 3:"), std::string::npos) << r.err;
  }
  // A NUL byte inside a field, and every malformed line reported.
  const auto r = batch(std::string("1 0 1\0 0\n1 0\n", 13));
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.out, "");
  EXPECT_NE(r.err.find("line 1:"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("line 2:"), std::string::npos) << r.err;
}

TEST_F(EchoTool, HostErrorsNameTheLineIdentifierAndMessage) {
  // Comments and blank lines count in the line numbers.
  auto r = batch("1 0 1 0\n# comment\n\n1 0 2 0\n3 0 0 0\n");
  EXPECT_NE(r.status, 0);
  EXPECT_NE(r.err.find("Fixture:raised"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("Raised on request."), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("line 5"), std::string::npos) << r.err;
  r = batch("1 0 1 0\n\n3 0 0 0 0 4\n");  // a COUNT run
  EXPECT_NE(r.status, 0);
  EXPECT_NE(r.err.find("line 3: Fixture:raised: Raised on request."), std::string::npos) << r.err;
}

TEST_F(EchoTool, CountRunsOfAnyStartingOrderGiveEveryValue) {
  // Orders made by repeated addition of 1 from most decimal fractions are
  // not spaced exactly 1 apart (0.2, 1.2, 2.2 lose a bit of 0.2), which the
  // module's run of orders refuses; such lines go order by order, with
  // orders nu + k rounded once.  Every line gives all its values, and the
  // values of the lines around it come in their places.  Code 2 echoes the
  // order.
  struct Case {
    const char* nu;
    int count;
  };
  const Case cases[] = {{"0.2", 2},   {"0.2", 3},    {"0.2", 25},    {"0.30000000000000004", 2},
                        {"0.30000000000000004", 3},  {"0.30000000000000004", 25},
                        {"1e-3", 2},  {"1e-3", 3},   {"1e-3", 25},   {"2.7", 2},  {"2.7", 3},
                        {"2.7", 25},  {"0.5", 25},   {"-3.3", 25},   {"1e17", 3}, {"nan", 2},
                        {"inf", 3},   {"0.2", 70000}};
  std::string input;
  for (const Case& c : cases) input += std::string("1 0 7 8\n2 ") + c.nu + " 0 0 0 " + std::to_string(c.count) + "\n";
  input += "1 0 9 10\n";
  const auto r = batch(input);
  ASSERT_EQ(r.status, 0) << r.err;
  const auto lines = split_lines(r.out);
  std::size_t expected_lines = 1;
  for (const Case& c : cases) expected_lines += 1 + static_cast<std::size_t>(c.count);
  ASSERT_EQ(lines.size(), expected_lines);
  std::size_t at = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("NU ") + c.nu + " COUNT " + std::to_string(c.count));
    EXPECT_EQ(split_words(lines[at++]).at(0), "7");
    const double nu = std::strtod(c.nu, nullptr);
    for (int k = 0; k < c.count; ++k) {
      const double order = std::strtod(split_words(lines[at++]).at(0).c_str(), nullptr);
      const double want = nu + static_cast<double>(k);
      if (std::isnan(want)) {
        EXPECT_TRUE(std::isnan(order)) << "member " << k;
      } else {
        ASSERT_EQ(order, want) << "member " << k;
      }
    }
  }
  EXPECT_EQ(split_words(lines[at]).at(0), "9");
}

TEST_F(EchoTool, HostErrorLateInALargeInputKeepsTheEarlierValues) {
  // Whatever was printed before the error is a correct prefix of the values.
  std::string input;
  const int n = 150000;
  for (int k = 0; k < n; ++k) input += "1 0 " + std::to_string(k) + " 0\n";
  input += "3 0 0 0\n";
  const auto r = batch(input);
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("line 150001: Fixture:raised"), std::string::npos) << r.err;
  const auto lines = split_lines(r.out);
  EXPECT_LE(lines.size(), static_cast<std::size_t>(n));
  for (std::size_t k = 0; k < lines.size(); ++k)
    ASSERT_EQ(std::strtod(split_words(lines[k]).at(0).c_str(), nullptr), static_cast<double>(k)) << k;
}

TEST_F(EchoTool, ShortestFormMatchesTheStandardLibrary) {
  // Doubles of every magnitude, passed exactly in hexadecimal, come back in
  // the form std::to_chars defines as shortest.
  std::mt19937_64 rng(99);
  std::vector<double> values;
  for (int k = 0; k < 20000; ++k) {
    const double x = std::bit_cast<double>(rng());
    if (!std::isnan(x)) values.push_back(x);
  }
  for (int e = -325; e <= 309; ++e)
    for (const double m : {1.0, 2.5, 9.999999999999999, 123456.789})
      values.push_back(std::pow(10.0, e) * m);
  for (const double x : {1e21, 1e22, 9007199254740993.0, 1e15, 1e16, 0.001, 1e-4, 1e-5, 12345.0})
    values.push_back(x);
  std::string input;
  char buffer[64];
  for (const double x : values) {
    std::snprintf(buffer, sizeof buffer, "1 0 %a %a\n", x, -x);
    input += buffer;
  }
  const auto r = batch(input);
  ASSERT_EQ(r.status, 0) << r.err;
  const auto lines = split_lines(r.out);
  ASSERT_EQ(lines.size(), values.size());
  for (std::size_t k = 0; k < values.size(); ++k) {
    const std::string re(buffer, std::to_chars(buffer, buffer + sizeof buffer, values[k]).ptr);
    const std::string im(buffer, std::to_chars(buffer, buffer + sizeof buffer, -values[k]).ptr);
    const auto w = split_words(lines[k]);
    ASSERT_EQ(w.size(), 3u) << lines[k];
    ASSERT_EQ(w[0] + " " + w[1], re + " " + im);
  }
}

TEST_F(EchoTool, InputFileAndUsage) {
  const auto file = dir_->path() / "input.txt";
  cylfun_test::write_file(file, "1 0 7 8\n");
  auto r = run_tool(tool_, {"batch", file.string()});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "7 8 1\n");
  r = run_tool(tool_, {"batch", "-"}, "1 0 -7 0.5\n");
  EXPECT_EQ(r.out, "-7 0.5 1\n");
  // A last line without its newline, from a file and from standard input.
  cylfun_test::write_file(file, "1 0 1 2\n1 0 3 4");
  r = run_tool(tool_, {"batch", file.string()});
  EXPECT_EQ(r.out, "1 2 1\n3 4 1\n") << r.err;
  r = run_tool(tool_, {"batch"}, "1 0 5 6");
  EXPECT_EQ(r.out, "5 6 1\n") << r.err;
  r = run_tool(tool_, {"batch", dir_->path().string()});  // a directory
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("cannot read"), std::string::npos) << r.err;
  r = run_tool(tool_, {"batch", (dir_->path() / "missing.txt").string()});
  EXPECT_NE(r.status, 0);
  EXPECT_NE(r.err.find("missing.txt"), std::string::npos) << r.err;
  r = run_tool(tool_, {"batch", "a", "b"});
  EXPECT_EQ(r.status, 2);
  r = batch("");  // empty input: nothing to do
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "");
}

TEST(ToolModule, ToolWithoutModuleFailsCleanly) {
  cylfun_test::TempDir dir;
  fs::copy_file(CYLFUN_CLI_PATH, dir.path() / "cylfun");
  const auto r = run_tool((dir.path() / "cylfun").string(), {"batch"}, "Ai 0 0 0\n");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_NE(r.err.find("cannot load module"), std::string::npos) << r.err;
}

TEST(ToolModule, ModuleFromItsInstalledPlaceOrFromTheEnvironment) {
  // The layout of an installed tree: bin/cylfun and lib/cylfun/<module>.
  cylfun_test::TempDir dir;
  fs::create_directories(dir.path() / "bin");
  fs::create_directories(dir.path() / "lib" / "cylfun");
  const std::string lone_tool = (dir.path() / "bin" / "cylfun").string();
  fs::copy_file(CYLFUN_CLI_PATH, lone_tool);
  fs::copy_file(CYLFUN_ECHO_MODULE_PATH, dir.path() / "lib" / "cylfun" / CYLFUN_MODULE_FILE_NAME);
  auto r = run_tool(lone_tool, {"batch"}, "1 0 5 6\n");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "5 6 1\n");
  // CYLFUN_MODULE names the module to load instead: here one that is not
  // there, then the echo module from another place.
  fs::remove(dir.path() / "lib" / "cylfun" / CYLFUN_MODULE_FILE_NAME);
  const std::string missing = (dir.path() / "none.so").string();
  ASSERT_EQ(setenv("CYLFUN_MODULE", missing.c_str(), 1), 0);
  r = run_tool(lone_tool, {"batch"}, "1 0 5 6\n");
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("none.so"), std::string::npos) << r.err;
  ASSERT_EQ(setenv("CYLFUN_MODULE", CYLFUN_ECHO_MODULE_PATH, 1), 0);
  r = run_tool(lone_tool, {"batch"}, "1 0 7 8\n");
  unsetenv("CYLFUN_MODULE");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "7 8 1\n");
}

}  // namespace
