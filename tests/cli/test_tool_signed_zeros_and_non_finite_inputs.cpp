// The tool over the real module on the inputs users meet first: runs of
// orders from any starting order (most decimal fractions give orders that
// are not spaced exactly 1 apart in double arithmetic), zero parts of either
// sign, infinite parts and NaN orders, for every function code, in the batch
// and the table form.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstdlib>
#include <string>
#include <vector>

#include "arb_reference.hpp"
#include "run_tool.hpp"

namespace {

using cylfun::testing::Reference;
using cylfun::testing::ulp_error;
using cylfun_test::run_tool;
using cylfun_test::split_lines;
using cylfun_test::split_words;
using complex = std::complex<double>;

using cylfun_test::number;
using cylfun_test::tool;

// The value column of the table form: re+imi.
complex table_value(const std::string& text) {
  std::size_t split = std::string::npos;
  for (std::size_t k = text.size() - 1; k-- > 1;)
    if ((text[k] == '+' || text[k] == '-') && text[k - 1] != 'e') {
      split = k;
      break;
    }
  EXPECT_NE(split, std::string::npos) << text;
  if (split == std::string::npos) return {};
  return {number(text.substr(0, split)), number(text.substr(split, text.size() - split - 1))};
}

const char* const all_codes[] = {"Ai", "Bi", "J", "Y", "I", "K", "H1", "H2"};
const char* const bessel_codes[] = {"J", "Y", "I", "K", "H1", "H2"};

bool is_airy(const std::string& f) { return f == "Ai" || f == "Bi"; }

// Arb's value of a Bessel-type function of order nu at z, plain values.
Reference reference(const std::string& f, double nu, complex z) {
  using namespace cylfun::testing;
  if (f == "J") return ref_bessel_j(nu, z);
  if (f == "Y") return ref_bessel_y(nu, z);
  if (f == "I") return ref_bessel_i(nu, z);
  if (f == "K") return ref_bessel_k(nu, z);
  // H1 = J + iY, H2 = J - iY.
  const Reference j = ref_bessel_j(nu, z), y = ref_bessel_y(nu, z);
  const complex iy = complex(0.0, f == "H1" ? 1.0 : -1.0) * y.value;
  return {j.value + iy, std::max(j.magnitude, y.magnitude)};
}

// One printed value: a Bessel code's value is either an honest failure (NaN
// with flag 5 while its routine is not built) or agrees with Arb at the
// order the member stands for; never NaN with flag 0.
void check_bessel_value(const std::string& f, double order, complex z, const std::string& line) {
  const auto w = split_words(line);
  ASSERT_EQ(w.size(), 3u) << line;
  const complex v(number(w[0]), number(w[1]));
  const double flag = number(w[2]);
  EXPECT_FALSE(flag == 0 && (std::isnan(v.real()) || std::isnan(v.imag()))) << line;
  if (flag == 0) {
    EXPECT_LE(ulp_error(v, reference(f, order, z)), 16.0) << f << " order " << order << ": " << line;
  }
  if (flag == 5) {
    EXPECT_TRUE(std::isnan(v.real())) << line;
  }
}

struct OrderRun {
  const char* nu;  // as written
  int count;
};

// Starting orders whose runs are exactly spaced for some counts and not for
// others (0.2: 0.2, 1.2 are, 2.2 is not; 1e-3 never; 2.7 up to 15.7).
const OrderRun runs[] = {{"0.2", 2}, {"0.2", 3}, {"0.2", 25}, {"0.30000000000000004", 2}, {"0.30000000000000004", 3},
                    {"0.30000000000000004", 25}, {"1e-3", 2}, {"1e-3", 3}, {"1e-3", 25}, {"2.7", 2}, {"2.7", 3},
                    {"2.7", 25}, {"0.5", 3}};

TEST(ToolSignedZerosAndNonFiniteInputs, BatchRunsFromAnyStartingOrderGiveEveryValue) {
  const complex z(1.5, 0.5);
  std::string input;
  // For Ai and Bi, NU is a selector (0 or 1), which a run may start from.
  const auto takes = [](const std::string& f, const OrderRun& run) {
    return !is_airy(f) || std::string(run.nu) == "0" || std::string(run.nu) == "1";
  };
  std::size_t expected = 0;
  for (const char* f : all_codes)
    for (const OrderRun& r : runs)
      if (takes(f, r)) {
        input += std::string(f) + " " + r.nu + " 1.5 0.5 0 " + std::to_string(r.count) + "\n";
        expected += static_cast<std::size_t>(r.count);
      }
  const auto r = tool({"batch"}, input);
  ASSERT_EQ(r.status, 0) << r.err;
  const auto lines = split_lines(r.out);
  ASSERT_EQ(lines.size(), expected);
  std::size_t at = 0;
  for (const std::string f : all_codes) {
    for (const OrderRun& run : runs) {
      if (!takes(f, run)) continue;
      SCOPED_TRACE(f + " NU " + run.nu + " COUNT " + std::to_string(run.count));
      const double nu = std::strtod(run.nu, nullptr);
      for (int k = 0; k < run.count; ++k) {
        const std::string& line = lines[at++];
        if (!is_airy(f)) {
          // The reference at the exact double nu plus k: what a run of
          // orders computes, and within rounding of the order what the
          // member's own order nu + k gives.
          check_bessel_value(f, nu + static_cast<double>(k), z, line);
          continue;
        }
        // For Ai and Bi the first member of a run from below 1 is the
        // function (selector 0);
        // no member is NaN with flag 0.
        const auto w = split_words(line);
        ASSERT_EQ(w.size(), 3u) << line;
        EXPECT_FALSE(w[2] == "0" && (w[0] == "nan" || w[1] == "nan")) << line;
        if (k == 0 && f == "Ai" && nu < 1.0) {
          EXPECT_EQ(w[2], "0") << line;
          EXPECT_LE(ulp_error({number(w[0]), number(w[1])}, cylfun::testing::ref_airy_ai(z, 0)), 16.0) << line;
        }
      }
    }
  }
}

TEST(ToolSignedZerosAndNonFiniteInputs, TableRangesFromAnyStartingOrderGiveEveryValue) {
  // An order range against one z and against a column of two.
  struct Case {
    const char* range;
    double start;
    int count;
  };
  const Case cases[] = {{"0.2:2.2", 0.2, 3},     {"0.2:24.2", 0.2, 25},       {"1e-3:1.001", 1e-3, 2},
                        {"1e-3:24.001", 1e-3, 25}, {"2.7:4.7", 2.7, 3},        {"2.7:26.7", 2.7, 25},
                        {"0.30000000000000004:2.3", 0.30000000000000004, 3}};
  const complex zs[] = {{1.5, 0.0}, {0.5, -2.0}};
  for (const char* f : bessel_codes) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(f) + " " + c.range);
      const auto r = tool({f, c.range, "1.5;0.5-2i"});
      ASSERT_EQ(r.status, 0) << r.err;
      const auto lines = split_lines(r.out);
      ASSERT_EQ(lines.size(), 2u + 2u * static_cast<std::size_t>(c.count)) << r.out;  // title, header, values
      for (int k = 0; k < c.count; ++k) {
        for (std::size_t i = 0; i < 2; ++i) {
          const std::string& line = lines[2 + 2 * static_cast<std::size_t>(k) + i];
          const auto w = split_words(line);
          ASSERT_GE(w.size(), 4u) << line;
          // Orders a + k, each rounded once.
          EXPECT_EQ(number(w[0]), c.start + static_cast<double>(k)) << line;
          const double flag = number(w[3]);
          const std::string value = w[2];
          EXPECT_FALSE(flag == 0 && value.find("nan") != std::string::npos) << line;
          if (flag == 0) {
            const complex v = table_value(value);
            EXPECT_LE(ulp_error(v, reference(f, c.start + static_cast<double>(k), zs[i])), 16.0) << line;
          }
        }
      }
    }
  }
  // Exactly spaced ranges still go to the module as one run; a list of
  // orders as written that is not a run keeps the module's rule against a
  // column of z, and against a single z is evaluated order by order.
  auto r = tool({"J", "0.5:2.5", "1"});
  EXPECT_EQ(r.status, 0) << r.err;
  r = tool({"J", "0.2,1.2,2.2", "1;2"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("Zemrith:cylfung:NUAndZSizeMismatch"), std::string::npos) << r.err;
  r = tool({"J", "0.2,1.2,2.2", "1"});
  ASSERT_EQ(r.status, 0) << r.err;
  const auto lines = split_lines(r.out);
  ASSERT_EQ(lines.size(), 5u) << r.out;
  for (int k = 0; k < 3; ++k) {
    const auto w = split_words(lines[2 + static_cast<std::size_t>(k)]);
    ASSERT_GE(w.size(), 4u);
    const double order = std::strtod(w[0].c_str(), nullptr);
    EXPECT_EQ(order, std::strtod((std::to_string(k) + ".2").c_str(), nullptr));
    EXPECT_LE(ulp_error(table_value(w[2]), reference("J", order, {1.0, 0.0})), 16.0) << lines[2 + k];
  }
}

TEST(ToolSignedZerosAndNonFiniteInputs, BatchZeroPartOfEitherSignPrintsTheSameLine) {
  // For every code: x - 0i and x + 0i, -0 + iy and +0 + iy, and the four
  // zeros print the same text, flag included.
  const char* const pairs[][2] = {{"-2 0", "-2 -0"},   {"-34.365232133863659 0", "-34.365232133863659 -0"},
                                  {"-0.6 0", "-0.6 -0"}, {"3.5 0", "3.5 -0"},
                                  {"0 -1.5", "-0 -1.5"}, {"0 0.7", "-0 0.7"},
                                  {"0 0", "-0 0"},       {"0 0", "0 -0"},
                                  {"0 0", "-0 -0"}};
  std::string input;
  for (const char* f : all_codes)
    for (const char* nu : {"0", "1", "-0.3", "2.5"})
      for (const char* scale : {"0", "1"}) {
        if (is_airy(f) && nu[0] != '0' && nu[0] != '1') continue;  // NU selects Ai or Ai'
        for (const auto& pair : pairs)
          for (const char* z : pair) input += std::string(f) + " " + nu + " " + z + " " + scale + "\n";
      }
  const auto r = tool({"batch"}, input);
  ASSERT_EQ(r.status, 0) << r.err;
  const auto in = split_lines(input);
  const auto out = split_lines(r.out);
  ASSERT_EQ(out.size(), in.size());
  for (std::size_t k = 0; k + 1 < out.size(); k += 2) EXPECT_EQ(out[k], out[k + 1]) << in[k] << " | " << in[k + 1];
}

TEST(ToolSignedZerosAndNonFiniteInputs, BatchInfiniteArgumentsAndNaNOrdersNeverGiveNaNWithFlag0) {
  // Each part infinite of either sign, and both: flag 5 for every code and
  // order.  A NaN or infinite order: flag 5 for the Bessel codes, z = 0
  // included.  A run from a NaN or infinite order, which cannot be a run of
  // orders, is evaluated order by order.
  const char* const infinite[] = {"inf 0", "-inf 0", "0 inf", "0 -inf", "inf inf", "-inf inf", "inf -inf", "-inf -inf",
                                  "2 -inf", "-inf 1.5"};
  std::string input;
  std::vector<std::string> want;
  for (const std::string f : all_codes) {
    for (const char* nu : {"0", "1", "-0.3", "-2"}) {
      if (is_airy(f) && nu[0] == '-') continue;
      for (const char* z : infinite) {
        input += f + " " + nu + " " + z + "\n";
        want.push_back("5");
      }
    }
    if (is_airy(f)) continue;  // a NaN selector of Ai or Bi is a malformed line
    for (const char* z : {"0 0", "-0 0", "1.5 0", "-2 1"}) {
      input += f + " nan " + z + "\n";
      want.push_back("5");
    }
    input += f + " nan 1 0 0 2\n";
    want.insert(want.end(), 2, "5");
  }
  for (const char* f : bessel_codes) {
    input += std::string(f) + " inf 1 0 0 3\n" + f + " -inf 0 0\n";
    want.insert(want.end(), 4, "5");
  }
  const auto r = tool({"batch"}, input);
  ASSERT_EQ(r.status, 0) << r.err;
  const auto out = split_lines(r.out);
  ASSERT_EQ(out.size(), want.size());
  for (std::size_t k = 0; k < out.size(); ++k) {
    const auto w = split_words(out[k]);
    ASSERT_EQ(w.size(), 3u) << out[k];
    EXPECT_FALSE(w[2] == "0" && (w[0] == "nan" || w[1] == "nan")) << "value " << k << ": " << out[k];
    if (!want[k].empty()) {
      EXPECT_EQ(w[2], want[k]) << "value " << k << ": " << out[k];
      EXPECT_EQ(w[0], "nan") << "value " << k << ": " << out[k];
    }
  }
}

}  // namespace
