// The tool over the real module: Airy values near the origin against Arb
// through both forms, the fixed values at z = 0, a code that computes
// nothing, host errors from the module, and the table form's layout, list
// syntax and help.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <complex>
#include <cstdlib>
#include <string>
#include <vector>

#include "arb_reference.hpp"
#include "run_tool.hpp"

namespace {

using cylfun::testing::ref_airy_ai;
using cylfun::testing::ref_airy_bi;
using cylfun::testing::Reference;
using cylfun::testing::ulp_error;
using cylfun_test::run_tool;
using cylfun_test::split_lines;
using cylfun_test::split_words;
using complex = std::complex<double>;

using cylfun_test::number;
using cylfun_test::tool;

std::string shortest(double x) {
  char buffer[32];
  const auto end = std::to_chars(buffer, buffer + sizeof buffer, x).ptr;
  return std::string(buffer, end);
}

// The value column of the table form: re+imi.
complex table_value(const std::string& text) {
  EXPECT_FALSE(text.empty());
  EXPECT_EQ(text.back(), 'i') << text;
  std::size_t split = std::string::npos;
  for (std::size_t k = text.size() - 1; k-- > 1;)
    if ((text[k] == '+' || text[k] == '-') && text[k - 1] != 'e') {
      split = k;
      break;
    }
  EXPECT_NE(split, std::string::npos) << text;
  return {number(text.substr(0, split)), number(text.substr(split, text.size() - split - 1))};
}

struct AiryPoint {
  complex z;
  int id;  // 0 the function, 1 the derivative
  bool scaled;
};

const AiryPoint points[] = {
    {{0.5, 0}, 0, false},     {{0.5, 0}, 1, true},      {{-0.75, 0}, 0, false}, {{-0.75, 0}, 1, false},
    {{0.3, -0.4}, 0, true},   {{0.3, -0.4}, 1, false},  {{-0.6, 0.8}, 0, false}, {{0, 1}, 1, true},
    {{1e-5, 2e-6}, 0, false}, {{0.125, 0.25}, 1, true},
};

TEST(ToolValues, BatchAiryNearTheOriginMatchesArb) {
  std::string input = "# Ai and Bi inside the unit disc\n";
  for (const AiryPoint& p : points)
    for (const char* f : {"Ai", "66"})
      input += std::string(f) + " " + std::to_string(p.id) + ", " + shortest(p.z.real()) + ", " + shortest(p.z.imag()) +
               ", " + (p.scaled ? "1" : "0") + "\n";
  const auto r = tool({"batch"}, input);
  ASSERT_EQ(r.status, 0) << r.err;
  const auto lines = split_lines(r.out);
  ASSERT_EQ(lines.size(), 2 * std::size(points));
  std::size_t k = 0;
  for (const AiryPoint& p : points) {
    for (const bool bi : {false, true}) {
      const auto w = split_words(lines[k++]);
      ASSERT_EQ(w.size(), 3u);
      const Reference ref = bi ? ref_airy_bi(p.z, p.id, p.scaled) : ref_airy_ai(p.z, p.id, p.scaled);
      EXPECT_LE(ulp_error({number(w[0]), number(w[1])}, ref), 8.0)
          << (bi ? "Bi" : "Ai") << " id " << p.id << " z " << p.z << " scaled " << p.scaled;
      EXPECT_EQ(w[2], "0");
      // The shortest form reads back to the double the module computed and
      // no shorter decimal would.
      for (const std::string& part : {w[0], w[1]}) EXPECT_EQ(shortest(number(part)), part);
    }
  }
}

TEST(ToolValues, BatchAiBeyondTheUnitDiscMatchesArbWithItsFlags) {
  // Both half planes, the negative real axis, both scalings and selectors,
  // then the fixed outcomes: underflow to 0 with flag 0, the range flag 3,
  // overflow (+inf, flag 2) and a NaN argument (flag 5).
  const AiryPoint values[] = {
      {{2.0, 0.0}, 0, false},   {{-2.0, 0.0}, 1, false},  {{-5.0, 3.0}, 0, true},   {{0.0, -40.0}, 1, true},
      {{-700.0, 0.0}, 0, false}, {{30.0, 50.0}, 1, false}, {{-12.5, -12.5}, 0, true}, {{200.0, 0.0}, 1, true},
  };
  std::string input;
  for (const AiryPoint& p : values)
    input += "Ai " + std::to_string(p.id) + " " + shortest(p.z.real()) + " " + shortest(p.z.imag()) + " " +
             (p.scaled ? "1" : "0") + "\n";
  input += "Ai 0 200 0\nAi 0 2000 0 1\nAi 0 -60 104 0\nAi 1 nan 3\n";
  const auto r = tool({"batch"}, input);
  ASSERT_EQ(r.status, 0) << r.err;
  const auto lines = split_lines(r.out);
  ASSERT_EQ(lines.size(), std::size(values) + 4);
  for (std::size_t k = 0; k < std::size(values); ++k) {
    const auto w = split_words(lines[k]);
    ASSERT_EQ(w.size(), 3u);
    const AiryPoint& p = values[k];
    EXPECT_LE(ulp_error({number(w[0]), number(w[1])}, ref_airy_ai(p.z, p.id, p.scaled)), 16.0)
        << "id " << p.id << " z " << p.z << " scaled " << p.scaled;
    EXPECT_EQ(w[2], "0") << lines[k];
  }
  const std::size_t n = std::size(values);
  EXPECT_EQ(lines[n], "0 0 0");
  const auto w = split_words(lines[n + 1]);
  ASSERT_EQ(w.size(), 3u);
  EXPECT_EQ(w[2], "3");
  EXPECT_LE(ulp_error({number(w[0]), number(w[1])}, ref_airy_ai({2000.0, 0.0}, 0, true)), 1e6);
  EXPECT_EQ(lines[n + 2], "inf 0 2");
  EXPECT_EQ(lines[n + 3], "nan nan 5");
}

TEST(ToolValues, BatchFixedValuesAndInertCodes) {
  const auto r = tool({"batch"},
                      "Ai 0 0 0\nAi 1 0 0\nBi 0 0 0\nBi 1 0 0 1\n"
                      "88 0 1 2\n88 0 nan 0\n"
                      "Ai 0 nan 0\nai 0 0 0 0 2\n");
  ASSERT_EQ(r.status, 0) << r.err;
  const std::vector<std::string> expected = {
      shortest(ref_airy_ai(0, 0).value.real()) + " 0 0", shortest(ref_airy_ai(0, 1).value.real()) + " 0 0",
      shortest(ref_airy_bi(0, 0).value.real()) + " 0 0", shortest(ref_airy_bi(0, 1).value.real()) + " 0 0",
      "0 0 0",
      "nan 0 5",    // a NaN argument on the real axis
      "nan 0 5",
      // A run of two "orders" for an Airy code: the second column is zero.
      shortest(ref_airy_ai(0, 0).value.real()) + " 0 0", "0 0 0",
  };
  EXPECT_EQ(split_lines(r.out), expected);
}

TEST(ToolValues, ModuleErrorsEndTheRunWithTheirIdentifier) {
  struct Case {
    std::vector<std::string> args;
    std::string input;
    const char* identifier;
  };
  const Case cases[] = {
      {{"J", "1+2i", "3"}, "", "Zemrith:cylfung:nonRealNU"},
      {{"J", "0,1,3", "1;2"}, "", "Zemrith:cylfung:NUAndZSizeMismatch"},
      {{"J", "0,1", "1,2,3"}, "", "Zemrith:cylfung:NUAndZSizeMismatch"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[0] + " " + c.input);
    const auto r = tool(c.args, c.input);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find(c.identifier), std::string::npos) << r.err;
  }
  const auto r = tool({"J", "1+2i", "3"});
  EXPECT_NE(r.err.find("NU must be real."), std::string::npos) << r.err;
}

TEST(ToolTable, AiryTableGivesEachZEachSelector) {
  const auto r = tool({"Ai", "0,1", "0.25; -0.5+0.5i", "--scaled"});
  ASSERT_EQ(r.status, 0) << r.err;
  const auto lines = split_lines(r.out);
  ASSERT_EQ(lines.size(), 6u) << r.out;  // title, header, four values
  EXPECT_NE(lines[0].find("scaled"), std::string::npos);
  const auto header = split_words(lines[1]);
  EXPECT_EQ(header, (std::vector<std::string>{"nu", "z", "value", "flag"}));
  const struct {
    const char* label;
    complex z;
    int id;
  } rows[] = {{"(Ai)", {0.25, 0}, 0}, {"(Ai)", {-0.5, 0.5}, 0}, {"(Ai')", {0.25, 0}, 1}, {"(Ai')", {-0.5, 0.5}, 1}};
  for (std::size_t k = 0; k < 4; ++k) {
    const auto w = split_words(lines[k + 2]);
    ASSERT_EQ(w.size(), 6u) << lines[k + 2];  // nu, label, z, value, flag, "ok"
    EXPECT_EQ(w[0], std::to_string(rows[k].id));
    EXPECT_EQ(w[1], rows[k].label);
    EXPECT_LE(ulp_error(table_value(w[3]), ref_airy_ai(rows[k].z, rows[k].id, true)), 8.0) << lines[k + 2];
    EXPECT_EQ(w[4], "0");
    EXPECT_EQ(w[5], "ok");
  }
}

TEST(ToolTable, ListsRangesAndShapes) {
  // A column of z with a row of selectors, a range, and element-by-element
  // pairing of two rows; Bi through its code.
  auto r = tool({"66", "0:1", "0,0.5i"});
  ASSERT_EQ(r.status, 0) << r.err;
  auto lines = split_lines(r.out);
  ASSERT_EQ(lines.size(), 4u) << r.out;
  auto w = split_words(lines[2]);
  EXPECT_EQ(w[2], "0+0i");
  EXPECT_LE(ulp_error(table_value(w[3]), ref_airy_bi(0, 0)), 8.0);
  w = split_words(lines[3]);
  EXPECT_EQ(w[1], "(Bi')");
  EXPECT_EQ(w[2], "0+0.5i");
  EXPECT_LE(ulp_error(table_value(w[3]), ref_airy_bi({0, 0.5}, 1)), 8.0);

  // A code that computes nothing, a NaN argument and an input error, with
  // the flag's meaning in words.
  r = tool({"88", "0", "1"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("0+0i"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("0 ok"), std::string::npos) << r.out;
  r = tool({"Ai", "0", "nan"});
  EXPECT_NE(r.out.find("no convergence / NaN argument"), std::string::npos) << r.out;
  r = tool({"Ai", "-2", "0.5"});
  EXPECT_NE(r.out.find("input error"), std::string::npos) << r.out;

  // Single precision in, single precision out.
  r = tool({"Ai", "0", "0.5", "--single"});
  ASSERT_EQ(r.status, 0) << r.err;
  w = split_words(split_lines(r.out).at(2));
  // The value is the shortest text of a float: it reads back as a float and
  // has at most 9 significant digits.
  const std::string re_text = w[3].substr(0, w[3].find('+'));
  const float re = std::strtof(re_text.c_str(), nullptr);
  char buffer[32];
  EXPECT_EQ(std::string(buffer, std::to_chars(buffer, buffer + sizeof buffer, re).ptr), re_text);
  EXPECT_NEAR(re, ref_airy_ai(0.5, 0).value.real(), 1e-7);

  // An empty Z gives no values.
  r = tool({"Ai", "0", "[]"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("no values"), std::string::npos) << r.out;
}

TEST(ToolTable, EveryOrderOfNUGetsItsValue) {
  // With a single z, a list of orders that is not a run spaced exactly 1
  // apart (gaps, fractional or negative steps) and a matrix of orders are
  // evaluated order by order: one value per order, in the module's
  // (column-major) order.
  struct Case {
    const char* nu;
    const char* z;
    std::vector<double> orders;
  };
  const Case cases[] = {
      {"0,2,5", "1", {0, 2, 5}},
      {"0:0.5:2", "1", {0, 0.5, 1, 1.5, 2}},
      {"0:-1:-3", "1", {0, -1, -2, -3}},
      {"'0.3;-1.7;4.2'", "2.5-0.5i", {0.3, -1.7, 4.2}},
      {"1,2;3,4", "2", {1, 3, 2, 4}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.nu) + " at " + c.z);
    std::string nu = c.nu;
    if (nu.front() == '\'') nu = nu.substr(1, nu.size() - 2);
    const auto r = tool({"J", nu, c.z});
    ASSERT_EQ(r.status, 0) << r.err;
    const auto lines = split_lines(r.out);
    ASSERT_EQ(lines.size(), c.orders.size() + 2) << r.out;
    const complex z = table_value(std::string(c.z).find('i') == std::string::npos ? std::string(c.z) + "+0i"
                                                                                   : std::string(c.z));
    for (std::size_t k = 0; k < c.orders.size(); ++k) {
      const auto w = split_words(lines[k + 2]);
      ASSERT_EQ(w.size(), 5u) << lines[k + 2];
      EXPECT_EQ(number(w[0]), c.orders[k]);
      EXPECT_LE(ulp_error(table_value(w[2]), cylfun::testing::ref_bessel_j(c.orders[k], z)), 16.0) << lines[k + 2];
      EXPECT_EQ(w[3], "0");
    }
  }

  // A NU with more elements than Z (not a single z) would lose orders: the
  // tool refuses it, naming both sizes.
  for (const auto& [nu, z] : {std::pair{"0,1,2,3,4", "1,2,3"}, std::pair{"1,2;3,4", "1,2"}}) {
    const auto r = tool({"J", nu, z});
    EXPECT_EQ(r.status, 2) << nu;
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find(std::string(nu) == "0,1,2,3,4" ? "NU has 5 elements but Z has 3" : "NU has 4 elements but Z has 2"),
              std::string::npos)
        << r.err;
  }
}

TEST(ToolTable, UsageErrorsAndHelp) {
  const std::vector<std::vector<std::string>> bad = {
      {},
      {"Ai"},
      {"Ai", "0"},
      {"Ai", "0", "0.5", "extra"},
      {"Airy", "0", "0.5"},
      {"Ai", "0", "3+4"},
      {"Ai", "0", "1,,2"},
      {"Ai", "0", "1,2;3"},
      {"Ai", "0:1:0.5:2", "1"},
      {"Ai", "0:1e300", "1"},
      {"Ai", "0", "1", "--bogus"},
      {"batch", "--scaled"},
  };
  for (const auto& args : bad) {
    SCOPED_TRACE(args.empty() ? std::string("(none)") : args[0] + " " + (args.size() > 1 ? args[1] : ""));
    const auto r = tool(args);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find("cylfun:"), std::string::npos);
  }
  const auto r = tool({"--help"});
  EXPECT_EQ(r.status, 0);
  for (const char* needle : {"cylfun FUNC NU Z", "cylfun batch [FILE]", "FUNC NU RE IM [SCALE [COUNT]]", "RE IM FLAG",
                             "144", "--scaled", "3+4i", "no convergence"})
    EXPECT_NE(r.out.find(needle), std::string::npos) << needle;
  // Negative numbers are values, not options.
  const auto neg = tool({"Ai", "0", "-0.5"});
  EXPECT_EQ(neg.status, 0) << neg.err;
}

}  // namespace
