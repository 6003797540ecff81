// Debye's expansion in real arithmetic for I_v(x) and K_v(x), x > 0, v >= 0,
// written in r = sqrt(v^2 + x^2) so that it holds for every order (at v = 0
// it is Hankel's expansion):
//
//   I_v(x) ~ exp(r - v asinh(v/x)) / sqrt(2 pi r)  sum_k  u_k(t) / v^k,
//   K_v(x) ~ exp(v asinh(v/x) - r) sqrt(pi/(2r))  sum_k (-1)^k u_k(t) / v^k,
//
// t = v/r.  Debye's polynomial u_k has the powers t^k, t^(k+2), ..., t^(3k),
// so u_k(t)/v^k = r^(-k) Q_k(t^2) with Q_k(s) = u_k(t)/t^k a polynomial of
// degree k in s, whose coefficients are those of u_k (uniform/debye_coef.hpp,
// highest power first).  For r >= 50 the terms after k = 14 are below
// 2e-19 of the sum for every t in [0, 1] (at r = 35 the last, k = 14, is
// below 0.13 eps); the number of terms falls with r.
#pragma once

#include <cstddef>

#include "uniform/debye_coef.hpp"

namespace cylfun::real_axis {

// Debye's polynomials Q_k(s), k = 0 .. Terms - 1, by Horner's rule from the
// coefficients (highest power first).
template <std::size_t Terms>
inline void debye_polynomials(double s, double (&q)[Terms]) noexcept {
  std::size_t at = 0;
  for (std::size_t k = 0; k < Terms; ++k) {
    double v = debye_coef[at];
    for (std::size_t j = 1; j <= k; ++j) v = v * s + debye_coef[at + j];
    q[k] = v;
    at += k + 1;
  }
}

// sum_(1 <= k < Terms) w^k q[k], by Horner's rule in w.
template <std::size_t Terms>
inline double debye_rest_from(const double (&q)[Terms], double w) noexcept {
  double sum = q[Terms - 1];
  for (std::size_t k = Terms - 1; --k > 0;) sum = sum * w + q[k];
  return sum * w;
}

// The sum past its leading 1, sum_(1 <= k < Terms) (sign rho)^k Q_k(s),
// rho = 1/r, s = t^2; sign -1 for K (the caller adds the 1 exactly).
template <std::size_t Terms>
inline double debye_series_rest(double rho, double s, double sign) noexcept {
  static_assert(Terms >= 2 && Terms <= 15);
  double q[Terms];
  debye_polynomials(s, q);
  return debye_rest_from(q, sign * rho);
}

// The same with the number of terms chosen by r (r >= 35).
inline double debye_series_rest_for(double r, double rho, double s, double sign) noexcept {
  if (r >= 200.0) return debye_series_rest<9>(rho, s, sign);
  if (r >= 100.0) return debye_series_rest<11>(rho, s, sign);
  return debye_series_rest<15>(rho, s, sign);
}

}  // namespace cylfun::real_axis
