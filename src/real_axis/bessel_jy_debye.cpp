// J and Y of large order for x below the turning point by Debye's expansion
// (bessel_jy_debye.hpp).
#include "real_axis/bessel_jy_debye.hpp"

#include <cmath>

#include "real_axis/debye_real.hpp"

namespace cylfun::real_axis {

namespace {

// The largest v^2/w^3 at which 15 terms of the sum reach 5e-18 of it, by
// ranges of the order (below each order's own bound: 0.0157 at v = 100,
// 0.0133 at 150, 0.0108 at 300, 0.0089 at 1000, 0.0077 at 10^4).
double debye_quotient_bound(double v) noexcept {
  if (v < 150.0)
    return 0.0128;
  if (v < 300.0)
    return 0.0104;
  if (v < 1000.0)
    return 0.0086;
  return 0.0075;
}

// Does Debye's expansion serve the member v at x?
bool member_served(double x, double v) noexcept {
  if (!(v >= debye_order_lower && v <= debye_order_upper && x < v))
    return false;
  const double w2 = (v - x) * (v + x);
  const double w = std::sqrt(w2);
  return v * v <= debye_quotient_bound(v) * (w2 * w);
}

// The sums for J (sign +1) and Y (sign -1) with as many terms as
// q = v^2/w^3 needs for the omitted ones to stay below 2e-18 at every order
// (the bounds about 10% inside those found for orders 100 to 10^4), from one
// evaluation of Debye's polynomials.
struct DebyeSums {
  double j;
  double y;
};

template <std::size_t Terms>
DebyeSums debye_sums_of(double rho, double s) noexcept {
  double p[Terms];
  debye_polynomials(s, p);
  return {1.0 + debye_rest_from(p, rho), 1.0 + debye_rest_from(p, -1.0 * rho)};
}

DebyeSums debye_sums(double q, double rho, double s) noexcept {
  if (q <= 0.00175) return debye_sums_of<8>(rho, s);
  if (q <= 0.0026) return debye_sums_of<9>(rho, s);
  if (q <= 0.0036) return debye_sums_of<10>(rho, s);
  if (q <= 0.0046) return debye_sums_of<11>(rho, s);
  if (q <= 0.0054) return debye_sums_of<12>(rho, s);
  if (q <= 0.0066) return debye_sums_of<13>(rho, s);
  return debye_sums_of<15>(rho, s);
}

struct DebyeMember {
  double j;
  double y;
};

// One member: eta, w and the prefactors in long double, the two sums
// (sign +1 for J, -1 for Y) in double.
// The order nu + k is formed exactly in long double.
DebyeMember debye_member(double x, double nu, int k, bool want_j,
                         bool want_y) noexcept {
  using real = long double;
  constexpr real pi_l = 3.14159265358979323846264338327950288L;
  const real vl = static_cast<real>(nu) + static_cast<real>(k);
  const real w2 = (vl - x) * (vl + x);
  const real w = std::sqrt(w2);
  const real eta = vl * std::log((vl + w) / x) - w;
  const double wd = static_cast<double>(w);
  const double rho = 1.0 / wd;
  const double s = static_cast<double>((vl * vl) / w2);
  const double q = s * rho;
  DebyeMember out{0.0, 0.0};
  const DebyeSums sums = debye_sums(q, rho, s);
  if (want_j) {
    out.j =
        static_cast<double>(std::exp(-eta) / std::sqrt(2.0L * pi_l * w) * sums.j);
  }
  if (want_y) {
    out.y = static_cast<double>(-std::exp(eta) * std::sqrt(2.0L / (pi_l * w)) *
                                sums.y);
  }
  return out;
}

} // namespace

bool bessel_jy_debye(double x, double nu, int n, std::span<double> j,
                     std::span<double> y) noexcept {
  if (n < 1 || !(x > 0.0) || !(nu >= debye_order_lower))
    return false;
  const double top = nu + static_cast<double>(n - 1);
  if (!(top <= debye_order_upper))
    return false;
  for (int k = 0; k < n; ++k) {
    if (!member_served(x, nu + static_cast<double>(k)))
      return false;
  }
  // The smallest |J| and largest |Y| are at the top member.
  {
    const long double vl = top;
    const long double w = std::sqrt((vl - x) * (vl + x));
    const long double eta = vl * std::log((vl + w) / x) - w;
    if (!(eta <= debye_exponent_limit))
      return false;
  }
  for (int k = 0; k < n; ++k) {
    const auto i = static_cast<std::size_t>(k);
    const DebyeMember m = debye_member(x, nu, k, !j.empty(), !y.empty());
    if (!j.empty())
      j[i] = m.j;
    if (!y.empty())
      y[i] = m.y;
  }
  return true;
}

} // namespace cylfun::real_axis
