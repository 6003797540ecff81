// cylfun._cylfun: NumPy ufuncs over the per-element evaluation of the
// module's entry point.
//
// Every Bessel-type function is a ufunc (nu, z) -> value and a companion
// (nu, z) -> status; Airy is z -> (Ai, Ai', Bi, Bi') and its status
// companion; runs of orders are generalised ufuncs (nu, z) -> (n), (n)
// whose core length n is the length of the output the caller passes.
//
// Single-precision inputs give a complex64 result computed in double and
// rounded once, as the entry point does; mixed precisions promote to double
// as NumPy's own ufuncs do.  The loops run without the GIL; they take it back only to
// report flags 2 to 5 through the package's errstate policy (a Python
// callable) when some errstate asks for more than silence.
#define PY_SSIZE_T_CLEAN
#include <Python.h>
#define NPY_NO_DEPRECATED_API NPY_1_7_API_VERSION
#include <numpy/arrayobject.h>
#include <numpy/ufuncobject.h>

#include <atomic>
#include <cfenv>
#include <chrono>
#include <complex>
#include <cstring>
#include <climits>
#include <new>
#include <span>
#include <string>
#include <vector>

#include <cylfun/airy.hpp>
#include <cylfun/bessel.hpp>

#include "element.hpp"

namespace {

using cylfun::complex;
using cylfun::python::airy_element;
using cylfun::python::bessel_element;
using cylfun::python::bessel_value;

// ---------------------------------------------------------------------------
// Flag reporting.

// The package's reporter, called as reporter(name, counts) with counts a
// tuple of the number of elements with flags 0..5 in one loop call.
PyObject* reporter = nullptr;
// Number of errstate contexts, in any thread, that do not ignore every
// flag; while it is 0 the loops never take the GIL.
std::atomic<int> active_policies{0};

struct FlagCounts {
  npy_intp count[6] = {0, 0, 0, 0, 0, 0};
  void add(int status) noexcept {
    if (status >= 0 && status <= 5) ++count[status];
  }
  bool any_reported() const noexcept { return count[2] + count[3] + count[4] + count[5] > 0; }
};

// The routines' own floating-point exceptions (an overflow inside a
// recurrence, a NaN compared) are not NumPy's business: the flags say what
// happened to each value.  Cleared before NumPy looks at them.
void report(const char* name, const FlagCounts& flags) noexcept {
  std::feclearexcept(FE_ALL_EXCEPT);
  if (!flags.any_reported() || active_policies.load(std::memory_order_relaxed) == 0) return;
  PyGILState_STATE gil = PyGILState_Ensure();
  if (reporter != nullptr && !PyErr_Occurred()) {
    PyObject* result = PyObject_CallFunction(reporter, "s(nnnnnn)", name, flags.count[0], flags.count[1],
                                             flags.count[2], flags.count[3], flags.count[4], flags.count[5]);
    Py_XDECREF(result);  // an exception stays set and ends the ufunc call
  }
  PyGILState_Release(gil);
}

void report_no_memory() noexcept {
  PyGILState_STATE gil = PyGILState_Ensure();
  PyErr_NoMemory();
  PyGILState_Release(gil);
}

// ---------------------------------------------------------------------------
// Element access: inputs are widened exactly to double, results rounded to
// nearest once.

template <class T>
T load(const char* p) noexcept {
  T v;
  std::memcpy(&v, p, sizeof v);
  return v;
}
template <class T>
void store(char* p, const T& v) noexcept {
  std::memcpy(p, &v, sizeof v);
}

template <class Z>
complex load_z(const char* p) noexcept {
  if constexpr (std::is_same_v<Z, float> || std::is_same_v<Z, double>) {
    return complex(static_cast<double>(load<Z>(p)), 0.0);
  } else {
    const Z v = load<Z>(p);
    return complex(static_cast<double>(v.real()), static_cast<double>(v.imag()));
  }
}

template <class Out>
void store_value(char* p, complex v) noexcept {
  using Part = typename Out::value_type;
  store(p, Out(static_cast<Part>(v.real()), static_cast<Part>(v.imag())));
}

// One output element of an elementwise loop: the status itself for the
// status companions, otherwise the value, its flag counted for the report.
template <class Out, bool WantStatus>
void store_element(char* p, complex v, int status, FlagCounts& flags) noexcept {
  if constexpr (std::is_same_v<typename Out::value_type, float>) cylfun::python::apply_single_range(v, status);
  if constexpr (WantStatus) {
    store(p, static_cast<npy_int32>(status));
  } else {
    store_value<Out>(p, v);
    flags.add(status);
  }
}

// What a loop needs to know: function code, scaling (1 plain, 2 scaled)
// and the ufunc's name for reports.
struct Function {
  int code;
  int scaling;
  const char* name;
};

// ---------------------------------------------------------------------------
// Loops.

// (nu, z) -> value, or (nu, z) -> status when WantStatus.
template <class Nu, class Z, class Out, bool WantStatus>
void bessel_loop(char** args, const npy_intp* dimensions, const npy_intp* steps, void* data) {
  const auto& f = *static_cast<const Function*>(data);
  const npy_intp count = dimensions[0];
  complex values[1] = {}, first[1] = {}, second[1] = {}, scratch[1] = {};
  const cylfun::gateway::WorkArrays work{values, first, second, scratch};
  FlagCounts flags;
  const char* nu_p = args[0];
  const char* z_p = args[1];
  char* out_p = args[2];
  for (npy_intp i = 0; i < count; ++i, nu_p += steps[0], z_p += steps[1], out_p += steps[2]) {
    int status = 0;
    const complex v = bessel_value(f.code, static_cast<double>(load<Nu>(nu_p)), load_z<Z>(z_p), f.scaling, work, status);
    store_element<Out, WantStatus>(out_p, v, status, flags);
  }
  report(f.name, flags);  // status companions count nothing and only clear
}

// z -> (Ai, Ai', Bi, Bi'), or their statuses when WantStatus.
template <class Z, class Out, bool WantStatus>
void airy_loop(char** args, const npy_intp* dimensions, const npy_intp* steps, void* data) {
  const auto& f = *static_cast<const Function*>(data);
  const npy_intp count = dimensions[0];
  complex values[1] = {}, first[1] = {}, second[1] = {}, scratch[1] = {};
  const cylfun::gateway::WorkArrays work{values, first, second, scratch};
  FlagCounts flags;
  constexpr int codes[4] = {cylfun::python::code_ai, cylfun::python::code_ai, cylfun::python::code_bi,
                            cylfun::python::code_bi};
  constexpr int ids[4] = {0, 1, 0, 1};
  for (npy_intp i = 0; i < count; ++i) {
    const complex z = load_z<Z>(args[0] + i * steps[0]);
    for (int k = 0; k < 4; ++k) {
      int status = 0;
      const complex v = airy_element(codes[k], ids[k], z, f.scaling, work, status);
      store_element<Out, WantStatus>(args[1 + k] + i * steps[1 + k], v, status, flags);
    }
  }
  report(f.name, flags);  // status companions count nothing and only clear
}

// Runs of orders, signature (),(),(n)->(n),(n): values and statuses of the
// orders nu, nu+1, ..., nu+n-1 at z, one gateway evaluation per z.  The
// third input is a placeholder (a broadcast boolean) that carries the core
// length n, so that NumPy allocates the outputs and resolves their types.
template <class Nu, class Z, class Out>
void orders_loop(char** args, const npy_intp* dimensions, const npy_intp* steps, void* data) {
  const auto& f = *static_cast<const Function*>(data);
  const npy_intp count = dimensions[0];
  const npy_intp n = dimensions[1];
  if (n <= 0) return;
  if (n > INT_MAX) {  // the routines count orders in int; the package checks this first
    report_no_memory();
    return;
  }
  const auto size = static_cast<std::size_t>(n);
  std::vector<complex> storage;
  std::vector<int> status;
  try {
    storage.assign(4 * size, complex(0.0, 0.0));
    status.assign(size, 0);
  } catch (const std::bad_alloc&) {
    report_no_memory();
    return;
  }
  const std::span<complex> all(storage);
  const cylfun::gateway::WorkArrays work{all.subspan(0, size), all.subspan(size, size), all.subspan(2 * size, size),
                                         all.subspan(3 * size, size)};
  FlagCounts flags;
  for (npy_intp i = 0; i < count; ++i) {
    const double nu = static_cast<double>(load<Nu>(args[0] + i * steps[0]));
    const complex z = load_z<Z>(args[1] + i * steps[1]);
    bessel_element(f.code, nu, z, f.scaling, static_cast<int>(n), work, status);
    char* out = args[3] + i * steps[3];
    char* st = args[4] + i * steps[4];
    for (std::size_t j = 0; j < size; ++j) {
      complex v = work.values[j];
      if constexpr (std::is_same_v<typename Out::value_type, float>) cylfun::python::apply_single_range(v, status[j]);
      store_value<Out>(out + static_cast<npy_intp>(j) * steps[6], v);
      store(st + static_cast<npy_intp>(j) * steps[7], static_cast<npy_int32>(status[j]));
      flags.add(status[j]);
    }
  }
  report(f.name, flags);
}

// ---------------------------------------------------------------------------
// Loop tables.  NumPy takes the first loop every input casts to safely, so
// the single-precision loops come first: float32 / complex64 inputs (with
// Python scalars alongside) give complex64; any double input gives
// complex128, as NumPy's promotion does.

constexpr int bessel_loop_count = 4;

template <bool WantStatus>
struct BesselLoops {
  static constexpr int out_type_f = WantStatus ? NPY_INT32 : NPY_CFLOAT;
  static constexpr int out_type_d = WantStatus ? NPY_INT32 : NPY_CDOUBLE;
  static inline PyUFuncGenericFunction functions[bessel_loop_count] = {
      bessel_loop<float, float, std::complex<float>, WantStatus>,
      bessel_loop<float, std::complex<float>, std::complex<float>, WantStatus>,
      bessel_loop<double, double, std::complex<double>, WantStatus>,
      bessel_loop<double, std::complex<double>, std::complex<double>, WantStatus>,
  };
  static inline char types[bessel_loop_count * 3] = {
      NPY_FLOAT,  NPY_FLOAT,  out_type_f, NPY_FLOAT,  NPY_CFLOAT,  out_type_f,
      NPY_DOUBLE, NPY_DOUBLE, out_type_d, NPY_DOUBLE, NPY_CDOUBLE, out_type_d,
  };
};

struct OrdersLoops {
  static inline PyUFuncGenericFunction functions[bessel_loop_count] = {
      orders_loop<float, float, std::complex<float>>,
      orders_loop<float, std::complex<float>, std::complex<float>>,
      orders_loop<double, double, std::complex<double>>,
      orders_loop<double, std::complex<double>, std::complex<double>>,
  };
  static inline char types[bessel_loop_count * 5] = {
      NPY_FLOAT,  NPY_FLOAT,   NPY_BOOL, NPY_CFLOAT,  NPY_INT32,
      NPY_FLOAT,  NPY_CFLOAT,  NPY_BOOL, NPY_CFLOAT,  NPY_INT32,
      NPY_DOUBLE, NPY_DOUBLE,  NPY_BOOL, NPY_CDOUBLE, NPY_INT32,
      NPY_DOUBLE, NPY_CDOUBLE, NPY_BOOL, NPY_CDOUBLE, NPY_INT32,
  };
};

constexpr int airy_loop_count = 4;

template <bool WantStatus>
struct AiryLoops {
  static constexpr int f = WantStatus ? NPY_INT32 : NPY_CFLOAT;
  static constexpr int d = WantStatus ? NPY_INT32 : NPY_CDOUBLE;
  static inline PyUFuncGenericFunction functions[airy_loop_count] = {
      airy_loop<float, std::complex<float>, WantStatus>,
      airy_loop<std::complex<float>, std::complex<float>, WantStatus>,
      airy_loop<double, std::complex<double>, WantStatus>,
      airy_loop<std::complex<double>, std::complex<double>, WantStatus>,
  };
  static inline char types[airy_loop_count * 5] = {
      NPY_FLOAT,  f, f, f, f, NPY_CFLOAT,  f, f, f, f,
      NPY_DOUBLE, d, d, d, d, NPY_CDOUBLE, d, d, d, d,
  };
};

// The Bessel-type functions: Python name, code, scaling.
constexpr Function bessel_functions[] = {
    {cylfun::python::code_j, 1, "jv"},       {cylfun::python::code_y, 1, "yv"},
    {cylfun::python::code_i, 1, "iv"},       {cylfun::python::code_k, 1, "kv"},
    {cylfun::python::code_h1, 1, "hankel1"}, {cylfun::python::code_h2, 1, "hankel2"},
    {cylfun::python::code_j, 2, "jve"},      {cylfun::python::code_y, 2, "yve"},
    {cylfun::python::code_i, 2, "ive"},      {cylfun::python::code_k, 2, "kve"},
    {cylfun::python::code_h1, 2, "hankel1e"}, {cylfun::python::code_h2, 2, "hankel2e"},
};
constexpr Function airy_functions[] = {{cylfun::python::code_ai, 1, "airy"}, {cylfun::python::code_ai, 2, "airye"}};

constexpr std::size_t bessel_function_count = std::size(bessel_functions);
constexpr std::size_t airy_function_count = std::size(airy_functions);

// NumPy keeps the data pointers; they must live as long as the ufuncs.
void* bessel_data[bessel_function_count][bessel_loop_count];
void* airy_data[airy_function_count][airy_loop_count];

// Docstrings (NumPy keeps the pointers too).
std::string bessel_docs[bessel_function_count][3];
std::string airy_docs[airy_function_count][2];

// ---------------------------------------------------------------------------
// Module functions.

PyObject* set_reporter(PyObject*, PyObject* callable) {
  if (!PyCallable_Check(callable)) {
    PyErr_SetString(PyExc_TypeError, "reporter must be callable");
    return nullptr;
  }
  Py_INCREF(callable);
  Py_XSETREF(reporter, callable);
  Py_RETURN_NONE;
}

PyObject* adjust_active_policies(PyObject*, PyObject* arg) {
  const long delta = PyLong_AsLong(arg);
  if (delta == -1 && PyErr_Occurred()) return nullptr;
  const int now = active_policies.fetch_add(static_cast<int>(delta)) + static_cast<int>(delta);
  return PyLong_FromLong(now);
}

// The public C++ routine for one function at order nu >= 0, one element at a
// time over z (contiguous complex128), writing into out; seconds taken.
// A reference loop for the benchmarks: the cost of the C++ API alone.
PyObject* time_cpp_api(PyObject*, PyObject* args) {
  const char* name = nullptr;
  double nu = 0.0;
  PyObject* z_obj = nullptr;
  PyObject* out_obj = nullptr;
  if (!PyArg_ParseTuple(args, "sdOO", &name, &nu, &z_obj, &out_obj)) return nullptr;
  PyArrayObject* z = reinterpret_cast<PyArrayObject*>(
      PyArray_FROMANY(z_obj, NPY_CDOUBLE, 1, 1, NPY_ARRAY_C_CONTIGUOUS | NPY_ARRAY_ALIGNED));
  if (z == nullptr) return nullptr;
  PyArrayObject* out = reinterpret_cast<PyArrayObject*>(
      PyArray_FROMANY(out_obj, NPY_CDOUBLE, 1, 1, NPY_ARRAY_C_CONTIGUOUS | NPY_ARRAY_ALIGNED | NPY_ARRAY_WRITEABLE));
  if (out == nullptr || PyArray_SIZE(out) < PyArray_SIZE(z)) {
    Py_DECREF(z);
    Py_XDECREF(out);
    if (!PyErr_Occurred()) PyErr_SetString(PyExc_ValueError, "out is shorter than z");
    return nullptr;
  }
  const std::string which(name);
  const npy_intp n = PyArray_SIZE(z);
  const auto* zs = static_cast<const complex*>(PyArray_DATA(z));
  auto* ys = static_cast<complex*>(PyArray_DATA(out));
  double seconds = 0.0;
  bool known = true;
  Py_BEGIN_ALLOW_THREADS;
  const auto start = std::chrono::steady_clock::now();
  int underflow_count = 0, status = 0;
  if (which == "jv") {
    for (npy_intp i = 0; i < n; ++i) cylfun::bessel_j(zs[i], nu, 1, 1, {ys + i, 1}, underflow_count, status);
  } else if (which == "kv") {
    for (npy_intp i = 0; i < n; ++i) cylfun::bessel_k(zs[i], nu, 1, 1, {ys + i, 1}, underflow_count, status);
  } else if (which == "airy") {
    // The four Airy values per point, as cylfun.airy computes them.
    complex v;
    for (npy_intp i = 0; i < n; ++i) {
      cylfun::airy_ai(zs[i], 0, 1, v, underflow_count, status);
      complex sum = v;
      cylfun::airy_ai(zs[i], 1, 1, v, underflow_count, status);
      sum += v;
      cylfun::airy_bi(zs[i], 0, 1, v, status);
      sum += v;
      cylfun::airy_bi(zs[i], 1, 1, v, status);
      ys[i] = sum + v;
    }
  } else {
    known = false;
  }
  seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  Py_END_ALLOW_THREADS;
  Py_DECREF(z);
  Py_DECREF(out);
  if (!known) {
    PyErr_SetString(PyExc_ValueError, "name must be 'jv', 'kv' or 'airy'");
    return nullptr;
  }
  return PyFloat_FromDouble(seconds);
}

PyMethodDef methods[] = {
    {"_set_reporter", set_reporter, METH_O, "Set the callable that turns flags 2 to 5 into warnings or errors."},
    {"_adjust_active_policies", adjust_active_policies, METH_O,
     "Add to the count of errstate contexts that do not ignore every flag; returns the new count."},
    {"_time_cpp_api", time_cpp_api, METH_VARARGS,
     "_time_cpp_api(name, nu, z, out): seconds the C++ API takes over z (benchmark reference)."},
    {nullptr, nullptr, 0, nullptr}};

PyModuleDef module_def = {PyModuleDef_HEAD_INIT, "_cylfun", "Ufuncs of cylfun (use the cylfun package).", -1,
                          methods, nullptr, nullptr, nullptr, nullptr};

bool add_ufunc(PyObject* module, const std::string& name, PyObject* ufunc) {
  if (ufunc == nullptr) return false;
  if (PyModule_AddObject(module, name.c_str(), ufunc) < 0) {
    Py_DECREF(ufunc);
    return false;
  }
  return true;
}

// NumPy's ufunc constructors take the name as char* and keep it.
std::string names[bessel_function_count * 3 + airy_function_count * 2];

}  // namespace

PyMODINIT_FUNC PyInit__cylfun(void) {
  import_array();
  import_umath();
  PyObject* module = PyModule_Create(&module_def);
  if (module == nullptr) return nullptr;

  std::size_t name_index = 0;
  for (std::size_t k = 0; k < bessel_function_count; ++k) {
    const Function& f = bessel_functions[k];
    for (auto& d : bessel_data[k]) d = const_cast<Function*>(&f);
    const std::string base = f.name;
    const std::string kind = f.scaling == 2 ? "exponentially scaled " : "";
    bessel_docs[k][0] = base + "(nu, z): the " + kind + "function at real order nu and complex or real z.";
    bessel_docs[k][1] = base + "_status(nu, z): the flag (0 to 5) of " + base + "(nu, z), as int32.";
    bessel_docs[k][2] = "_" + base + "_orders(nu, z, run) -> (values, status): orders nu, nu+1, ... along the last axis, as long as run.";
    names[name_index] = base;
    names[name_index + 1] = base + "_status";
    names[name_index + 2] = "_" + base + "_orders";
    PyObject* value = PyUFunc_FromFuncAndData(BesselLoops<false>::functions, bessel_data[k], BesselLoops<false>::types,
                                              bessel_loop_count, 2, 1, PyUFunc_None, names[name_index].c_str(),
                                              bessel_docs[k][0].c_str(), 0);
    if (!add_ufunc(module, names[name_index], value)) goto fail;
    PyObject* status = PyUFunc_FromFuncAndData(BesselLoops<true>::functions, bessel_data[k], BesselLoops<true>::types,
                                               bessel_loop_count, 2, 1, PyUFunc_None, names[name_index + 1].c_str(),
                                               bessel_docs[k][1].c_str(), 0);
    if (!add_ufunc(module, names[name_index + 1], status)) goto fail;
    PyObject* orders = PyUFunc_FromFuncAndDataAndSignature(
        OrdersLoops::functions, bessel_data[k], OrdersLoops::types, bessel_loop_count, 3, 2, PyUFunc_None,
        names[name_index + 2].c_str(), bessel_docs[k][2].c_str(), 0, "(),(),(n)->(n),(n)");
    if (!add_ufunc(module, names[name_index + 2], orders)) goto fail;
    name_index += 3;
  }
  for (std::size_t k = 0; k < airy_function_count; ++k) {
    const Function& f = airy_functions[k];
    for (auto& d : airy_data[k]) d = const_cast<Function*>(&f);
    const std::string base = f.name;
    airy_docs[k][0] = base + "(z) -> (Ai, Ai', Bi, Bi')" +
                      (f.scaling == 2 ? ": Ai, Ai' times exp(zeta), Bi, Bi' times exp(-|Re zeta|), zeta = (2/3) z^(3/2)."
                                      : ": the Airy functions and their derivatives.");
    airy_docs[k][1] = base + "_status(z) -> the four flags (0 to 5) of " + base + "(z), as int32.";
    names[name_index] = base;
    names[name_index + 1] = base + "_status";
    PyObject* value = PyUFunc_FromFuncAndData(AiryLoops<false>::functions, airy_data[k], AiryLoops<false>::types,
                                              airy_loop_count, 1, 4, PyUFunc_None, names[name_index].c_str(),
                                              airy_docs[k][0].c_str(), 0);
    if (!add_ufunc(module, names[name_index], value)) goto fail;
    PyObject* status = PyUFunc_FromFuncAndData(AiryLoops<true>::functions, airy_data[k], AiryLoops<true>::types,
                                               airy_loop_count, 1, 4, PyUFunc_None, names[name_index + 1].c_str(),
                                               airy_docs[k][1].c_str(), 0);
    if (!add_ufunc(module, names[name_index + 1], status)) goto fail;
    name_index += 2;
  }
  return module;

fail:
  Py_DECREF(module);
  return nullptr;
}
