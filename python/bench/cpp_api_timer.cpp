// _cpp_api_timer: the reference loops of python/bench/bench_python.py.
// time(name, nu, z, out) calls the routine of runs (bessel_j, ...) of one function at
// order nu >= 0 once per element of z (complex128, or float64 taken as
// x + 0i), writes the values into out (complex128) and returns the seconds
// taken: the routine alone, without the entry point's per-element rules or
// NumPy's machinery.  time_value(name, nu, z, out) does the same through the
// value functions (cyl_bessel_j(nu, z), airy_ai(z), ...; the double
// overloads for float64 z), the C++ API a caller writes in one line, which
// runs the same per-element evaluation as the ufuncs.
// time_element(name, nu, z, out) runs that evaluation as the ufuncs call it
// (the entry point's, with its output rule), without NumPy: the share of the
// ufuncs' cost that lies in that evaluation.
#define PY_SSIZE_T_CLEAN
#include <Python.h>
#define NPY_NO_DEPRECATED_API NPY_1_7_API_VERSION
#include <numpy/arrayobject.h>

#include <chrono>
#include <complex>
#include <string>
#include <type_traits>

#include <cylfun/airy.hpp>
#include <cylfun/bessel.hpp>
#include <cylfun/values.hpp>

#include "element.hpp"

namespace {

using cylfun::complex;

template <class Z>
complex argument(const Z& z) noexcept {
  if constexpr (std::is_same_v<Z, double>) {
    return complex(z, 0.0);
  } else {
    return z;
  }
}

// Returns false for an unknown name.
template <class Z>
bool run(const std::string& name, double nu, const Z* zs, complex* ys, npy_intp n) noexcept {
  int underflow_count = 0, status = 0;
  if (name == "jv") {
    for (npy_intp i = 0; i < n; ++i) cylfun::bessel_j(argument(zs[i]), nu, 1, 1, {ys + i, 1}, underflow_count, status);
  } else if (name == "kv") {
    for (npy_intp i = 0; i < n; ++i) cylfun::bessel_k(argument(zs[i]), nu, 1, 1, {ys + i, 1}, underflow_count, status);
  } else if (name == "airyai") {
    for (npy_intp i = 0; i < n; ++i) cylfun::airy_ai(argument(zs[i]), 0, 1, ys[i], underflow_count, status);
  } else if (name == "airy") {
    // The four Airy values per point, as cylfun.airy computes them.
    complex v;
    for (npy_intp i = 0; i < n; ++i) {
      const complex z = argument(zs[i]);
      cylfun::airy_ai(z, 0, 1, v, underflow_count, status);
      complex sum = v;
      cylfun::airy_ai(z, 1, 1, v, underflow_count, status);
      sum += v;
      cylfun::airy_bi(z, 0, 1, v, status);
      sum += v;
      cylfun::airy_bi(z, 1, 1, v, status);
      ys[i] = sum + v;
    }
  } else {
    return false;
  }
  return true;
}

// The same through the value functions of <cylfun/values.hpp>, the one-line
// C++ API (the double overloads for real x, which give the real value).
template <class Z>
bool run_value(const std::string& name, double nu, const Z* zs, complex* ys, npy_intp n) noexcept {
  if (name == "jv") {
    for (npy_intp i = 0; i < n; ++i) ys[i] = cylfun::cyl_bessel_j(nu, zs[i]);
  } else if (name == "kv") {
    for (npy_intp i = 0; i < n; ++i) ys[i] = cylfun::cyl_bessel_k(nu, zs[i]);
  } else if (name == "airyai") {
    for (npy_intp i = 0; i < n; ++i) ys[i] = cylfun::airy_ai(zs[i]);
  } else if (name == "airy") {
    for (npy_intp i = 0; i < n; ++i) {
      const Z z = zs[i];
      ys[i] = complex(cylfun::airy_ai(z)) + complex(cylfun::airy_ai_prime(z)) + complex(cylfun::airy_bi(z)) +
              complex(cylfun::airy_bi_prime(z));
    }
  } else {
    return false;
  }
  return true;
}

// The same through the ufuncs' per-element evaluation.
template <class Z>
bool run_element(const std::string& name, double nu, const Z* zs, complex* ys, npy_intp n) noexcept {
  namespace py = cylfun::python;
  complex values[1] = {}, first[1] = {}, second[1] = {}, scratch[1] = {};
  const cylfun::gateway::WorkArrays work{values, first, second, scratch};
  int status = 0;
  if (name == "jv" || name == "kv") {
    const int code = name == "jv" ? py::code_j : py::code_k;
    for (npy_intp i = 0; i < n; ++i) ys[i] = py::bessel_value(code, nu, argument(zs[i]), 1, work, status);
  } else if (name == "airyai") {
    for (npy_intp i = 0; i < n; ++i) ys[i] = py::airy_element(py::code_ai, 0, argument(zs[i]), 1, work, status);
  } else if (name == "airy") {
    for (npy_intp i = 0; i < n; ++i) {
      const complex z = argument(zs[i]);
      complex sum = py::airy_element(py::code_ai, 0, z, 1, work, status);
      sum += py::airy_element(py::code_ai, 1, z, 1, work, status);
      sum += py::airy_element(py::code_bi, 0, z, 1, work, status);
      ys[i] = sum + py::airy_element(py::code_bi, 1, z, 1, work, status);
    }
  } else {
    return false;
  }
  return true;
}

enum class Loop { routine, element, value_function };

template <Loop Which>
PyObject* time_loop(PyObject*, PyObject* args) {
  const char* name = nullptr;
  double nu = 0.0;
  PyObject* z_obj = nullptr;
  PyObject* out_obj = nullptr;
  if (!PyArg_ParseTuple(args, "sdOO", &name, &nu, &z_obj, &out_obj)) return nullptr;
  const bool real = PyArray_Check(z_obj) && PyArray_TYPE(reinterpret_cast<PyArrayObject*>(z_obj)) == NPY_DOUBLE;
  PyArrayObject* z = reinterpret_cast<PyArrayObject*>(PyArray_FROMANY(
      z_obj, real ? NPY_DOUBLE : NPY_CDOUBLE, 1, 1, NPY_ARRAY_C_CONTIGUOUS | NPY_ARRAY_ALIGNED));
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
  auto* ys = static_cast<complex*>(PyArray_DATA(out));
  double seconds = 0.0;
  bool known = true;
  Py_BEGIN_ALLOW_THREADS;
  const auto start = std::chrono::steady_clock::now();
  if constexpr (Which == Loop::element) {
    known = real ? run_element(which, nu, static_cast<const double*>(PyArray_DATA(z)), ys, n)
                 : run_element(which, nu, static_cast<const complex*>(PyArray_DATA(z)), ys, n);
  } else if constexpr (Which == Loop::value_function) {
    known = real ? run_value(which, nu, static_cast<const double*>(PyArray_DATA(z)), ys, n)
                 : run_value(which, nu, static_cast<const complex*>(PyArray_DATA(z)), ys, n);
  } else {
    known = real ? run(which, nu, static_cast<const double*>(PyArray_DATA(z)), ys, n)
                 : run(which, nu, static_cast<const complex*>(PyArray_DATA(z)), ys, n);
  }
  seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  Py_END_ALLOW_THREADS;
  Py_DECREF(z);
  Py_DECREF(out);
  if (!known) {
    PyErr_SetString(PyExc_ValueError, "name must be 'jv', 'kv', 'airyai' or 'airy'");
    return nullptr;
  }
  return PyFloat_FromDouble(seconds);
}

PyMethodDef methods[] = {
    {"time", time_loop<Loop::routine>, METH_VARARGS, "time(name, nu, z, out): seconds the routine takes over z."},
    {"time_element", time_loop<Loop::element>, METH_VARARGS,
     "time_element(name, nu, z, out): seconds the ufuncs' per-element evaluation takes over z."},
    {"time_value", time_loop<Loop::value_function>, METH_VARARGS,
     "time_value(name, nu, z, out): seconds the value functions take over z."},
    {nullptr, nullptr, 0, nullptr}};

PyModuleDef module_def = {PyModuleDef_HEAD_INIT, "_cpp_api_timer", "The C++ API and the per-element evaluation timed.", -1,
                          methods, nullptr, nullptr, nullptr, nullptr};

}  // namespace

PyMODINIT_FUNC PyInit__cpp_api_timer(void) {
  import_array();
  return PyModule_Create(&module_def);
}
