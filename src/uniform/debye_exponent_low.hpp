// The exponent of Debye's expansion for small w = z/o, again in extended
// precision:
//
//   x = sign (o ln((1 + r)/w) - o r) + add,   r = sqrt(1 + w^2),
//
// (sign +1 for K, -1 for I; add the -+z of a scaled footing) and what the
// double e that the caller formed for it lacks, lo = x - e, for the factor
// 1 + lo of the member.  For |z| < o/4 only, 0 elsewhere.  There the exponent,
// of size o (ln(2/|w|) - 1), is far larger than the order that the value's
// own conditioning allows for (|z f'/f| is about o), and its rounding in
// double is a relative error of about ln(2/|w|) ulps of the value; (1 + r)/w
// is large, so neither the logarithm nor the differences cancel.
#pragma once

#include <cmath>

#include "foundation/foundation.hpp"

namespace cylfun {

inline complex debye_exponent_low(complex z, double o, complex e, double sign, complex add) noexcept {
  const double zz = z.real() * z.real() + z.imag() * z.imag();
  if (!(zz < 0.0625 * o * o)) return complex(0.0, 0.0);
  // In real long double arithmetic: w = z/o, s = 1 + w^2 (Re s > 1/2 here),
  // r = sqrt s by the half-angle form, u = (1 + r)/w = (1 + r) conj(w)/|w|^2,
  // ln u = ln|u|^2 / 2 + i atan2(Im u, Re u).
  const long double ol = o;
  const long double wr = static_cast<long double>(z.real()) / ol;
  const long double wi = static_cast<long double>(z.imag()) / ol;
  const long double sr = 1.0L + (wr - wi) * (wr + wi);
  const long double si = 2.0L * wr * wi;
  const long double m = std::sqrt(sr * sr + si * si);
  const long double rr = std::sqrt(0.5L * (m + sr));
  const long double ri = si / (2.0L * rr);
  const long double ww = wr * wr + wi * wi;
  const long double ur = ((1.0L + rr) * wr + ri * wi) / ww;
  const long double ui = (ri * wr - (1.0L + rr) * wi) / ww;
  const long double lr = 0.5L * std::log(ur * ur + ui * ui);
  const long double li = std::atan2(ui, ur);
  const long double sg = sign;
  const long double xr = sg * (ol * lr - ol * rr) + static_cast<long double>(add.real());
  const long double xi = sg * (ol * li - ol * ri) + static_cast<long double>(add.imag());
  return complex(static_cast<double>(xr - static_cast<long double>(e.real())),
                 static_cast<double>(xi - static_cast<long double>(e.imag())));
}

}  // namespace cylfun
