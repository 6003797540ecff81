// I0, I1, K0, K1 of real x > 0, plain or scaled (exp(-x) I, exp(x) K), from
// the polynomial fits of tools/gen_bessel_ik_01.py:
//
//   I0, I1, x <= 4:  I0 = A0(x^2), I1 = x A1(x^2) (the ascending series
//                    economised by Chebyshev's interpolant on x^2 in [0, 16]);
//   I0, I1, x > 4:   sqrt(x) exp(-x) I = C(1/x), on 1/x in [1/8, 1/4],
//                    [1/16, 1/8] and [0, 1/16] (Hankel's expansion summed
//                    exactly by the fit);
//   K0, K1, x <= 1:  K0 = B0(x^2) - ln(x) I0(x),
//                    K1 = 1/x + ln(x) I1(x) + x B1(x^2)
//                    (the ascending series; for x <= 1 the terms of K0 add
//                    without cancellation, and those of K1 lose at most one
//                    bit at x = 1);
//   K0, K1, x > 1:   sqrt(x) exp(x) K = D(1/x), on 1/x in [1/2, 1],
//                    [1/8, 1/2] and [0, 1/8] (few intervals, so that the
//                    branches predict well: most arguments take the last).
//
// Every fit is evaluated by Estrin's scheme without contraction, so the bits
// do not depend on the machine.  The large-x forms multiply by sqrt(1/x)
// (formed beside the fit, off its chain; no second division) and the plain
// ones by exp(+-x): callers keep x where exp(x) does not overflow (I) and
// where K is not near underflow.
#pragma once

#include <cmath>

#include "real_axis/bessel_ik01_coefficients.hpp"
#include "real_axis/polynomial.hpp"

namespace cylfun::real_axis {

namespace detail {

template <std::size_t N>
inline double fit_at(const Fit<N>& f, double u) noexcept {
  return estrin(f.c, (u - f.mid) * f.inv_half);
}

// sqrt(x) exp(-x) I(x) at t = 1/x for x > 4 (order 0 or 1 chosen by the
// fits).
template <std::size_t A, std::size_t B, std::size_t C>
inline double i_large(const Fit<A>& f0, const Fit<B>& f1, const Fit<C>& f2, double x, double t) noexcept {
  if (x <= 8.0) return fit_at(f0, t);
  if (x <= 16.0) return fit_at(f1, t);
  return fit_at(f2, t);
}

// sqrt(x) exp(x) K(x) at t = 1/x for x > 1.
template <std::size_t A, std::size_t B, std::size_t C>
inline double k_large(const Fit<A>& f0, const Fit<B>& f1, const Fit<C>& f2, double x, double t) noexcept {
  if (x > 8.0) return fit_at(f2, t);
  if (x > 2.0) return fit_at(f1, t);
  return fit_at(f0, t);
}

}  // namespace detail

// exp(-x) I0(x) when scaled, else I0(x); x > 0 finite (plain: x <= 709).
inline double bessel_i0_real(double x, bool scaled) noexcept {
  using namespace detail;
  if (x <= 4.0) {
    const double v = fit_at(i0_small, x * x);
    return scaled ? v * std::exp(-x) : v;
  }
  const double t = 1.0 / x;
  const double g = i_large(i0_large_0, i0_large_1, i0_large_2, x, t) * std::sqrt(t);
  return scaled ? g : g * std::exp(x);
}

inline double bessel_i1_real(double x, bool scaled) noexcept {
  using namespace detail;
  if (x <= 4.0) {
    const double v = x * fit_at(i1_small, x * x);
    return scaled ? v * std::exp(-x) : v;
  }
  const double t = 1.0 / x;
  const double g = i_large(i1_large_0, i1_large_1, i1_large_2, x, t) * std::sqrt(t);
  return scaled ? g : g * std::exp(x);
}

// exp(x) K0(x) when scaled, else K0(x); x > 0 finite (plain: K above the
// underflow threshold).
inline double bessel_k0_real(double x, bool scaled) noexcept {
  using namespace detail;
  if (x <= 1.0) {
    const double u = x * x;
    const double v = fit_at(k0_small, u) - std::log(x) * fit_at(i0_small, u);
    return scaled ? v * std::exp(x) : v;
  }
  const double t = 1.0 / x;
  const double g = k_large(k0_large_0, k0_large_1, k0_large_2, x, t) * std::sqrt(t);
  return scaled ? g : g * std::exp(-x);
}

inline double bessel_k1_real(double x, bool scaled) noexcept {
  using namespace detail;
  if (x <= 1.0) {
    const double u = x * x;
    const double v = (1.0 / x + std::log(x) * (x * fit_at(i1_small, u))) + x * fit_at(k1_small, u);
    return scaled ? v * std::exp(x) : v;
  }
  const double t = 1.0 / x;
  const double g = k_large(k1_large_0, k1_large_1, k1_large_2, x, t) * std::sqrt(t);
  return scaled ? g : g * std::exp(-x);
}

// K0 and K1 together (the run 0, 1 and the start of the forward recurrence):
// one exponential, square root and reciprocal for both.
struct K01 {
  double k0;
  double k1;
};

inline K01 bessel_k01_real(double x, bool scaled) noexcept {
  using namespace detail;
  if (x <= 1.0) return {bessel_k0_real(x, scaled), bessel_k1_real(x, scaled)};
  const double t = 1.0 / x;
  double g0 = 0.0;
  double g1 = 0.0;
  if (x > 8.0) {
    g0 = fit_at(k0_large_2, t);
    g1 = fit_at(k1_large_2, t);
  } else if (x > 2.0) {
    g0 = fit_at(k0_large_1, t);
    g1 = fit_at(k1_large_1, t);
  } else {
    g0 = fit_at(k0_large_0, t);
    g1 = fit_at(k1_large_0, t);
  }
  const double r = std::sqrt(t);
  g0 *= r;
  g1 *= r;
  if (!scaled) {
    const double e = std::exp(-x);
    g0 *= e;
    g1 *= e;
  }
  return {g0, g1};
}

}  // namespace cylfun::real_axis
