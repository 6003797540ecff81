// cylfun._cylfun, the functions built on the value functions
// (cylfun/more_functions.hpp): derivatives of any order, spherical Bessel
// and Kelvin functions as NumPy ufuncs, and the zeros as functions
// returning arrays.  Registered by add_extra_functions from the module's
// initialisation.
//
//   _jvp(v, z, n) ... _h2vp: the n-th derivative (n >= 0) with respect to z,
//       the function itself for n = 0, the first derivative of the C++ API
//       for n = 1, and for n >= 2 the difference formula from one run of the
//       orders v - n, ..., v + n:
//         C^(n) = 2^-n sum_k (-1)^k binom(n, k) C_(v-n+2k)   (J, Y, H1, H2),
//         I^(n) = 2^-n sum_k binom(n, k) I_(v-n+2k),
//         K^(n) = (-1)^n 2^-n sum_k binom(n, k) K_(v-n+2k);
//       complex128 values.
//   _spherical_jn(n, z, derivative) ... _spherical_kn: j_n, y_n, i_n, k_n or
//       their derivatives; float64 for real z, complex128 for complex z.
//   _ber(v, x), _bei, _ker, _kei, _berp, _beip, _kerp, _keip: the Kelvin
//       functions of real order v and their derivatives; float64 for real x
//       (NaN where the value is not real), complex128 for complex x.
//   jn_zeros(n, nt) ...: the first nt positive zeros (float64 arrays);
//   ai_zeros(nt), bi_zeros(nt): the zeros of Ai, Ai' (Bi, Bi') and the
//       values there.
// A value with flag 1 or 5 is NaN, flag 2 +inf (the C++ API's rules); the
// flags are not reported through errstate.
#define PY_SSIZE_T_CLEAN
#include <Python.h>
#define NPY_NO_DEPRECATED_API NPY_1_7_API_VERSION
#include <numpy/arrayobject.h>
#include <numpy/ufuncobject.h>

#include <cmath>
#include <complex>
#include <limits>
#include <span>
#include <type_traits>
#include <string>
#include <vector>

#include <cylfun/more_functions.hpp>

namespace {

using complex = std::complex<double>;
using cylfun::Flag;

const double nan = std::numeric_limits<double>::quiet_NaN();

// --- derivatives of order n ---------------------------------------------------
enum class Kind { j, y, i, k, h1, h2 };

using Run = void (*)(double, complex, std::span<complex>, std::span<Flag>) noexcept;
using Prime = complex (*)(double, complex, Flag&) noexcept;

struct DerivativeFn {
  Kind kind;
  Run run;
  Prime prime;
};

complex nth_derivative(const DerivativeFn& f, double v, complex z, long n) noexcept {
  if (n < 0 || n > 1000) return complex(nan, nan);
  Flag flag{};
  if (n == 1) return f.prime(v, z, flag);
  std::vector<complex> c(static_cast<std::size_t>(2 * n + 1));
  std::vector<Flag> flags(c.size());
  f.run(v - static_cast<double>(n), z, c, flags);
  if (n == 0) return c[0];
  // 2^-n binom(n, k), built up from binom(n, 0) 2^-n.
  double weight = std::ldexp(1.0, static_cast<int>(-n));
  complex sum(0.0, 0.0);
  for (long k = 0; k <= n; ++k) {
    const bool minus = (f.kind == Kind::j || f.kind == Kind::y || f.kind == Kind::h1 || f.kind == Kind::h2) && k % 2 == 1;
    sum += (minus ? -weight : weight) * c[static_cast<std::size_t>(2 * k)];
    weight = weight * static_cast<double>(n - k) / static_cast<double>(k + 1);
  }
  if (f.kind == Kind::k && n % 2 == 1) sum = -sum;
  return sum;
}

void run_j(double v, complex z, std::span<complex> o, std::span<Flag> f) noexcept { cylfun::cyl_bessel_j_orders(v, z, o, f); }
void run_y(double v, complex z, std::span<complex> o, std::span<Flag> f) noexcept { cylfun::cyl_neumann_orders(v, z, o, f); }
void run_i(double v, complex z, std::span<complex> o, std::span<Flag> f) noexcept { cylfun::cyl_bessel_i_orders(v, z, o, f); }
void run_k(double v, complex z, std::span<complex> o, std::span<Flag> f) noexcept { cylfun::cyl_bessel_k_orders(v, z, o, f); }
void run_h1(double v, complex z, std::span<complex> o, std::span<Flag> f) noexcept { cylfun::cyl_hankel_1_orders(v, z, o, f); }
void run_h2(double v, complex z, std::span<complex> o, std::span<Flag> f) noexcept { cylfun::cyl_hankel_2_orders(v, z, o, f); }
complex prime_j(double v, complex z, Flag& f) noexcept { return cylfun::cyl_bessel_j_prime(v, z, f); }
complex prime_y(double v, complex z, Flag& f) noexcept { return cylfun::cyl_neumann_prime(v, z, f); }
complex prime_i(double v, complex z, Flag& f) noexcept { return cylfun::cyl_bessel_i_prime(v, z, f); }
complex prime_k(double v, complex z, Flag& f) noexcept { return cylfun::cyl_bessel_k_prime(v, z, f); }
complex prime_h1(double v, complex z, Flag& f) noexcept { return cylfun::cyl_hankel_1_prime(v, z, f); }
complex prime_h2(double v, complex z, Flag& f) noexcept { return cylfun::cyl_hankel_2_prime(v, z, f); }

DerivativeFn derivative_fns[] = {{Kind::j, run_j, prime_j},   {Kind::y, run_y, prime_y},
                                 {Kind::i, run_i, prime_i},   {Kind::k, run_k, prime_k},
                                 {Kind::h1, run_h1, prime_h1}, {Kind::h2, run_h2, prime_h2}};
const char* derivative_names[] = {"_jvp", "_yvp", "_ivp", "_kvp", "_h1vp", "_h2vp"};

template <class Z>
void derivative_loop(char** args, const npy_intp* dimensions, const npy_intp* steps, void* data) {
  const DerivativeFn& f = *static_cast<const DerivativeFn*>(data);
  for (npy_intp i = 0; i < dimensions[0]; ++i) {
    const double v = *reinterpret_cast<const double*>(args[0] + i * steps[0]);
    const complex z = complex(*reinterpret_cast<const Z*>(args[1] + i * steps[1]));
    const long n = static_cast<long>(*reinterpret_cast<const npy_long*>(args[2] + i * steps[2]));
    *reinterpret_cast<complex*>(args[3] + i * steps[3]) = nth_derivative(f, v, z, n);
  }
}

PyUFuncGenericFunction derivative_loops[] = {derivative_loop<double>, derivative_loop<complex>};
char derivative_types[] = {NPY_DOUBLE, NPY_DOUBLE, NPY_LONG, NPY_CDOUBLE, NPY_DOUBLE, NPY_CDOUBLE, NPY_LONG, NPY_CDOUBLE};
void* derivative_data[6][2];

// --- spherical Bessel functions -------------------------------------------------
struct SphericalFn {
  complex (*value)(unsigned, complex, Flag&) noexcept;
  complex (*prime)(unsigned, complex, Flag&) noexcept;
};

complex sph_j(unsigned n, complex z, Flag& f) noexcept { return cylfun::sph_bessel(n, z, f); }
complex sph_jp(unsigned n, complex z, Flag& f) noexcept { return cylfun::sph_bessel_prime(n, z, f); }
complex sph_y(unsigned n, complex z, Flag& f) noexcept { return cylfun::sph_neumann(n, z, f); }
complex sph_yp(unsigned n, complex z, Flag& f) noexcept { return cylfun::sph_neumann_prime(n, z, f); }
complex sph_i(unsigned n, complex z, Flag& f) noexcept { return cylfun::sph_bessel_i(n, z, f); }
complex sph_ip(unsigned n, complex z, Flag& f) noexcept { return cylfun::sph_bessel_i_prime(n, z, f); }
complex sph_k(unsigned n, complex z, Flag& f) noexcept { return cylfun::sph_bessel_k(n, z, f); }
complex sph_kp(unsigned n, complex z, Flag& f) noexcept { return cylfun::sph_bessel_k_prime(n, z, f); }

SphericalFn spherical_fns[] = {{sph_j, sph_jp}, {sph_y, sph_yp}, {sph_i, sph_ip}, {sph_k, sph_kp}};
const char* spherical_names[] = {"_spherical_jn", "_spherical_yn", "_spherical_in", "_spherical_kn"};

template <class Z>
void spherical_loop(char** args, const npy_intp* dimensions, const npy_intp* steps, void* data) {
  const SphericalFn& f = *static_cast<const SphericalFn*>(data);
  for (npy_intp i = 0; i < dimensions[0]; ++i) {
    const long n = static_cast<long>(*reinterpret_cast<const npy_long*>(args[0] + i * steps[0]));
    const Z z = *reinterpret_cast<const Z*>(args[1] + i * steps[1]);
    const bool derivative = *reinterpret_cast<const npy_bool*>(args[2] + i * steps[2]) != 0;
    Flag flag{};
    const complex v = n < 0 || n > 0x7fffffffL ? complex(nan, nan)
                                               : (derivative ? f.prime : f.value)(static_cast<unsigned>(n), complex(z), flag);
    *reinterpret_cast<Z*>(args[3] + i * steps[3]) = Z(v.real());
    if constexpr (std::is_same_v<Z, complex>) *reinterpret_cast<Z*>(args[3] + i * steps[3]) = v;
  }
}

PyUFuncGenericFunction spherical_loops[] = {spherical_loop<double>, spherical_loop<complex>};
char spherical_types[] = {NPY_LONG, NPY_DOUBLE, NPY_BOOL, NPY_DOUBLE, NPY_LONG, NPY_CDOUBLE, NPY_BOOL, NPY_CDOUBLE};
void* spherical_data[4][2];

// --- Kelvin functions of real order -------------------------------------------------
struct KelvinFn {
  complex (*complex_value)(double, complex, Flag&) noexcept;
  double (*real_value)(double, double, Flag&) noexcept;
};

#define CYLFUN_KELVIN_ENTRY(F)                                                                  \
  {[](double nu, complex x, Flag& f) noexcept { return cylfun::F(nu, x, f); },                 \
   [](double nu, double x, Flag& f) noexcept { return cylfun::F(nu, x, f); }}
KelvinFn kelvin_fns[] = {CYLFUN_KELVIN_ENTRY(kelvin_ber),       CYLFUN_KELVIN_ENTRY(kelvin_bei),
                         CYLFUN_KELVIN_ENTRY(kelvin_ker),       CYLFUN_KELVIN_ENTRY(kelvin_kei),
                         CYLFUN_KELVIN_ENTRY(kelvin_ber_prime), CYLFUN_KELVIN_ENTRY(kelvin_bei_prime),
                         CYLFUN_KELVIN_ENTRY(kelvin_ker_prime), CYLFUN_KELVIN_ENTRY(kelvin_kei_prime)};
#undef CYLFUN_KELVIN_ENTRY
const char* kelvin_names[] = {"_ber", "_bei", "_ker", "_kei", "_berp", "_beip", "_kerp", "_keip"};
const char* kelvin_texts[] = {"ber_v x", "bei_v x", "ker_v x", "kei_v x",
                              "ber'_v x", "bei'_v x", "ker'_v x", "kei'_v x"};

template <class Z>
void kelvin_loop(char** args, const npy_intp* dimensions, const npy_intp* steps, void* data) {
  const KelvinFn& f = *static_cast<const KelvinFn*>(data);
  for (npy_intp i = 0; i < dimensions[0]; ++i) {
    const double v = *reinterpret_cast<const double*>(args[0] + i * steps[0]);
    const Z x = *reinterpret_cast<const Z*>(args[1] + i * steps[1]);
    Flag flag{};
    if constexpr (std::is_same_v<Z, complex>) {
      *reinterpret_cast<Z*>(args[2] + i * steps[2]) = f.complex_value(v, x, flag);
    } else {
      *reinterpret_cast<Z*>(args[2] + i * steps[2]) = f.real_value(v, x, flag);
    }
  }
}

PyUFuncGenericFunction kelvin_loops[] = {kelvin_loop<double>, kelvin_loop<complex>};
char kelvin_types[] = {NPY_DOUBLE, NPY_DOUBLE, NPY_DOUBLE, NPY_DOUBLE, NPY_CDOUBLE, NPY_CDOUBLE};
void* kelvin_data[8][2];

// --- zeros -------------------------------------------------------------------------
PyObject* new_array(npy_intp n, double** data) {
  PyObject* a = PyArray_SimpleNew(1, &n, NPY_DOUBLE);
  if (a != nullptr) *data = static_cast<double*>(PyArray_DATA(reinterpret_cast<PyArrayObject*>(a)));
  return a;
}

bool order_and_count(PyObject* args, const char* name, double& nu, Py_ssize_t& count) {
  if (!PyArg_ParseTuple(args, "dn", &nu, &count)) return false;
  if (!(nu >= 0.0) || count < 0 || count > 0x7fffffff) {
    PyErr_Format(PyExc_ValueError, "%s: the order must be >= 0 and the count in [0, 2^31)", name);
    return false;
  }
  return true;
}

PyObject* bessel_zeros(PyObject* args, const char* name,
                       void (*zeros)(double, unsigned, std::span<double>) noexcept) {
  double nu = 0.0;
  Py_ssize_t count = 0;
  if (!order_and_count(args, name, nu, count)) return nullptr;
  double* out = nullptr;
  PyObject* a = new_array(count, &out);
  if (a == nullptr) return nullptr;
  Py_BEGIN_ALLOW_THREADS zeros(nu, 1, std::span<double>(out, static_cast<std::size_t>(count)));
  Py_END_ALLOW_THREADS return a;
}

void j_zeros(double nu, unsigned k, std::span<double> o) noexcept { cylfun::cyl_bessel_j_zeros(nu, k, o); }
void jp_zeros(double nu, unsigned k, std::span<double> o) noexcept { cylfun::cyl_bessel_j_prime_zeros(nu, k, o); }
void y_zeros(double nu, unsigned k, std::span<double> o) noexcept { cylfun::cyl_neumann_zeros(nu, k, o); }
void yp_zeros(double nu, unsigned k, std::span<double> o) noexcept { cylfun::cyl_neumann_prime_zeros(nu, k, o); }

PyObject* jn_zeros(PyObject*, PyObject* args) { return bessel_zeros(args, "jn_zeros", j_zeros); }
PyObject* jnp_zeros(PyObject*, PyObject* args) { return bessel_zeros(args, "jnp_zeros", jp_zeros); }
PyObject* yn_zeros(PyObject*, PyObject* args) { return bessel_zeros(args, "yn_zeros", y_zeros); }
PyObject* ynp_zeros(PyObject*, PyObject* args) { return bessel_zeros(args, "ynp_zeros", yp_zeros); }

PyObject* jnyn_zeros(PyObject*, PyObject* args) {
  PyObject* parts[4] = {jn_zeros(nullptr, args), jnp_zeros(nullptr, args), yn_zeros(nullptr, args),
                        ynp_zeros(nullptr, args)};
  for (PyObject* p : parts) {
    if (p == nullptr) {
      for (PyObject* q : parts) Py_XDECREF(q);
      return nullptr;
    }
  }
  return Py_BuildValue("(NNNN)", parts[0], parts[1], parts[2], parts[3]);
}

// (zeros of the function, zeros of the derivative, the function at the
// derivative's zeros, the derivative at the function's zeros).
PyObject* airy_zeros(PyObject* args, bool bi) {
  Py_ssize_t count = 0;
  if (!PyArg_ParseTuple(args, "n", &count)) return nullptr;
  if (count < 0 || count > 0x7fffffff) {
    PyErr_SetString(PyExc_ValueError, "the count must be in [0, 2^31)");
    return nullptr;
  }
  double* d[4] = {};
  PyObject* a[4] = {};
  for (int i = 0; i < 4; ++i) {
    a[i] = new_array(count, &d[i]);
    if (a[i] == nullptr) {
      for (PyObject* q : a) Py_XDECREF(q);
      return nullptr;
    }
  }
  for (Py_ssize_t j = 0; j < count; ++j) {
    const unsigned k = static_cast<unsigned>(j + 1);
    Flag flag{};
    double value = 0.0;
    d[0][j] = bi ? cylfun::airy_bi_zero(k, value, flag) : cylfun::airy_ai_zero(k, value, flag);
    d[3][j] = value;
    d[1][j] = bi ? cylfun::airy_bi_prime_zero(k, value, flag) : cylfun::airy_ai_prime_zero(k, value, flag);
    d[2][j] = value;
  }
  return Py_BuildValue("(NNNN)", a[0], a[1], a[2], a[3]);
}

PyObject* ai_zeros(PyObject*, PyObject* args) { return airy_zeros(args, false); }
PyObject* bi_zeros(PyObject*, PyObject* args) { return airy_zeros(args, true); }

PyMethodDef zero_methods[] = {
    {"jn_zeros", jn_zeros, METH_VARARGS, "jn_zeros(n, nt): the first nt positive zeros of J_n (real n >= 0)."},
    {"jnp_zeros", jnp_zeros, METH_VARARGS,
     "jnp_zeros(n, nt): the first nt positive zeros of J'_n (x = 0 not counted)."},
    {"yn_zeros", yn_zeros, METH_VARARGS, "yn_zeros(n, nt): the first nt positive zeros of Y_n."},
    {"ynp_zeros", ynp_zeros, METH_VARARGS, "ynp_zeros(n, nt): the first nt positive zeros of Y'_n."},
    {"jnyn_zeros", jnyn_zeros, METH_VARARGS,
     "jnyn_zeros(n, nt) -> (jn, jnp, yn, ynp): the first nt zeros of J_n, J'_n, Y_n, Y'_n."},
    {"ai_zeros", ai_zeros, METH_VARARGS,
     "ai_zeros(nt) -> (a, ap, ai, aip): the first nt zeros a of Ai and ap of Ai', Ai(ap) and Ai'(a)."},
    {"bi_zeros", bi_zeros, METH_VARARGS,
     "bi_zeros(nt) -> (b, bp, bi, bip): the first nt zeros b of Bi and bp of Bi', Bi(bp) and Bi'(b)."},
    {nullptr, nullptr, 0, nullptr}};

// NumPy keeps the names and docstrings.
std::vector<std::string> texts;

bool add(PyObject* module, const char* name, PyObject* object) {
  if (object == nullptr) return false;
  if (PyModule_AddObject(module, name, object) < 0) {
    Py_DECREF(object);
    return false;
  }
  return true;
}

}  // namespace

namespace cylfun::python {

bool add_extra_functions(PyObject* module) {
  // NumPy's C API tables are per translation unit: import them here too.
  import_array1(false);
  import_umath1(false);
  texts.reserve(64);
  for (int k = 0; k < 6; ++k) {
    for (auto& d : derivative_data[k]) d = &derivative_fns[k];
    texts.push_back(std::string(derivative_names[k]) +
                    "(v, z, n): the n-th derivative (n >= 0) with respect to z at real order v, complex128.");
    PyObject* u = PyUFunc_FromFuncAndData(derivative_loops, derivative_data[k], derivative_types, 2, 3, 1,
                                          PyUFunc_None, derivative_names[k], texts.back().c_str(), 0);
    if (!add(module, derivative_names[k], u)) return false;
  }
  for (int k = 0; k < 4; ++k) {
    for (auto& d : spherical_data[k]) d = &spherical_fns[k];
    texts.push_back(std::string(spherical_names[k]) +
                    "(n, z, derivative): the spherical Bessel function of integer order n >= 0 or its derivative.");
    PyObject* u = PyUFunc_FromFuncAndData(spherical_loops, spherical_data[k], spherical_types, 2, 3, 1,
                                          PyUFunc_None, spherical_names[k], texts.back().c_str(), 0);
    if (!add(module, spherical_names[k], u)) return false;
  }
  for (int k = 0; k < 8; ++k) {
    for (auto& d : kelvin_data[k]) d = &kelvin_fns[k];
    texts.push_back(std::string(kelvin_names[k]) + "(v, x): the Kelvin function " + kelvin_texts[k] +
                    " of real order v; float64 for real x (NaN where not real), complex128 for complex x.");
    PyObject* u = PyUFunc_FromFuncAndData(kelvin_loops, kelvin_data[k], kelvin_types, 2, 2, 1, PyUFunc_None,
                                          kelvin_names[k], texts.back().c_str(), 0);
    if (!add(module, kelvin_names[k], u)) return false;
  }
  return PyModule_AddFunctions(module, zero_methods) == 0;
}

}  // namespace cylfun::python
