// The value functions against the module's entry point, bit for bit (single
// orders through the elementwise mode, runs through the sequence mode, with
// every flag), and against Arb at points a user tries first.
#include <gtest/gtest.h>

#include <cylfun/cylfun.hpp>

#include <bit>
#include <charconv>
#include <cmath>
#include <complex>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "../cli/run_tool.hpp"
#include "../gateway/gateway_fixture.hpp"
#include "arb_reference.hpp"

namespace {

using complex = std::complex<double>;
using cylfun::Flag;
using cylfun::Scaling;
using cylfun::testing::Array;
using cylfun::testing::element;
using cylfun::testing::make_array;
using cylfun::testing::scalar;

// Compares the 64 bits, not the values: 0.0 and -0.0 differ here though == calls them equal, and a
// NaN matches a NaN of the same bits though == never does. The tests need both, as the samples
// hold signed zeros and NaN.
bool same_bits(double a, double b) { return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b); }
bool same_bits(complex a, complex b) { return same_bits(a.real(), b.real()) && same_bits(a.imag(), b.imag()); }

struct BesselKind {
  const char* name;
  int code;
  complex (*value)(double, complex, Scaling, Flag&) noexcept;
  double (*real_value)(double, double, Scaling, Flag&) noexcept;  // nullptr for the Hankel functions
  void (*orders)(double, complex, Scaling, std::span<complex>, std::span<Flag>) noexcept;
  // Read for x < 0: true where an integer order, of either sign, still gives a real value there.
  // The word negative belongs to the argument, not to the order.
  bool real_at_negative_integer_order;
};

// The row order is a rule: RunsGiveWhatBatchGivesForTheirCount indexes this table and its own list
// of names with the same f, so a row moved here must move there too.
const BesselKind bessel_kinds[] = {
    {"J", 74, cylfun::cyl_bessel_j, cylfun::cyl_bessel_j, cylfun::cyl_bessel_j_orders, true},
    {"Y", 89, cylfun::cyl_neumann, cylfun::cyl_neumann, cylfun::cyl_neumann_orders, false},
    {"I", 73, cylfun::cyl_bessel_i, cylfun::cyl_bessel_i, cylfun::cyl_bessel_i_orders, true},
    {"K", 75, cylfun::cyl_bessel_k, cylfun::cyl_bessel_k, cylfun::cyl_bessel_k_orders, false},
    {"H1", 72, cylfun::cyl_hankel_1, nullptr, cylfun::cyl_hankel_1_orders, false},
    {"H2", 144, cylfun::cyl_hankel_2, nullptr, cylfun::cyl_hankel_2_orders, false},
};

// The module takes id where a Bessel function has its order: 0 for the function, 1 for its
// derivative. Hence Ai and Ai' share a code, and so do Bi and Bi'.
struct AiryKind {
  const char* name;
  int code;
  int id;
  complex (*value)(complex, Scaling, Flag&) noexcept;
  double (*real_value)(double, Scaling, Flag&) noexcept;
};

const AiryKind airy_kinds[] = {
    {"Ai", 65, 0, cylfun::airy_ai, cylfun::airy_ai},
    {"Ai'", 65, 1, cylfun::airy_ai_prime, cylfun::airy_ai_prime},
    {"Bi", 66, 0, cylfun::airy_bi, cylfun::airy_bi},
    {"Bi'", 66, 1, cylfun::airy_bi_prime, cylfun::airy_bi_prime},
};

// Orders and arguments users meet and the methods' boundaries: integers,
// halves, non-dyadic orders of either sign; z on the axes (zero parts of
// either sign), at 0, tiny and large, NaN and infinite parts.
std::vector<double> sample_orders(std::mt19937_64& rng, std::size_t count) {
  // These 15 values come first and are paired by index with the fixed arguments of
  // sample_arguments, so inserting one shifts the pairs after it. Index 5, for example, joins
  // order 0.5 with z = -2.5, where J is not real. A count below 15 still returns all 15.
  std::vector<double> nu = {0, 1, -1, 2, -3, 0.5, -0.5, -1.5, 0.3, -0.7, 12.25, -20.6, 60.1, 1e-9, -1e-9};
  std::uniform_real_distribution<double> u(-40.0, 40.0);
  while (nu.size() < count) {
    const double x = u(rng);
    nu.push_back(nu.size() % 3 == 0 ? std::round(x) : x);
  }
  return nu;
}

std::vector<complex> sample_arguments(std::mt19937_64& rng, std::size_t count) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  // 17 fixed arguments, kept whole if count is smaller. Zero parts are written with their sign
  // because the real axis is approached from both sides: -2.5 + 0i and -2.5 - 0i are separate
  // samples.
  std::vector<complex> z = {{0, 0},    {-0.0, 0},  {0, -0.0},  {2.5, 0},   {2.5, -0.0}, {-2.5, 0}, {-2.5, -0.0},
                            {0, 3},    {-0.0, -3}, {1e-300, 0}, {700, 0},  {-30, 1e-3}, {nan, 0},  {1, nan},
                            {inf, 0},  {3, 4},     {-1e3, 2e3}};
  std::uniform_real_distribution<double> log_modulus(-4.0, 3.0), angle(-3.14159, 3.14159);
  while (z.size() < count) {
    // The exponent is uniform, not the modulus, so each decade from 1e-4 to 1e3 gets about the
    // same share of the points; a uniform modulus would leave hardly any below 1.
    const double r = std::pow(10.0, log_modulus(rng));
    const double a = angle(rng);
    // Half of the drawn points lie exactly on the real axis. std::polar would leave a tiny
    // imaginary part near the negative axis, and the checks of the real overloads skip a point
    // whose imaginary part is not zero.
    switch (z.size() % 4) {
      case 0: z.emplace_back(r, 0.0); break;
      case 1: z.emplace_back(-r, 0.0); break;
      default: z.push_back(std::polar(r, a));
    }
  }
  return z;
}

// Fixture for the comparisons with the module: it adds the packing of sample vectors into module
// arrays, and a test reads the values and flags of the result member by member.
class ValueFunctions : public cylfun::testing::Gateway {
 protected:
  // Elementwise call of the module: NU and Z rows of the same length.
  cylfun::testing::CallResult elementwise(int code, const std::vector<double>& nu, const std::vector<complex>& z,
                                          int scale) {
    // The parts are copied one by one, with no arithmetic on them, so that -0.0, NaN and infinity
    // reach the module as they stand in the samples.
    std::vector<double> re, im;
    for (const complex& w : z) {
      re.push_back(w.real());
      im.push_back(w.imag());
    }
    const Array code_array = scalar(code), scale_array = scalar(scale);
    // Both rows have the same shape, which pairs nu[k] with z[k]. A row of orders against a single
    // z, as RunsOfOrdersGiveTheSequenceModesValuesAndFlags builds it, asks for a run instead.
    const Array nu_array = make_array(ZX_DOUBLE_CLASS, 1, nu.size(), nu);
    const Array z_array = make_array(ZX_DOUBLE_CLASS, 1, z.size(), re, im);
    return call(2, {code_array.get(), nu_array.get(), z_array.get(), scale_array.get()});
  }
};

TEST_F(ValueFunctions, BesselKindsGiveTheEntryPointsValuesAndFlags) {
  std::mt19937_64 rng(20260102);
  const std::size_t count = 600;
  // Both samples draw from the one generator, so this line must stay before the next: swapping
  // them, or changing how many numbers sample_orders draws, changes the arguments as well. The
  // fixed seed makes a failure repeatable.
  const std::vector<double> nu = sample_orders(rng, count);
  const std::vector<complex> z = sample_arguments(rng, count);
  for (const BesselKind& kind : bessel_kinds) {
    for (const int scale : {0, 1}) {
      SCOPED_TRACE(std::string(kind.name) + (scale ? " scaled" : ""));
      const Scaling scaling = scale ? Scaling::scaled : Scaling::plain;
      const auto r = elementwise(kind.code, nu, z, scale);
      ASSERT_TRUE(r.ok) << r.message;
      for (std::size_t k = 0; k < count; ++k) {
        const complex want = element(r.values.get(), k);
        // The module returns its flags as numbers in an array, which element reads as complex; the
        // flag is the real part.
        const auto want_flag = static_cast<int>(element(r.flags.get(), k).real());
        Flag flag{};
        const complex got = kind.value(nu[k], z[k], scaling, flag);
        ASSERT_TRUE(same_bits(got, want)) << "nu " << nu[k] << " z " << z[k] << ": " << got << " vs " << want;
        ASSERT_EQ(static_cast<int>(flag), want_flag) << "nu " << nu[k] << " z " << z[k];
        // The null test must come before the call below. An imaginary part of -0.0 compares equal
        // to 0.0 and stays in; a NaN one compares unequal and is skipped.
        if (kind.real_value == nullptr || z[k].imag() != 0.0) continue;
        // The real overload: the real part where the value is real, NaN
        // with flag 1 where it is not (x < 0, unless an integer order of
        // J or I).
        Flag real_flag{};
        const double x = kind.real_value(nu[k], z[k].real(), scaling, real_flag);
        // Written as !(x < 0) rather than x >= 0 so that a NaN x counts as real here and is held
        // to the module's bits and flag. For x = -2.5 the order decides: -3 passes for J and I,
        // -0.5 does not.
        const bool real_here = !(z[k].real() < 0.0) ||
                               (kind.real_at_negative_integer_order && std::trunc(nu[k]) == nu[k]);
        // Where the module already reports 1 or 5, the real overload must hand on that value and
        // flag. With any other flag, an overflow among them, a non-real value must become NaN with
        // flag 1.
        if (real_here || want_flag == 1 || want_flag == 5) {
          EXPECT_TRUE(same_bits(x, want.real())) << "nu " << nu[k] << " x " << z[k].real();
          EXPECT_EQ(static_cast<int>(real_flag), want_flag);
        } else {
          EXPECT_TRUE(std::isnan(x)) << "nu " << nu[k] << " x " << z[k].real();
          EXPECT_EQ(real_flag, Flag::input_error);
        }
      }
    }
  }
  // The overloads without a flag or a scaling give the same bits.
  Flag flag{};
  EXPECT_TRUE(same_bits(cylfun::cyl_bessel_j(0.3, complex(2, 1)), cylfun::cyl_bessel_j(0.3, complex(2, 1), flag)));
  // The real argument 2.0 picks the real overload. It is positive, so the comparison is between
  // two values and not between two error returns.
  EXPECT_TRUE(same_bits(cylfun::cyl_bessel_k(-0.3, 2.0, Scaling::scaled),
                        cylfun::cyl_bessel_k(-0.3, 2.0, Scaling::scaled, flag)));
  EXPECT_TRUE(same_bits(cylfun::cyl_hankel_1(1.5, complex(0, 2), Scaling::plain), cylfun::cyl_hankel_1(1.5, {0, 2}, flag)));
}

TEST_F(ValueFunctions, AiryKindsGiveTheEntryPointsValuesAndFlags) {
  std::mt19937_64 rng(7);
  const std::size_t count = 600;
  const std::vector<complex> z = sample_arguments(rng, count);
  for (const AiryKind& kind : airy_kinds) {
    for (const int scale : {0, 1}) {
      SCOPED_TRACE(std::string(kind.name) + (scale ? " scaled" : ""));
      const Scaling scaling = scale ? Scaling::scaled : Scaling::plain;
      // Parentheses, not braces: a row of count entries, each the id, standing where the orders
      // go.
      const auto r = elementwise(kind.code, std::vector<double>(count, kind.id), z, scale);
      ASSERT_TRUE(r.ok) << r.message;
      for (std::size_t k = 0; k < count; ++k) {
        const complex want = element(r.values.get(), k);
        const auto want_flag = static_cast<int>(element(r.flags.get(), k).real());
        Flag flag{};
        ASSERT_TRUE(same_bits(kind.value(z[k], scaling, flag), want)) << "z " << z[k];
        ASSERT_EQ(static_cast<int>(flag), want_flag) << "z " << z[k];
        if (z[k].imag() != 0.0) continue;
        Flag real_flag{};
        // The scaled Ai carries exp(zeta) with zeta = (2/3) z^(3/2), which is imaginary at x < 0,
        // so the product is complex there; the factor of Bi, exp(-|Re zeta|), stays real. An x of
        // -0.0 is not below 0 and is held to the module's value.
        const double x = kind.real_value(z[k].real(), scaling, real_flag);
        // Real everywhere, but for the scaled Ai and Ai' at x < 0.
        if (kind.code == 65 && scale == 1 && z[k].real() < 0.0) {
          EXPECT_TRUE(std::isnan(x));
          EXPECT_EQ(real_flag, Flag::input_error);
        } else {
          EXPECT_TRUE(same_bits(x, want.real())) << "x " << z[k].real();
          EXPECT_EQ(static_cast<int>(real_flag), want_flag);
        }
      }
    }
  }
}

TEST_F(ValueFunctions, RunsOfOrdersGiveTheSequenceModesValuesAndFlags) {
  // Runs from nonnegative and negative orders (crossing 0), short ones on
  // the stack and long ones from the heap, at points where the top of the
  // run overflows or loses digits too.
  struct Run {
    double nu;
    std::size_t n;
    complex z;
  };
  // The starts are multiples of 1/4, so adding 1 is exact and the orders are spaced exactly 1
  // apart: -3.5 with 8 members runs to 3.5, and -0.75 with 3 members takes -0.75, 0.25 and 1.25 at
  // z = 0.
  const Run runs[] = {{0, 1, {2, 0}},       {0.25, 5, {3, 4}},       {-3.5, 8, {1.5, -0.5}}, {-2, 30, {0.5, 0}},
                      {0, 300, {2, 0}},     {10.75, 70, {-40, 2}},   {-0.75, 3, {0, 0}},     {1, 200, {1e-3, 1e-3}},
                      {0.5, 40, {-3, -0.0}}, {5, 65, {3e4, 1}}};
  for (const BesselKind& kind : bessel_kinds) {
    for (const Run& run : runs) {
      for (const int scale : {0, 1}) {
        SCOPED_TRACE(std::string(kind.name) + " nu " + std::to_string(run.nu) + " n " + std::to_string(run.n));
        std::vector<double> orders(run.n, run.nu);
        for (std::size_t k = 1; k < run.n; ++k) orders[k] = orders[k - 1] + 1.0;
        const Array code_array = scalar(kind.code), scale_array = scalar(scale);
        const Array nu_array = make_array(ZX_DOUBLE_CLASS, 1, run.n, orders);
        const Array z_array = make_array(ZX_DOUBLE_CLASS, 1, 1, {run.z.real()}, {run.z.imag()});
        const auto r = call(2, {code_array.get(), nu_array.get(), z_array.get(), scale_array.get()});
        ASSERT_TRUE(r.ok) << r.message;
        // Filled with 7 + 7i so that a member the call leaves unwritten fails the comparison
        // instead of passing as a zero.
        std::vector<complex> out(run.n, complex(7, 7));
        std::vector<Flag> flags(run.n, Flag::ok);
        kind.orders(run.nu, run.z, scale ? Scaling::scaled : Scaling::plain, out, flags);
        for (std::size_t k = 0; k < run.n; ++k) {
          ASSERT_TRUE(same_bits(out[k], element(r.values.get(), k))) << "member " << k;
          ASSERT_EQ(static_cast<int>(flags[k]), static_cast<int>(element(r.flags.get(), k).real())) << "member " << k;
        }
      }
    }
  }
  // Without flags the same values; a flags span of another length is an
  // input error for every member; an empty run writes nothing.
  std::vector<complex> a(4), b(4);
  std::vector<Flag> flags(4);
  cylfun::cyl_bessel_k_orders(0.3, {2, 1}, a);
  cylfun::cyl_bessel_k_orders(0.3, {2, 1}, b, flags);
  for (std::size_t k = 0; k < 4; ++k) EXPECT_TRUE(same_bits(a[k], b[k]));
  std::vector<Flag> short_flags(3, Flag::ok);
  // Three flags for four members. The vector a still holds good values from the first call and
  // short_flags was set to ok, so the NaN and the error flags below can only come from this call.
  cylfun::cyl_bessel_k_orders(0.3, {2, 1}, a, short_flags);
  for (const complex& v : a) EXPECT_TRUE(std::isnan(v.real()) && std::isnan(v.imag()));
  for (const Flag f : short_flags) EXPECT_EQ(f, Flag::input_error);
  // Both spans are empty, so their lengths agree; the check is that the call returns.
  cylfun::cyl_bessel_j_orders(0.3, {2, 1}, std::span<complex>{}, std::span<Flag>{});
}

// A value as `cylfun batch` prints it.
std::string batch_text(complex v, Flag flag) {
  // Without a precision std::to_chars writes the shortest text that reads back to the same double,
  // so equal text means equal bits, with -0 kept apart from 0. NaN is written by hand because its
  // sign could otherwise show. The longest finite text has 24 characters, within the 32.
  const auto part = [](double x) {
    if (std::isnan(x)) return std::string("nan");
    char buffer[32];
    return std::string(buffer, std::to_chars(buffer, buffer + sizeof buffer, x).ptr);
  };
  return part(v.real()) + " " + part(v.imag()) + " " + std::to_string(static_cast<int>(flag));
}

TEST(ValueFunctionsAgainstTheTool, RunsGiveWhatBatchGivesForTheirCount) {
  // Starting orders whose runs are spaced exactly 1 apart (one pass) and
  // others (0.2: 2.2 - 1.2 is not 1; 0.37, 1e-3, beyond 2^53, NaN: order by
  // order at nu + k), single orders of the value functions alongside.
  const char* const names[] = {"J", "Y", "I", "K", "H1", "H2"};
  // The large start is 2^53 + 2, where doubles are 2 apart: nu + 1, nu + 2 and nu + 3 all round to
  // 2^53 + 4, so the run repeats orders.
  const double starts[] = {0.5, -2.5, 3.0, 0.2, 0.37, -1.3, 1e-3, 9007199254740994.0,
                           std::numeric_limits<double>::quiet_NaN()};
  const complex points[] = {{1.5, 0.5}, {-2.0, 1.0}, {0.0, 0.0}, {30.0, -0.0}};
  std::string input;
  std::vector<std::string> expected;
  for (std::size_t f = 0; f < std::size(bessel_kinds); ++f) {
    for (const double nu : starts) {
      for (const complex& z : points) {
        for (const int scale : {0, 1}) {
          const std::size_t count = 7;
          std::vector<complex> out(count);
          std::vector<Flag> flags(count);
          bessel_kinds[f].orders(nu, z, scale ? Scaling::scaled : Scaling::plain, out, flags);
          char line[200];
          // 17 significant digits read back to the same double, so the tool works on the very
          // inputs used above. The sixth word, the count, is what makes the line a run.
          std::snprintf(line, sizeof line, "%s %.17g %.17g %.17g %d %zu\n", names[f], nu, z.real(), z.imag(), scale,
                        count);
          input += line;
          for (std::size_t k = 0; k < count; ++k) expected.push_back(batch_text(out[k], flags[k]));
          // A single order: the value function of one order.
          Flag flag{};
          const complex v = bessel_kinds[f].value(nu, z, scale ? Scaling::scaled : Scaling::plain, flag);
          std::snprintf(line, sizeof line, "%s %.17g %.17g %.17g %d\n", names[f], nu, z.real(), z.imag(), scale);
          input += line;
          // Pushed after the seven members of the run, in the order of the input lines; the
          // comparison below relies on nothing but this order.
          expected.push_back(batch_text(v, flag));
        }
      }
    }
  }
  // All lines go through one run of the tool: 6 functions, 9 starts, 4 points and 2 scalings give
  // 432 settings with 8 results each, 3456 output lines.
  const auto r = cylfun_test::tool({"batch"}, input);
  ASSERT_EQ(r.status, 0) << r.err;
  const auto lines = cylfun_test::split_lines(r.out);
  // Must stay an ASSERT: the loop below indexes lines with no check of its own.
  ASSERT_EQ(lines.size(), expected.size());
  const auto inputs = cylfun_test::split_lines(input);
  std::size_t at = 0;
  for (const std::string& in : inputs) {
    // Six words mark a run and five a single order. The 7 repeats the count used when the input
    // was written; the two must change together.
    const std::size_t count = cylfun_test::split_words(in).size() == 6 ? 7 : 1;
    for (std::size_t k = 0; k < count; ++k, ++at) EXPECT_EQ(lines[at], expected[at]) << in << " member " << k;
  }
}

TEST(ValueFunctionsAgainstArb, OneLineFormsGiveTheFunctions) {
  using namespace cylfun::testing;
  struct Case {
    const char* what;
    complex got;
    Reference want;
  };
  // Real results are widened to complex with a zero imaginary part so that one loop can measure
  // them all. K is even in its order, so K_-4.4 is held to the reference at 4.4.
  const Case cases[] = {
      {"J_0.5(3+4i)", cylfun::cyl_bessel_j(0.5, {3, 4}), ref_bessel_j(0.5, {3, 4})},
      {"J_-0.7(2+i)", cylfun::cyl_bessel_j(-0.7, {2, 1}), ref_bessel_j(-0.7, {2, 1})},
      {"J_3(-2)", complex(cylfun::cyl_bessel_j(3.0, -2.0), 0.0), ref_bessel_j(3.0, {-2, 0})},
      {"Y_1.3(0.4-2i)", cylfun::cyl_neumann(1.3, {0.4, -2}), ref_bessel_y(1.3, {0.4, -2})},
      {"Y_-2.6(5)", complex(cylfun::cyl_neumann(-2.6, 5.0), 0.0), ref_bessel_y(-2.6, {5, 0})},
      {"I_-1.2(1.5i)", cylfun::cyl_bessel_i(-1.2, {0, 1.5}), ref_bessel_i(-1.2, {0, 1.5})},
      {"e^-x I_0.1(30)", complex(cylfun::cyl_bessel_i(0.1, 30.0, Scaling::scaled), 0.0),
       ref_bessel_i(0.1, {30, 0}, true)},
      {"K_1(2.5)", complex(cylfun::cyl_bessel_k(1.0, 2.5), 0.0), ref_bessel_k(1.0, {2.5, 0})},
      {"e^z K_-4.4(-1+3i)", cylfun::cyl_bessel_k(-4.4, {-1, 3}, Scaling::scaled), ref_bessel_k(4.4, {-1, 3}, true)},
      {"Ai(0.5+0.25i)", cylfun::airy_ai({0.5, 0.25}), ref_airy_ai({0.5, 0.25}, 0)},
      {"Ai'(-3.3)", complex(cylfun::airy_ai_prime(-3.3), 0.0), ref_airy_ai({-3.3, 0}, 1)},
      {"Bi(2-i)", cylfun::airy_bi({2, -1}), ref_airy_bi({2, -1}, 0)},
      {"e^-|Re zeta| Bi'(4)", complex(cylfun::airy_bi_prime(4.0, Scaling::scaled), 0.0), ref_airy_bi({4, 0}, 1, true)},
  };
  for (const Case& c : cases) EXPECT_LE(ulp_error(c.got, c.want), 8.0) << c.what << ": " << c.got;
  // H1 = J + iY and H2 = J - iY, scaled by exp(-+iz).
  const complex z(1.7, 0.6);
  const Reference j = ref_bessel_j(0.35, z), y = ref_bessel_y(0.35, z);
  // J and iY partly cancel in H1 for Im z > 0, so the error is counted in ulps of the larger term,
  // not of the smaller sum.
  const Reference h1{j.value + complex(0, 1) * y.value, std::max(j.magnitude, y.magnitude)};
  EXPECT_LE(ulp_error(cylfun::cyl_hankel_1(0.35, z), h1), 8.0);
  // The yardstick takes the factor too: |exp(iz)| = exp(-0.6), about 0.55, shrinks value and
  // magnitude alike and leaves the count of ulps as it would be unscaled.
  const Reference h2s{(j.value - complex(0, 1) * y.value) * std::exp(complex(0, 1) * z),
                      std::max(j.magnitude, y.magnitude) * std::abs(std::exp(complex(0, 1) * z))};
  EXPECT_LE(ulp_error(cylfun::cyl_hankel_2(0.35, z, Scaling::scaled), h2s), 8.0);
}

TEST(ValueFunctionsFlags, NonRealValuesZeroArgumentsAndBadScalings) {
  Flag flag = Flag::ok;
  // Not real at x < 0: NaN with flag 1.
  EXPECT_TRUE(std::isnan(cylfun::cyl_bessel_j(0.5, -2.0, flag)));
  EXPECT_EQ(flag, Flag::input_error);
  // An integer order does not help Y or K: their logarithm is complex at x < 0, unlike the plain
  // power series of J and I.
  EXPECT_TRUE(std::isnan(cylfun::cyl_neumann(2.0, -2.0, flag)));
  EXPECT_EQ(flag, Flag::input_error);
  EXPECT_TRUE(std::isnan(cylfun::cyl_bessel_k(0.0, -1.0, flag)));
  EXPECT_EQ(flag, Flag::input_error);
  EXPECT_TRUE(std::isnan(cylfun::airy_ai(-2.0, Scaling::scaled, flag)));
  EXPECT_EQ(flag, Flag::input_error);
  EXPECT_FALSE(std::isnan(cylfun::airy_bi(-2.0, Scaling::scaled, flag)));
  // The flag still held input_error from the call before, so this also shows that a success writes
  // the flag.
  EXPECT_EQ(flag, Flag::ok);
  // z = 0 as the module gives it, flag 0; a zero part of either sign is 0.
  EXPECT_EQ(cylfun::cyl_bessel_j(0.0, 0.0, flag), 1.0);
  EXPECT_EQ(flag, Flag::ok);
  // An infinity at z = 0 is the value of K there, not an overflow, so the flag stays ok.
  EXPECT_EQ(cylfun::cyl_bessel_k(-0.3, complex(-0.0, -0.0), flag), complex(std::numeric_limits<double>::infinity(), 0));
  EXPECT_EQ(flag, Flag::ok);
  EXPECT_TRUE(same_bits(cylfun::cyl_bessel_i(2.0, complex(3, -0.0)), cylfun::cyl_bessel_i(2.0, complex(3, 0.0))));
  EXPECT_TRUE(same_bits(cylfun::cyl_bessel_i(2.0, complex(3, 0.0)).imag(), 0.0));
  // A scaling outside the enumeration is the routines' input error.
  const complex v = cylfun::cyl_bessel_j(1.0, {1, 1}, static_cast<Scaling>(7), flag);
  EXPECT_TRUE(std::isnan(v.real()) && std::isnan(v.imag()));
  EXPECT_EQ(flag, Flag::input_error);
  EXPECT_TRUE(std::isnan(cylfun::airy_bi(1.0, static_cast<Scaling>(-1), flag)));
  EXPECT_EQ(flag, Flag::input_error);
  // A run whose top overflows keeps the members within the range.
  std::vector<complex> run(300);
  std::vector<Flag> flags(300);
  // Orders 0 to 299 at z = 2, where K_v is close to Gamma(v)/2: about 3.6e306 at order 171 but
  // beyond the double range from 172 on. The flags are per member, so the overflow at the top must
  // not reach member 0.
  cylfun::cyl_bessel_k_orders(0.0, {2.0, 0.0}, run, flags);
  EXPECT_EQ(flags[0], Flag::ok);
  EXPECT_LE(cylfun::testing::ulp_error(run[0], cylfun::testing::ref_bessel_k(0.0, {2.0, 0.0})), 8.0);
  EXPECT_EQ(flags[299], Flag::overflow);
  EXPECT_EQ(run[299], complex(std::numeric_limits<double>::infinity(), 0.0));
  // A NaN argument: flag 5.
  EXPECT_TRUE(std::isnan(cylfun::airy_ai(std::numeric_limits<double>::quiet_NaN(), flag)));
  // Unlike a bad scaling, which gives input_error, a NaN argument has its own flag.
  EXPECT_EQ(flag, Flag::no_convergence);
}

}  // namespace
