// airy_bi: Bi(z) (id 0) or Bi'(z) (id 1), plain (scaling 1) or times
// exp(-|Re zeta|), zeta = (2/3) z^(3/2) (scaling 2).
//
// |z| <= 1 (this file): Maclaurin series with the same sums as Ai,
//   Bi(z)  = b1 S + b2 z T,           b1 = Bi(0), b2 = Bi'(0),
//   Bi'(z) = b2 T + (b1 / 2) z^2 S,
// and for |z| below the tolerance its leading terms b1 + b2 z, b2 + (b1/2) z^2.  |z| > 1 goes to the
// relation with I of orders +-1/3, +-2/3.
//
// The argument is taken with its zero parts as +0, and one with an infinite
// or NaN part gives status 5.  A real z (zero imaginary part of either sign)
// takes the methods of real arithmetic (real_axis/airy_real.hpp), everything
// else the complex form here; detail::airy_bi_complex_form keeps the complex
// form callable on real z (with the imaginary part of the value, real there,
// set to exactly 0) for the tests that compare both.
#include <cylfun/airy.hpp>

#include "foundation/normalise_argument.hpp"
#include "functions/airy_power_series.hpp"
#include "functions/airy_taylor.hpp"
#include "real_axis/airy_real.hpp"

namespace cylfun {

namespace {
constexpr double b1 = 0.6149266274460007;  // Bi(0)
constexpr double b2 = 0.4482883573538264;  // Bi'(0)
// Bi(0) and Bi'(0) as double-doubles hi + lo.
constexpr real_axis::DoubleDouble bi0{0x1.3ad7a9b4a3ea9p-1, 0x1.d5765b40267bdp-55};
constexpr real_axis::DoubleDouble bi1{0x1.cb0c1a680c8a1p-2, -0x1.d3de8103b7766p-56};
constexpr detail::AiryMaclaurinConstants bi_maclaurin{bi0, bi1};
constexpr std::array<detail::AiryFoldedCoefficients, 2> bi_folded{detail::airy_folded_coefficients(bi_maclaurin, false),
                                                                   detail::airy_folded_coefficients(bi_maclaurin, true)};

// Tiny argument, |z| below the tolerance: the leading terms Bi ~ b1 + b2 z,
// Bi' ~ b2 + b1 z^2 / 2, as for Ai.  Below the tolerance the terms in z and
// z^2 no longer move the real part by more than a rounding, but they are
// the imaginary part of a complex z (b2 Im z for Bi).  At z = 0 they are
// exactly Bi(0) and Bi'(0).
complex bi_tiny(complex z, int id) noexcept {
  if (id == 0) return complex(b1, 0.0) + real_times(b2, z);
  return complex(b2, 0.0) + real_times(b1, (z * z) / 2.0);
}

// Bi or Bi' for |z| > 1: Taylor's series about the centres to |z| = 9.5,
// the relation with I beyond (a call of its own, so that the series of the
// unit disc stay a short path).
[[gnu::noinline]] void bi_beyond_unit_disc(complex z, int id, int scaling, complex& result, int& status) noexcept {
  if (detail::airy_taylor_reaches(z)) {
    const detail::AiryValueParts v = detail::airy_taylor(detail::airy_bi_centres, z, id == 1);
    result = scaling == 2 ? detail::airy_times_exp_minus_abs_re_zeta(v, detail::airy_zeta_parts(z)) : v.rounded();
    return;
  }
  detail::airy_bi_outside_unit_disc(z, id, scaling, tolerance_limit(), result, status);
}

// Bi or Bi' of a finite z with +0 for a zero part, after the argument checks.
void bi_of_finite(complex z, int id, int scaling, complex& result, int& status) noexcept {
  const double tolerance = tolerance_limit();
  // |z| > 1 decided as complex_modulus(z) > 1 decides it, without the
  // quotient and the square root away from the unit circle.
  if (detail::airy_beyond_unit_disc(z)) {
    bi_beyond_unit_disc(z, id, scaling, result, status);
    return;
  }
  const double q = static_cast<double>(id);
  if (detail::airy_tails_apply(z)) {
    const detail::AiryValueParts v = detail::airy_maclaurin_folded(bi_maclaurin, bi_folded[id], z, id == 1);
    result = scaling == 2 ? detail::airy_times_exp_minus_abs_re_zeta(v, detail::airy_zeta_rounded(z)) : v.rounded();
    return;
  }
  complex s, t;
  double a = 0.0;
  bool square_term = true;  // the z^2 term of Bi'
  if (!detail::airy_power_series_inside(
          z, q, tolerance, [](complex w) { return complex_modulus(w); }, s, t, a, square_term)) {
    result = bi_tiny(z, id);
    return;
  }

  if (id == 0) {
    result = real_times(b1, s) + real_times(b2, z * t);
  } else {
    result = real_times(b2, t);
    if (square_term) result = result + real_times(b1 / (1.0 + q), (z * z) * s);
  }
  if (scaling == 2) result = real_times(std::exp(-std::fabs(detail::airy_zeta(z).real())), result);
}

// The complex form from the two parts of z (see airy_ai).
[[gnu::noinline]] void bi_of_parts(double x, double y, int id, int scaling, complex& result, int& status) noexcept {
  complex z(x, y);
  if (!normalise_argument(z, status)) return;
  bi_of_finite(z, id, scaling, result, status);
}

}  // namespace

void airy_bi(complex z, int id, int scaling, complex& result, int& status) noexcept {
  if (!detail::airy_arguments_valid(id, scaling, status)) return;
  // A real z (see airy_ai) goes to the methods of real arithmetic.
  const double x = z.real();
  const double y = z.imag();
  if (y == 0.0 && std::isfinite(x)) {
    real_axis::airy_bi_real(x + 0.0, id, scaling, result, status);
    return;
  }
  bi_of_parts(x, y, id, scaling, result, status);
}

namespace detail {

void airy_bi_complex_form(complex z, int id, int scaling, complex& result, int& status) noexcept {
  if (!airy_arguments_valid(id, scaling, status)) return;
  bi_of_parts(z.real(), z.imag(), id, scaling, result, status);
  if (z.imag() == 0.0 && status != 2 && status != 5) result.imag(0.0);
}

}  // namespace detail

}  // namespace cylfun
