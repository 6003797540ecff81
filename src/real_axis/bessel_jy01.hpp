// J0, J1, Y0, Y1 and the Hankel functions of orders 0 and 1 of real x > 0.
//
//   0 <= x < 8 (J), 3 <= x < 8 (Y): intervals of width 1/2, on each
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
//   x >= 8: the amplitude and phase of H(1)_n(x) = J_n(x) + i Y_n(x),
//       M = sqrt(2/(pi x)) m(1/x^2),  theta = x - (2n+1) pi/4 + g(1/x^2)/x,
//     J = M cos theta, Y = M sin theta; theta is carried as a double-double
//     and reduced modulo pi/2 in four parts (sin_cos_phase), so that values
//     near the zeros keep their relative accuracy at every x.
// Coefficients: tools/gen_bessel_jy_fits.py.
#pragma once

#include <cmath>

#include "real_axis/bessel_jy_fits.hpp"
#include "real_axis/phase_reduction.hpp"
#include "real_axis/polynomial.hpp"

namespace cylfun::real_axis {

namespace detail {

// f(x) = d q on the interval of x: d = x - z and q = q0 + u p(u) each as a
// double-double (Knuth's two-sum for x - z_hi, which is exact near the zero;
// the fast two-sum for q0 + u p, |u p| < |q0| on every interval), and
// f = d_hi q_hi + (d_hi q_lo + d_lo q_hi): the rounding of the two leading
// parts no longer enters, the error stays near half an ulp.
template <std::size_t N, std::size_t K>
inline double interval_value(const std::array<Interval<N>, K>& table, double x, double start) noexcept {
  const auto k = static_cast<std::size_t>((x - start) * 2.0);
  const Interval<N>& iv = table[k];
  const double u = x - iv.centre;
  const double d = x - iv.zero_hi;
  const double v = d - x;
  const double d_lo = ((x - (d - v)) - (iv.zero_hi + v)) - iv.zero_lo;
  const double t = u * estrin(iv.tail, u);
  const double q = iv.q0_hi + t;
  const double q_lo = ((iv.q0_hi - q) + t) + iv.q0_lo;
  return d * q + (d * q_lo + d_lo * q);
}

// Amplitude M and the sine and cosine of theta for x >= 8, order n = 0, 1.
struct AmplitudePhase {
  double amplitude;
  SinCos phase;        // of theta
};

template <int n>
inline double phase_correction(double x, double& amplitude) noexcept {
  const double r = 1.0 / x;
  const double t = r * r;
  const double m = estrin(n == 0 ? amplitude0 : amplitude1, t);
  const double g = estrin(n == 0 ? phase0 : phase1, t);
  amplitude = m * std::sqrt(two_over_pi * r);
  return g * r;
}

template <int n>
inline AmplitudePhase amplitude_phase(double x) noexcept {
  AmplitudePhase out{};
  const double c = phase_correction<n>(x, out.amplitude);
  const double shift_hi = n == 0 ? phase_shift0_hi : phase_shift1_hi;
  const double shift_lo = n == 0 ? phase_shift0_lo : phase_shift1_lo;
  // theta = x + (c - shift) as hi + lo: two fast two-sums (|shift| > |c|,
  // x >= 8 > |c - shift|).
  const double s = c - shift_hi;
  const double e1 = c - (s + shift_hi);
  const double hi = x + s;
  const double e2 = s - (hi - x);
  out.phase = sin_cos_phase(hi, (e2 + e1) - shift_lo);
  return out;
}

// ln(x/z) for the log form of Y: log1p of the exact-ish (x - z)/z near z.
inline double log_over_zero(double x, double d, double zero_hi, double log_zero) noexcept {
  return x < 0.5 * zero_hi ? std::log(x) - log_zero : std::log1p(d / zero_hi);
}

}  // namespace detail

inline double bessel_j0(double x) noexcept {
  if (x < detail::fit_start) return detail::interval_value(detail::j0_intervals, x, 0.0);
  const detail::AmplitudePhase a = detail::amplitude_phase<0>(x);
  return a.amplitude * a.phase.cos;
}

inline double bessel_j1(double x) noexcept {
  if (x < detail::fit_start) return detail::interval_value(detail::j1_intervals, x, 0.0);
  const detail::AmplitudePhase a = detail::amplitude_phase<1>(x);
  return a.amplitude * a.phase.cos;
}

inline double bessel_y0(double x) noexcept {
  using namespace detail;
  if (x < log_form_end) {
    const double d = (x - y0_zero_hi) - y0_zero_lo;
    const double lg = log_over_zero(x, d, y0_zero_hi, y0_log_zero);
    const double rest = estrin(y0_log_rest, x * x - log_form_centre);
    return two_over_pi * interval_value(j0_intervals, x, 0.0) * lg + d * (x + y0_zero_hi) * rest;
  }
  if (x < fit_start) return interval_value(y0_intervals, x, log_form_end);
  const AmplitudePhase a = amplitude_phase<0>(x);
  return a.amplitude * a.phase.sin;
}

inline double bessel_y1(double x) noexcept {
  using namespace detail;
  if (x < log_form_end) {
    const double d = (x - y1_zero_hi) - y1_zero_lo;
    const double lg = log_over_zero(x, d, y1_zero_hi, y1_log_zero);
    const double rest = estrin(y1_log_rest, x * x - log_form_centre);
    return two_over_pi * interval_value(j1_intervals, x, 0.0) * lg + d * (x + y1_zero_hi) * rest / x;
  }
  if (x < fit_start) return interval_value(y1_intervals, x, log_form_end);
  const AmplitudePhase a = amplitude_phase<1>(x);
  return a.amplitude * a.phase.sin;
}

// H(1)_n(x) = J_n(x) + i Y_n(x) (H(2) is its conjugate), n = 0 or 1; with
// scaled, times exp(-i x): for x >= 8 that is M exp(i (theta - x)), whose
// phase g/x - (2n+1) pi/4 needs no reduction; below, (J + iY)(cos x - i sin x).
struct RealPair {
  double re;
  double im;
};

inline RealPair hankel1_01(int n, double x, bool scaled) noexcept {
  if (x < detail::fit_start) {
    const double j = n == 0 ? bessel_j0(x) : bessel_j1(x);
    const double y = n == 0 ? bessel_y0(x) : bessel_y1(x);
    if (!scaled) return {j, y};
    const double c = std::cos(x);
    const double s = std::sin(x);
    return {j * c + y * s, y * c - j * s};
  }
  if (scaled) {
    double amplitude = 0.0;
    const double c = n == 0 ? detail::phase_correction<0>(x, amplitude) : detail::phase_correction<1>(x, amplitude);
    const double phi = c - (n == 0 ? detail::phase_shift0_hi : detail::phase_shift1_hi);
    return {amplitude * std::cos(phi), amplitude * std::sin(phi)};
  }
  const detail::AmplitudePhase a = n == 0 ? detail::amplitude_phase<0>(x) : detail::amplitude_phase<1>(x);
  return {a.amplitude * a.phase.cos, a.amplitude * a.phase.sin};
}

}  // namespace cylfun::real_axis
