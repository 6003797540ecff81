/*
 * Turns parsed lines into module calls and hands the values back, for a window into its result
 * array and for a run straight to the output. Both paths go through call_module, which builds the
 * four inputs, has the caller's fill write the orders and arguments in place, and gives the
 * outputs to the caller's take once their class and size are checked. The first failed call ends
 * the evaluation, leaving its message and line range in the CallFailure.
 */
#include "batch_evaluate.hpp"

#include <algorithm>

#include <zemrith/zx.h>

#include "gateway/order_spacing.hpp"

namespace cylfun_cli {

namespace {

// One module call: code, NU (1 x nu_count), Z (1 x z_count, complex), SCALE.
// fill(nu, z_re, z_im) writes the inputs straight into the host arrays;
// take(re, im, flags, n) reads the n = max(nu_count, z_count) values in the
// module's order (im may be NULL for a real output).  On failure message
// says why.
template <class Fill, class Take>
bool call_module(const ModuleSession& module, double code, double scale, std::size_t nu_count, std::size_t z_count,
                 const Fill& fill, const Take& take, std::string& message) {
  Array code_array = make_scalar(code);
  Array scale_array = make_scalar(scale);
  Array nu_array(zx_create_numeric(1, nu_count, ZX_DOUBLE_CLASS, ZX_REAL));
  Array z_array(zx_create_numeric(1, z_count, ZX_DOUBLE_CLASS, ZX_COMPLEX));
  if (!code_array || !scale_array || !nu_array || !z_array) {
    message = "out of memory";
    return false;
  }
  fill(ZXGETPR(nu_array.get()), ZXGETPR(z_array.get()), static_cast<double*>(ZXGETIMAGDATA(z_array.get())));
  zxArray* inputs[] = {code_array.get(), nu_array.get(), z_array.get(), scale_array.get()};
  Array values;
  Array flags;
  zxError error{};
  if (!module.call(inputs, 4, values, flags, error)) {
    message = join({error.identifier, ": ", error.message});
    return false;
  }
  // A single Z serves every order, so the longer input sets the output length. The check must
  // precede take, which indexes by this count: in evaluate_window a larger one would read past the
  // end of member.
  const std::size_t expected = std::max(nu_count, z_count);
  if (!values || !flags || ZXGETCLASSID(values.get()) != ZX_DOUBLE_CLASS ||
      ZXGETCLASSID(flags.get()) != ZX_DOUBLE_CLASS || ZXGETNUMBEROFELEMENTS700(values.get()) != expected ||
      ZXGETNUMBEROFELEMENTS700(flags.get()) != expected) {
    message = "the module returned outputs of an unexpected class or size";
    return false;
  }
  take(ZXGETPR(values.get()), static_cast<const double*>(ZXGETIMAGDATA(values.get())), ZXGETPR(flags.get()),
       expected);
  return true;
}

}  // namespace

bool evaluate_window(const ModuleSession& module, const Batch& batch, const WindowPlan& plan, Result* results,
                     CallFailure& failure) {
  const std::size_t w = plan.begin;
  for (std::size_t b = 0; b < plan.keys.size(); ++b) {
    // Bucket b owns members first[b] up to first[b + 1]; with first = {0, 3, 5}, bucket 1 is
    // members 3 and 4. Each member is a line's offset from plan.begin.
    const std::uint32_t* const member = plan.members.data() + plan.first[b];
    const std::size_t n = plan.first[b + 1] - plan.first[b];
    const auto fill = [&](double* nu_data, double* z_re, double* z_im) {
      for (std::size_t k = 0; k < n; ++k) {
        const Entry& e = batch[w + member[k]];
        nu_data[k] = e.nu;
        z_re[k] = e.re;
        z_im[k] = e.im;
      }
    };
    const auto take = [&](const double* re, const double* im, const double* flag, std::size_t count) {
      // Scatters the packed values back to their lines' places, so results ends up in input order
      // whatever the bucket order.
      for (std::size_t k = 0; k < count; ++k) results[member[k]] = {re[k], im != nullptr ? im[k] : 0.0, flag[k]};
    };
    const auto [code, scale] = batch.keys[plan.keys[b]];
    if (!call_module(module, code, scale, n, n, fill, take, failure.message)) {
      // Needs a bucket that is not empty; + 1 turns 0-based indices into line numbers.
      failure.first_line = w + member[0] + 1;
      failure.last_line = w + member[n - 1] + 1;
      return false;
    }
  }
  return true;
}

bool evaluate_run(const ModuleSession& module, const Batch& batch, std::size_t i, Output& out, CallFailure& failure) {
  const Entry& e = batch[i];
  const auto [code, scale] = batch.keys[e.key];
  const bool sequence = cylfun::gateway::unit_spaced_from(e.nu, e.count);
  double next = e.nu;
  std::uint64_t done = 0;
  // COUNT 150000 takes calls of 65536, 65536 and 18928 orders.
  for (std::uint64_t remaining = e.count; remaining > 0;) {
    const std::size_t k = static_cast<std::size_t>(std::min<std::uint64_t>(remaining, max_call_elements));
    const std::size_t z_count = sequence ? 1 : k;
    const auto fill = [&](double* nu_data, double* z_re, double* z_im) {
      for (std::size_t m = 0; m < k; ++m) {
        if (sequence) {
          // next lives outside the loop, so a later call resumes at the order after the previous
          // call's last.
          nu_data[m] = next;
          next = next + 1.0;
        } else {
          // The offset is added as an exact integer, so rounding does not build up along the run.
          nu_data[m] = e.nu + static_cast<double>(done + m);
        }
      }
      for (std::size_t m = 0; m < z_count; ++m) {
        z_re[m] = e.re;
        z_im[m] = e.im;
      }
    };
    const auto take = [&](const double* re, const double* im, const double* flag, std::size_t count) {
      for (std::size_t m = 0; m < count; ++m) out.value(re[m], im != nullptr ? im[m] : 0.0, flag[m]);
    };
    if (!call_module(module, code, scale, k, z_count, fill, take, failure.message)) {
      failure.first_line = failure.last_line = i + 1;
      return false;
    }
    remaining -= k;
    done += k;
    // Not a module failure, so failure stays unset; the remaining calls are merely skipped.
    if (out.failed()) return true;
  }
  return true;
}

}  // namespace cylfun_cli
