// i_uniform: I by the uniform expansions (choice of variant, the order shift
// with its backward recurrence down to the wanted orders, and the recurrence
// with scale switching that both variants share); formula and range in
// i_uniform.hpp.
#include "uniform/i_uniform.hpp"

#include <cassert>
#include <cmath>
#include <cstddef>

#include "uniform/i_uniform_detail.hpp"

namespace cylfun {

namespace i_uniform_detail {

void downward_recurrence(complex z, double nu, int nd, std::span<complex> y, complex s1, complex s2, int k,
                         const ScaleSets& sets) noexcept {
  const complex r = 2.0 / z;
  for (int j = nd - 2; j >= 1; --j) {
    const complex next = s1 + real_times(nu + static_cast<double>(j), r) * s2;
    s1 = s2;
    s2 = next;
    const complex w = real_times(sets.unscale[k - 1], s2);
    y[static_cast<std::size_t>(j - 1)] = w;
    switch_scale_set(sets, k, s1, s2, w);
  }
}

}  // namespace i_uniform_detail

namespace {

// The Airy-type variant serves the sector near the imaginary axis,
// |Im z| > 1.7321 |Re z| (a rounding of tan(pi/3)); the Debye-type variant
// the rest of the right half plane, the boundary included.
bool airy_sector(complex z) noexcept {
  const double slope = 1.7321 * std::fabs(z.real());
  return std::fabs(z.imag()) > slope;
}

}  // namespace

void i_uniform(complex z, double nu, int scaling, int n, std::span<complex> y, int& underflow_count,
               int order_shift, int& remaining, double uniform_order, double tolerance, double exp_limit,
               double exp_scale_limit) noexcept {
  assert(n < 1 || y.size() >= static_cast<std::size_t>(n));
  underflow_count = 0;
  remaining = 0;
  if (n < 1) return;
  const bool airy = airy_sector(z);
  auto variant = [&](double order, int count, std::span<complex> out, int& uc) {
    if (airy) {
      i_uniform_airy(z, order, scaling, count, out, uc, remaining, uniform_order, tolerance, exp_limit,
                     exp_scale_limit);
    } else {
      i_uniform_debye(z, order, scaling, count, out, uc, remaining, uniform_order, tolerance, exp_limit,
                      exp_scale_limit);
    }
  };

  // Non-convergence (-2) passes through; every other negative count is an
  // overflow.
  auto negative = [](int uc) { return uc == -2 ? -2 : -1; };

  if (order_shift <= 0) {
    int uc = 0;
    variant(nu, n, y, uc);
    underflow_count = uc < 0 ? negative(uc) : uc;
    return;
  }

  // The expansion at the raised orders g = top + order_shift and g + 1, then
  // the backward recurrence down through top to nu.
  const double top = nu + static_cast<double>(n - 1);
  const double g = top + static_cast<double>(order_shift);
  complex cy[2] = {complex(0.0, 0.0), complex(0.0, 0.0)};
  int uc = 0;
  variant(g, 2, std::span<complex>(cy, 2), uc);
  if (uc < 0) {
    underflow_count = negative(uc);
    return;
  }
  if (uc > 0) {
    // A raised member underflowed: the recurrence has no start, the caller
    // computes the whole run by another method.
    remaining = n;
    return;
  }
  remaining = 0;

  const ScaleSets sets = scale_sets(tolerance);
  const double m = complex_modulus(cy[0]);
  int k = 3;
  if (m <= sets.bound[0]) {
    k = 1;
  } else if (m < sets.bound[1]) {
    k = 2;
  }
  complex s1 = real_times(sets.scale[k - 1], cy[1]);
  complex s2 = real_times(sets.scale[k - 1], cy[0]);
  const complex r = 2.0 / z;
  for (int j = order_shift; j >= 1; --j) {
    const complex next = real_times(top + static_cast<double>(j), r) * s2 + s1;
    s1 = s2;
    s2 = next;
    i_uniform_detail::switch_scale_set(sets, k, s1, s2, real_times(sets.unscale[k - 1], s2));
  }
  y[static_cast<std::size_t>(n - 1)] = real_times(sets.unscale[k - 1], s2);
  for (int j = n - 1; j >= 1; --j) {
    const complex next = real_times(nu + static_cast<double>(j), r) * s2 + s1;
    s1 = s2;
    s2 = next;
    const complex w = real_times(sets.unscale[k - 1], s2);
    y[static_cast<std::size_t>(j - 1)] = w;
    i_uniform_detail::switch_scale_set(sets, k, s1, s2, w);
  }
}

}  // namespace cylfun
