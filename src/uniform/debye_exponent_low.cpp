// debye_exponent_low: Debye's exponent for small w in extended precision;
// formula and range in debye_exponent_low.hpp.
#include "uniform/debye_exponent_low.hpp"

#include <cmath>

namespace cylfun {

complex debye_exponent_extended(complex z, double o, complex e, double sign, complex add) noexcept {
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
