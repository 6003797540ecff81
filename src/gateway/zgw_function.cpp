// ZGWFUNCTION: the module's entry point.
//
//   [values, flags] = cylfung(code, NU, Z [, scale])
//
// Checks the inputs in a fixed order (the first failure raises a host error),
// decides between elementwise mode (one order per element of Z) and sequence
// mode (NU a vector of unit-spaced orders across a vector Z of the other
// orientation: a run of orders per z, one row per z), creates the outputs,
// walks the elements of Z, and maps the status of each member into its value
// (1 and 5 give NaN + NaN i, 2 gives +inf + 0i) and its flag.  A single
// output is an overflow (+inf + 0i, flag 2) where a part is beyond the single
// range.
//
// Elements are read and written in place in the host's data areas, at the
// addresses ZXGETDATA and ZXGETIMAGDATA give; the per-element copy calls of
// the host cost a quarter of the time of a cheap function.
#include <zemrith/zx.h>

#include <bit>
#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <limits>
#include <span>

#include "gateway/evaluate.hpp"
#include "gateway/order_spacing.hpp"

namespace {

using cylfun::complex;

[[noreturn]] void raise(const char* identifier, const char* message) { ZGWERRMSGIDANDTXT(identifier, message); }

[[noreturn]] void raise_size_mismatch() {
  raise("Zemrith:cylfung:NUAndZSizeMismatch", "NU must be the same size as Z or a scalar.");
}

// Host data areas hold doubles or singles, at the addresses the host gave
// for them.  One element is read (widened exactly) or written (rounded to
// nearest for single) in place.
inline double read_element(const char* base, zxSize index, bool single) noexcept {
  if (single) {
    float f = 0.0f;
    std::memcpy(&f, base + index * sizeof(float), sizeof f);
    return static_cast<double>(f);
  }
  double d = 0.0;
  std::memcpy(&d, base + index * sizeof(double), sizeof d);
  return d;
}

inline void write_element(char* base, zxSize index, bool single, double value) noexcept {
  if (single) {
    const float f = static_cast<float>(value);
    std::memcpy(base + index * sizeof(float), &f, sizeof f);
  } else {
    std::memcpy(base + index * sizeof(double), &value, sizeof value);
  }
}

// Work arrays from the host, and the status of each member of an element,
// released on every way out of the element loop.
class WorkStorage {
 public:
  explicit WorkStorage(zxSize n) {
    for (auto& block : blocks_) block = static_cast<complex*>(ZXCALLOC700(n, sizeof(complex)));
    statuses_ = static_cast<int*>(ZXCALLOC700(n, sizeof(int)));
    n_ = n;
  }
  ~WorkStorage() {
    for (auto* block : blocks_) ZXFREE(block);
    ZXFREE(statuses_);
  }
  WorkStorage(const WorkStorage&) = delete;
  WorkStorage& operator=(const WorkStorage&) = delete;
  cylfun::gateway::WorkArrays arrays() const noexcept {
    return {{blocks_[0], n_}, {blocks_[1], n_}, {blocks_[2], n_}, {blocks_[3], n_}};
  }
  std::span<int> statuses() const noexcept { return {statuses_, n_}; }

 private:
  complex* blocks_[4] = {nullptr, nullptr, nullptr, nullptr};
  int* statuses_ = nullptr;
  zxSize n_ = 0;
};

// The checks, in order; the first failure raises its host error.
void check_inputs(int nlhs, int nrhs, zxArray* const* inputs) {
  if (nrhs < 3) raise("Zemrith:cylfung:minrhs", "Not enough input arguments.");
  if (nrhs > 4) raise("Zemrith:cylfung:maxrhs", "Too many input arguments.");
  if (nlhs > 2) raise("Zemrith:cylfung:maxlhs", "Too many output arguments.");
  const zxArray* nu_array = inputs[1];
  const zxArray* z_array = inputs[2];
  if (!ZXISSINGLE(nu_array) && !ZXISDOUBLE(nu_array))
    raise("Zemrith:cylfung:inputType", "Input must be single or double.");
  if (!ZXISSINGLE(z_array) && !ZXISDOUBLE(z_array))
    raise("Zemrith:cylfung:inputType", "Input must be single or double.");
  if (ZXISSPARSE(nu_array)) raise("Zemrith:cylfung:sparseNU", "NU must be full.");
  if (ZXISSPARSE(z_array)) raise("Zemrith:cylfung:sparseZ", "Z must be full.");
  if (ZXISCOMPLEX(nu_array)) raise("Zemrith:cylfung:nonRealNU", "NU must be real.");
}

// The shape of the outputs: sequence mode (NU a vector of unit-spaced
// orders across a vector Z of the other orientation) gives one row per z of
// n = numel(NU) members; elementwise mode the shape of Z, one member each.
struct OutputShape {
  bool sequence = false;
  zxSize n = 1;
  zxSize rows = 0;
  zxSize cols = 0;
};

OutputShape output_shape(const zxArray* nu_array, const zxArray* z_array, zxSize nu_count, zxSize z_count,
                         const char* nu_data, bool nu_single) {
  OutputShape shape;
  shape.sequence = nu_count > 1 && ((ZXGETM700(nu_array) == 1 && ZXGETN700(z_array) == 1) ||
                                    (ZXGETN700(nu_array) == 1 && ZXGETM700(z_array) == 1));
  if (shape.sequence) {
    shape.n = nu_count;
    if (!cylfun::gateway::unit_spaced(static_cast<std::uint64_t>(nu_count), [&](std::uint64_t k) {
          return read_element(nu_data, static_cast<zxSize>(k), nu_single);
        }))
      raise_size_mismatch();
    // The public routines count orders in 32-bit integers.
    if (shape.n > static_cast<zxSize>(INT_MAX))
      raise_size_mismatch();
    shape.rows = z_count;
    shape.cols = shape.n;
  } else {
    // Elementwise: NU is a scalar or pairs with Z; a shorter NU would be
    // read past its end.
    if (nu_count > 1 && nu_count < z_count)
      raise_size_mismatch();
    shape.rows = ZXGETM700(z_array);
    shape.cols = ZXGETN700(z_array);
  }
  return shape;
}

// One element: the values of its n_orders members in work.values and their
// statuses.
void evaluate_element(int kind_code, double nu, complex z, int scaling, int n_orders,
                      const cylfun::gateway::WorkArrays& work, std::span<int> statuses) noexcept {
  switch (kind_code) {
    case 65:
    case 66: {
      // One value; the members of a run after the first keep their zero
      // fill and share its status.
      int status = 0;
      int underflow_count = 0;
      cylfun::gateway::evaluate_airy(kind_code, nu, z, scaling, work, status, underflow_count);
      std::fill(statuses.begin(), statuses.end(), status);
      break;
    }
    case 72:
    case 73:
    case 74:
    case 75:
    case 89:
    case 144:
      cylfun::gateway::evaluate_bessel(kind_code, nu, z, scaling, n_orders, work, statuses);
      break;
    default:
      // Nothing is computed; values keep their zero fill.
      std::fill(statuses.begin(), statuses.end(), 0);
      break;
  }
}

// The output areas: values (real and imaginary parts) and, when asked for,
// flags.  Member j of element i of Z goes to offset j z_count + i.
struct OutputAreas {
  char* re = nullptr;
  char* im = nullptr;
  char* flags = nullptr;
  bool single = false;
  zxSize z_count = 0;
};

// Output step of element i (z = zr + i zi), member by member with its own
// status.
void write_members(const OutputAreas& out, zxSize i, double zr, double zi, bool hankel, zxSize n,
                   const cylfun::gateway::WorkArrays& work, std::span<const int> statuses) noexcept {
  for (zxSize j = 0; j < n; ++j) {
    complex v = work.values[j];
    int status = statuses[j];
    cylfun::gateway::apply_output_rule(zr, zi, hankel, v, status);
    if (out.single) cylfun::gateway::apply_single_range(v, status);
    const zxSize offset = j * out.z_count + i;
    write_element(out.re, offset, out.single, v.real());
    write_element(out.im, offset, out.single, v.imag());
    if (out.flags != nullptr) write_element(out.flags, offset, false, static_cast<double>(status));
  }
}

}  // namespace

extern "C" __attribute__((visibility("default"))) void ZGWFUNCTION(const int* output_count, zxArray** outputs,
                                                                   const int* input_count, zxArray* const* inputs) {
  const int nlhs = *output_count;
  const int nrhs = *input_count;
  check_inputs(nlhs, nrhs, inputs);

  // Set-up.
  const zxArray* nu_array = inputs[1];
  const zxArray* z_array = inputs[2];
  const int kind_code = cylfun::truncate_to_int(ZXGETSCALAR(inputs[0]));
  const zxSize nu_count = ZXGETNUMBEROFELEMENTS700(nu_array);
  const zxSize z_count = ZXGETNUMBEROFELEMENTS700(z_array);
  const bool z_complex = ZXISCOMPLEX(z_array) != 0;
  const int scaling = (nrhs == 4) ? cylfun::truncate_to_int(ZXGETSCALAR(inputs[3]) + 1.0) : 1;

  const bool nu_single = ZXISSINGLE(nu_array) != 0;
  const bool z_single = ZXISSINGLE(z_array) != 0;
  const bool out_single = nu_single || z_single;
  const zxClassID out_class = nu_single ? ZXGETCLASSID(nu_array) : ZXGETCLASSID(z_array);

  if (nu_count == 0 || z_count == 0) {
    outputs[0] = ZXCREATEDOUBLEMATRIX700(nu_count, z_count, ZX_REAL);
    if (nlhs > 1) outputs[1] = ZXCREATEDOUBLEMATRIX700(nu_count, z_count, ZX_REAL);
    return;
  }

  const char* nu_data = static_cast<const char*>(ZXGETDATA(nu_array));
  const OutputShape shape = output_shape(nu_array, z_array, nu_count, z_count, nu_data, nu_single);
  outputs[0] = ZXCREATENUMERICMATRIX700(shape.rows, shape.cols, out_class, ZX_COMPLEX);
  if (nlhs > 1) outputs[1] = ZXCREATEDOUBLEMATRIX700(shape.rows, shape.cols, ZX_REAL);

  const char* z_re = static_cast<const char*>(ZXGETDATA(z_array));
  const char* z_im = z_complex ? static_cast<const char*>(ZXGETIMAGDATA(z_array)) : nullptr;
  const OutputAreas out = {static_cast<char*>(ZXGETDATA(outputs[0])), static_cast<char*>(ZXGETIMAGDATA(outputs[0])),
                           (nlhs > 1) ? static_cast<char*>(ZXGETDATA(outputs[1])) : nullptr, out_single, z_count};

  const zxSize n = shape.n;
  WorkStorage storage(n);
  const cylfun::gateway::WorkArrays work = storage.arrays();
  const std::span<int> statuses = storage.statuses();

  const bool hankel = (kind_code == 72 || kind_code == 144);
  const bool advance_nu = !shape.sequence && nu_count > 1;
  const int n_orders = static_cast<int>(n);

  // The element loop.
  zxSize nu_index = 0;
  for (zxSize i = 0; i < z_count; ++i) {
    const double nu = read_element(nu_data, nu_index, nu_single);
    const double zr = read_element(z_re, i, z_single);
    const double zi = z_complex ? read_element(z_im, i, z_single) : 0.0;
    const complex z = cylfun::gateway::evaluation_argument(complex(zr, zi));
    evaluate_element(kind_code, nu, z, scaling, n_orders, work, statuses);
    write_members(out, i, zr, zi, hankel, n, work, statuses);
    if (advance_nu) ++nu_index;
  }
}
