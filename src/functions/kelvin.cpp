// Kelvin functions ber, bei, ker, kei of real order nu and their
// derivatives (more_functions.hpp), from J and K at the rotated arguments.
//
// For x > 0 one evaluation gives both members of a pair:
//   ber_nu x + i bei_nu x = J_nu(w),   w = x e^(3 pi i / 4),
//   ker_nu x + i kei_nu x = e^(-nu pi i / 2) K_nu(w),   w = x e^(pi i / 4),
// and the derivatives e^(3 pi i/4) J'_nu(w) and e^(-nu pi i/2) e^(pi i/4) K'_nu(w).
// For other x each pair is the even and odd part of two terms,
//   P1 = J_nu(x e^(3 pi i/4)),  P2 = J_nu(x e^(-3 pi i/4)),   ber = (P1 + P2)/2,  bei = (P1 - P2)/(2i),
//   P1 = e^(-nu pi i/2) K_nu(x e^(pi i/4)),  P2 = e^(nu pi i/2) K_nu(x e^(-pi i/4))  (ker, kei),
// (for real x > 0, P2 is the conjugate of P1), each continued from the
// positive real axis along the arc of |x|: where the argument of the rotated
// w has passed -pi or pi, the value functions give the principal branch at
// w' = w e^(-+2 pi i), and
//   J_nu(w' e^(+-2 pi i)) = e^(+-2 pi i nu) J_nu(w'),
//   K_nu(w' e^(+-2 pi i)) = e^(-+2 pi i nu) K_nu(w') -+ 2 pi i cos(nu pi) I_nu(w').
// With the argument of x in (-pi, pi], w1 (the rotation by +3 pi/4 or
// +pi/4) has passed pi exactly when Im x > 0 (or x < 0) and Im w1 < 0, and
// w2 has passed -pi exactly when Im x < 0 and Im w2 >= 0 (a zero part
// counting as +0, as the value functions take it).  On the negative real
// axis ber and bei of integer order n come from the positive one,
// ber_n(-x) = (-1)^n ber_n x, bei_n(-x) = (-1)^n bei_n x (their
// derivatives with (-1)^(n+1)), real to the last bit.  For small |x| the
// rotated J loses the smaller member of the pair to the larger (ber'_0 x
// = -x^3/16 beside bei'_0 x = x/2): ber and bei for |x| <= 2 come from
// their power series, ker and kei of integer order from theirs.  Out to
// |x| = 24 (ber, bei) or 12 (ker, kei of non-integer order, by the series
// of +-nu with the coefficients of each term joined into one angle) the
// power series replaces the rotated function wherever its expected error
// is the smaller: the series is summed in extended precision, so that it
// loses about 2^-11 ulp per unit of cancellation (the sum of its terms'
// magnitudes against the result), the rotated J or K a few ulps of its
// modulus times the cancellation of its members (ker_nu and kei_nu with
// 3 nu / 4 near a multiple of 1/2 are far smaller than |K_nu| near x = 0).
// For orders within 1/4 of an integer the series of ker and kei is also
// summed in Temme's manner, uniform in the distance of the order from the
// integer (ker_kei_near_integer), and the form of the two that cancels
// less serves.
#include <cmath>

#include <cylfun/more_functions.hpp>

#include "functions/bessel_derivatives.hpp"
#include "functions/bessel_zeros.hpp"
#include "foundation/log_gamma_extended.hpp"
#include "k_methods/k_temme_order_pieces.hpp"

namespace cylfun {

namespace {

enum class Pair { ber_bei, ker_kei };

constexpr double half_sqrt2 = 0.70710678118654752440;
constexpr double two_pi = 6.2831853071795864769;

// e^(i pi (s + s_low)), s_low a correction below ulp(s): s reduced modulo 2
// (exactly), then to f = s - q/2 with |f| <= 1/4 and the quarter turns q
// (exact: Sterbenz), so that cos and sin take a small argument and every
// multiple of 1/2 gives exact parts.
complex exp_i_pi(double s, double s_low = 0.0) noexcept {
  const double r = std::fmod(s, 2.0);
  const double q = std::nearbyint(2.0 * r);
  const double f = (r - 0.5 * q) + s_low;
  const double a = 3.141592653589793 * f;
  const double c = f == 0.0 ? 1.0 : std::cos(a);
  const double sn = f == 0.0 ? 0.0 : std::sin(a);
  switch (static_cast<int>(std::fmod(q + 4.0, 4.0))) {
    case 0: return {c, sn};
    case 1: return {-sn, c};
    case 2: return {-c, -sn};
    default: return {sn, -c};
  }
}

// cos(nu pi), exact for integer and half-integer orders.
double cos_pi(double nu) noexcept { return exp_i_pi(nu).real(); }

// C(w) or its derivative for C = J (ber, bei) or K (ker, kei), with the flag
// merged into flag.
complex term(Pair pair, double nu, complex w, bool derivative, Flag& flag) noexcept {
  Flag f{};
  complex v;
  const derived::Kind kind = pair == Pair::ber_bei ? derived::Kind::j : derived::Kind::k;
  if (derivative) {
    v = derived::bessel_derivative(kind, nu, w, Scaling::plain, f);
  } else {
    v = pair == Pair::ber_bei ? cyl_bessel_j(nu, w, f) : cyl_bessel_k(nu, w, f);
  }
  flag = derived::worse_flag(flag, f);
  return v;
}

// The continued C(w' e^(2 pi i direction)) (direction +1 or -1).
complex continued(Pair pair, double nu, complex w, bool derivative, int direction, Flag& flag) noexcept {
  const complex v = term(pair, nu, w, derivative, flag);
  if (pair == Pair::ber_bei) return exp_i_pi(2.0 * direction * nu) * v;
  Flag f{};
  const complex i_value = derivative ? derived::bessel_derivative(derived::Kind::i, nu, w, Scaling::plain, f)
                                     : cyl_bessel_i(nu, w, f);
  flag = derived::worse_flag(flag, f);
  const complex correction = complex(0.0, -direction * two_pi * cos_pi(nu)) * i_value;
  return exp_i_pi(-2.0 * direction * nu) * v + correction;
}

// The pair (first + i second) at x: {P1, P2} with P2 unused for x > 0.
struct Terms {
  complex p1, p2;
  bool positive_axis;
};

Terms terms(Pair pair, double nu, complex x, bool derivative, Flag& flag) noexcept {
  // e1 = e^(3 pi i/4) or e^(pi i/4); e2 its conjugate.
  const complex e1 = pair == Pair::ber_bei ? complex(-half_sqrt2, half_sqrt2) : complex(half_sqrt2, half_sqrt2);
  const complex e2 = std::conj(e1);
  flag = Flag::ok;
  if (x.imag() == 0.0 && x.real() > 0.0) {
    const complex w(x.real() * e1.real(), x.real() * e1.imag());
    complex p = term(pair, nu, w, derivative, flag);
    if (derivative) p = e1 * p;
    if (pair == Pair::ker_kei) p = exp_i_pi(-0.5 * nu) * p;
    return {p, std::conj(p), true};
  }
  const bool upper = x.imag() > 0.0 || (x.imag() == 0.0 && x.real() < 0.0);
  complex w1 = x * e1;
  complex w2 = x * e2;
  w1 = complex(w1.real() + 0.0, w1.imag() + 0.0);
  w2 = complex(w2.real() + 0.0, w2.imag() + 0.0);
  complex p1 = upper && w1.imag() < 0.0 ? continued(pair, nu, w1, derivative, 1, flag)
                                        : term(pair, nu, w1, derivative, flag);
  complex p2 = x.imag() < 0.0 && !(w2.imag() < 0.0) ? continued(pair, nu, w2, derivative, -1, flag)
                                                     : term(pair, nu, w2, derivative, flag);
  if (derivative) {
    p1 = e1 * p1;
    p2 = e2 * p2;
  }
  if (pair == Pair::ker_kei) {
    p1 = exp_i_pi(-0.5 * nu) * p1;
    p2 = exp_i_pi(0.5 * nu) * p2;
  }
  return {p1, p2, false};
}

// Complex numbers in extended precision for the power series: the terms'
// own roundings then stay below the rounding of the result however much
// (within about 2^11) the terms cancel.
using complex_ld = std::complex<long double>;

complex_ld mul(complex_ld a, complex_ld b) noexcept {
  return {a.real() * b.real() - a.imag() * b.imag(), a.real() * b.imag() + a.imag() * b.real()};
}

// e^(i pi (s + s_low)) in extended precision, reduced as exp_i_pi.
complex_ld exp_i_pi_extended(double s, double s_low = 0.0) noexcept {
  const double r = std::fmod(s, 2.0);
  const double q = std::nearbyint(2.0 * r);
  const long double f = static_cast<long double>(r - 0.5 * q) + static_cast<long double>(s_low);
  const long double a = 3.14159265358979323846264338327950288L * f;
  const long double c = f == 0.0L ? 1.0L : std::cos(a);
  const long double sn = f == 0.0L ? 0.0L : std::sin(a);
  switch (static_cast<int>(std::fmod(q + 4.0, 4.0))) {
    case 0: return {c, sn};
    case 1: return {-sn, c};
    case 2: return {-c, -sn};
    default: return {sn, -c};
  }
}

// The leading term (x/2)^nu / Gamma(nu + 1) of the power series, principal
// (x/2)^nu = |x/2|^nu e^(i nu arg(x/2)), in extended precision: the modulus
// as exp(nu ln|x/2| - ln Gamma(nu + 1)), for non-integer nu < -1 by the
// reflection 1/Gamma(nu + 1) = sin(pi (nu + 1)) Gamma(-nu) / pi; the angle
// nu arg(x/2) with arg in extended precision (the series of +nu and -nu
// carry opposite angles, whose errors would not cancel).
complex_ld series_lead_extended(double nu, complex half_x, bool real) noexcept {
  const long double re = half_x.real(), im = half_x.imag();
  const long double modulus = real ? re : std::hypot(re, im);
  long double log_m = static_cast<long double>(nu) * std::log(modulus);
  long double sign = 1.0L;
  if (nu > -1.0) {
    log_m -= log_gamma_extended(1.0L + static_cast<long double>(nu));
  } else {
    const long double s = -exp_i_pi_extended(nu).imag();  // sin(pi (nu + 1))
    sign = s < 0.0L ? -1.0L : 1.0L;
    log_m += log_gamma_extended(-static_cast<long double>(nu)) + std::log(std::fabs(s)) -
             1.1447298858494001741434273513530587L;  // ln pi
  }
  const long double m = sign * std::exp(log_m);
  if (real) return {m, 0.0L};
  const long double angle = static_cast<long double>(nu) * std::atan2(im, re);
  return {m * std::cos(angle), m * std::sin(angle)};
}

// sum_k {cos, sin}((phase + turn k/2) pi) T_k (member 0 or 1), turn = +-1,
// T_k = (x/2)^(mu+2k) / (k! Gamma(mu+k+1)), T_k = T_(k-1) (x^2/4) / (k (mu+k)),
// or the derivative's sum (the factors mu + 2k; the caller divides by x),
// for mu >= 0 or non-integer mu, in extended precision; the pair of cos and
// sin turns by a quarter with each k, exactly.  size receives the sum of
// the terms' magnitudes (|re| + |im|).
complex_ld turning_series(int member, double mu, derived::DoubleDouble phase, int turn, complex x, bool derivative,
                          long double& size) noexcept {
  const bool real = x.imag() == 0.0 && x.real() > 0.0;
  const complex half_x = 0.5 * x;
  complex_ld t = series_lead_extended(mu, half_x, real);
  const complex_ld h(half_x.real(), half_x.imag());
  const complex_ld q = mul(h, h);
  const complex_ld e = exp_i_pi_extended(phase.hi, phase.lo);
  long double c = e.real();
  long double s = e.imag();
  complex_ld sum(0.0L, 0.0L);
  long double magnitude = 0.0L;
  for (int k = 0; k < 80; ++k) {
    if (k > 0) {
      t = mul(t, q) / (static_cast<long double>(k) * (static_cast<long double>(mu) + k));
      const long double c_next = turn > 0 ? -s : s;
      s = turn > 0 ? c : -c;
      c = c_next;
    }
    const long double coefficient = member == 0 ? c : s;
    const long double factor = derivative ? coefficient * (static_cast<long double>(mu) + 2 * k) : coefficient;
    const complex_ld term(factor * t.real(), factor * t.imag());
    sum += term;
    magnitude += std::fabs(term.real()) + std::fabs(term.imag());
    if (k > 2 && k + mu > 0.0 &&
        std::fabs(t.real()) + std::fabs(t.imag()) <= 0x1p-68L / (std::fabs(mu) + 2 * k + 1) * (std::fabs(sum.real()) + std::fabs(sum.imag()))) {
      break;
    }
  }
  size = magnitude;
  return sum;
}

// ber_nu x (member 0) or bei_nu x (member 1), or the derivative, by the
// power series for 0 < |x| <= series_radius and |nu| <= series_order:
//   ber_nu x + i' bei_nu x = sum_k {cos, sin}((3 nu/4 + k/2) pi) T_k,
//   T_k = (x/2)^(nu+2k) / (k! Gamma(nu+k+1)),  T_k = T_(k-1) (x^2/4) / (k (nu+k)),
// the derivative with the factors (nu + 2k) / x; the pair of cos and sin
// turns by a quarter with each k (exactly: (c, s) -> (-s, c)).  Negative
// integer orders are reflected first (ber_-n = (-1)^n ber_n, bei alike).
// size, when given, receives the sum of the terms' magnitudes (|re| + |im|).
constexpr double series_radius = 2.0;
constexpr double series_order = 30.0;
// Beyond series_radius, out to series_reach_*, the series serve where their
// expected error is below that of the rotated J or K (ker and kei of
// non-integer order from the series of +-nu).  The series of ber and bei
// cancels about e^(0.29 |x|) times (a few hundred at 20), well inside the
// extended precision; that of ker and kei, of size e^(-|x|/sqrt 2), loses
// e^(1.7 |x|) and serves no further than 12.
constexpr double series_reach_ber_bei = 24.0;
constexpr double series_reach_ker_kei = 12.0;

complex ber_bei_series(int member, double nu, complex x, bool derivative, double* size = nullptr) noexcept {
  double sign = 1.0;
  if (nu < 0.0 && std::trunc(nu) == nu) {
    if (std::fmod(nu, 2.0) != 0.0) sign = -1.0;
    nu = -nu;
  }
  const bool real = x.imag() == 0.0 && x.real() > 0.0;
  long double magnitude = 0.0L;
  // The phase 3 nu / 4 exactly, as the sum of two doubles.
  const complex_ld sum = turning_series(member, nu, derived::two_prod(0.75, nu), 1, x, derivative, magnitude);
  complex v(static_cast<double>(sum.real()), static_cast<double>(sum.imag()));
  if (derivative) v = real ? v / x.real() : v / x;
  if (size != nullptr) *size = static_cast<double>(magnitude) / (derivative ? std::abs(x) : 1.0);
  v *= sign;
  if (real) v.imag(0.0);
  return v;
}

// ker_n x (member 0) or kei_n x (member 1) of integer order n, 0 <= n <=
// series_order, or the derivative, for 0 < |x| <= series_radius:
//   ker_n x = (1/2)(x/2)^(-n) sum_(k<n) (n-k-1)!/k! c_k (x^2/4)^k - ln(x/2) ber_n x + (pi/4) bei_n x
//             + (1/2)(x/2)^n sum_k (psi(k+1) + psi(n+k+1)) / (k! (n+k)!) c_k (x^2/4)^k,
//   kei_n x = -(1/2)(x/2)^(-n) sum_(k<n) (n-k-1)!/k! s_k (x^2/4)^k - ln(x/2) bei_n x - (pi/4) ber_n x
//             + (1/2)(x/2)^n sum_k (psi(k+1) + psi(n+k+1)) / (k! (n+k)!) s_k (x^2/4)^k,
// c_k, s_k = cos, sin((3n/4 + k/2) pi), psi(m+1) = -gamma + 1 + 1/2 + ... + 1/m;
// each power (x/2)^p differentiates to (p/x) (x/2)^p, the logarithmic
// term to -B/x - ln(x/2) B'.  The rotated K would lose kei'_0 x, of size
// x ln x, to ker'_0 x = -1/x.
complex ker_kei_series(int member, int n, complex x, bool derivative) noexcept {
  constexpr double euler_gamma = 0.57721566490153286061;
  constexpr double quarter_pi = 0.78539816339744830962;
  const bool real = x.imag() == 0.0 && x.real() > 0.0;
  const complex half_x = 0.5 * x;
  const complex q = half_x * half_x;
  const complex log_half_x = real ? complex(std::log(half_x.real()), 0.0) : std::log(half_x);
  const double sign = member == 0 ? 1.0 : -1.0;
  const complex e = exp_i_pi(0.75 * n);
  // The finite sum: terms a_k (x/2)^(2k-n).
  complex finite(0.0, 0.0);
  {
    complex power(1.0, 0.0);  // (x/2)^(-n) (x^2/4)^k
    for (int j = 0; j < n; ++j) power = power / half_x;
    double c = e.real(), s = e.imag();
    double factorial_ratio = 1.0;  // (n-k-1)!/k!
    for (int j = 1; j < n; ++j) factorial_ratio *= j;
    for (int k = 0; k < n; ++k) {
      if (k > 0) {
        factorial_ratio /= static_cast<double>(k) * (n - k);
        power = power * q;
        const double c_next = -s;
        s = c;
        c = c_next;
      }
      const double coefficient = 0.5 * sign * factorial_ratio * (member == 0 ? c : s);
      finite += derivative ? (coefficient * (2.0 * k - n)) * power : coefficient * power;
    }
  }
  // The infinite sum: terms b_k (x/2)^(2k+n).
  complex infinite(0.0, 0.0);
  {
    complex power(1.0, 0.0);
    for (int j = 0; j < n; ++j) power = power * half_x;
    double c = e.real(), s = e.imag();
    double psi_k = -euler_gamma;  // psi(k+1)
    double psi_nk = -euler_gamma;  // psi(n+k+1)
    for (int j = 1; j <= n; ++j) psi_nk += 1.0 / j;
    double denominator = 1.0;  // k! (n+k)!
    for (int j = 2; j <= n; ++j) denominator *= j;
    for (int k = 0; k < 60; ++k) {
      if (k > 0) {
        psi_k += 1.0 / k;
        psi_nk += 1.0 / (n + k);
        denominator *= static_cast<double>(k) * (n + k);
        power = power * q;
        const double c_next = -s;
        s = c;
        c = c_next;
      }
      const double coefficient = 0.5 * (psi_k + psi_nk) / denominator * (member == 0 ? c : s);
      const complex term = derivative ? (coefficient * (2.0 * k + n)) * power : coefficient * power;
      infinite += term;
      if (k > 2 && std::abs(power) / denominator * (n + 2.0 * k + 1.0) * (std::fabs(psi_nk) + 1.0) <=
                       0x1p-56 * std::abs(infinite)) {
        break;
      }
    }
  }
  const complex b = ber_bei_series(member, n, x, false);
  const complex other = ber_bei_series(1 - member, n, x, false);
  complex v;
  if (derivative) {
    const complex b_prime = ber_bei_series(member, n, x, true);
    const complex other_prime = ber_bei_series(1 - member, n, x, true);
    const complex inverse_x = real ? complex(1.0 / x.real(), 0.0) : 1.0 / x;
    v = (finite + infinite) * inverse_x - b * inverse_x - log_half_x * b_prime + (sign * quarter_pi) * other_prime;
  } else {
    v = finite + infinite - log_half_x * b + (sign * quarter_pi) * other;
  }
  if (real) v.imag(0.0);
  return v;
}

// ker_nu x (member 0) or kei_nu x (member 1) of non-integer order, or the
// derivative, from the power series of the orders +-nu,
//   ker_nu = pi/(2 sin nu pi) (ber_-nu - cos nu pi ber_nu - sin nu pi bei_nu),
//   kei_nu = pi/(2 sin nu pi) (bei_-nu + sin nu pi ber_nu - cos nu pi bei_nu),
// with the coefficients of each term of ber_nu, bei_nu joined into one
// angle (cos nu pi cos a + sin nu pi sin a = cos(nu pi - a), ...):
//   ker_nu = pi/(2 sin nu pi) sum_k (cos((k/2 - 3nu/4) pi) T-_k - cos((nu/4 - k/2) pi) T+_k),
//   kei_nu = pi/(2 sin nu pi) sum_k (sin((k/2 - 3nu/4) pi) T-_k + sin((nu/4 - k/2) pi) T+_k),
// T+-_k = (x/2)^(+-nu+2k) / (k! Gamma(+-nu+k+1)).  For 3 nu / 4 near a
// multiple of 1/2 one member of e^(-nu pi i/2) K_nu(w) is far smaller than
// the other, and the rotated K loses it; this form loses only what its
// terms cancel.  loss is the ratio of the sum of the magnitudes of the
// terms to the result.
complex ker_kei_from_series(int member, double nu, complex x, bool derivative, double& loss) noexcept {
  long double size_minus = 0.0L, size_plus = 0.0L;
  const complex_ld minus = turning_series(member, -nu, derived::two_prod(-0.75, nu), 1, x, derivative, size_minus);
  const complex_ld plus =
      turning_series(member, nu, derived::DoubleDouble{0.25 * nu, 0.0}, -1, x, derivative, size_plus);
  const complex_ld sum = member == 0 ? minus - plus : minus + plus;
  const long double sum_size = std::fabs(sum.real()) + std::fabs(sum.imag());
  loss = sum_size > 0.0L ? static_cast<double>((size_minus + size_plus) / sum_size) : INFINITY;
  const bool real = x.imag() == 0.0 && x.real() > 0.0;
  const complex_ld scaled = sum * (1.57079632679489661923132169163975144L / exp_i_pi_extended(nu).imag());
  complex v(static_cast<double>(scaled.real()), static_cast<double>(scaled.imag()));
  if (derivative) v = real ? v / x.real() : v / x;
  if (real) v.imag(0.0);
  return v;
}

// (e^t - 1) / t, without cancellation for small |t|, in extended precision.
complex_ld expm1_ratio(complex_ld t) noexcept {
  if (std::fabs(t.real()) + std::fabs(t.imag()) > 0.5L) return (std::exp(t) - 1.0L) / t;
  complex_ld sum(1.0L, 0.0L);
  for (int k = 24; k >= 2; --k) sum = 1.0L + mul(sum, t) / static_cast<long double>(k);
  return sum;
}

// ln(1 + t) / t for real |t| <= 1/2.
long double log1p_ratio(long double t) noexcept { return std::fabs(t) < 1e-300L ? 1.0L : std::log1p(t) / t; }

// The order nu = n + d near the integer n >= 0 (0 < |d| <= near_integer),
// the part of the series of ker_nu (member 0) or kei_nu (member 1) for
// 0 < |x| <= series_reach_ker_kei, in Temme's manner: the terms of ber_-nu whose
// Gamma(k + 1 - nu) is far from a pole reflect into a finite sum,
//   pi/(2 sin nu pi) / Gamma(k + 1 - nu) = (-1)^k Gamma(nu - k) / 2,
//   ker_nu: (1/2) sum_(k<n) Gamma(nu-k)/k! cos(b_k) (x/2)^(2k-nu),  kei_nu: the same with sin(b_k),
//   b_k = (3k/2 - 3 nu/4) pi;
// each remaining term k = n + j of ber_-nu pairs with the term j of
// cos nu pi ber_nu + sin nu pi bei_nu (of sin nu pi ber_nu - cos nu pi bei_nu
// for kei).  With
//   b_j = (x/2)^(nu+2j) / (j! Gamma(nu+j+1)),  a_j = (x/2)^(n-d+2j) / ((n+j)! Gamma(j+1-d)),
//   a_0 = b_0 e^(d D_0),  D_0 = -2 ln(x/2) + (ln Gamma(1+d) - ln Gamma(1-d))/d + sum_(i<=n) ln(1+d/i)/d,
//   (ln Gamma(1+d) - ln Gamma(1-d))/d = 2 atanh(d G1/G2)/d  (Temme's G1, G2 of 1/Gamma(1 -+ d)),
//   psi_j = (n/4 - j/2 + d/2) pi,  e = d pi / 4,
// the pair is (-1)^n pi/2 times
//   ker: cos psi_j cos e (a_j - b_j)/sin(d pi) - sin psi_j (sin e / sin(d pi)) (a_j + b_j),
//   kei: the same with psi_j - pi/2, negated,
// where (a_j - b_j)/sin(d pi) = ((a_j - b_j)/d) (d / sin(d pi)), the first
// factor by the recurrence below, is free of the cancellation the form
// through 1/sin(nu pi) suffers.  Each
// power (x/2)^p differentiates to (p/x) (x/2)^p.  The order -nu (negative
// set) follows from K_-nu = K_nu, ker_-nu + i kei_-nu = e^(i nu pi) (ker_nu + i kei_nu),
// term by term: the pair of each term is e^(i b_k) (finite sum) or
// e^(-i psi_j) times a pair of real sums, so the finite angles b_k become
// b_k + nu pi and the psi_j become psi_j - d pi, with the factor (-1)^n,
// and each member keeps its own real coefficients (no member is lost to
// the other).  loss is the sum of the magnitudes of the terms against the
// result.
// The whole sum runs in extended precision.
constexpr double near_integer = 0.25;

// The finite sum of ker_kei_near_integer (orders n >= 1): its terms added
// to sum, their magnitudes to magnitude.
void near_integer_finite(int member, double nu, bool negative, complex x, bool derivative, complex_ld& sum,
                         long double& magnitude) noexcept {
  const int n = static_cast<int>(std::nearbyint(nu));
  const bool real = x.imag() == 0.0 && x.real() > 0.0;
  const complex half_x = 0.5 * x;
  const complex_ld h(half_x.real(), half_x.imag());
  const complex_ld q = mul(h, h);
  // t_k = Gamma(nu - k) (x/2)^(2k - nu) / k!, t_k = t_(k-1) (x^2/4) / (k (nu - k)).
  const long double re = half_x.real(), im = half_x.imag();
  const long double log_modulus = log_gamma_extended(static_cast<long double>(nu)) -
                                  static_cast<long double>(nu) * std::log(real ? re : std::hypot(re, im));
  const long double modulus = std::exp(log_modulus);
  complex_ld t(modulus, 0.0L);
  if (!real) {
    const long double angle = -static_cast<long double>(nu) * std::atan2(im, re);
    t = complex_ld(modulus * std::cos(angle), modulus * std::sin(angle));
  }
  const derived::DoubleDouble phase = derived::two_prod(negative ? 0.25 : -0.75, nu);
  const complex_ld e = exp_i_pi_extended(phase.hi, phase.lo);
  long double c = e.real(), s = e.imag();
  for (int k = 0; k < n; ++k) {
    if (k > 0) {
      t = mul(t, q) / (static_cast<long double>(k) * (static_cast<long double>(nu) - k));
      const long double c_next = s;  // b_k advances by 3 pi / 2
      s = -c;
      c = c_next;
    }
    const long double coefficient = 0.5L * (member == 0 ? c : s);
    const long double factor = derivative ? coefficient * (2.0L * k - static_cast<long double>(nu)) : coefficient;
    const complex_ld term(factor * t.real(), factor * t.imag());
    sum += term;
    magnitude += std::fabs(term.real()) + std::fabs(term.imag());
  }
}

complex ker_kei_near_integer(int member, double nu, bool negative, complex x, bool derivative, double& loss) noexcept {
  using L = long double;
  const double n_double = std::nearbyint(nu);
  const int n = static_cast<int>(n_double);
  const double d = nu - n_double;
  const L dl = d;
  const bool real = x.imag() == 0.0 && x.real() > 0.0;
  const complex half_x = 0.5 * x;
  const complex_ld h(half_x.real(), half_x.imag());
  const complex_ld q = mul(h, h);
  const complex_ld log_half_x = real ? complex_ld(std::log(h.real()), 0.0L) : std::log(h);
  auto norm1 = [](complex_ld v) noexcept { return std::fabs(v.real()) + std::fabs(v.imag()); };
  complex_ld sum(0.0L, 0.0L);
  L magnitude = 0.0L;
  if (n > 0) near_integer_finite(member, nu, negative, x, derivative, sum, magnitude);
  // The paired terms.
  const detail::TemmeOrderPieces pieces = detail::temme_order_pieces(d, d * d);
  const L gamma_ratio = pieces.gamma1 / pieces.gamma2;
  const L y = dl * gamma_ratio;
  complex_ld big_d = -2.0L * log_half_x + 2.0L * gamma_ratio * (std::fabs(y) < 1e-300L ? 1.0L : std::atanh(y) / y);
  for (int i = 1; i <= n; ++i) big_d += log1p_ratio(dl / i) / static_cast<L>(i);
  const L sin_d = exp_i_pi_extended(d).imag();
  const L tiny = 1e-200L;
  const L d_over_sin = std::fabs(dl) < tiny ? 0.318309886183790671537767526745028724L : dl / sin_d;
  const complex_ld ee = exp_i_pi_extended(0.25 * d);
  const L e_ratio = std::fabs(dl) < tiny ? 0.25L : ee.imag() / sin_d;
  const L cos_e = ee.real();
  const derived::DoubleDouble psi0 = derived::two_sum(0.25 * n_double, (negative ? -0.5 : 0.5) * d);
  const complex_ld ep = exp_i_pi_extended(psi0.hi, psi0.lo);
  L c = ep.real(), s = ep.imag();
  if (member == 1) {  // psi - pi/2
    const L c_next = s;
    s = -c;
    c = c_next;
  }
  const L outer = (n % 2 == 0 || negative ? 1.0L : -1.0L) * (member == 0 ? 1.0L : -1.0L) *
                  1.57079632679489661923132169163975144L;
  // b_j and delta_j = (a_j - b_j) / d: with alpha = 1/((n+j)(j-d)) and
  // beta = 1/(j(n+j+d)), a_j = a_(j-1) (x^2/4) alpha and b_j = b_(j-1) (x^2/4) beta,
  // and alpha - beta = d (n+2j) alpha beta, so that
  //   delta_j = (x^2/4) (alpha delta_(j-1) + (n+2j) alpha beta b_(j-1)),
  // free of d; delta_0 = b_0 D_0 (e^(d D_0) - 1)/(d D_0).
  complex_ld b = series_lead_extended(nu, half_x, real);
  complex_ld delta = mul(mul(b, big_d), expm1_ratio(dl * big_d));
  for (int j = 0; j < 80; ++j) {
    if (j > 0) {
      const L alpha = 1.0L / ((n + j) * (j - dl));
      const L beta = 1.0L / (j * (static_cast<L>(nu) + j));
      delta = mul(q, alpha * delta + ((n + 2.0L * j) * alpha * beta) * b);
      b = mul(b, q) * beta;
      const L c_next = s;  // psi_j falls by pi / 2
      s = -c;
      c = c_next;
    }
    const complex_ld difference = delta * d_over_sin;  // (a_j - b_j) / sin(d pi)
    const complex_ld both = 2.0L * b + dl * delta;     // a_j + b_j
    complex_ld first, second;  // the parts of (a_j - b_j) / sin(d pi) and of a_j + b_j
    if (derivative) {
      const L p = n + 2.0L * j;
      first = (c * cos_e) * (p * difference - d_over_sin * both);
      second = (s * e_ratio) * (p * both - (dl * dl) * delta);
    } else {
      first = (c * cos_e) * difference;
      second = (s * e_ratio) * both;
    }
    // The parts may cancel one another: the loss counts both.
    sum += outer * (first - second);
    magnitude += std::fabs(outer) * (norm1(first) + norm1(second));
    if (j > 2 && (norm1(b) + norm1(delta)) * (n + 2.0L * j + 1.0L) <= 0x1p-68L * norm1(sum)) break;
  }
  const L sum_size = norm1(sum);
  loss = sum_size > 0.0L ? static_cast<double>(magnitude / sum_size) : INFINITY;
  complex v(static_cast<double>(sum.real()), static_cast<double>(sum.imag()));
  if (derivative) v = real ? v / x.real() : v / x;
  if (real) v.imag(0.0);
  return v;
}

// The expected error, in ulps of the result, of a power series whose terms'
// magnitudes sum to loss times the result: the final rounding, and the
// terms' own roundings in extended precision (2^-10 of a double's unit)
// times loss.
double series_error(double loss) noexcept { return 0.5 + 0x1p-10 * loss; }

// ker_nu or kei_nu of non-integer order, or the derivative, from a power
// series: near an integer order (|nu - n| <= near_integer) the form above,
// elsewhere the series of +-nu.
complex ker_kei_by_series(int member, double nu, complex x, bool derivative, double& error) noexcept {
  double loss = 0.0;
  const complex pm = ker_kei_from_series(member, nu, x, derivative, loss);
  error = series_error(loss);
  if (std::fabs(nu - std::nearbyint(nu)) > near_integer) return pm;
  double near_loss = 0.0;
  const complex near = ker_kei_near_integer(member, std::fabs(nu), nu < 0.0, x, derivative, near_loss);
  const double near_error = series_error(near_loss);
  if (!(near_error < error)) return pm;
  error = near_error;
  return near;
}

// member 0: ber or ker, 1: bei or kei.
complex kelvin(Pair pair, int member, double nu, complex x, bool derivative, Flag& flag) noexcept {
  if (!std::isfinite(x.real()) || !std::isfinite(x.imag()) || !std::isfinite(nu)) {
    flag = Flag::no_convergence;
    return complex(derived::nan_value(), derived::nan_value());
  }
  x = complex(x.real() + 0.0, x.imag() + 0.0);
  const double modulus = std::abs(x);
  if (pair == Pair::ber_bei && modulus > 0.0 && modulus <= series_radius && std::fabs(nu) <= series_order) {
    flag = Flag::ok;
    return derived::finish(ber_bei_series(member, nu, x, derivative), flag);
  }
  if (pair == Pair::ker_kei && modulus > 0.0 && modulus <= series_radius && std::fabs(nu) <= series_order &&
      std::trunc(nu) == nu) {
    // ker_-n = (-1)^n ker_n, kei_-n = (-1)^n kei_n.
    const double sign = nu < 0.0 && std::fmod(nu, 2.0) != 0.0 ? -1.0 : 1.0;
    complex v = sign * ker_kei_series(member, static_cast<int>(std::fabs(nu)), x, derivative);
    if (x.imag() == 0.0 && x.real() > 0.0) v.imag(0.0);
    flag = Flag::ok;
    return derived::finish(v, flag);
  }
  const Terms t = terms(pair, nu, x, derivative, flag);
  if (derived::nan_flag(flag) || flag == Flag::overflow) return derived::finish(complex(0.0, 0.0), flag);
  complex v;
  double scale;  // the size of the terms v came from
  if (t.positive_axis) {
    v = complex(member == 0 ? t.p1.real() : t.p1.imag(), 0.0);
    scale = std::abs(t.p1);
  } else {
    const complex sum = t.p1 + t.p2;
    const complex difference = t.p1 - t.p2;
    // (P1 + P2) / 2 and (P1 - P2) / (2i) = -i (P1 - P2) / 2.
    v = member == 0 ? complex(0.5 * sum.real(), 0.5 * sum.imag())
                    : complex(0.5 * difference.imag(), -0.5 * difference.real());
    scale = 0.5 * (std::abs(t.p1) + std::abs(t.p2));
  }
  // Out to series_reach_*, the power series (of ber, bei of nu, or of +-nu
  // for ker, kei) where its expected error is the smaller.  (No division by
  // a zero value: the floating-point exceptions stay clear.)
  const double v_size = std::abs(v);
  const bool integer = std::trunc(nu) == nu;
  const double reach = pair == Pair::ber_bei ? series_reach_ber_bei : series_reach_ker_kei;
  if (flag == Flag::ok && modulus > 0.0 && modulus <= reach && std::fabs(nu) <= series_order &&
      !(pair == Pair::ker_kei && integer) && v_size > 0.0 && scale > v_size) {
    const double rotated_loss = scale / v_size;
    double series_estimate = 0.0;
    complex w;
    if (pair == Pair::ker_kei) {
      w = ker_kei_by_series(member, nu, x, derivative, series_estimate);
    } else {
      double size = 0.0;
      w = ber_bei_series(member, nu, x, derivative, &size);
      const double w_size = std::abs(w);
      series_estimate = series_error(w_size > 0.0 ? size / w_size : INFINITY);
    }
    // The rotated J or K is accurate to a few ulps of its modulus (taken
    // as 2), times the cancellation of its members.
    const double rotated_estimate = 2.0 * rotated_loss;
    if (series_estimate < rotated_estimate && std::isfinite(w.real()) && std::isfinite(w.imag())) v = w;
  }
  return derived::finish(v, flag);
}

// The real value at x: on the negative real axis ber, bei (integer orders)
// from the positive one, NaN with the input error otherwise.
double kelvin_real(Pair pair, int member, double nu, double x, bool derivative, Flag& flag) noexcept {
  if (x < 0.0) {
    const bool integer = std::isfinite(nu) && std::trunc(nu) == nu;
    if (pair == Pair::ker_kei || !integer) {
      flag = Flag::input_error;
      return derived::nan_value();
    }
    const double v = kelvin(pair, member, nu, complex(-x, 0.0), derivative, flag).real();
    const bool odd = (std::fmod(nu, 2.0) != 0.0) != derivative;
    return odd && !derived::nan_flag(flag) && flag != Flag::overflow ? -v : v;
  }
  return kelvin(pair, member, nu, complex(x, 0.0), derivative, flag).real();
}

}  // namespace

#define CYLFUN_KELVIN(NAME, PAIR, MEMBER, DERIVATIVE)                                                      \
  complex NAME(double nu, complex x, Flag& flag) noexcept { return kelvin(PAIR, MEMBER, nu, x, DERIVATIVE, flag); } \
  complex NAME(double nu, complex x) noexcept {                                                            \
    Flag flag{};                                                                                           \
    return kelvin(PAIR, MEMBER, nu, x, DERIVATIVE, flag);                                                  \
  }                                                                                                        \
  double NAME(double nu, double x, Flag& flag) noexcept { return kelvin_real(PAIR, MEMBER, nu, x, DERIVATIVE, flag); } \
  double NAME(double nu, double x) noexcept {                                                              \
    Flag flag{};                                                                                           \
    return kelvin_real(PAIR, MEMBER, nu, x, DERIVATIVE, flag);                                             \
  }

CYLFUN_KELVIN(kelvin_ber, Pair::ber_bei, 0, false)
CYLFUN_KELVIN(kelvin_bei, Pair::ber_bei, 1, false)
CYLFUN_KELVIN(kelvin_ker, Pair::ker_kei, 0, false)
CYLFUN_KELVIN(kelvin_kei, Pair::ker_kei, 1, false)
CYLFUN_KELVIN(kelvin_ber_prime, Pair::ber_bei, 0, true)
CYLFUN_KELVIN(kelvin_bei_prime, Pair::ber_bei, 1, true)
CYLFUN_KELVIN(kelvin_ker_prime, Pair::ker_kei, 0, true)
CYLFUN_KELVIN(kelvin_kei_prime, Pair::ker_kei, 1, true)
#undef CYLFUN_KELVIN

}  // namespace cylfun
