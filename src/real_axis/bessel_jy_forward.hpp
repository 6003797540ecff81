// The forward recurrence of J and Y of real x > 0 in long double, shared by
// Hankel's expansion for large x (bessel_jy_large_x.cpp) and Steed's method
// for Y (bessel_jy_miller.cpp):
//
//   V_(mu+l+1) = c_l V_(mu+l) - V_(mu+l-1),   c_l = 2 (mu + l) / x,
//
// taken two steps at a time,
//
//   V_(l+2) = (c_(l+1) c_l - 1) V_l - c_(l+1) V_(l-1),
//
// from V_mu = v0 and V_(mu+1) = v1 up to V_(mu+top); the members
// l = m .. top go to out[l - m], each rounded once to double.  Stable for Y
// at every order and for J while the order stays below x.
#pragma once

#include <cstddef>
#include <span>

namespace cylfun::real_axis {

inline void forward_recurrence(long double two_over_x, long double mu, int m, int top, long double v0,
                               long double v1, std::span<double> out) noexcept {
  using real = long double;
  if (m == 0) out[0] = static_cast<double>(v0);
  if (m <= 1 && 1 - m < static_cast<int>(out.size())) out[static_cast<std::size_t>(1 - m)] = static_cast<double>(v1);
  real before = v0;
  real cur = v1;
  int l = 1;
  for (; l + 1 < top; l += 2) {
    const real c1 = (mu + static_cast<real>(l)) * two_over_x;
    const real c2 = (mu + static_cast<real>(l + 1)) * two_over_x;
    const real next = c1 * cur - before;
    const real after = (c2 * c1 - 1.0L) * cur - c2 * before;
    before = next;
    cur = after;
    if (l + 1 - m >= 0) out[static_cast<std::size_t>(l + 1 - m)] = static_cast<double>(next);
    if (l + 2 - m >= 0) out[static_cast<std::size_t>(l + 2 - m)] = static_cast<double>(after);
  }
  if (l < top) {
    const real next = ((mu + static_cast<real>(l)) * two_over_x) * cur - before;
    if (l + 1 - m >= 0) out[static_cast<std::size_t>(l + 1 - m)] = static_cast<double>(next);
  }
}

}  // namespace cylfun::real_axis
