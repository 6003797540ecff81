// Scaled start of the forward K recurrence near underflow, and the pieces of
// the forward recurrence it shares with k_right_half_plane.
//
// For Re z large the true values K_v(z) lie near or below the underflow
// threshold, so k_right_half_plane carries them as K_v(z) exp(w), where w is
// z with its real part lowered by multiples of exp_limit whenever the carried
// values grow large.  A carried member v is brought back to true size through
// its logarithm: it underflows when ln|v| - Re w < -exp_limit, otherwise
// p = v exp(-w) / tolerance, and p still counts as underflowed when
// underflow_check says so.
//
// k_scaled_start rescues y[0] and y[1] (orders base + first, base + first + 1,
// carried at exp(z)), and, while it has not found two consecutive members on
// scale, continues the forward recurrence
//     K_(v+1) = K_(v-1) + (2v/z) K_v
// member by member with the coefficients 2v/z of `coefficients`.  On return,
// with u = underflow_count:
//   y[0..u-1] are zero (the leading run of members that underflow; a member
//   found on scale but not followed at once by a second is zeroed too),
//   y[u] and, if u + 2 <= n, y[u+1] hold the true members times 1/tolerance,
//   members beyond are left as they were; u = n means all of y is zero.
// n >= 1 and y.size() >= n are the caller's contract.
#pragma once

#include "foundation/foundation.hpp"

#include <cmath>
#include <span>

namespace cylfun {

// The coefficients 2v/z of the forward recurrence for the orders
// v = base + i, i = 0, 1, 2, ...  The order is carried as base and the
// integer i apart, so that the rounding of the double base + i (the same in
// every step of a binade) never enters, and 2v/z is formed afresh in every
// step rather than grown by adding 2/z, whose rounding errors would add up.
// Near the imaginary axis, where the recurrence neither grows nor decays for
// orders below |z|, an error repeated in every step adds up over the run (up
// to 40 units in the last place after 80 steps); there 2/z is also carried
// as hi + lo (lo the rounding error of hi) and the steps run in extended
// precision with 2/z = hi + lo.  Elsewhere the values grow from step to
// step and hi alone suffices (lo may then be 0).
struct ForwardCoefficients {
  complex hi;
  complex lo;
  double base;
  complex base_hi;
  complex base_all;    // base hi + base lo
  long double ext_re;  // 2/z = hi + lo in extended precision
  long double ext_im;
  ForwardCoefficients(complex two_over_z_hi, complex two_over_z_lo, double order_base) noexcept
      : hi(two_over_z_hi),
        lo(two_over_z_lo),
        base(order_base),
        base_hi(real_times(order_base, two_over_z_hi)),
        base_all(base_hi + real_times(order_base, two_over_z_lo)),
        ext_re(static_cast<long double>(two_over_z_hi.real()) + static_cast<long double>(two_over_z_lo.real())),
        ext_im(static_cast<long double>(two_over_z_hi.imag()) + static_cast<long double>(two_over_z_lo.imag())) {}
  complex at(double i) const noexcept {
    // (base_hi + base lo) + i lo is below a unit of i hi in size, so its
    // rounding does not reach the sum.
    return complex(i * hi.real() + (i * lo.real() + base_all.real()), i * hi.imag() + (i * lo.imag() + base_all.imag()));
  }
  // The coefficient without the low part of 2/z, for arguments where the
  // recurrence grows fast enough that the error of hi does not add up (the
  // start of a run of coefficients grown by adding hi).
  complex at_plain(double i) const noexcept {
    return complex(i * hi.real() + base_hi.real(), i * hi.imag() + base_hi.imag());
  }
  // The same coefficient in extended precision, the order base + i formed
  // there as well.
  void at_extended(double i, long double& re, long double& im) const noexcept {
    const long double v = static_cast<long double>(base) + static_cast<long double>(i);
    re = v * ext_re;
    im = v * ext_im;
  }
};

// The state of the recurrence on carried values K exp(w): s1, s2 the members
// of orders v - 1 and v.
struct CarriedPair {
  complex s1;
  complex s2;
  complex w;
};

// One step of the near-underflow recurrence, c = 2v/z for the order v of
// s2: the pair moves up one order and the newest member is rescued through
// its logarithm.  Returns true with p the rescued member (times
// 1/tolerance) when it is on scale.  Otherwise, when the carried value has
// grown past exp(exp_limit / 2) while its true value still underflows, the
// pair is moved down by exp(-exp_limit) and w follows, so that the carried
// values never overflow.

void k_scaled_start(complex z, int first, int n, std::span<complex> y, int& underflow_count,
                    const ForwardCoefficients& coefficients, double underflow_limit, double tolerance,
                    double exp_limit) noexcept;

// The rescue of one carried member v = K exp(w).  log_modulus receives
// ln|v|; returns true with p = v exp(-w) / tolerance when the member is on
// scale.  exp(-w) is applied as 2^k exp(r) (cos Im w - i sin Im w) with
// -Re w = k ln 2 + r reduced exactly, so the rescued value keeps full
// precision although |Re w| is several hundred.
bool k_rescue_member(complex v, complex w, complex& p, double& log_modulus, double underflow_limit,
                     double tolerance, double exp_limit) noexcept;

// Inline so that the pair stays in registers across the loop.
inline bool k_carried_step(CarriedPair& pair, complex c, complex& p, double underflow_limit, double tolerance,
                           double exp_limit) noexcept {
  const complex t = pair.s2;
  pair.s2 = c * t + pair.s1;
  pair.s1 = t;
  double L = 0.0;
  if (k_rescue_member(pair.s2, pair.w, p, L, underflow_limit, tolerance, exp_limit)) return true;
  if (L >= 0.5 * exp_limit) {
    const double shrink = std::exp(-exp_limit);
    pair.w = complex(pair.w.real() - exp_limit, pair.w.imag());
    pair.s1 = pair.s1 * shrink;
    pair.s2 = pair.s2 * shrink;
  }
  return false;
}

}  // namespace cylfun
