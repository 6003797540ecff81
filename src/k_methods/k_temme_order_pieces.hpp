// The pieces of Temme's series for K that depend on the reduced order d
// alone, in extended precision: Gamma1, Gamma2, sigma = pi d / sin(pi d),
// and 0.5 Gamma(1 + d), 0.5 Gamma(1 - d) (as 0.5 over the reciprocals).
// k_right_half_plane forms them; kept callable so that tests can compare the
// constants it takes at the Airy orders with the run-time form.
#pragma once

namespace cylfun::detail {

struct TemmeOrderPieces {
  long double gamma1;
  long double gamma2;
  long double sigma;
  long double half_gamma_plus;
  long double half_gamma_minus;
};

// As Temme's series forms them at run time (d2 = d^2, or 0 when |d| is
// below the tolerance), and as it takes them: constants at the Airy
// orders' d = 1/3 and d = 2/3 - 1 (as doubles), else the run-time form.
TemmeOrderPieces temme_order_pieces(double d, double d2) noexcept;
TemmeOrderPieces temme_order_pieces_tabled(double d, double d2) noexcept;

}  // namespace cylfun::detail
