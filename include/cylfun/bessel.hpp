// Bessel and Hankel functions of complex argument z and real order nu >= 0,
// for the run of orders nu, nu+1, ..., nu+n-1 (y[k] holds order nu + k).
//
// scaling 1 gives the plain values; scaling 2 the exponentially scaled ones:
//   bessel_i: exp(-|Re z|) I,  bessel_j: exp(-|Im z|) J,  bessel_k: exp(z) K,
//   hankel_h: exp(-i z) H(1) (kind 1), exp(i z) H(2) (kind 2),
//   bessel_y: exp(-|Im z|) Y.
// status: 0 normal, 1 input error, 2 overflow, 3 / 4 partial / complete loss
// of significance (values still returned), 5 no convergence.
// y (and y_scratch) must hold at least n values: a shorter span, like n < 1,
// is an input error (status 1) and nothing is written.
// underflow_count: members set to zero because they underflow.
#pragma once

#include <complex>
#include <span>

namespace cylfun {

using complex = std::complex<double>;

#pragma GCC visibility push(default)

void bessel_i(complex z, double nu, int scaling, int n, std::span<complex> y, int& underflow_count,
              int& status) noexcept;
void bessel_j(complex z, double nu, int scaling, int n, std::span<complex> y, int& underflow_count,
              int& status) noexcept;
void bessel_k(complex z, double nu, int scaling, int n, std::span<complex> y, int& underflow_count,
              int& status) noexcept;
void hankel_h(complex z, double nu, int scaling, int hankel_kind, int n, std::span<complex> y, int& underflow_count,
              int& status) noexcept;
// y_scratch: n values of caller storage, overwritten.
void bessel_y(complex z, double nu, int scaling, int n, std::span<complex> y, int& underflow_count,
              std::span<complex> y_scratch, int& status) noexcept;

#pragma GCC visibility pop

}  // namespace cylfun
