// cylfun._cylfun: NumPy ufuncs over the per-element evaluation of the
// module's entry point.
//
// Every Bessel-type function is a ufunc (nu, z) -> value and a companion
// (nu, z) -> status; each Airy function (Ai, Ai', Bi, Bi', plain or scaled)
// is a ufunc z -> value with its companion, and airy is z -> (Ai, Ai', Bi,
// Bi'); runs of orders are generalised ufuncs (nu, z) -> (n), (n) whose core
// length n is the length of the output the caller passes.
//
// Complex z gives complex values.  Real z gives real values for every
// function but the Hankel functions: the real part of the value at x + 0i
// where the function is real at x, NaN with status 1 where it is not.
// Single-precision inputs give a single-precision result computed in double
// and rounded once, as the entry point does; mixed precisions promote to
// double as NumPy's own ufuncs do.  The loops run without the GIL; they take it back only to
// report flags 2 to 5 through the package's errstate policy (a Python
// callable) when some errstate asks for more than silence.
#define PY_SSIZE_T_CLEAN
#include <Python.h>
#define NPY_NO_DEPRECATED_API NPY_1_7_API_VERSION
#include <numpy/arrayobject.h>
#include <numpy/ufuncobject.h>

#include <atomic>
#include <cfenv>
#include <climits>
#include <complex>
#include <cstring>
#include <deque>
#include <new>
#include <span>
#include <string>
#include <type_traits>
#include <vector>

#include "element.hpp"

namespace {

using cylfun::complex;
using cylfun::python::airy_element;
using cylfun::python::airy_real_at;
using cylfun::python::bessel_element;
using cylfun::python::bessel_real_at;
using cylfun::python::bessel_value;
using cylfun::python::mark_not_real;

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

template <class Z>
constexpr bool is_real = std::is_floating_point_v<Z>;
template <class Out>
constexpr bool is_single = std::is_same_v<Out, float> || std::is_same_v<Out, std::complex<float>>;

// A value where a real result is asked for: its real part (the imaginary
// part, 0 or rounding noise, dropped before the range checks), or NaN with
// status 1 where the function is not real there.
inline void real_member(bool not_real, complex& v, int& status) noexcept {
  if (not_real) {
    mark_not_real(v, status);
  } else {
    v.imag(0.0);
  }
}

// A real Out (a function real where the caller gave a real z) takes the real
// part, the imaginary part being 0 or the value NaN.
template <class Out>
void store_value(char* p, complex v) noexcept {
  if constexpr (is_real<Out>) {
    store(p, static_cast<Out>(v.real()));
  } else {
    using Part = typename Out::value_type;
    store(p, Out(static_cast<Part>(v.real()), static_cast<Part>(v.imag())));
  }
}

// One output element of an elementwise loop: the status itself for the
// status companions, otherwise the value, its flag counted for the report.
template <class Out, bool WantStatus>
void store_element(char* p, complex v, int status, FlagCounts& flags) noexcept {
  if constexpr (is_single<Out>) cylfun::python::apply_single_range(v, status);
  if constexpr (WantStatus) {
    store(p, static_cast<npy_int32>(status));
  } else {
    store_value<Out>(p, v);
    flags.add(status);
  }
}

// What a loop needs to know: function code, scaling (1 plain, 2 scaled),
// the ufunc's name for reports and, for the Airy codes, the selector (0 the
// function, 1 its derivative).
struct Function {
  int code;
  int scaling;
  const char* name;
  int id = 0;
  bool hankel() const noexcept { return code == cylfun::python::code_h1 || code == cylfun::python::code_h2; }
};

// ---------------------------------------------------------------------------
// Loops.

// What every elementwise loop keeps: its function, work arrays of one value
// (the gateway's evaluations write there) and the flag counts it reports.
struct ElementLoop {
  const Function& f;
  complex values[1] = {}, first[1] = {}, second[1] = {}, scratch[1] = {};
  const cylfun::gateway::WorkArrays work{values, first, second, scratch};
  FlagCounts flags;
  explicit ElementLoop(void* data) noexcept : f(*static_cast<const Function*>(data)) {}
  void finish() noexcept { report(f.name, flags); }  // status companions count nothing and only clear
};

// One Airy value at z; for a real Z the real value (NaN with status 1 where
// the value is not real).
template <class Z>
complex airy_member(int code, int id, complex z, int scaling, const cylfun::gateway::WorkArrays& work,
                    int& status) noexcept {
  complex v = airy_element(code, id, z, scaling, work, status);
  if constexpr (is_real<Z>) real_member(!airy_real_at(code, scaling, z.real()), v, status);
  return v;
}

// The walk of a loop with Nin inputs and one output: element(inputs,
// output) for each element, the pointers advanced by their steps (held in
// locals, not reloaded after every call), then the report.
template <int Nin, class Element>
void each_element(char** args, const npy_intp* dimensions, const npy_intp* steps, ElementLoop& loop,
                  Element element) noexcept {
  const char* in[Nin];
  npy_intp in_step[Nin];
  for (int k = 0; k < Nin; ++k) {
    in[k] = args[k];
    in_step[k] = steps[k];
  }
  char* out = args[Nin];
  const npy_intp out_step = steps[Nin];
  const npy_intp count = dimensions[0];
  for (npy_intp i = 0; i < count; ++i, out += out_step) {
    element(in, out);
    for (int k = 0; k < Nin; ++k) in[k] += in_step[k];
  }
  loop.finish();
}

// (nu, z) -> value, or (nu, z) -> status when WantStatus.
template <class Nu, class Z, class Out, bool WantStatus>
void bessel_loop(char** args, const npy_intp* dimensions, const npy_intp* steps, void* data) {
  ElementLoop loop(data);
  const int code = loop.f.code, scaling = loop.f.scaling;
  // Real z: the real loops' values, and the companions' flags for them
  // (the Hankel functions stay complex on the real axis).
  const bool real_result = is_real<Z> && !loop.f.hankel();
  each_element<2>(args, dimensions, steps, loop, [&](const char* const* in, char* out) {
    int status = 0;
    const double nu = static_cast<double>(load<Nu>(in[0]));
    const complex z = load_z<Z>(in[1]);
    complex v = bessel_value(code, nu, z, scaling, loop.work, status);
    if constexpr (is_real<Z>) {
      if (real_result) real_member(!bessel_real_at(code, nu, z.real()), v, status);
    }
    store_element<Out, WantStatus>(out, v, status, loop.flags);
  });
}

// z -> one Airy value (function or derivative, plain or scaled), or its
// status when WantStatus.
template <class Z, class Out, bool WantStatus>
void airy_one_loop(char** args, const npy_intp* dimensions, const npy_intp* steps, void* data) {
  ElementLoop loop(data);
  const int code = loop.f.code, id = loop.f.id, scaling = loop.f.scaling;
  each_element<1>(args, dimensions, steps, loop, [&](const char* const* in, char* out) {
    int status = 0;
    const complex v = airy_member<Z>(code, id, load_z<Z>(in[0]), scaling, loop.work, status);
    store_element<Out, WantStatus>(out, v, status, loop.flags);
  });
}

// z -> (Ai, Ai', Bi, Bi'), or their statuses when WantStatus.
template <class Z, class Out, bool WantStatus>
void airy_loop(char** args, const npy_intp* dimensions, const npy_intp* steps, void* data) {
  ElementLoop loop(data);
  const npy_intp count = dimensions[0];
  constexpr int codes[4] = {cylfun::python::code_ai, cylfun::python::code_ai, cylfun::python::code_bi,
                            cylfun::python::code_bi};
  constexpr int ids[4] = {0, 1, 0, 1};
  for (npy_intp i = 0; i < count; ++i) {
    const complex z = load_z<Z>(args[0] + i * steps[0]);
    for (int k = 0; k < 4; ++k) {
      int status = 0;
      const complex v = airy_member<Z>(codes[k], ids[k], z, loop.f.scaling, loop.work, status);
      store_element<Out, WantStatus>(args[1 + k] + i * steps[1 + k], v, status, loop.flags);
    }
  }
  loop.finish();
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
    // Every member of a run shares the integrality of nu, so one test
    // serves the whole run.
    const bool not_real = is_real<Out> && !bessel_real_at(f.code, nu, z.real());
    char* out = args[3] + i * steps[3];
    char* st = args[4] + i * steps[4];
    for (std::size_t j = 0; j < size; ++j) {
      complex v = work.values[j];
      int member_status = status[j];
      if constexpr (is_real<Out>) real_member(not_real, v, member_status);
      if constexpr (is_single<Out>) cylfun::python::apply_single_range(v, member_status);
      store_value<Out>(out + static_cast<npy_intp>(j) * steps[6], v);
      store(st + static_cast<npy_intp>(j) * steps[7], static_cast<npy_int32>(member_status));
      flags.add(member_status);
    }
  }
  report(f.name, flags);
}

// ---------------------------------------------------------------------------
// Loop tables.  NumPy takes the first loop every input casts to safely, so
// the single-precision loops come first: float32 / complex64 inputs (with
// Python scalars alongside) give single precision; any double input gives
// double precision, as NumPy's promotion does.  Integer inputs take the
// first loop they cast to safely (int8, int16 single; wider ones double).

constexpr int bessel_loop_count = 4;

// Value loops: RealOut for the functions that are real on the real axis
// (real z in, real values out); the Hankel functions stay complex.
template <bool RealOut>
struct BesselValueLoops {
  using F = std::conditional_t<RealOut, float, std::complex<float>>;
  using D = std::conditional_t<RealOut, double, std::complex<double>>;
  static constexpr char f = RealOut ? NPY_FLOAT : NPY_CFLOAT;
  static constexpr char d = RealOut ? NPY_DOUBLE : NPY_CDOUBLE;
  static inline PyUFuncGenericFunction functions[bessel_loop_count] = {
      bessel_loop<float, float, F, false>,
      bessel_loop<float, std::complex<float>, std::complex<float>, false>,
      bessel_loop<double, double, D, false>,
      bessel_loop<double, std::complex<double>, std::complex<double>, false>,
  };
  static inline char types[bessel_loop_count * 3] = {
      NPY_FLOAT,  NPY_FLOAT,  f, NPY_FLOAT,  NPY_CFLOAT,  NPY_CFLOAT,
      NPY_DOUBLE, NPY_DOUBLE, d, NPY_DOUBLE, NPY_CDOUBLE, NPY_CDOUBLE,
  };
};

struct BesselStatusLoops {
  static inline PyUFuncGenericFunction functions[bessel_loop_count] = {
      bessel_loop<float, float, std::complex<float>, true>,
      bessel_loop<float, std::complex<float>, std::complex<float>, true>,
      bessel_loop<double, double, std::complex<double>, true>,
      bessel_loop<double, std::complex<double>, std::complex<double>, true>,
  };
  static inline char types[bessel_loop_count * 3] = {
      NPY_FLOAT,  NPY_FLOAT,  NPY_INT32, NPY_FLOAT,  NPY_CFLOAT,  NPY_INT32,
      NPY_DOUBLE, NPY_DOUBLE, NPY_INT32, NPY_DOUBLE, NPY_CDOUBLE, NPY_INT32,
  };
};

template <bool RealOut>
struct OrdersLoops {
  using F = std::conditional_t<RealOut, float, std::complex<float>>;
  using D = std::conditional_t<RealOut, double, std::complex<double>>;
  static constexpr char f = RealOut ? NPY_FLOAT : NPY_CFLOAT;
  static constexpr char d = RealOut ? NPY_DOUBLE : NPY_CDOUBLE;
  static inline PyUFuncGenericFunction functions[bessel_loop_count] = {
      orders_loop<float, float, F>,
      orders_loop<float, std::complex<float>, std::complex<float>>,
      orders_loop<double, double, D>,
      orders_loop<double, std::complex<double>, std::complex<double>>,
  };
  static inline char types[bessel_loop_count * 5] = {
      NPY_FLOAT,  NPY_FLOAT,   NPY_BOOL, f,           NPY_INT32,
      NPY_FLOAT,  NPY_CFLOAT,  NPY_BOOL, NPY_CFLOAT,  NPY_INT32,
      NPY_DOUBLE, NPY_DOUBLE,  NPY_BOOL, d,           NPY_INT32,
      NPY_DOUBLE, NPY_CDOUBLE, NPY_BOOL, NPY_CDOUBLE, NPY_INT32,
  };
};

constexpr int airy_loop_count = 4;

// Output types of the Airy loops for z float32, complex64, float64 and
// complex128: the precision of z (real stays real), int32 for statuses.
template <bool WantStatus>
struct AiryOutputTypes {
  static constexpr char f = WantStatus ? NPY_INT32 : NPY_FLOAT;
  static constexpr char cf = WantStatus ? NPY_INT32 : NPY_CFLOAT;
  static constexpr char d = WantStatus ? NPY_INT32 : NPY_DOUBLE;
  static constexpr char cd = WantStatus ? NPY_INT32 : NPY_CDOUBLE;
};

template <bool WantStatus>
struct AiryOneLoops {
  using T = AiryOutputTypes<WantStatus>;
  static inline PyUFuncGenericFunction functions[airy_loop_count] = {
      airy_one_loop<float, float, WantStatus>,
      airy_one_loop<std::complex<float>, std::complex<float>, WantStatus>,
      airy_one_loop<double, double, WantStatus>,
      airy_one_loop<std::complex<double>, std::complex<double>, WantStatus>,
  };
  static inline char types[airy_loop_count * 2] = {NPY_FLOAT,  T::f, NPY_CFLOAT,  T::cf,
                                                   NPY_DOUBLE, T::d, NPY_CDOUBLE, T::cd};
};

template <bool WantStatus>
struct AiryLoops {
  using T = AiryOutputTypes<WantStatus>;
  static inline PyUFuncGenericFunction functions[airy_loop_count] = {
      airy_loop<float, float, WantStatus>,
      airy_loop<std::complex<float>, std::complex<float>, WantStatus>,
      airy_loop<double, double, WantStatus>,
      airy_loop<std::complex<double>, std::complex<double>, WantStatus>,
  };
  static inline char types[airy_loop_count * 5] = {
      NPY_FLOAT,  T::f, T::f, T::f, T::f, NPY_CFLOAT,  T::cf, T::cf, T::cf, T::cf,
      NPY_DOUBLE, T::d, T::d, T::d, T::d, NPY_CDOUBLE, T::cd, T::cd, T::cd, T::cd,
  };
};

// The Bessel-type functions: code, scaling, Python name.
constexpr Function bessel_functions[] = {
    {cylfun::python::code_j, 1, "jv"},       {cylfun::python::code_y, 1, "yv"},
    {cylfun::python::code_i, 1, "iv"},       {cylfun::python::code_k, 1, "kv"},
    {cylfun::python::code_h1, 1, "hankel1"}, {cylfun::python::code_h2, 1, "hankel2"},
    {cylfun::python::code_j, 2, "jve"},      {cylfun::python::code_y, 2, "yve"},
    {cylfun::python::code_i, 2, "ive"},      {cylfun::python::code_k, 2, "kve"},
    {cylfun::python::code_h1, 2, "hankel1e"}, {cylfun::python::code_h2, 2, "hankel2e"},
};
// The single Airy functions: code, scaling, Python name, selector.
constexpr Function airy_one_functions[] = {
    {cylfun::python::code_ai, 1, "airyai", 0},  {cylfun::python::code_ai, 1, "airyaip", 1},
    {cylfun::python::code_bi, 1, "airybi", 0},  {cylfun::python::code_bi, 1, "airybip", 1},
    {cylfun::python::code_ai, 2, "airyaie", 0}, {cylfun::python::code_ai, 2, "airyaipe", 1},
    {cylfun::python::code_bi, 2, "airybie", 0}, {cylfun::python::code_bi, 2, "airybipe", 1},
};
constexpr Function airy_functions[] = {{cylfun::python::code_ai, 1, "airy"}, {cylfun::python::code_ai, 2, "airye"}};

constexpr std::size_t bessel_function_count = std::size(bessel_functions);
constexpr std::size_t airy_one_function_count = std::size(airy_one_functions);
constexpr std::size_t airy_function_count = std::size(airy_functions);

// NumPy keeps the data pointers; they must live as long as the ufuncs.
void* bessel_data[bessel_function_count][bessel_loop_count];
void* airy_one_data[airy_one_function_count][airy_loop_count];
void* airy_data[airy_function_count][airy_loop_count];

// ---------------------------------------------------------------------------
// Type resolution of the functions of an order: a complex order is refused
// with a message that says so (NumPy's own would speak of casting rules);
// everything else resolves as for any ufunc.

int order_type_resolver(PyUFuncObject* ufunc, NPY_CASTING casting, PyArrayObject** operands, PyObject* type_tup,
                        PyArray_Descr** out_dtypes) {
  if (operands[0] != nullptr && PyArray_ISCOMPLEX(operands[0])) {
    const char* name = ufunc->name != nullptr ? ufunc->name : "?";
    if (name[0] == '_') ++name;  // the runs of orders are called through the package's *_orders
    PyErr_Format(PyExc_TypeError,
                 "cylfun.%s: orders are real; got an order of type %s (the argument z may be complex)", name,
                 PyArray_DESCR(operands[0])->typeobj->tp_name);
    return -1;
  }
  return PyUFunc_DefaultTypeResolver(ufunc, casting, operands, type_tup, out_dtypes);
}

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

// Docstrings of the ufuncs, set once by the package.  NumPy keeps the
// pointer; a deque never moves its strings.
std::deque<std::string> docs;

PyObject* set_doc(PyObject*, PyObject* args) {
  PyObject* object = nullptr;
  const char* text = nullptr;
  if (!PyArg_ParseTuple(args, "O!s", &PyUFunc_Type, &object, &text)) return nullptr;
  auto* ufunc = reinterpret_cast<PyUFuncObject*>(object);
  try {
    docs.emplace_back(text);
  } catch (const std::bad_alloc&) {
    return PyErr_NoMemory();
  }
  ufunc->doc = docs.back().c_str();
  Py_RETURN_NONE;
}

PyMethodDef methods[] = {
    {"_set_reporter", set_reporter, METH_O, "Set the callable that turns flags 2 to 5 into warnings or errors."},
    {"_adjust_active_policies", adjust_active_policies, METH_O,
     "Add to the count of errstate contexts that do not ignore every flag; returns the new count."},
    {"_set_doc", set_doc, METH_VARARGS, "_set_doc(ufunc, text): the docstring of one of the module's ufuncs."},
    {nullptr, nullptr, 0, nullptr}};

PyModuleDef module_def = {PyModuleDef_HEAD_INIT, "_cylfun", "Ufuncs of cylfun (use the cylfun package).", -1,
                          methods, nullptr, nullptr, nullptr, nullptr};

// NumPy's ufunc constructors take the name as char* and keep it.
std::deque<std::string> names;

// Makes a ufunc named name (kept in names) and adds it to the module.
bool add_ufunc(PyObject* module, const std::string& name, PyUFuncGenericFunction* functions, void** data,
               char* types, int loop_count, int nin, int nout, const char* signature = nullptr) {
  names.push_back(name);
  const char* kept = names.back().c_str();
  PyObject* ufunc = signature == nullptr
                        ? PyUFunc_FromFuncAndData(functions, data, types, loop_count, nin, nout, PyUFunc_None, kept,
                                                  nullptr, 0)
                        : PyUFunc_FromFuncAndDataAndSignature(functions, data, types, loop_count, nin, nout,
                                                              PyUFunc_None, kept, nullptr, 0, signature);
  if (ufunc == nullptr) return false;
  if (nin >= 2) reinterpret_cast<PyUFuncObject*>(ufunc)->type_resolver = order_type_resolver;
  if (PyModule_AddObject(module, kept, ufunc) < 0) {
    Py_DECREF(ufunc);
    return false;
  }
  return true;
}

bool add_ufuncs(PyObject* module) {
  for (std::size_t k = 0; k < bessel_function_count; ++k) {
    const Function& f = bessel_functions[k];
    for (auto& d : bessel_data[k]) d = const_cast<Function*>(&f);
    const std::string base = f.name;
    const bool made =
        (f.hankel() ? add_ufunc(module, base, BesselValueLoops<false>::functions, bessel_data[k],
                                BesselValueLoops<false>::types, bessel_loop_count, 2, 1)
                    : add_ufunc(module, base, BesselValueLoops<true>::functions, bessel_data[k],
                                BesselValueLoops<true>::types, bessel_loop_count, 2, 1)) &&
        add_ufunc(module, base + "_status", BesselStatusLoops::functions, bessel_data[k], BesselStatusLoops::types,
                  bessel_loop_count, 2, 1) &&
        (f.hankel() ? add_ufunc(module, "_" + base + "_orders", OrdersLoops<false>::functions, bessel_data[k],
                                OrdersLoops<false>::types, bessel_loop_count, 3, 2, "(),(),(n)->(n),(n)")
                    : add_ufunc(module, "_" + base + "_orders", OrdersLoops<true>::functions, bessel_data[k],
                                OrdersLoops<true>::types, bessel_loop_count, 3, 2, "(),(),(n)->(n),(n)"));
    if (!made) return false;
  }
  for (std::size_t k = 0; k < airy_one_function_count; ++k) {
    const Function& f = airy_one_functions[k];
    for (auto& d : airy_one_data[k]) d = const_cast<Function*>(&f);
    const std::string base = f.name;
    if (!add_ufunc(module, base, AiryOneLoops<false>::functions, airy_one_data[k], AiryOneLoops<false>::types,
                   airy_loop_count, 1, 1) ||
        !add_ufunc(module, base + "_status", AiryOneLoops<true>::functions, airy_one_data[k],
                   AiryOneLoops<true>::types, airy_loop_count, 1, 1))
      return false;
  }
  for (std::size_t k = 0; k < airy_function_count; ++k) {
    const Function& f = airy_functions[k];
    for (auto& d : airy_data[k]) d = const_cast<Function*>(&f);
    const std::string base = f.name;
    if (!add_ufunc(module, base, AiryLoops<false>::functions, airy_data[k], AiryLoops<false>::types,
                   airy_loop_count, 1, 4) ||
        !add_ufunc(module, base + "_status", AiryLoops<true>::functions, airy_data[k], AiryLoops<true>::types,
                   airy_loop_count, 1, 4))
      return false;
  }
  return true;
}

}  // namespace

PyMODINIT_FUNC PyInit__cylfun(void) {
  import_array();
  import_umath();
  PyObject* module = PyModule_Create(&module_def);
  if (module == nullptr) return nullptr;
  bool made = false;
  try {
    made = add_ufuncs(module);
  } catch (const std::bad_alloc&) {
    PyErr_NoMemory();
  }
  if (!made) {
    Py_DECREF(module);
    return nullptr;
  }
  return module;
}
