// The sine and cosine of a large phase theta = hi + lo (a double-double),
// with relative accuracy kept near their zeros.
//
// theta = k pi/2 + r with k the integer nearest to hi (2/pi) and |r| about
// pi/4 at most, by Cody and Waite's scheme with pi/2 split into four parts
// (tools/gen_half_pi_parts.py): p1, p2, p3 of 21 bits each, so that k p_i is
// exact for |k| < 2^32, and the rest p4.  hi - k p1 is exact (Sterbenz), the
// next two differences are carried as double-doubles, and the last product
// and lo enter the low part: r = r_hi + r_lo within about 2^-85 absolute for
// |hi| < 2^32 pi/2 (6.7e9), however close theta lies to a multiple of pi/2.
// Then sin theta and cos theta come from sin r_hi, cos r_hi (the library's
// functions on |r_hi| <= pi/4) corrected to first order by r_lo, and the
// quadrant k mod 4.  Beyond 6.7e9 the library's own (exact) reduction of hi
// serves, with lo added by the addition theorem.
#pragma once

#include <cmath>

#include "real_axis/half_pi_parts.hpp"

namespace cylfun::real_axis {

struct ReducedPhase {
  double hi;     // r = hi + lo, |hi| <= about pi/4
  double lo;
  int quadrant;  // k mod 4, in 0..3
};

struct SinCos {
  double sin;
  double cos;
};

inline ReducedPhase reduce_half_pi(double hi, double lo) noexcept {
  if (!(std::fabs(hi) < 6.7e9)) return {hi, lo, 0};  // left to the library's reduction
  using detail::half_pi_parts;
  // The integer nearest hi (2/pi) (ties to even, as nearbyint in the default
  // rounding mode) by adding and taking away 1.5 2^52: exact for |k| < 2^51,
  // and no call into the library.
  constexpr double shifter = 0x1.8p52;
  const double k = (hi * detail::two_over_pi + shifter) - shifter;
  const double t = hi - k * half_pi_parts[0];  // exact
  // Knuth's two-sum for t - k p2 and for the next difference (either term
  // may be the larger when r is tiny).
  const double a = -k * half_pi_parts[1];
  const double s1 = t + a;
  const double v1 = s1 - t;
  const double e1 = (t - (s1 - v1)) + (a - v1);
  const double b = -k * half_pi_parts[2];
  const double s2 = s1 + b;
  const double v2 = s2 - s1;
  const double e2 = (s1 - (s2 - v2)) + (b - v2);
  const double tail = ((e1 + e2) - k * half_pi_parts[3]) + lo;
  const double r_hi = s2 + tail;
  const double r_lo = tail - (r_hi - s2);
  return {r_hi, r_lo, static_cast<int>(static_cast<long long>(k) & 3)};
}

// sin and cos of q pi/2 + r from s = sin r and c = cos r, q = 0 .. 3.
inline SinCos in_quadrant(int q, double s, double c) noexcept {
  switch (q) {
    case 0: return {s, c};
    case 1: return {c, -s};
    case 2: return {-s, -c};
    default: return {-c, s};
  }
}

// sin theta and cos theta for theta = hi + lo.
inline SinCos sin_cos_phase(double hi, double lo) noexcept {
  if (!(std::fabs(hi) < 6.7e9)) {
    // Beyond the scheme's range lo may exceed 1e-7: the addition theorem.
    const double s = std::sin(hi);
    const double c = std::cos(hi);
    const double sl = std::sin(lo);
    const double cl = std::cos(lo);
    return {s * cl + c * sl, c * cl - s * sl};
  }
  const ReducedPhase p = reduce_half_pi(hi, lo);
  const double s = std::sin(p.hi);
  const double c = std::cos(p.hi);
  const double sr = s + c * p.lo;
  const double cr = c - s * p.lo;
  return in_quadrant(p.quadrant, sr, cr);
}

}  // namespace cylfun::real_axis
