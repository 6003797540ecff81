// Runs of orders nu, nu + 1, ..., nu + n - 1 at one z (values.hpp): the
// entry point's sequence mode for one element of Z, that is one element
// evaluation with n orders, which gives each member its own status (a run
// whose top overflows keeps its members within the range), followed by the
// output rule for each member.  Orders that are not spaced exactly 1 apart
// in double arithmetic cannot form such a run; they are evaluated one by
// one, as the tool's batch form does.
//
// The evaluation needs, besides the n values, three work arrays of n values
// (the two functions a reflection formula combines and the scratch of the
// Y routine): on the stack for short runs, from the heap otherwise (a run
// the memory cannot hold gives NaN with flag 5 throughout, having computed
// nothing).
#include <climits>
#include <cstddef>
#include <memory>
#include <new>

#include <cylfun/values.hpp>

#include "gateway/order_spacing.hpp"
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
  if (!gateway::unit_spaced_from(nu, n)) {
    // No run of orders: order by order at nu + k, each rounded once, as the
    // tool's batch form evaluates such a COUNT.
    for (std::size_t k = 0; k < n; ++k) {
      Flag flag{};
      out[k] = values::bessel_element(code, nu + static_cast<double>(k), z, scaling, flag);
      if (with_flags) flags[k] = flag;
    }
    return;
  }
  // The routines count orders in 32-bit integers.
  if (n > static_cast<std::size_t>(INT_MAX)) {
    fail_all(out, flags, Flag::input_error);
    return;
  }
  // Raw bytes for the stack work arrays: only the 3n values the evaluation
  // sees are constructed (as zeros below), not all 3 x stack_orders.
  alignas(complex) unsigned char stack_bytes[sizeof(complex) * 3 * stack_orders];
  int stack_status[stack_orders];
  std::unique_ptr<complex[]> heap;
  std::unique_ptr<int[]> heap_status;
  std::span<complex> work_storage;
  std::span<int> status;
  if (n <= stack_orders) {
    complex* const raw = reinterpret_cast<complex*>(stack_bytes);
    std::uninitialized_fill_n(raw, 3 * n, complex(0.0, 0.0));
    complex* const stack = std::launder(raw);
    work_storage = std::span<complex>(stack, 3 * n);
    status = std::span<int>(stack_status, n);
  } else {
    heap.reset(new (std::nothrow) complex[3 * n]);
    heap_status.reset(new (std::nothrow) int[n]);
    if (!heap || !heap_status) {
      fail_all(out, flags, Flag::no_convergence);
      return;
    }
    work_storage = std::span<complex>(heap.get(), 3 * n);
    status = std::span<int>(heap_status.get(), n);
  }
  // The evaluation writes the work arrays before it reads them (the entry
  // point reuses its arrays from element to element without clearing
  // them); the values and statuses start from zero as the entry point's do.
  for (complex& v : out) v = complex(0.0, 0.0);
  for (int& s : status) s = 0;
  const gateway::WorkArrays work{out, work_storage.subspan(0, n), work_storage.subspan(n, n),
                                 work_storage.subspan(2 * n, n)};
  gateway::evaluate_bessel(code, nu, gateway::evaluation_argument(z), values::routine_scaling(scaling),
                           static_cast<int>(n), work, status);
  const bool hankel = code == values::code_h1 || code == values::code_h2;
  for (std::size_t j = 0; j < n; ++j) {
    int member_status = status[j];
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
