// Runs of orders nu, nu + 1, ..., nu + n - 1 at one z (values.hpp): the
// entry point's sequence mode for one element of Z, that is one element
// evaluation with n orders followed by the output rule for each member.
//
// The evaluation needs, besides the n values, three work arrays of n values
// (the two functions a reflection formula combines and the scratch of the
// Y routine), zero-filled as the entry point allocates them: on the stack
// for short runs, from the heap otherwise (a run the memory cannot hold
// gives NaN with flag 5 throughout, having computed nothing).
#include <climits>
#include <cstddef>
#include <memory>
#include <new>

#include <cylfun/values.hpp>

#include "values/element.hpp"

namespace cylfun {

namespace {

constexpr std::size_t stack_orders = 64;

void fail_all(std::span<complex> out, std::span<Flag> flags, Flag flag) noexcept {
  const double nan = values::module_nan();
  for (complex& v : out) v = complex(nan, nan);
  for (Flag& f : flags) f = flag;
}

void bessel_run(int code, double nu, complex z, Scaling scaling, std::span<complex> out, std::span<Flag> flags,
                bool with_flags) noexcept {
  const std::size_t n = out.size();
  if (with_flags && flags.size() != n) {
    fail_all(out, flags, Flag::input_error);
    return;
  }
  if (n == 0) return;
  // The routines count orders in 32-bit integers.
  if (n > static_cast<std::size_t>(INT_MAX)) {
    fail_all(out, flags, Flag::input_error);
    return;
  }
  complex stack[3 * stack_orders];
  std::unique_ptr<complex[]> heap;
  std::span<complex> work_storage;
  if (n <= stack_orders) {
    work_storage = std::span<complex>(stack, 3 * n);
  } else {
    heap.reset(new (std::nothrow) complex[3 * n]);
    if (!heap) {
      fail_all(out, flags, Flag::no_convergence);
      return;
    }
    work_storage = std::span<complex>(heap.get(), 3 * n);
  }
  for (complex& v : work_storage) v = complex(0.0, 0.0);
  for (complex& v : out) v = complex(0.0, 0.0);
  const gateway::WorkArrays work{out, work_storage.subspan(0, n), work_storage.subspan(n, n),
                                 work_storage.subspan(2 * n, n)};
  int status = 0;
  int underflow_count = 0;
  gateway::evaluate_bessel(code, nu, gateway::evaluation_argument(z), values::routine_scaling(scaling),
                           static_cast<int>(n), work, status, underflow_count);
  const bool hankel = code == values::code_h1 || code == values::code_h2;
  for (std::size_t j = 0; j < n; ++j) {
    int member_status = status;
    gateway::apply_output_rule(z.real(), z.imag(), hankel, out[j], member_status);
    if (with_flags) flags[j] = static_cast<Flag>(member_status);
  }
}

}  // namespace

#define CYLFUN_BESSEL_ORDERS(NAME, CODE)                                                                   \
  void NAME(double nu, complex z, std::span<complex> out) noexcept {                                       \
    bessel_run(CODE, nu, z, Scaling::plain, out, {}, false);                                               \
  }                                                                                                        \
  void NAME(double nu, complex z, Scaling scaling, std::span<complex> out) noexcept {                      \
    bessel_run(CODE, nu, z, scaling, out, {}, false);                                                      \
  }                                                                                                        \
  void NAME(double nu, complex z, std::span<complex> out, std::span<Flag> flags) noexcept {                \
    bessel_run(CODE, nu, z, Scaling::plain, out, flags, true);                                             \
  }                                                                                                        \
  void NAME(double nu, complex z, Scaling scaling, std::span<complex> out, std::span<Flag> flags) noexcept { \
    bessel_run(CODE, nu, z, scaling, out, flags, true);                                                    \
  }

CYLFUN_BESSEL_ORDERS(cyl_bessel_j_orders, values::code_j)
CYLFUN_BESSEL_ORDERS(cyl_neumann_orders, values::code_y)
CYLFUN_BESSEL_ORDERS(cyl_bessel_i_orders, values::code_i)
CYLFUN_BESSEL_ORDERS(cyl_bessel_k_orders, values::code_k)
CYLFUN_BESSEL_ORDERS(cyl_hankel_1_orders, values::code_h1)
CYLFUN_BESSEL_ORDERS(cyl_hankel_2_orders, values::code_h2)
#undef CYLFUN_BESSEL_ORDERS

}  // namespace cylfun
