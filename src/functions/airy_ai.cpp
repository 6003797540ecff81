// airy_ai: Ai(z) (id 0) or Ai'(z) (id 1), plain (scaling 1) or times
// exp(zeta), zeta = (2/3) z^(3/2) (scaling 2).
//
// |z| <= 1 (this file): Maclaurin series
//   Ai(z)  = c1 S - c2 z T,            c1 = Ai(0), c2 = -Ai'(0),
//   Ai'(z) = -c2 T + (c1 / 2) z^2 S,   (the derivative's own S, T)
// and for |z| below the tolerance just the first terms.  |z| > 1 goes to the
// relation with K of order 1/3 or 2/3.
//
// The argument is taken with its zero parts as +0 (so x - 0i is x + 0i, on
// the upper side of the cut), and one with an infinite or NaN part gives
// status 5.  A real z (zero imaginary part of either sign) takes the methods
// of real arithmetic (real_axis/airy_real.hpp), everything else the complex
// form here.  detail::airy_ai_complex_form keeps the complex form callable
// on real z too (with the imaginary part of a real value set to exactly 0,
// and exp(zeta) complex for z < 0) for the tests that compare both.
#include <cylfun/airy.hpp>

#include "foundation/normalise_argument.hpp"
#include "functions/airy_ai_asymptotic.hpp"
#include "functions/airy_power_series.hpp"
#include "functions/airy_taylor.hpp"
#include "real_axis/airy_real.hpp"

namespace cylfun {

namespace {
constexpr double c1 = 0.3550280538878172;  // Ai(0)
constexpr double c2 = 0.2588194037928068;  // -Ai'(0)
// Ai(0) and Ai'(0) as double-doubles hi + lo.
constexpr real_axis::DoubleDouble ai0{0x1.6b8c7962715b8p-2, 0x1.7a96d7bb04e65p-56};
constexpr real_axis::DoubleDouble ai1{-0x1.0907f42b70f8bp-2, 0x1.d1459035afde2p-56};
constexpr detail::AiryMaclaurinConstants ai_maclaurin{ai0, ai1};
constexpr detail::AiryFoldedCoefficients ai_folded = detail::airy_folded_coefficients(ai_maclaurin, false);

// Tiny argument, a = |z| below the tolerance: Ai ~ c1 - c2 z,
// Ai' ~ -c2 + c1 z^2 / 2; no scaling factor.  The terms in z and z^2 are
// kept for every |z| down to the smallest subnormal: below the tolerance
// they no longer move the real part, but they are the imaginary part of a
// complex z (-c2 Im z for Ai), which can be a normal double while z is tiny;
// where a product underflows it comes out as 0 or a subnormal.
complex ai_tiny(complex z, int id) noexcept {
  if (id == 0) return complex(c1, 0.0) - real_times(c2, z);
  return complex(-c2, 0.0) + real_times(c1, (z * z) / 2.0);
}

// Ai or Ai' for |z| > 1: Taylor's series about the centres to |z| = 9.5,
// scaled values by the asymptotic expansion beyond, the relation with K
// otherwise (a call of its own, so that the series of the unit disc stay a
// short path).
[[gnu::noinline]] void ai_beyond_unit_disc(complex z, int id, int scaling, complex& result, int& underflow_count,
                                           int& status) noexcept {
  if (detail::airy_taylor_reaches(z)) {
    const detail::AiryValueParts v = detail::airy_taylor(detail::airy_ai_centres, z, id == 1);
    result = scaling == 2 ? detail::airy_times_exp_zeta(v, detail::airy_zeta_parts(z)) : v.rounded();
    return;
  }
  if (scaling == 2 && detail::airy_asymptotic_serves(z)) {
    result = detail::airy_ai_asymptotic_scaled(z, id == 1);
    return;
  }
  detail::airy_ai_outside_unit_disc(z, id, scaling, tolerance_limit(), result, underflow_count, status);
}

// Ai or Ai' of a finite z with +0 for a zero part, after the argument checks.
void ai_of_finite(complex z, int id, int scaling, complex& result, int& underflow_count, int& status) noexcept {
  const double tolerance = tolerance_limit();
  if (detail::airy_beyond_unit_disc(z)) {
    ai_beyond_unit_disc(z, id, scaling, result, underflow_count, status);
    return;
  }

  const double q = static_cast<double>(id);
  if (detail::airy_tails_apply(z)) {
    // Ai from the folded form; Ai' from S - 1 and T - 1 times the
    // constants: near |z| = 1, where -c2 and (c1/2) z^2 cancel, the folded
    // form erred up to 2.5 units at points where this one stays below 2.
    detail::AiryValueParts v;
    if (id == 0) {
      v = detail::airy_maclaurin_folded(ai_maclaurin, ai_folded, z, false);
    } else {
      complex s1, t1;
      detail::airy_power_series_tails(z, q, s1, t1);
      v = detail::airy_maclaurin_prime(ai_maclaurin, z, s1, t1);
    }
    result = scaling == 2 ? detail::airy_times_exp_zeta(v, detail::airy_zeta_disc(z), true) : v.rounded();
    return;
  }
  // |z| where the series needs it: while x^2 + y^2 is far inside the double
  // range, its square root (within a rounding of complex_modulus, without
  // the quotient).
  const auto modulus = [](complex w) {
    const double n2 = w.real() * w.real() + w.imag() * w.imag();
    return (n2 > 1e-290) ? std::sqrt(n2) : complex_modulus(w);
  };
  complex s, t;
  double a = 0.0;
  bool square_term = true;  // the z^2 term of Ai'
  if (!detail::airy_power_series_inside(z, q, tolerance, modulus, s, t, a, square_term)) {
    result = ai_tiny(z, id);
    return;
  }

  if (id == 0) {
    result = real_times(c1, s) - real_times(c2, z * t);
  } else {
    result = -real_times(c2, t);
    if (square_term) result = result + real_times(c1 / (1.0 + q), (z * z) * s);
  }
  if (scaling == 2) result = result * std::exp(detail::airy_zeta(z));
}

// The complex form from the two parts of z (passed apart, so that the real
// path above never waits on z stored and reloaded as one vector).
[[gnu::noinline]] void ai_of_parts(double x, double y, int id, int scaling, complex& result, int& underflow_count,
                                   int& status) noexcept {
  complex z(x, y);
  if (!normalise_argument(z, status)) return;
  ai_of_finite(z, id, scaling, result, underflow_count, status);
}

}  // namespace

void airy_ai(complex z, int id, int scaling, complex& result, int& underflow_count, int& status) noexcept {
  underflow_count = 0;
  if (!detail::airy_arguments_valid(id, scaling, status)) return;
  // A real z (imaginary part +-0, finite real part, -0 taken as +0) goes to
  // the methods of real arithmetic, decided on the two parts as doubles
  // before z is formed again as a vector.
  const double x = z.real();
  const double y = z.imag();
  if (y == 0.0 && std::isfinite(x)) {
    real_axis::airy_ai_real(x + 0.0, id, scaling, result, underflow_count, status);
    return;
  }
  ai_of_parts(x, y, id, scaling, result, underflow_count, status);
}

namespace detail {

void airy_ai_complex_form(complex z, int id, int scaling, complex& result, int& underflow_count,
                          int& status) noexcept {
  underflow_count = 0;
  if (!airy_arguments_valid(id, scaling, status)) return;
  ai_of_parts(z.real(), z.imag(), id, scaling, result, underflow_count, status);
  const bool real_value = z.imag() == 0.0 && (scaling == 1 || z.real() >= 0.0);
  if (real_value && status != 2 && status != 5) result.imag(0.0);
}

}  // namespace detail

}  // namespace cylfun
