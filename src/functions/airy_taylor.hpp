// Ai, Ai', Bi and Bi' for 1 < |z| <= 9.5 by Taylor's series about the nearest
// of the centres z0 = (3/8)(i + j i) (airy_taylor_centres.hpp, from
// tools/gen_airy_taylor_centres.py): with h = z - z0, |h| <= 0.27,
//   f(z0 + h)  = sum_(k<N) c_k h^k,           f'(z0 + h) = sum_(k<N) (k + 1) c_(k+1) h^k,
//   c_0 = f(z0), c_1 = f'(z0), c_2 = z0 f(z0) / 2,
//   c_(k+2) = (z0 c_k + c_(k-1)) / ((k + 1)(k + 2))        (f'' = z f),
// N the centre's own count (16 to 19), whose truncation the script checks
// to lie below 2^-60 of max(|f|, |z f'|) over its cell.  The first two terms,
// c_0 + c_1 h (c_1 + 2 c_2 h for the derivative), are formed in
// double-double from the tabled hi + lo parts (Dekker's products), and the
// rest, at most about a tenth of them, in double is added to their low parts
// before the one final rounding (or, scaled, before the product with the
// scale factor): where the terms cancel (f falling off
// along h) the leading ones carry no rounding into the result.  The lower
// half plane by f(conj z) = conj f(z).
#pragma once

#include <array>
#include <cmath>

#include "foundation/foundation.hpp"
#include "functions/airy_power_series.hpp"
#include "functions/airy_taylor_centres.hpp"
#include "real_axis/double_double.hpp"

namespace cylfun::detail {

// Is z within the reach of the expansion (|z| <= 9.5)?  Entered with |z| > 1.
inline bool airy_taylor_reaches(complex z) noexcept {
  return z.real() * z.real() + z.imag() * z.imag() <= airy_taylor_reach * airy_taylor_reach;
}

// 1/((k + 1)(k + 2)), k = 0 .. airy_taylor_terms, each correctly rounded.
inline constexpr std::array<double, airy_taylor_terms + 1> airy_taylor_inverse = [] {
  std::array<double, airy_taylor_terms + 1> t{};
  for (int k = 0; k <= airy_taylor_terms; ++k) t[static_cast<std::size_t>(k)] = 1.0 / ((k + 1.0) * (k + 2.0));
  return t;
}();

// a + b h for a, b tabled as hi + lo and a double h: the value rounded once,
// as re + i im, from the double-double parts plus the smaller rest r.
inline AiryValueParts airy_taylor_head(const AiryCentrePart& a, const AiryCentrePart& b, complex h,
                                       complex r) noexcept {
  using real_axis::two_product;
  using real_axis::two_sum;
  const double hr = h.real();
  const double hi = h.imag();
  // Real part: a.re + b.re hr - b.im hi.
  const real_axis::DoubleDouble p1 = two_product(b.re, hr);
  const real_axis::DoubleDouble p2 = two_product(b.im, hi);
  const real_axis::DoubleDouble s1 = two_sum(a.re, p1.hi);
  const real_axis::DoubleDouble s2 = two_sum(s1.hi, -p2.hi);
  const double lo_re = ((s1.lo + s2.lo) + (p1.lo - p2.lo)) + ((a.re_lo + (b.re_lo * hr - b.im_lo * hi)) + r.real());
  // Imaginary part: a.im + b.re hi + b.im hr.
  const real_axis::DoubleDouble q1 = two_product(b.re, hi);
  const real_axis::DoubleDouble q2 = two_product(b.im, hr);
  const real_axis::DoubleDouble t1 = two_sum(a.im, q1.hi);
  const real_axis::DoubleDouble t2 = two_sum(t1.hi, q2.hi);
  const double lo_im = ((t1.lo + t2.lo) + (q1.lo + q2.lo)) + ((a.im_lo + (b.re_lo * hi + b.im_lo * hr)) + r.imag());
  return airy_value_parts(s2.hi, lo_re, t2.hi, lo_im);
}

// f(z) (derivative false) or f'(z) from the table of f (airy_ai_centres or
// airy_bi_centres), 1 < |z| <= 9.5.
inline AiryValueParts airy_taylor(const AiryCentre (&table)[airy_centre_j_max + 1][2 * airy_centre_i_max + 1], complex z_in,
                           bool derivative) noexcept {
  const bool lower = z_in.imag() < 0.0;
  const complex z(z_in.real(), std::fabs(z_in.imag()));
  constexpr double inverse_step = 8.0 / 3.0;
  const int i = static_cast<int>(std::floor(z.real() * inverse_step + 0.5));
  const int j = static_cast<int>(std::floor(z.imag() * inverse_step + 0.5));
  const AiryCentre& c = table[j][i + airy_centre_i_max];
  const complex z0(airy_centre_step * i, airy_centre_step * j);
  // z - z0 exactly (Sterbenz: each part within a factor 2 of its centre's, or the centre's part 0).
  const complex h(z.real() - z0.real(), z.imag() - z0.imag());
  // The terms from k = 2 on in double: c_k by the recurrence, h^k by products.
  complex cm(c.f.re, c.f.im);          // c_(k-2)
  complex ck(c.d.re, c.d.im);          // c_(k-1)
  complex cn(0.5 * c.dd.re, 0.5 * c.dd.im);  // c_k, k = 2
  const complex h2 = h * h;
  complex p = h2;  // h^k
  complex rest(0.0, 0.0);
  for (int k = 2; k < c.terms; ++k) {
    // c_(k+1) = (z0 c_(k-1) + c_(k-2)) / (k (k + 1)).
    const complex next = (z0 * ck + cm) * airy_taylor_inverse[static_cast<std::size_t>(k - 1)];
    rest += (derivative ? next * static_cast<double>(k + 1) : cn) * p;
    p = p * h;
    cm = ck;
    ck = cn;
    cn = next;
  }
  AiryValueParts v = derivative ? airy_taylor_head(c.d, c.dd, h, rest) : airy_taylor_head(c.f, c.d, h, rest);
  if (lower) v.im = real_axis::DoubleDouble{-v.im.hi, -v.im.lo};
  return v;
}

}  // namespace cylfun::detail
