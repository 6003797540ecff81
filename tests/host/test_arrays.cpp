// The array and memory operations of the host, used directly by a host
// program: classes, shapes, data areas, scalars, copies, zero fill and the
// overflow checks on sizes.
#include <zemrith/zx.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>

namespace {

struct ArrayDeleter {
  void operator()(zxArray* a) const { zx_destroy(a); }
};
using Array = std::unique_ptr<zxArray, ArrayDeleter>;

TEST(HostArrays, ClassShapeAndPredicates) {
  struct Case {
    zxClassID class_id;
    int complexity;
    int single, dbl;
    std::size_t element_bytes;
  };
  const Case cases[] = {
      {ZX_DOUBLE_CLASS, ZX_REAL, 0, 1, 8},  {ZX_DOUBLE_CLASS, ZX_COMPLEX, 0, 1, 8},
      {ZX_SINGLE_CLASS, ZX_REAL, 1, 0, 4},  {ZX_SINGLE_CLASS, ZX_COMPLEX, 1, 0, 4},
      {ZX_INT32_CLASS, ZX_REAL, 0, 0, 4},   {ZX_INT32_CLASS, ZX_COMPLEX, 0, 0, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "class " << c.class_id << " complexity " << c.complexity);
    Array a(zx_create_numeric(3, 5, c.class_id, c.complexity));
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(ZXGETCLASSID(a.get()), c.class_id);
    EXPECT_EQ(ZXGETM700(a.get()), 3u);
    EXPECT_EQ(ZXGETN700(a.get()), 5u);
    EXPECT_EQ(ZXGETNUMBEROFELEMENTS700(a.get()), 15u);
    EXPECT_EQ(ZXISSINGLE(a.get()), c.single);
    EXPECT_EQ(ZXISDOUBLE(a.get()), c.dbl);
    EXPECT_EQ(ZXISSPARSE(a.get()), 0);
    EXPECT_EQ(ZXISCOMPLEX(a.get()), c.complexity == ZX_COMPLEX ? 1 : 0);
    ASSERT_NE(ZXGETDATA(a.get()), nullptr);
    EXPECT_EQ(ZXGETDATA(a.get()), static_cast<void*>(ZXGETPR(a.get())));
    if (c.complexity == ZX_COMPLEX) {
      ASSERT_NE(ZXGETIMAGDATA(a.get()), nullptr);
      EXPECT_NE(ZXGETIMAGDATA(a.get()), ZXGETDATA(a.get()));
    } else {
      EXPECT_EQ(ZXGETIMAGDATA(a.get()), nullptr);
    }
    // Both data areas are zero-filled and hold m x n elements of the class:
    // writing the last byte of each is in bounds (the sanitizer build checks).
    for (void* area : {ZXGETDATA(a.get()), ZXGETIMAGDATA(a.get())}) {
      if (area == nullptr) continue;
      auto* bytes = static_cast<unsigned char*>(area);
      const std::size_t n = 15 * c.element_bytes;
      for (std::size_t k = 0; k < n; ++k) ASSERT_EQ(bytes[k], 0) << "byte " << k;
      bytes[n - 1] = 1;
    }
  }
}

TEST(HostArrays, DoubleMatrixCharAndSparse) {
  Array d(ZXCREATEDOUBLEMATRIX700(2, 4, ZX_COMPLEX));
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(ZXGETCLASSID(d.get()), ZX_DOUBLE_CLASS);
  EXPECT_TRUE(ZXISCOMPLEX(d.get()));

  Array c(zx_create_char("Ai"));
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(ZXGETCLASSID(c.get()), ZX_CHAR_CLASS);
  EXPECT_EQ(ZXGETM700(c.get()), 1u);
  EXPECT_EQ(ZXGETN700(c.get()), 2u);
  EXPECT_FALSE(ZXISDOUBLE(c.get()));
  EXPECT_FALSE(ZXISSINGLE(c.get()));
  EXPECT_EQ(ZXGETSCALAR(c.get()), 65.0);  // the code of 'A'

  Array s(zx_create_sparse(4, 3, 2, ZX_REAL));
  ASSERT_NE(s, nullptr);
  EXPECT_TRUE(ZXISSPARSE(s.get()));
  EXPECT_TRUE(ZXISDOUBLE(s.get()));  // a sparse array is of class double
  EXPECT_EQ(ZXGETNUMBEROFELEMENTS700(s.get()), 12u);
  ASSERT_NE(ZXGETPR(s.get()), nullptr);  // the value area, nzmax doubles
  ZXGETPR(s.get())[1] = 5.0;
  EXPECT_EQ(ZXGETSCALAR(s.get()), 0.0);  // no stored value yet: element (1, 1) is 0

  // Empty arrays have no data areas and a scalar value of 0.
  Array e(zx_create_numeric(0, 3, ZX_DOUBLE_CLASS, ZX_COMPLEX));
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(ZXGETNUMBEROFELEMENTS700(e.get()), 0u);
  EXPECT_EQ(ZXGETN700(e.get()), 3u);
  EXPECT_EQ(ZXGETSCALAR(e.get()), 0.0);
}

TEST(HostArrays, ScalarIsTheFirstElementAsDouble) {
  Array d(zx_create_numeric(2, 1, ZX_DOUBLE_CLASS, ZX_COMPLEX));
  ZXGETPR(d.get())[0] = -74.75;
  ZXGETPR(d.get())[1] = 3.0;
  static_cast<double*>(ZXGETIMAGDATA(d.get()))[0] = 9.0;
  EXPECT_EQ(ZXGETSCALAR(d.get()), -74.75);  // real part of element 1

  Array f(zx_create_numeric(1, 2, ZX_SINGLE_CLASS, ZX_REAL));
  static_cast<float*>(ZXGETDATA(f.get()))[0] = 0.1f;
  EXPECT_EQ(ZXGETSCALAR(f.get()), static_cast<double>(0.1f));  // widened exactly

  Array i(zx_create_numeric(1, 1, ZX_INT32_CLASS, ZX_REAL));
  static_cast<std::int32_t*>(ZXGETDATA(i.get()))[0] = -2147483647 - 1;
  EXPECT_EQ(ZXGETSCALAR(i.get()), -2147483648.0);
}

TEST(HostArrays, CopiesMoveExactlyCountElements) {
  const double source8[3] = {1.5, -0.0, std::numeric_limits<double>::infinity()};
  double dest8[4] = {7, 7, 7, 7};
  ZXCOPYPTRTOREAL8700(source8, dest8, 3);
  EXPECT_EQ(dest8[0], 1.5);
  EXPECT_TRUE(std::signbit(dest8[1]));
  EXPECT_EQ(dest8[2], source8[2]);
  EXPECT_EQ(dest8[3], 7.0);
  double back8[2] = {0, 0};
  ZXCOPYREAL8TOPTR700(source8, back8, 1);
  EXPECT_EQ(back8[0], 1.5);
  EXPECT_EQ(back8[1], 0.0);

  const float source4[2] = {0.25f, -3.0f};
  float dest4[2] = {9, 9};
  ZXCOPYPTRTOREAL4700(source4, dest4, 1);
  EXPECT_EQ(dest4[0], 0.25f);
  EXPECT_EQ(dest4[1], 9.0f);
  ZXCOPYREAL4TOPTR700(source4 + 1, dest4 + 1, 1);
  EXPECT_EQ(dest4[1], -3.0f);
}

TEST(HostArrays, SizesThatOverflowOrAreAbsurdFailCleanly) {
  const zxSize huge = std::numeric_limits<zxSize>::max();
  struct Case {
    zxSize m, n;
  };
  // m x n overflows; m x n x 8 overflows; fits in size_t but beyond any sane area.
  for (const Case c : {Case{huge, 2}, Case{huge / 4, 1}, Case{zxSize{1} << 31, zxSize{1} << 31}}) {
    EXPECT_EQ(zx_create_numeric(c.m, c.n, ZX_DOUBLE_CLASS, ZX_COMPLEX), nullptr);
    EXPECT_EQ(ZXCREATEDOUBLEMATRIX700(c.m, c.n, ZX_REAL), nullptr);
  }
  EXPECT_EQ(zx_create_sparse(huge, 2, 1, ZX_REAL), nullptr);
  EXPECT_EQ(zx_create_sparse(2, 2, huge / 2, ZX_REAL), nullptr);
  EXPECT_EQ(zx_create_sparse(2, huge, 1, ZX_REAL), nullptr);
  // Classes the host does not create as numeric arrays, and bad complexity.
  EXPECT_EQ(zx_create_numeric(1, 1, ZX_CHAR_CLASS, ZX_REAL), nullptr);
  EXPECT_EQ(zx_create_numeric(1, 1, ZX_UNKNOWN_CLASS, ZX_REAL), nullptr);
  EXPECT_EQ(zx_create_numeric(1, 1, 99, ZX_REAL), nullptr);
  EXPECT_EQ(zx_create_numeric(1, 1, ZX_DOUBLE_CLASS, 2), nullptr);

  const std::size_t blocks = zx_live_blocks();
  EXPECT_EQ(ZXCALLOC700(huge / 8, 16), nullptr);
  EXPECT_EQ(ZXCALLOC700(huge, huge), nullptr);
  EXPECT_EQ(ZXCALLOC700(zxSize{1} << 40, 16), nullptr);
  EXPECT_EQ(zx_live_blocks(), blocks);
}

TEST(HostMemory, CallocZeroFillsAndFreeIgnoresForeignPointers) {
  const std::size_t blocks = zx_live_blocks();
  auto* p = static_cast<unsigned char*>(ZXCALLOC700(1000, 16));
  ASSERT_NE(p, nullptr);
  for (int k = 0; k < 16000; ++k) ASSERT_EQ(p[k], 0) << "byte " << k;
  p[15999] = 1;
  void* empty = ZXCALLOC700(0, 16);  // a request for nothing still gives a block
  EXPECT_NE(empty, nullptr);
  EXPECT_EQ(zx_live_blocks(), blocks + 2);

  int local = 0;
  ZXFREE(&local);
  ZXFREE(p + 16);
  ZXFREE(nullptr);
  EXPECT_EQ(zx_live_blocks(), blocks + 2);
  ZXFREE(p);
  ZXFREE(p);  // already released: ignored
  ZXFREE(empty);
  EXPECT_EQ(zx_live_blocks(), blocks);
}

TEST(HostArrays, DestroyTracksLiveArraysAndIgnoresUnknownHandles) {
  const std::size_t arrays = zx_live_arrays();
  zxArray* a = zx_create_numeric(2, 2, ZX_DOUBLE_CLASS, ZX_REAL);
  zxArray* b = zx_create_sparse(3, 3, 4, ZX_COMPLEX);
  EXPECT_EQ(zx_live_arrays(), arrays + 2);
  zx_destroy(a);
  zx_destroy(a);  // no longer live: ignored
  zx_destroy(nullptr);
  zx_destroy(b);
  EXPECT_EQ(zx_live_arrays(), arrays);
}

TEST(HostArrays, NullHandlesAnswerNeutrally) {
  EXPECT_EQ(ZXISDOUBLE(nullptr), 0);
  EXPECT_EQ(ZXISCOMPLEX(nullptr), 0);
  EXPECT_EQ(ZXGETNUMBEROFELEMENTS700(nullptr), 0u);
  EXPECT_EQ(ZXGETSCALAR(nullptr), 0.0);
  EXPECT_EQ(ZXGETPR(nullptr), nullptr);
  EXPECT_EQ(ZXGETCLASSID(nullptr), ZX_UNKNOWN_CLASS);
}

}  // namespace
