// Scaled Ai and Ai' for 9.5 < |z| < 1000 (|zeta| > 19.5) by the asymptotic
// expansions in 1/zeta, zeta = (2/3) z^(3/2):
//   exp(zeta) Ai(z)  =  z^(-1/4) / (2 sqrt(pi)) [U_-(zeta) + i e^(2 zeta) U_+(zeta)],
//   exp(zeta) Ai'(z) = -z^(1/4)  / (2 sqrt(pi)) [V_-(zeta) - i e^(2 zeta) V_+(zeta)],
//   U_-+(zeta) = sum_k (-+1)^k u_k zeta^(-k),  V_-+ = sum_k (-+1)^k v_k zeta^(-k),
//   u_0 = v_0 = 1,  u_k = u_(k-1) (6k - 5)(6k - 3)(6k - 1) / (216 k (2k - 1)),
//   v_k = -(6k + 1)/(6k - 1) u_k,
// for 0 <= arg z <= pi (the lower half plane by conjugation).  The terms in
// e^(2 zeta) are the second exponential, which weighs in near the negative
// axis: they are taken for arg z > 2 pi/3, beyond the Stokes line, and left
// out below it, where they are at most about e^(-2 |zeta|) (1e-17 for
// |zeta| >= 19.5) of the value.  The sums stop where u_k |zeta|^(-k) falls
// below 2^-60; at |zeta| = 19.5 the least term is about e^(-2 |zeta|), so
// that the expansion serves from there on.
// The factor z^(-+1/4) / (2 sqrt(pi)) as |z|^(-+1/4) e^(-+i arg(z)/4), the
// modulus from the double-double |z|^2 and its products with the constant,
// the phase and the sum in double-double, and the value rounded once.
#pragma once

#include <array>
#include <cmath>

#include "foundation/foundation.hpp"
#include "functions/airy_power_series.hpp"
#include "real_axis/double_double.hpp"

namespace cylfun::detail {

inline constexpr double airy_asymptotic_reach = 9.5;  // the expansion for |z| above it
inline constexpr std::size_t airy_asymptotic_terms = 48;

struct AiryAsymptoticCoefficients {
  std::array<double, airy_asymptotic_terms> u{};
  std::array<double, airy_asymptotic_terms> v{};
};

// u_k and v_k by the recurrence above in double: each within about k
// roundings of its value, a relative error that the terms' size (below
// 0.07 |zeta|^(-k)) keeps far below the rounding of the sum.
inline constexpr AiryAsymptoticCoefficients airy_asymptotic_coefficients = [] {
  AiryAsymptoticCoefficients c;
  double u = 1.0;
  c.u[0] = 1.0;
  c.v[0] = 1.0;
  for (std::size_t k = 1; k < airy_asymptotic_terms; ++k) {
    const double kk = static_cast<double>(k);
    u = u * ((6.0 * kk - 5.0) * (6.0 * kk - 3.0) * (6.0 * kk - 1.0)) / (216.0 * kk * (2.0 * kk - 1.0));
    c.u[k] = u;
    c.v[k] = -(6.0 * kk + 1.0) / (6.0 * kk - 1.0) * u;
  }
  return c;
}();

// Is z beyond the reach of the Taylor centres and within that of the
// expansion (9.5 < |z| < 1000)?  Beyond, up to and past the range check's
// bound near |z| = 1024, the K form with its statuses serves.
inline bool airy_asymptotic_serves(complex z) noexcept {
  const double n2 = z.real() * z.real() + z.imag() * z.imag();
  return n2 > airy_asymptotic_reach * airy_asymptotic_reach && n2 < 1.0e6;
}

// exp(zeta) Ai(z) (derivative false) or exp(zeta) Ai'(z), 9.5 < |z| < 1000.
inline complex airy_ai_asymptotic_scaled(complex z_in, bool derivative) noexcept {
  using real_axis::DoubleDouble;
  using real_axis::two_product;
  using real_axis::two_sum;
  const bool lower = z_in.imag() < 0.0;
  const complex z(z_in.real(), std::fabs(z_in.imag()));
  const AiryZeta zeta = airy_zeta_parts(z);
  const std::array<double, airy_asymptotic_terms>& c =
      derivative ? airy_asymptotic_coefficients.v : airy_asymptotic_coefficients.u;
  // 1/zeta = conj(zeta) / |zeta|^2; the even and odd parts of the sum.
  const double n = zeta.hi.real() * zeta.hi.real() + zeta.hi.imag() * zeta.hi.imag();
  const complex inv(zeta.hi.real() / n, -zeta.hi.imag() / n);
  const double inv_abs = 1.0 / std::sqrt(n);
  complex q(1.0, 0.0);
  complex even(0.0, 0.0);
  complex odd(0.0, 0.0);
  double bound = 1.0;
  for (std::size_t k = 1; k < airy_asymptotic_terms; ++k) {
    q = q * inv;
    const complex t = c[k] * q;
    if (k % 2 == 0) {
      even += t;
    } else {
      odd += t;
    }
    bound *= inv_abs;
    if (std::fabs(c[k]) * bound < 0x1p-60) break;
  }
  // The bracket, its leading 1 apart: [1 + (even - odd)] + sign i e^(2 zeta) [1 + (even + odd)].
  complex rest = even - odd;
  const bool second = z.real() < 0.0 && z.imag() < -1.7320508075688772 * z.real();  // arg z > 2 pi/3
  if (second) {
    const double m = std::exp(2.0 * zeta.hi.real());
    const double ph = 2.0 * zeta.hi.imag();
    complex e(m * std::cos(ph), m * std::sin(ph));
    e = e + e * (2.0 * zeta.lo);
    const complex w = complex(-e.imag(), e.real()) * (complex(1.0, 0.0) + (even + odd));  // i e^(2 zeta) U_+
    rest = derivative ? rest - w : rest + w;
  }
  // |z|^(-+1/4) / (2 sqrt(pi)) from |z|^2 = hi + lo: pow(hi, -+1/8) (1 -+ lo / (8 hi)).
  const DoubleDouble xx = two_product(z.real(), z.real());
  const DoubleDouble yy = two_product(z.imag(), z.imag());
  const DoubleDouble n2 = two_sum(xx.hi, yy.hi);
  const double n2_lo = n2.lo + (xx.lo + yy.lo);
  const double e8 = derivative ? 0.125 : -0.125;
  const double mod = std::pow(n2.hi, e8);
  const double mod_lo = mod * (e8 * (n2_lo / n2.hi));
  constexpr DoubleDouble k{0x1.20dd750429b6dp-2, 0x1.1ae3a914fed80p-58};  // 1 / (2 sqrt(pi))
  const DoubleDouble a = two_product(mod, k.hi);
  const double a_lo = a.lo + (mod * k.lo + mod_lo * k.hi);
  // Times e^(-+i arg(z)/4) and the bracket 1 + rest.
  const double phase = (derivative ? 0.25 : -0.25) * std::atan2(z.imag(), z.real());
  const DoubleDouble pc = two_product(a.hi, std::cos(phase));
  const DoubleDouble ps = two_product(a.hi, std::sin(phase));
  const double pc_lo = pc.lo + a_lo * std::cos(phase);
  const double ps_lo = ps.lo + a_lo * std::sin(phase);
  // (pc + i ps)(1 + rest) = pc + i ps + (pc + i ps) rest.
  const complex pr = complex(pc.hi, ps.hi) * rest;
  const DoubleDouble re = two_sum(pc.hi, pr.real());
  const DoubleDouble im = two_sum(ps.hi, pr.imag());
  complex v(re.hi + (re.lo + pc_lo), im.hi + (im.lo + ps_lo));
  if (derivative) v = -v;
  return lower ? std::conj(v) : v;
}

}  // namespace cylfun::detail
