// Host arrays: m x n, column-major, with a class, real or complex (separate
// real and imaginary data areas), full or sparse (compressed columns).  All
// data areas are zero-filled and sized with overflow-checked products.
#include "host_state.hpp"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

namespace zemrith_host {

namespace {

// a * b, or false when it does not fit in zxSize.
bool checked_product(zxSize a, zxSize b, zxSize& out) { return !__builtin_mul_overflow(a, b, &out); }

// A zero-byte area is a null pointer, so a caller must look at the byte count before it takes null
// for a failed allocation.
void* zeroed(zxSize bytes) { return bytes == 0 ? nullptr : std::calloc(bytes, 1); }

// Null means either that there was nothing to copy or that malloc failed; duplicate_array tells
// the two apart by looking at the source pointer.
void* copy_area(const void* source, zxSize bytes) {
  if (source == nullptr || bytes == 0) return nullptr;
  void* p = std::malloc(bytes);
  if (p != nullptr) std::memcpy(p, source, bytes);
  return p;
}

// Bytes of one data area (real or imaginary) of a.
zxSize area_bytes(const zxArray* a) {
  // A sparse area has nzmax slots whatever the shape; a full one has m * n, so 3 x 4 singles take
  // 12 * 4 = 48 bytes. The products need no check here because create_array made it.
  const zxSize count = a->is_sparse ? a->nzmax : a->m * a->n;
  return count * element_size(a->class_id);
}

// Enters a in the registry together with the call it was created in (null outside a call), and in
// that call's own set. On false neither holds it and the caller must still free it.
bool register_array(zxArray* a) {
  Registry& r = registry();
  try {
    std::lock_guard<std::mutex> lock(r.mutex);
    CallFrame* frame = current_frame();
    if (frame != nullptr) frame->arrays.insert(a);
    try {
      r.arrays.emplace(a, frame);
    } catch (...) {
      // Undoes the first insertion when the second one throws, so that the frame never lists an
      // array the registry does not know.
      if (frame != nullptr) frame->arrays.erase(a);
      throw;
    }
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

}  // namespace

// Zero doubles as the answer "not an array class", which create_array relies on. Characters take
// two bytes each.
std::size_t element_size(zxClassID class_id) {
  switch (class_id) {
    case ZX_DOUBLE_CLASS: return sizeof(double);
    case ZX_SINGLE_CLASS: return sizeof(float);
    case ZX_INT32_CLASS: return sizeof(std::int32_t);
    case ZX_CHAR_CLASS: return sizeof(std::uint16_t);
    default: return 0;
  }
}

// Null areas are fine, so this also releases a half-built array. It does not touch the registry: a
// registered array must be taken out first, as zx_destroy does.
void free_array_storage(zxArray* a) {
  if (a == nullptr) return;
  std::free(a->real);
  std::free(a->imag);
  std::free(a->ir);
  std::free(a->jc);
  delete a;
}

// Sizes are checked before anything is allocated, and registration comes last, so a failed array
// is never visible in the registry. Each failure first goes to raise_if_in_call; the null return
// serves callers outside a module call.
zxArray* create_array(zxSize m, zxSize n, zxClassID class_id, int complexity, bool sparse, zxSize nzmax) {
  const std::size_t size = element_size(class_id);
  if (size == 0) {
    raise_if_in_call("Zemrith:host:invalidClass", "The class identifier does not name an array class.");
    return nullptr;
  }
  if (complexity != ZX_REAL && complexity != ZX_COMPLEX) {
    raise_if_in_call("Zemrith:host:invalidComplexity", "Complexity must be real (0) or complex (1).");
    return nullptr;
  }
  zxSize count = 0;
  zxSize bytes = 0;
  zxSize index_bytes = 0;
  zxSize column_bytes = 0;
  // Checked for sparse arrays too, because ZXGETNUMBEROFELEMENTS700 multiplies m by n without a
  // check.
  bool fits = checked_product(m, n, count);
  if (sparse) {
    // At least one slot, so that ir is never a zero-byte area, whose null would be taken for a
    // failed allocation below.
    if (nzmax == 0) nzmax = 1;
    // The column table has n + 1 entries (4 for n = 3); the test against SIZE_MAX keeps n + 1 from
    // wrapping to 0.
    fits = fits && checked_product(nzmax, size, bytes) && checked_product(nzmax, sizeof(zxSize), index_bytes) &&
           n < SIZE_MAX && checked_product(n + 1, sizeof(zxSize), column_bytes) && index_bytes <= max_area_bytes &&
           column_bytes <= max_area_bytes;
  } else {
    fits = fits && checked_product(count, size, bytes);
  }
  // The limit applies to each area by itself, so a complex array may take twice as much in all.
  if (!fits || bytes > max_area_bytes) {
    raise_if_in_call("Zemrith:host:arrayTooLarge", "Requested array exceeds the maximum array size.");
    return nullptr;
  }

  // The pointers start as null so that free_array_storage can clean up after a failure at any
  // later step.
  zxArray* a = new (std::nothrow) zxArray{class_id, m, n, complexity == ZX_COMPLEX, sparse, nullptr, nullptr, 0, nullptr, nullptr};
  bool ok = a != nullptr;
  if (ok) {
    a->nzmax = sparse ? nzmax : 0;
    a->real = zeroed(bytes);
    ok = bytes == 0 || a->real != nullptr;
    if (ok && a->is_complex) {
      a->imag = zeroed(bytes);
      ok = bytes == 0 || a->imag != nullptr;
    }
    if (ok && sparse) {
      a->ir = static_cast<zxSize*>(zeroed(index_bytes));
      a->jc = static_cast<zxSize*>(zeroed(column_bytes));
      ok = a->ir != nullptr && a->jc != nullptr;
    }
  }
  if (ok && !register_array(a)) ok = false;
  if (!ok) {
    // Must come before the raise, which does not return here during a module call.
    free_array_storage(a);
    raise_if_in_call("Zemrith:host:outOfMemory", "Out of memory.");
    return nullptr;
  }
  return a;
}

// Makes a deep copy with its own data and index areas. Failure gives null without raising an
// error, even during a call.
zxArray* duplicate_array(const zxArray* a) {
  zxArray* d = new (std::nothrow) zxArray(*a);
  if (d == nullptr) return nullptr;
  // The struct copy still points at the areas of a; without this reset, the cleanup after a failed
  // copy would free the source's data.
  d->real = d->imag = nullptr;
  d->ir = d->jc = nullptr;
  const zxSize bytes = area_bytes(a);
  d->real = copy_area(a->real, bytes);
  d->imag = copy_area(a->imag, bytes);
  if (a->is_sparse) {
    d->ir = static_cast<zxSize*>(copy_area(a->ir, a->nzmax * sizeof(zxSize)));
    d->jc = static_cast<zxSize*>(copy_area(a->jc, (a->n + 1) * sizeof(zxSize)));
  }
  // A null area counts as a failure only where the source has one; empty and real arrays have
  // legitimate nulls.
  const bool ok = (d->real != nullptr || a->real == nullptr) && (d->imag != nullptr || a->imag == nullptr) &&
                  (d->ir != nullptr || a->ir == nullptr) && (d->jc != nullptr || a->jc == nullptr);
  if (!ok) {
    free_array_storage(d);
    return nullptr;
  }
  Registry& r = registry();
  try {
    std::lock_guard<std::mutex> lock(r.mutex);
    // The null frame ties the copy to no module call, unlike an array that register_array enters
    // during one.
    r.arrays.emplace(d, nullptr);
  } catch (const std::bad_alloc&) {
    free_array_storage(d);
    return nullptr;
  }
  return d;
}

}  // namespace zemrith_host

using namespace zemrith_host;

extern "C" {

// A null array answers 0 to this and the next three tests.
int ZXISSINGLE(const zxArray* a) { return a != nullptr && a->class_id == ZX_SINGLE_CLASS; }
int ZXISDOUBLE(const zxArray* a) { return a != nullptr && a->class_id == ZX_DOUBLE_CLASS; }
int ZXISSPARSE(const zxArray* a) { return a != nullptr && a->is_sparse; }
int ZXISCOMPLEX(const zxArray* a) { return a != nullptr && a->is_complex; }

double ZXGETSCALAR(const zxArray* a) {
  if (a == nullptr || a->m == 0 || a->n == 0 || a->real == nullptr) return 0.0;
  // jc[1] is the number of values stored in column 1 and ir[0] the zero-based row of the first.
  // With jc[1] = 2 and ir[0] = 3, element (1, 1) is not stored and the result is 0. Only the first
  // entry is looked at, so rows must ascend within a column.
  if (a->is_sparse) {
    // Element (1, 1) is stored only when column 1 holds a value in row 1.
    const bool stored = a->jc[1] > 0 && a->ir[0] == 0;
    return stored ? static_cast<const double*>(a->real)[0] : 0.0;
  }
  switch (a->class_id) {
    case ZX_DOUBLE_CLASS: return static_cast<const double*>(a->real)[0];
    case ZX_SINGLE_CLASS: return static_cast<const float*>(a->real)[0];
    case ZX_INT32_CLASS: return static_cast<const std::int32_t*>(a->real)[0];
    case ZX_CHAR_CLASS: return static_cast<const std::uint16_t*>(a->real)[0];
    default: return 0.0;
  }
}

// Counts the zeros of a sparse array as well; its areas hold only nzmax elements.
zxSize ZXGETNUMBEROFELEMENTS700(const zxArray* a) { return a == nullptr ? 0 : a->m * a->n; }
zxSize ZXGETM700(const zxArray* a) { return a == nullptr ? 0 : a->m; }
zxSize ZXGETN700(const zxArray* a) { return a == nullptr ? 0 : a->n; }
zxClassID ZXGETCLASSID(const zxArray* a) { return a == nullptr ? ZX_UNKNOWN_CLASS : a->class_id; }
double* ZXGETPR(const zxArray* a) { return a == nullptr ? nullptr : static_cast<double*>(a->real); }
void* ZXGETDATA(const zxArray* a) { return a == nullptr ? nullptr : a->real; }
// Also null for an empty complex array, so ZXISCOMPLEX is the test for complexity.
void* ZXGETIMAGDATA(const zxArray* a) { return a == nullptr ? nullptr : a->imag; }

// In this and the next three copies count is in elements, not bytes. Nothing is converted or
// checked against an array's size, and a null pointer leaves the destination unchanged.
void ZXCOPYPTRTOREAL8700(const void* address, double* destination, zxSize count) {
  if (address != nullptr && destination != nullptr && count != 0) std::memcpy(destination, address, count * sizeof(double));
}
void ZXCOPYPTRTOREAL4700(const void* address, float* destination, zxSize count) {
  if (address != nullptr && destination != nullptr && count != 0) std::memcpy(destination, address, count * sizeof(float));
}
void ZXCOPYREAL8TOPTR700(const double* source, void* address, zxSize count) {
  if (source != nullptr && address != nullptr && count != 0) std::memcpy(address, source, count * sizeof(double));
}
void ZXCOPYREAL4TOPTR700(const float* source, void* address, zxSize count) {
  if (source != nullptr && address != nullptr && count != 0) std::memcpy(address, source, count * sizeof(float));
}

zxArray* ZXCREATENUMERICMATRIX700(zxSize m, zxSize n, zxClassID class_id, int complexity) {
  // Refused here because create_array accepts the character class.
  if (class_id == ZX_CHAR_CLASS) {
    raise_if_in_call("Zemrith:host:invalidClass", "The class identifier does not name a numeric class.");
    return nullptr;
  }
  return create_array(m, n, class_id, complexity, false, 0);
}

zxArray* ZXCREATEDOUBLEMATRIX700(zxSize m, zxSize n, int complexity) {
  return create_array(m, n, ZX_DOUBLE_CLASS, complexity, false, 0);
}

zxArray* zx_create_numeric(zxSize m, zxSize n, zxClassID class_id, int complexity) {
  // Returns null without raising, unlike ZXCREATENUMERICMATRIX700.
  if (class_id == ZX_CHAR_CLASS) return nullptr;
  return create_array(m, n, class_id, complexity, false, 0);
}

zxArray* zx_create_sparse(zxSize m, zxSize n, zxSize nzmax, int complexity) {
  // The class is fixed to double, which the sparse branch of ZXGETSCALAR depends on.
  return create_array(m, n, ZX_DOUBLE_CLASS, complexity, true, nzmax);
}

zxArray* zx_create_char(const char* text) {
  if (text == nullptr) text = "";
  const zxSize length = std::strlen(text);
  zxArray* a = create_array(1, length, ZX_CHAR_CLASS, ZX_REAL, false, 0);
  if (a != nullptr) {
    auto* data = static_cast<std::uint16_t*>(a->real);
    // The cast avoids sign extension where char is signed: byte 0xE9 becomes 233, not 65513.
    for (zxSize k = 0; k < length; ++k) data[k] = static_cast<unsigned char>(text[k]);
  }
  return a;
}

void zx_destroy(zxArray* a) {
  if (a == nullptr) return;
  // Not a live host array: ignore.
  if (!unregister(&Registry::arrays, &CallFrame::arrays, a)) return;
  // Storage goes last, once the array has been unregistered.
  free_array_storage(a);
}

size_t zx_live_arrays(void) {
  Registry& r = registry();
  std::lock_guard<std::mutex> lock(r.mutex);
  // Counts arrays of the host program and of modules alike, copies included.
  return r.arrays.size();
}

}  // extern "C"
