// J0, J1, Y0, Y1 and the Hankel functions of orders 0 and 1 of real x > 0.
//
//   0 <= x < 50 (J), 3 <= x < 50 (Y): intervals of width 1/2, on each
//       f(x) = ((x - z_hi) - z_lo) q(x - c),
//     z = z_hi + z_lo the zero of f nearest the interval (0 for J1 at the
//     origin), q a polynomial fit: near a zero the factor x - z is formed
//     without cancellation (x - z_hi is exact there), so the value keeps its
//     relative accuracy.
//   0 < x < 3, Y: with z the first zero of Y_n,
//       Y0(x) = (2/pi) ln(x/z) J0(x) + (x^2 - z^2) U(x^2),
//       Y1(x) = (2/pi) ln(x/z) J1(x) + (x^2 - z^2) V(x^2) / x,
//     U, V entire in x^2; ln(x/z) = log1p((x - z)/z) near z, so both terms
//     vanish with x - z.
//   x >= 50: the amplitude and phase of H(1)_n(x) = J_n(x) + i Y_n(x),
//       M = sqrt(2/(pi x)) m(1/x^2),  theta = x - (2n+1) pi/4 + g(1/x^2)/x,
//     J = M cos theta, Y = M sin theta; theta is carried as a double-double
//     and reduced modulo pi/2 in four parts (sin_cos_phase), so that values
//     near the zeros keep their relative accuracy at every x.
// Coefficients: tools/gen_bessel_jy_fits.py.
#pragma once

#include <cmath>

#include "real_axis/bessel_jy_fits.hpp"
#include "real_axis/bessel_jy_sin_cos.hpp"
#include "real_axis/double_double.hpp"
#include "real_axis/phase_reduction.hpp"
#include "real_axis/polynomial.hpp"

namespace cylfun::real_axis {

struct RealPair {
  double re;
  double im;
};

namespace detail {

// f(x) = d q on the interval of x: d = x - z and q = q0 + u p(u) each as a
// double-double (Knuth's two-sum for x - z_hi, which is exact near the zero;
// the fast two-sum for q0 + u p, |u p| < |q0| on every interval), and
// f = d q by Dekker's product plus the cross terms: one rounding at the
// end, the error stays near half an ulp.
// With two_parts, the value as a double-double (for the log form of Y).
template <bool two_parts = false, std::size_t N, std::size_t K>
inline auto interval_value(const std::array<Interval<N>, K>& table, double x, double start) noexcept {
  const auto k = static_cast<std::size_t>((x - start) * 2.0);
  const Interval<N>& iv = table[k];
  const double u = x - iv.centre;
  const DoubleDouble d = two_sum(x, -iv.zero_hi);
  const double d_lo = d.lo - iv.zero_lo;
  const double t = u * estrin(iv.tail, u);
  const DoubleDouble q = fast_two_sum(iv.q0_hi, t);
  const double q_lo = q.lo + iv.q0_lo;
  const DoubleDouble f = dd_product({d.hi, d_lo}, {q.hi, q_lo});
  if constexpr (two_parts) {
    return f;
  } else {
    return f.hi + f.lo;
  }
}

// The log form of Y_n, 0 < x < 3, each term as a double-double and one
// rounding at the end:
//   Y_n(x) = (2/pi) J_n(x) ln(x/z) + (x - z)(x + z) R(x^2) / x^n,
// ln(x/z) = ln x - ln z for x < z/2 (no cancellation there), log1p((x - z)/z)
// above; R(s) = R0 + (s - centre) p(s - centre).
template <int n, bool two_parts = false>
inline auto y_log_form(double x) noexcept {
  const double zero_hi = n == 0 ? y0_zero_hi : y1_zero_hi;
  const double zero_lo = n == 0 ? y0_zero_lo : y1_zero_lo;
  const DoubleDouble j = interval_value<true>(n == 0 ? j0_intervals : j1_intervals, x, 0.0);
  const DoubleDouble dz = two_sum(x, -zero_hi);
  const DoubleDouble d = fast_two_sum(dz.hi, dz.lo - zero_lo);
  DoubleDouble lg{};
  if (x < 0.5 * zero_hi) {
    const DoubleDouble l = two_sum(std::log(x), -(n == 0 ? y0_log_zero_hi : y1_log_zero_hi));
    lg = {l.hi, l.lo - (n == 0 ? y0_log_zero_lo : y1_log_zero_lo)};
  } else {
    lg = {std::log1p(d.hi / zero_hi), 0.0};
  }
  const DoubleDouble a = dd_product(dd_product({two_over_pi, two_over_pi_lo}, j), lg);
  const double s = x * x - log_form_centre;
  const double t = s * estrin(n == 0 ? y0_log_rest : y1_log_rest, s);
  const DoubleDouble r = fast_two_sum(n == 0 ? y0_rest0_hi : y1_rest0_hi, t);
  const DoubleDouble w = two_sum(x, zero_hi);
  DoubleDouble b = dd_product(dd_product(d, w), {r.hi, r.lo + (n == 0 ? y0_rest0_lo : y1_rest0_lo)});
  if constexpr (n == 1) {
    // (b_hi + b_lo) / x: the quotient's remainder b_hi - q x is exact.
    const double q = b.hi / x;
    const DoubleDouble qx = two_product(q, x);
    b = {q, (((b.hi - qx.hi) - qx.lo) + b.lo) / x};
  }
  const DoubleDouble sum = two_sum(a.hi, b.hi);
  if constexpr (two_parts) {
    return fast_two_sum(sum.hi, sum.lo + (a.lo + b.lo));
  } else {
    return sum.hi + (sum.lo + (a.lo + b.lo));
  }
}

// J_n and Y_n for 0 < x < 50 as double-doubles (for the scaled Hankel
// functions, which combine them with cos x and sin x).
template <int n>
inline DoubleDouble j_below_fit_start(double x) noexcept {
  return interval_value<true>(n == 0 ? j0_intervals : j1_intervals, x, 0.0);
}

template <int n>
inline DoubleDouble y_below_fit_start(double x) noexcept {
  if (x < log_form_end) return y_log_form<n, true>(x);
  return interval_value<true>(n == 0 ? y0_intervals : y1_intervals, x, log_form_end);
}

// (j + i y)(c - i s) for the scaled Hankel function below 50: each part as a
// sum of exact products, rounded once.
inline RealPair rotate_back(DoubleDouble j, DoubleDouble y, double c, double s) noexcept {
  const DoubleDouble jc = two_product(j.hi, c);
  const DoubleDouble ys = two_product(y.hi, s);
  const DoubleDouble yc = two_product(y.hi, c);
  const DoubleDouble js = two_product(-j.hi, s);
  const DoubleDouble re = two_sum(jc.hi, ys.hi);
  const DoubleDouble im = two_sum(yc.hi, js.hi);
  return {re.hi + (re.lo + ((jc.lo + ys.lo) + (j.lo * c + y.lo * s))),
          im.hi + (im.lo + ((yc.lo + js.lo) + (y.lo * c - j.lo * s)))};
}

// Amplitude M and the sine and cosine of theta for x >= 50, order n = 0, 1.
struct AmplitudePhase {
  double amplitude;
  SinCos phase;        // of theta
};

// theta - x + (2n+1) pi/4 = g(t)/x = g0/x + r t G(t), g0 = (4n^2 - 1)/8,
// with g0/x as a double-double (its rounding would be a large part of the
// phase's error); the amplitude M beside it.
template <int n>
inline DoubleDouble phase_correction(double x, double& amplitude) noexcept {
  constexpr double g0 = n == 0 ? -0.125 : 0.375;
  const double r = 1.0 / x;
  const double t = r * r;
  const double m = estrin(n == 0 ? amplitude0 : amplitude1, t);
  const double g = estrin(n == 0 ? phase0_tail : phase1_tail, t);
  amplitude = m * std::sqrt(two_over_pi * r);
  // g0/x = c + (g0 - c x)/x with c = g0 r: the remainder g0 - c x is exact
  // by Dekker's product, and its quotient by x needs only a few bits (r).
  const double c = g0 * r;
  const DoubleDouble cx = two_product(c, x);
  return {c, ((g0 - cx.hi) - cx.lo) * r + r * t * g};
}

template <int n>
inline AmplitudePhase amplitude_phase(double x) noexcept {
  AmplitudePhase out{};
  const DoubleDouble c = phase_correction<n>(x, out.amplitude);
  const double shift_hi = n == 0 ? phase_shift0_hi : phase_shift1_hi;
  const double shift_lo = n == 0 ? phase_shift0_lo : phase_shift1_lo;
  // theta = x + (c - shift) as hi + lo: two fast two-sums (|shift| > |c|,
  // x >= 50 > |c - shift|).
  const DoubleDouble s = fast_two_sum(-shift_hi, c.hi);
  const DoubleDouble h = fast_two_sum(x, s.hi);
  out.phase = sin_cos_by_polynomials(h.hi, ((h.lo + s.lo) + c.lo) - shift_lo);
  return out;
}

}  // namespace detail

// J_n(x) and Y_n(x), n = 0 or 1.
template <int n>
inline double bessel_j01(double x) noexcept {
  using namespace detail;
  if (x < fit_start) return interval_value(n == 0 ? j0_intervals : j1_intervals, x, 0.0);
  const AmplitudePhase a = amplitude_phase<n>(x);
  return a.amplitude * a.phase.cos;
}

template <int n>
inline double bessel_y01(double x) noexcept {
  using namespace detail;
  if (x < log_form_end) return y_log_form<n>(x);
  if (x < fit_start) return interval_value(n == 0 ? y0_intervals : y1_intervals, x, log_form_end);
  const AmplitudePhase a = amplitude_phase<n>(x);
  return a.amplitude * a.phase.sin;
}

inline double bessel_j0(double x) noexcept { return bessel_j01<0>(x); }
inline double bessel_j1(double x) noexcept { return bessel_j01<1>(x); }
inline double bessel_y0(double x) noexcept { return bessel_y01<0>(x); }
inline double bessel_y1(double x) noexcept { return bessel_y01<1>(x); }

// H(1)_n(x) = J_n(x) + i Y_n(x) (H(2) is its conjugate), n = 0 or 1; with
// scaled, times exp(-i x): for x >= 50 that is M exp(i (theta - x)), whose
// phase g/x - (2n+1) pi/4 needs no reduction; below, (J + iY)(cos x - i sin x).

inline RealPair hankel1_01(int n, double x, bool scaled) noexcept {
  if (x < detail::fit_start) {
    if (!scaled) return {n == 0 ? bessel_j0(x) : bessel_j1(x), n == 0 ? bessel_y0(x) : bessel_y1(x)};
    const DoubleDouble j = n == 0 ? detail::j_below_fit_start<0>(x) : detail::j_below_fit_start<1>(x);
    const DoubleDouble y = n == 0 ? detail::y_below_fit_start<0>(x) : detail::y_below_fit_start<1>(x);
    return detail::rotate_back(j, y, std::cos(x), std::sin(x));
  }
  if (scaled) {
    double amplitude = 0.0;
    const DoubleDouble c =
        n == 0 ? detail::phase_correction<0>(x, amplitude) : detail::phase_correction<1>(x, amplitude);
    const double phi = (c.hi - (n == 0 ? detail::phase_shift0_hi : detail::phase_shift1_hi)) + c.lo;
    return {amplitude * std::cos(phi), amplitude * std::sin(phi)};
  }
  const detail::AmplitudePhase a = n == 0 ? detail::amplitude_phase<0>(x) : detail::amplitude_phase<1>(x);
  return {a.amplitude * a.phase.cos, a.amplitude * a.phase.sin};
}

}  // namespace cylfun::real_axis
