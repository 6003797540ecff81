// The entry point through the host stand-in: input checks and their order,
// modes, output shapes and classes, the output step's status mapping, the
// fixed values at z = 0, and leaks on every path.
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

#include "arb_reference.hpp"
#include "gateway_fixture.hpp"

namespace cylfun::testing {
namespace {

constexpr double inf = std::numeric_limits<double>::infinity();
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

// Compares bits because std::isnan would accept any NaN. The pattern is a quiet NaN with the sign
// bit set and an otherwise empty payload, whereas quiet_NaN() on common platforms has the sign
// clear, so an input NaN copied straight through to the output fails this check.
bool is_gateway_nan(double x) { return std::bit_cast<std::uint64_t>(x) == 0xFFF8000000000000ull; }

using GatewayChecks = Gateway;
using GatewayShapes = Gateway;
using GatewayValues = Gateway;

// Several cases carry more than one fault, and the expected identifier fixes which check wins.
// Input counts come before the output count, the output count before the class of NU, the classes
// of both inputs before sparseness, sparse NU before sparse Z, and sparse Z before a complex NU.
// Reordering checks in the entry point shows up here even if all of them are still present.
TEST_F(GatewayChecks, EachFailureRaisesItsErrorInOrder) {
  Array code = scalar(65);
  Array d = scalar(0.5);
  Array z = cscalar({0.5, 0.25});
  Array text(zx_create_char("ab"));
  Array ints = make_array(ZX_INT32_CLASS, 1, 1, {1});
  Array sparse(zx_create_sparse(2, 2, 1, ZX_REAL));
  Array cnu = make_array(ZX_DOUBLE_CLASS, 1, 1, {1.0}, {0.5});
  // NU and Z both have two elements, so a plain count comparison would accept them. A row against
  // a column selects sequence mode instead, where the step from 1 to 3 is refused.
  Array nu_row = make_array(ZX_DOUBLE_CLASS, 1, 2, {1.0, 3.0});
  Array z_col = make_array(ZX_DOUBLE_CLASS, 2, 1, {0.5, 0.7});
  Array scale = scalar(0);

  struct Case {
    const char* what;
    // May be 3 although two outputs are the limit: the fixture's call passes a three-slot output
    // array, so the excess request stays within bounds.
    int nlhs;
    // Borrowed pointers: the Array objects above own the inputs and must outlive this table.
    std::vector<const zxArray*> inputs;
    const char* identifier;
    const char* message;
  };
  const Case cases[] = {
      {"no inputs", 1, {}, "Zemrith:cylfung:minrhs", "Not enough input arguments."},
      {"two inputs", 1, {code.get(), d.get()}, "Zemrith:cylfung:minrhs", "Not enough input arguments."},
      {"two inputs and three outputs", 3, {code.get(), d.get()}, "Zemrith:cylfung:minrhs",
       "Not enough input arguments."},
      {"five inputs", 1, {code.get(), d.get(), z.get(), scale.get(), scale.get()}, "Zemrith:cylfung:maxrhs",
       "Too many input arguments."},
      {"five inputs and three outputs", 3, {code.get(), d.get(), z.get(), scale.get(), scale.get()},
       "Zemrith:cylfung:maxrhs", "Too many input arguments."},
      {"three outputs", 3, {code.get(), d.get(), z.get()}, "Zemrith:cylfung:maxlhs", "Too many output arguments."},
      {"three outputs and a char NU", 3, {code.get(), text.get(), z.get()}, "Zemrith:cylfung:maxlhs",
       "Too many output arguments."},
      {"char NU", 2, {code.get(), text.get(), z.get()}, "Zemrith:cylfung:inputType",
       "Input must be single or double."},
      {"int32 Z", 2, {code.get(), d.get(), ints.get()}, "Zemrith:cylfung:inputType",
       "Input must be single or double."},
      {"int32 Z before a sparse NU", 2, {code.get(), sparse.get(), ints.get()}, "Zemrith:cylfung:inputType",
       "Input must be single or double."},
      {"sparse NU", 2, {code.get(), sparse.get(), sparse.get()}, "Zemrith:cylfung:sparseNU", "NU must be full."},
      {"sparse Z", 2, {code.get(), cnu.get(), sparse.get()}, "Zemrith:cylfung:sparseZ", "Z must be full."},
      {"complex NU", 2, {code.get(), cnu.get(), z.get()}, "Zemrith:cylfung:nonRealNU", "NU must be real."},
      {"sequence spacing 2", 2, {code.get(), nu_row.get(), z_col.get()}, "Zemrith:cylfung:NUAndZSizeMismatch",
       "NU must be the same size as Z or a scalar."},
  };
  // The fixture's call adds its own checks on these failures: the live array count must be
  // unchanged and the first two output slots still null.
  for (const Case& c : cases) {
    const CallResult r = call(c.nlhs, c.inputs);
    EXPECT_FALSE(r.ok) << c.what;
    EXPECT_EQ(r.identifier, c.identifier) << c.what;
    EXPECT_EQ(r.message, c.message) << c.what;
  }
}

TEST_F(GatewayChecks, SequenceSpacingMustBeExactlyOne) {
  Array code = scalar(65);
  Array z = scalar(0.5);
  struct Case {
    std::vector<double> nu;
    bool ok;
  };
  // The step is compared with 1 without tolerance. 2.0000000000000004 is the next double above 2,
  // so its distance from 1.0 is 1.0000000000000004 and the run is refused. A NaN difference equals
  // nothing, which refuses both NaN lists, and {2, 1} has step -1.
  const Case cases[] = {{{0.5, 1.5, 2.5}, true},
                        {{-3.0, -2.0, -1.0, 0.0}, true},
                        {{0.0, 1.0, 2.0000000000000004}, false},
                        {{0.0, nan}, false},
                        {{nan, nan}, false},
                        {{0.0, 1.0, 3.0}, false},
                        {{2.0, 1.0}, false}};
  for (const Case& c : cases) {
    // A row of several orders against a scalar z selects sequence mode, the mode in which spacing
    // matters.
    Array nu = make_array(ZX_DOUBLE_CLASS, 1, c.nu.size(), c.nu);
    const CallResult r = call(2, {code.get(), nu.get(), z.get()});
    EXPECT_EQ(r.ok, c.ok) << c.nu.size() << " orders from " << c.nu[0];
    if (!r.ok) {
      EXPECT_EQ(r.identifier, "Zemrith:cylfung:NUAndZSizeMismatch");
    }
  }
  // Single precision orders with unit spacing are fine too.
  Array nu = make_array(ZX_SINGLE_CLASS, 1, 3, {0.25, 1.25, 2.25});
  // 0.25, 1.25 and 2.25 are exact in single precision, so the steps are exactly 1 and the exact
  // comparison holds. Orders such as 0.1, 1.1 would bring rounding into the test.
  EXPECT_TRUE(call(1, {code.get(), nu.get(), z.get()}).ok);
}

// Two rows select elementwise mode, so the orders 0, 1, 0 need no unit spacing. What fails is the
// count: 3 orders cannot serve 5 points, while 6 orders leave one unused.
TEST_F(GatewayChecks, ShorterOrderArrayIsRejectedInElementwiseMode) {
  Array code = scalar(65);
  Array nu = make_array(ZX_DOUBLE_CLASS, 1, 3, {0, 1, 0});
  Array z = make_array(ZX_DOUBLE_CLASS, 1, 5, {0.1, 0.2, 0.3, 0.4, 0.5});
  const CallResult r = call(2, {code.get(), nu.get(), z.get()});
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.identifier, "Zemrith:cylfung:NUAndZSizeMismatch");
  // A longer NU pairs its leading elements with Z.
  Array nu6 = make_array(ZX_DOUBLE_CLASS, 1, 6, {0, 1, 0, 1, 0, 1});
  EXPECT_TRUE(call(2, {code.get(), nu6.get(), z.get()}).ok);
}

TEST_F(GatewayShapes, ModesShapesAndClasses) {
  Array code = scalar(65);
  struct Case {
    const char* what;
    zxClassID nu_class;
    zxSize nu_m, nu_n;
    std::vector<double> nu;
    zxClassID z_class;
    zxSize z_m, z_n;
    int nlhs;
    zxSize out_m, out_n;
    bool out_single, out_real;
  };
  // Three shape rules are covered. In sequence mode the output has one row per z and one column
  // per order, whichever way the inputs lie: 4 points and 3 orders give 4 by 3. Elementwise, or
  // with a scalar NU, it takes the shape of Z. With an empty input it is the other way round,
  // orders by points: 3 orders and no z give 3 by 0, no orders and a 2 by 2 Z give 0 by 4. One
  // single input makes a nonempty result single, but empty results are real doubles even when an
  // input is single.
  const Case cases[] = {
      {"Z scalar, NU row with unit spacing", ZX_DOUBLE_CLASS, 1, 3, {0.5, 1.5, 2.5}, ZX_DOUBLE_CLASS, 1, 1, 2, 1, 3,
       false, false},
      {"Z scalar, NU column", ZX_DOUBLE_CLASS, 3, 1, {0.5, 1.5, 2.5}, ZX_DOUBLE_CLASS, 1, 1, 2, 1, 3, false, false},
      {"Z column of 4, NU row 2 3 4", ZX_DOUBLE_CLASS, 1, 3, {2, 3, 4}, ZX_DOUBLE_CLASS, 4, 1, 2, 4, 3, false, false},
      {"Z row of 4, NU column 2 3 4", ZX_DOUBLE_CLASS, 3, 1, {2, 3, 4}, ZX_DOUBLE_CLASS, 1, 4, 2, 4, 3, false, false},
      {"NU and Z rows of 5", ZX_DOUBLE_CLASS, 1, 5, {0, 1, 0, 1, 0}, ZX_DOUBLE_CLASS, 1, 5, 2, 1, 5, false, false},
      {"NU scalar, Z 2 by 3", ZX_DOUBLE_CLASS, 1, 1, {0}, ZX_DOUBLE_CLASS, 2, 3, 2, 2, 3, false, false},
      {"NU 2 by 2, Z 2 by 2", ZX_DOUBLE_CLASS, 2, 2, {0, 1, 0, 1}, ZX_DOUBLE_CLASS, 2, 2, 2, 2, 2, false, false},
      {"single Z, double NU", ZX_DOUBLE_CLASS, 1, 1, {0}, ZX_SINGLE_CLASS, 1, 2, 2, 1, 2, true, false},
      {"single NU, double Z", ZX_SINGLE_CLASS, 1, 1, {0}, ZX_DOUBLE_CLASS, 1, 2, 2, 1, 2, true, false},
      {"one output", ZX_DOUBLE_CLASS, 1, 1, {0}, ZX_DOUBLE_CLASS, 1, 2, 1, 1, 2, false, false},
      {"no output requested", ZX_DOUBLE_CLASS, 1, 1, {0}, ZX_DOUBLE_CLASS, 1, 2, 0, 1, 2, false, false},
      {"empty Z", ZX_DOUBLE_CLASS, 1, 3, {0, 1, 2}, ZX_DOUBLE_CLASS, 0, 0, 2, 3, 0, false, true},
      {"empty NU, single Z", ZX_DOUBLE_CLASS, 0, 1, {}, ZX_SINGLE_CLASS, 2, 2, 2, 0, 4, false, true},
      {"empty single Z", ZX_SINGLE_CLASS, 1, 1, {0}, ZX_SINGLE_CLASS, 1, 0, 2, 1, 0, false, true},
  };
  for (const Case& c : cases) {
    Array nu = make_array(c.nu_class, c.nu_m, c.nu_n, c.nu);
    // For an empty Z both vectors are empty, and make_array then creates a real array. The case
    // with an empty NU still passes a complex Z, so it shows that the real class of an empty
    // result does not depend on Z being real.
    std::vector<double> zre(c.z_m * c.z_n, 0.25), zim(c.z_m * c.z_n, 0.125);
    Array z = make_array(c.z_class, c.z_m, c.z_n, zre, zim);
    const CallResult r = call(c.nlhs, {code.get(), nu.get(), z.get()});
    ASSERT_TRUE(r.ok) << c.what << ": " << r.message;
    // Must be an ASSERT, since the shape queries below would otherwise be handed a null array.
    ASSERT_NE(r.values, nullptr) << c.what;
    EXPECT_EQ(ZXGETM700(r.values.get()), c.out_m) << c.what;
    EXPECT_EQ(ZXGETN700(r.values.get()), c.out_n) << c.what;
    EXPECT_EQ(ZXISSINGLE(r.values.get()) != 0, c.out_single) << c.what;
    EXPECT_EQ(ZXISCOMPLEX(r.values.get()) == 0, c.out_real) << c.what;
    // Flags are created on request, while the values come back even when no output was asked for.
    // The flags are real doubles whatever the class of the values.
    if (c.nlhs > 1) {
      ASSERT_NE(r.flags, nullptr) << c.what;
      EXPECT_EQ(ZXGETM700(r.flags.get()), c.out_m) << c.what;
      EXPECT_EQ(ZXGETN700(r.flags.get()), c.out_n) << c.what;
      EXPECT_TRUE(ZXISDOUBLE(r.flags.get())) << c.what;
      EXPECT_FALSE(ZXISCOMPLEX(r.flags.get())) << c.what;
    } else {
      EXPECT_EQ(r.flags, nullptr) << c.what;
    }
  }
}

TEST_F(GatewayValues, AiryAtTheOriginAndSelectors) {
  struct Case {
    double code, nu;
    double re;
    int flag;
  };
  // Code and order are truncated toward zero: 65.7 acts as 65, -0.5 and 0.9 as 0, 1.2 as 1. Code
  // 65 gives Ai or its derivative and 66 Bi or its derivative, for order 0 or 1. Orders that
  // truncate to something else, NaN, and 3e10, which is beyond the range of a 32-bit int, give
  // flag 1.
  const Case cases[] = {
      {65, 0, 0.3550280538878172, 0},  {65, 1, -0.2588194037928068, 0}, {66, 0, 0.6149266274460007, 0},
      {66, 1, 0.4482883573538264, 0},  {65, -0.5, 0.3550280538878172, 0}, {65, 0.9, 0.3550280538878172, 0},
      {66, 1.2, 0.4482883573538264, 0}, {65.7, 0, 0.3550280538878172, 0}, {65, 2, nan, 1},
      {65, -1, nan, 1},                {66, 2, nan, 1},                  {66, nan, nan, 1},
      {65, 3e10, nan, 1},
  };
  for (const Case& c : cases) {
    Array code = scalar(c.code), nu = scalar(c.nu), z = scalar(0.0);
    const CallResult r = call(2, {code.get(), nu.get(), z.get()});
    // A bad order does not fail the call; it is reported per element through the flag and a NaN in
    // both parts.
    ASSERT_TRUE(r.ok);
    const auto v = element(r.values.get(), 0);
    EXPECT_EQ(element(r.flags.get(), 0).real(), c.flag) << c.code << " " << c.nu;
    if (c.flag == 1) {
      EXPECT_TRUE(is_gateway_nan(v.real()) && is_gateway_nan(v.imag())) << c.code << " " << c.nu;
    } else {
      EXPECT_EQ(v.real(), c.re) << c.code << " " << c.nu;
      EXPECT_EQ(v.imag(), 0.0);
    }
  }
}

TEST_F(GatewayValues, ScalingSelectorIsTruncated) {
  // trunc(s + 1): 0 and 0.7 give plain values, 1 and 1.9 scaled ones;
  // 2, -1, -0.5 and -0.2 (trunc of 0.5, 0.8 is 0) are bad.
  const complex zv(0.5, 0.5);
  // At this z the scaling factor is well away from 1, so the 8 ulp bound below tells plain from
  // scaled values.
  const auto plain = ref_airy_ai(zv, 0, false);
  const auto scaled = ref_airy_ai(zv, 0, true);
  struct Case {
    double selector;
    int expect;  // 0 plain, 1 scaled, -1 input error
  };
  // Adding 1 before truncating is what rejects -0.2: truncated on its own it would become 0 and
  // pass as a plain request.
  const Case cases[] = {{0, 0}, {0.7, 0}, {-0.5, -1}, {-0.2, -1}, {1, 1}, {1.9, 1}, {2, -1}, {-1, -1}, {nan, -1}};
  for (const Case& c : cases) {
    Array code = scalar(65), nu = scalar(0), z = cscalar(zv), s = scalar(c.selector);
    const CallResult r = call(2, {code.get(), nu.get(), z.get(), s.get()});
    ASSERT_TRUE(r.ok);
    const auto v = element(r.values.get(), 0);
    const double flag = element(r.flags.get(), 0).real();
    if (c.expect < 0) {
      EXPECT_EQ(flag, 1.0) << c.selector;
      EXPECT_TRUE(is_gateway_nan(v.real()) && is_gateway_nan(v.imag())) << c.selector;
    } else {
      EXPECT_EQ(flag, 0.0) << c.selector;
      EXPECT_LE(ulp_error(v, c.expect ? scaled : plain), 8.0) << c.selector;
    }
  }
  // Without a fourth input the values are plain.
  Array code = scalar(65), nu = scalar(0), z = cscalar(zv);
  const CallResult r = call(1, {code.get(), nu.get(), z.get()});
  EXPECT_LE(ulp_error(element(r.values.get(), 0), plain), 8.0);
}

TEST_F(GatewayValues, ElementwiseAndSequenceModesPlaceValues) {
  // Elementwise: NU(i) pairs with Z(i).
  const std::vector<double> zr{0.1, -0.3, 0.5, 0.0, 0.9}, zi{0.2, 0.4, -0.6, 1.0, 0.0};
  // Repeated and falling orders would be refused as a sequence, so success here also proves that
  // two equal rows are taken elementwise.
  const std::vector<double> ids{0, 1, 1, 0, 1};
  Array code = scalar(66);
  Array nu = make_array(ZX_DOUBLE_CLASS, 1, 5, ids);
  Array z = make_array(ZX_DOUBLE_CLASS, 1, 5, zr, zi);
  CallResult r = call(2, {code.get(), nu.get(), z.get()});
  ASSERT_TRUE(r.ok);
  for (std::size_t i = 0; i < 5; ++i) {
    const auto ref = ref_airy_bi({zr[i], zi[i]}, static_cast<int>(ids[i]));
    EXPECT_LE(ulp_error(element(r.values.get(), i), ref), 8.0) << i;
    EXPECT_EQ(element(r.flags.get(), i).real(), 0.0);
  }
  // Sequence: Z a column of 3, NU the row 0 1: column 1 holds Ai, column 2 zeros.
  Array code65 = scalar(65);
  Array nu01 = make_array(ZX_DOUBLE_CLASS, 1, 2, {0, 1});
  Array zc = make_array(ZX_DOUBLE_CLASS, 3, 1, {0.1, -0.3, 0.5}, {0.2, 0.4, -0.6});
  r = call(2, {code65.get(), nu01.get(), zc.get()});
  ASSERT_TRUE(r.ok);
  ASSERT_EQ(ZXGETM700(r.values.get()), 3u);
  ASSERT_EQ(ZXGETN700(r.values.get()), 2u);
  // Storage is column-major, so order j at point i sits at 3 * j + i and the second column starts
  // at element 3. The Airy id comes from the first order; the second column stays zero with flag
  // 0. The points are the first three of zr and zi, which lets the references reuse those vectors.
  for (std::size_t i = 0; i < 3; ++i) {
    const auto ref = ref_airy_ai({zr[i], zi[i]}, 0);
    EXPECT_LE(ulp_error(element(r.values.get(), i), ref), 8.0) << i;
    EXPECT_EQ(element(r.values.get(), 3 + i), std::complex<double>(0.0, 0.0)) << i;
    EXPECT_EQ(element(r.flags.get(), i).real(), 0.0);
    EXPECT_EQ(element(r.flags.get(), 3 + i).real(), 0.0);
  }
}

TEST_F(GatewayValues, SinglePrecisionIsReadAndRoundedOnce) {
  const std::vector<double> zr{0.3, -0.7, 0.125}, zi{0.1, 0.2, -0.9};
  Array code = scalar(65), nu = scalar(1);
  Array z = make_array(ZX_SINGLE_CLASS, 1, 3, zr, zi);
  const CallResult r = call(2, {code.get(), nu.get(), z.get()});
  ASSERT_TRUE(r.ok);
  ASSERT_TRUE(ZXISSINGLE(r.values.get()));
  for (std::size_t i = 0; i < 3; ++i) {
    // The single inputs widened exactly, the double result rounded to single.
    const complex zw(static_cast<float>(zr[i]), static_cast<float>(zi[i]));
    // The reference is taken at the widened single, since 0.3f is about 0.300000012 and not 0.3.
    const auto ref = ref_airy_ai(zw, 1);
    const auto got = element(r.values.get(), i);
    EXPECT_EQ(static_cast<float>(got.real()), got.real());
    // The tolerance is close to one unit of single precision, 2^-23 or about 1.2e-7, relative to
    // the reference magnitude.
    EXPECT_NEAR(got.real(), static_cast<float>(ref.value.real()), 1e-7 * ref.magnitude) << i;
    EXPECT_NEAR(got.imag(), static_cast<float>(ref.value.imag()), 1e-7 * ref.magnitude) << i;
  }
}

TEST_F(GatewayValues, OutputStepMapsStatusAndNaNArguments) {
  struct Case {
    const char* what;
    double code, nu;
    std::complex<double> z;
    int flag;
    double re, im;  // NaN: the gateway NaN expected
  };
  // A NaN argument gives flag 5 even for code 88, which computes nothing. With a NaN real part and
  // zero imaginary part, J and Ai return NaN in the real part alone, the Hankel functions in both;
  // a NaN imaginary part spoils both parts of Ai. Infinities at z = 0 are fixed values with flag
  // 0, not overflows. Their signs follow the limits: J of order -1.5 tends to -inf because
  // gamma(-0.5) is negative, and Y of order -0.5 equals J of order 0.5, which vanishes at 0. The
  // Hankel functions give flag 1 there.
  const Case cases[] = {
      {"code 88 computes nothing", 88, 0, {0.5, 0.5}, 0, 0.0, 0.0},
      {"code 88 with NaN z", 88, 0, {nan, 0.0}, 5, nan, 0.0},
      {"J of NaN + 0i", 74, 0, {nan, 0.0}, 5, nan, 0.0},
      {"H1 of NaN + 0i", 72, 0, {nan, 0.0}, 5, nan, nan},
      {"H2 of NaN + 0i", 144, 0, {nan, 0.0}, 5, nan, nan},
      {"Ai of 0 + NaN i", 65, 0, {0.0, nan}, 5, nan, nan},
      {"Ai of NaN + 0i", 65, 0, {nan, 0.0}, 5, nan, 0.0},
      {"K at z = 0", 75, 0.3, {0.0, 0.0}, 0, inf, 0.0},
      {"K at z = -0", 75, -2.0, {-0.0, -0.0}, 0, inf, 0.0},
      {"Y at z = 0", 89, 3, {0.0, 0.0}, 0, -inf, -0.0},
      {"Y at z = 0, negative order", 89, -0.3, {0.0, 0.0}, 0, -inf, -0.0},
      {"Y at z = 0, negative half-odd order", 89, -0.5, {0.0, 0.0}, 0, 0.0, 0.0},
      {"J negative fractional order at 0", 74, -1.5, {0.0, 0.0}, 0, -inf, -0.0},
      {"I negative fractional order at 0", 73, -0.5, {0.0, 0.0}, 0, inf, 0.0},
      {"H1 at 0", 72, 0.5, {0.0, 0.0}, 1, nan, nan},
      {"H2 at 0, negative order", 144, -3, {0.0, 0.0}, 1, nan, nan},
  };
  for (const Case& c : cases) {
    // cscalar stores an imaginary part even when it is zero, so z reaches the module as a complex
    // array with the signs of its zeros kept.
    Array code = scalar(c.code), nu = scalar(c.nu), z = cscalar(c.z);
    const CallResult r = call(2, {code.get(), nu.get(), z.get()});
    ASSERT_TRUE(r.ok) << c.what;
    const auto v = element(r.values.get(), 0);
    EXPECT_EQ(element(r.flags.get(), 0).real(), c.flag) << c.what;
    if (std::isnan(c.re)) {
      EXPECT_TRUE(is_gateway_nan(v.real())) << c.what;
    } else {
      EXPECT_EQ(v.real(), c.re) << c.what;
    }
    if (std::isnan(c.im)) {
      EXPECT_TRUE(is_gateway_nan(v.imag())) << c.what;
    } else {
      EXPECT_EQ(v.imag(), c.im) << c.what;
      // The equality above treats -0.0 and 0.0 as the same, so the sign is compared separately;
      // the -inf rows expect a negative zero.
      EXPECT_EQ(std::signbit(v.imag()), std::signbit(c.im)) << c.what;
    }
  }
}

TEST_F(GatewayValues, SequenceOfCode88IsAllZeros) {
  Array code = scalar(88);
  Array nu = make_array(ZX_DOUBLE_CLASS, 1, 4, {-1.5, -0.5, 0.5, 1.5});
  Array z = make_array(ZX_DOUBLE_CLASS, 2, 1, {1.0, nan});
  const CallResult r = call(2, {code.get(), nu.get(), z.get()});
  ASSERT_TRUE(r.ok);
  // The output is 2 by 4 in column-major order: element 2 * j belongs to z = 1 and 2 * j + 1 to
  // the NaN. The NaN point must fill its own row for all four orders, negative ones included, and
  // leave its neighbour at zero with flag 0.
  for (std::size_t j = 0; j < 4; ++j) {
    EXPECT_EQ(element(r.values.get(), 2 * j), std::complex<double>(0.0, 0.0));
    EXPECT_EQ(element(r.flags.get(), 2 * j).real(), 0.0);
    EXPECT_TRUE(is_gateway_nan(element(r.values.get(), 2 * j + 1).real()));
    EXPECT_EQ(element(r.flags.get(), 2 * j + 1).real(), 5.0);
  }
}

}  // namespace
}  // namespace cylfun::testing
