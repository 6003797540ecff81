// Codes 74 J, 89 Y, 73 I, 75 K, 72 H(1), 144 H(2) for one element.
//
// The routines take orders nu >= 0; negative orders v = -nu come from the
// reflection formulas
//   J_(-v) = cos(v pi) J_v - sin(v pi) Y_v,   Y_(-v) = sin(v pi) J_v + cos(v pi) Y_v,
//   I_(-v) = I_v + (2/pi) sin(v pi) K_v,      K_(-v) = K_v,
//   H1_(-v) = exp(i v pi) H1_v,               H2_(-v) = exp(-i v pi) H2_v,
// with (-1)^m for integer orders m (no sign for I), and fixed values at
// z = 0 where the routines refuse the argument: the limits along the
// positive real axis.  For non-integer v > 0
//   J_(-v)(x), I_(-v)(x) ~ (x/2)^(-v) / Gamma(1 - v),
// whose sign is that of Gamma(1 - v), (-1)^trunc(v); Y_v(x) -> -infinity
// for v >= 0 and J_v(x) -> 0, so Y_(-v)(x) -> -cos(v pi) infinity, and
// Y_(-(k+1/2))(0) = (-1)^k J_(k+1/2)(0) = (-1)^k 0.  An infinite limit is
// +inf + 0i or -inf - 0i, a finite one has an imaginary part of +0.
//
// cos(v pi) and sin(v pi) come from the fractional part f = v - trunc(v) and
// the parity of trunc(v), so that a large order keeps the digits of f and a
// half-odd order gets cos(v pi) = 0 exactly.  For scaled I of negative order
// the K term is taken scaled as well, exp(z) K_v(z), and brought to the
// scaling exp(-|Re z|) of I by exp(-z - |Re z|); the plain K_v(z) would
// overflow or underflow far from the imaginary axis.  That factor has
// modulus 1 for Re z <= 0; for Re z > 0 its modulus exp(-2 Re z) can
// underflow on its own while exp(z) K_v(z) is large (orders above |z|), so
// it enters the product through the exponent.  Where exp(z) K_v(z)
// overflows for Re z > 0, the plain K_v(z), smaller by exp(-Re z), may
// still be in range, and exp(-Re z) K_v(z) is the K term; where it is not,
// K_v(z) comes from the forward recurrence from lower orders, carried with
// a separate power of two.
//
// A NaN or infinite order and an argument with an infinite or NaN part give
// status 5.
//
// A run of orders that starts below zero (sequence mode) is split: each
// negative order is evaluated on its own through its reflection formula, and
// the nonnegative tail in one call of the routine.  Every member has its own
// status.  A two-call reflection takes the first failure (1, 2 or 5) of its
// calls, else the larger loss-of-significance status.
//
// A run whose call reports overflow keeps the members that are within the
// range (keep_members below); the routines' own overflow tests keep a margin
// below the largest double.  The members beyond the range lie at one end of
// the run or at both: the top orders, where K, Y and the Hankel functions grow
// like Gamma(nu) (2/|z|)^nu, and the bottom orders, where the exponential
// factor that the scaled values take out (exp(|Re z|) for I, exp(|Im z|) for
// J and Y, exp(-z) for K, exp(+-i z) for the Hankel functions) is beyond the
// range by itself.  Where the plain values are no larger than the scaled
// ones (that factor at most 1), the members within the range are a prefix
// of the run: the first member that overflows alone is found by bisection
// on single orders, and the members below it come from one call of the run
// from the same first order (with a fallback, in keep_prefix, where that
// call overflows all the same).  Where the factor exceeds 1, the run (a
// single order too) is computed scaled, its top members kept the same way,
// and each member multiplied by the factor, +inf with status 2 where the
// product leaves the range; members whose scaled value is too small to carry
// its digits through that product are computed plain, each stretch of them
// in one call from its own first order.
// A range-check status (3 or 4) goes to the members whose own order, with
// |z|, fails the check.  A run that does not overflow costs one call, as
// before.
#include <cylfun/bessel.hpp>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

#include "foundation/constants.hpp"
#include "foundation/normalise_argument.hpp"
#include "foundation/times_exp_minus.hpp"
#include "foundation/two_over_z.hpp"
#include "gateway/evaluate.hpp"

namespace cylfun::gateway {

namespace {

constexpr double pi = 3.141592653589793;
constexpr double two_over_pi = 0.6366197723675814;
constexpr double inf = std::numeric_limits<double>::infinity();

bool is_failure(int s) noexcept { return s == 1 || s == 2 || s == 5; }

// One status for an element from the statuses of several calls.
int combine_status(int a, int b) noexcept {
  if (is_failure(a)) return a;
  if (is_failure(b)) return b;
  return std::max(a, b);
}

bool is_integer(double x) noexcept { return std::trunc(x) == x; }
// Parity of an integer-valued double (exact for every magnitude).
bool is_odd(double x) noexcept { return std::fmod(std::fabs(x), 2.0) == 1.0; }
bool is_zero(complex z) noexcept { return z.real() == 0.0 && z.imag() == 0.0; }

// cos(v pi) and sin(v pi) for v > 0 from f = v - p, p = trunc(v) kept as a
// double: (-1)^p cos(pi f) and (-1)^p sin(pi f), with cos(pi f) formed as
// sin(pi (1/2 - f)) (exactly 0 for f = 1/2) and sin(pi f) as sin(pi (1 - f))
// for f > 1/2, where 1 - f is exact and pi (1 - f) carries no rounding of
// a value near pi.
struct ReflectionAngle {
  double cos_v_pi;
  double sin_v_pi;
};

ReflectionAngle reflection_angle(double v) noexcept {
  const double p = std::trunc(v);
  const double f = v - p;
  const double sign = (std::fmod(p, 2.0) != 0.0) ? -1.0 : 1.0;
  const double s = (f <= 0.5) ? std::sin(pi * f) : std::sin(pi * (1.0 - f));
  const double c = std::sin(pi * (0.5 - f));
  return {sign * c, sign * s};
}

// K_v(z) beyond the double range, as k 2^power: the plain K at the orders
// v - m and v - m + 1 (m = 16, 32, ... up to the integer part of v and at
// most 4096 steps, the first pair the routine holds), then the forward
// recurrence
//   K_(mu+1) = (2 mu / z) K_mu + K_(mu-1),
// stable for K, which dominates every other solution as the order grows;
// the pair is scaled by 2^-512 whenever it passes 2^512.  Returns false
// (status 2 kept) when no such pair exists; status is that of the call of
// the lower pair otherwise.
bool k_beyond_range(complex z, double v, complex& k, int& power, int& status) noexcept {
  const double whole = std::fmin(std::trunc(v), 4096.0);
  if (whole < 1.0) return false;
  double m = 16.0;
  complex pair[2];
  for (;; m *= 2.0) {
    if (m > whole) m = whole;
    int count = 0;
    int s = 0;
    // v - m and v - m + j (j < m) are exact: integers subtracted from v
    // stay multiples of the spacing of doubles at v.
    bessel_k(z, v - m, 1, 2, std::span<complex>(pair, 2), count, s);
    if (s == 0 || s == 3 || s == 4) {
      if (pair[1] == complex(0.0, 0.0)) return false;
      status = s;
      break;
    }
    if (s != 2 || m == whole) return false;
  }
  const TwoOverZ two_over_z(z);
  complex lower = pair[0];
  complex upper = pair[1];
  power = 0;
  const double big = std::ldexp(1.0, 512);
  for (double j = 1.0; j < m; j += 1.0) {
    const complex next = two_over_z.times(v - m + j) * upper + lower;
    lower = upper;
    upper = next;
    if (std::max(std::fabs(upper.real()), std::fabs(upper.imag())) > big) {
      lower = complex(std::scalbn(lower.real(), -512), std::scalbn(lower.imag(), -512));
      upper = complex(std::scalbn(upper.real(), -512), std::scalbn(upper.imag(), -512));
      power += 512;
    }
  }
  k = upper;
  return true;
}

void negate(std::span<complex> w) noexcept {
  for (complex& v : w) v = complex(-v.real(), -v.imag());
}

void fill(std::span<complex> w, double re, double im) noexcept {
  for (complex& v : w) v = complex(re, im);
}

// The infinite limit of sign `sign` at z = 0: +inf + 0i or -inf - 0i.
void fill_infinite(std::span<complex> w, double sign) noexcept {
  if (sign > 0.0) {
    fill(w, inf, 0.0);
  } else {
    fill(w, -inf, -0.0);
  }
}

struct Spans {
  std::span<complex> values, first, second, scratch;
  Spans sub(std::size_t offset, std::size_t count) const noexcept {
    return {values.subspan(offset, count), first.subspan(offset, count), second.subspan(offset, count),
            scratch.subspan(offset, count)};
  }
};

// The routine of kind_code for the orders nu, ..., nu + m - 1 (nu >= 0,
// m = y.size()) into y; bessel_y takes scratch.  Returns the status.
int call_routine(int kind_code, complex z, double nu, int scaling, std::span<complex> y,
                 std::span<complex> scratch) noexcept {
  const int m = static_cast<int>(y.size());
  int count = 0;
  int s = 0;
  switch (kind_code) {
    case 74:
      bessel_j(z, nu, scaling, m, y, count, s);
      break;
    case 89:
      bessel_y(z, nu, scaling, m, y, count, scratch, s);
      break;
    case 73:
      bessel_i(z, nu, scaling, m, y, count, s);
      break;
    case 75:
      bessel_k(z, nu, scaling, m, y, count, s);
      break;
    default:
      hankel_h(z, nu, scaling, kind_code / 72, m, y, count, s);
      break;
  }
  return s;
}

// Statuses of the members of a run from order nu whose call returned s: a
// range-check status (3 or 4, the only ones the Bessel routines give for
// computed values) is that of each member's own order with |z|.
void member_statuses(int s, complex z, double nu, std::span<int> st) noexcept {
  if (s != 3 && s != 4) {
    std::fill(st.begin(), st.end(), s);
    return;
  }
  const double modulus = complex_modulus(z);
  const double tolerance = work_limits().tolerance;
  for (std::size_t j = 0; j < st.size(); ++j) {
    int own = 0;
    bessel_range_check(modulus, nu + static_cast<double>(j), tolerance, own);
    st[j] = std::min(own, s);
  }
}

// Members 0 .. m-1 (m = w.values.size()) of the run from order nu, keeping
// the longest prefix that does not overflow.  The first member that
// overflows alone is found by bisection on calls of one order (cheap next to
// a run), and the members below it are computed in one call from nu.  Should
// that call overflow all the same, trial prefixes of 1, 2, 4, ... members
// and bisection between the last that is within the range and the first
// that is not find the longest one (each trial in w.first, scratch
// w.second, copied into w.values when it succeeds), and the members above
// it are tried one at a time.  The rest get status 2.  known_overflow: the
// whole run has been called and overflowed.
void keep_prefix(int kind_code, complex z, double nu, int scaling, const Spans& w, std::span<int> st,
                 bool known_overflow) noexcept {
  const std::size_t m = w.values.size();
  if (!known_overflow) {
    const int s = call_routine(kind_code, z, nu, scaling, w.values, w.scratch);
    if (s != 2 || m == 1) {
      member_statuses(s, z, nu, st);
      return;
    }
  }
  const auto alone = [&](std::size_t j) {
    return call_routine(kind_code, z, nu + static_cast<double>(j), scaling, w.first.first(1), w.second.first(1));
  };
  std::size_t first_beyond = 0;  // the first member that overflows alone
  for (std::size_t up = m; first_beyond < up;) {
    const std::size_t mid = first_beyond + (up - first_beyond) / 2;
    if (alone(mid) == 2) {
      up = mid;
    } else {
      first_beyond = mid + 1;
    }
  }
  std::size_t lo = 0;             // members 0 .. lo-1 are stored
  std::size_t hi = first_beyond;  // a prefix of hi members overflows
  if (hi > 0) {
    const int s = call_routine(kind_code, z, nu, scaling, w.values.first(hi), w.scratch.first(hi));
    if (s != 2) {
      member_statuses(s, z, nu, st.first(hi));
      lo = hi;
    }
  }
  const auto trial = [&](std::size_t p) {
    const int s = call_routine(kind_code, z, nu, scaling, w.first.first(p), w.second.first(p));
    if (s == 2) {
      hi = p;
      return false;
    }
    std::copy_n(w.first.begin(), p, w.values.begin());
    member_statuses(s, z, nu, st.first(p));
    lo = p;
    return true;
  };
  if (lo < hi) {
    for (std::size_t p = 1; p < hi && trial(p);) p = std::min(2 * p, hi);
    while (hi - lo > 1) trial(lo + (hi - lo) / 2);
  }
  std::size_t j = lo;
  for (; j < first_beyond; ++j) {
    const int s = alone(j);
    if (s == 2) break;
    w.values[j] = w.first[0];
    st[j] = s;
  }
  std::fill(st.begin() + static_cast<std::ptrdiff_t>(j), st.end(), 2);
}

// w exp(t) for t > 0, where exp(t) alone may overflow while the product
// does not; +inf beyond every finite product.
complex times_exp(complex w, double t) noexcept {
  if (w == complex(0.0, 0.0)) return w;
  if (t > 4000.0) return complex(inf, 0.0);
  return times_exp_minus(w, -t);
}

// The factor that turns the scaled value of kind_code into the plain one,
// exp(t) (cos a + i sin a): exp(|Re z|) for I, exp(|Im z|) for J and Y,
// exp(-z) for K, exp(i z) for H(1), exp(-i z) for H(2).  rotate: a is not 0.
struct ScaleFactor {
  double t;
  bool rotate;
  complex rotation;
};

ScaleFactor scale_factor(int kind_code, complex z) noexcept {
  const double x = z.real();
  const double y = z.imag();
  switch (kind_code) {
    case 73:
      return {std::fabs(x), false, complex(1.0, 0.0)};
    case 74:
    case 89:
      return {std::fabs(y), false, complex(1.0, 0.0)};
    case 75:
      return {-x, true, complex(std::cos(y), -std::sin(y))};
    case 72:
      return {-y, true, complex(std::cos(x), std::sin(x))};
    default:
      return {y, true, complex(std::cos(x), -std::sin(x))};
  }
}

// Scaled values below this carry too few digits (or none: the routines set
// values below about 1e-289 to zero) for the product with exp(t).
constexpr double least_scaled = 1e-280;

// The members of a run from order nu (a single order too) whose call of the
// whole run has overflowed (status 2), each with its own value and status
// where it is within the range (see the opening comment).
void keep_members_after_overflow(int kind_code, complex z, double nu, int scaling, const Spans& w,
                                 std::span<int> st) noexcept {
  const std::size_t m = w.values.size();
  const ScaleFactor f = scale_factor(kind_code, z);
  if (scaling != 1 || !(f.t > 0.0)) {
    // The scaled values are no smaller than the plain ones: the members
    // within the range are the longest prefix of the run that does not
    // overflow.
    if (m == 1) {
      st[0] = 2;
    } else {
      keep_prefix(kind_code, z, nu, scaling, w, st, true);
    }
    return;
  }
  // Plain values larger than the scaled ones by exp(t): the scaled values
  // (their own top members kept as above) times the factor.
  keep_prefix(kind_code, z, nu, 2, w, st, false);
  const auto too_small = [&](std::size_t j) {
    const complex v = w.values[j];
    return !is_failure(st[j]) && std::max(std::fabs(v.real()), std::fabs(v.imag())) < least_scaled;
  };
  for (std::size_t j = 0; j < m;) {
    if (too_small(j)) {
      // Plain values for this stretch of members, from their own call.
      std::size_t end = j + 1;
      while (end < m && too_small(end)) ++end;
      keep_prefix(kind_code, z, nu + static_cast<double>(j), 1, w.sub(j, end - j), st.subspan(j, end - j), false);
      j = end;
      continue;
    }
    if (!is_failure(st[j])) {
      const complex v = w.values[j];
      const complex u = times_exp(f.rotate ? v * f.rotation : v, f.t);
      if (std::isfinite(u.real()) && std::isfinite(u.imag())) {
        w.values[j] = u;
      } else {
        st[j] = 2;
      }
    }
    ++j;
  }
}

// The members of a run from order nu (a single order too): one call of the
// routine, and the members within the range kept where it overflows.
void keep_members(int kind_code, complex z, double nu, int scaling, const Spans& w, std::span<int> st) noexcept {
  const int s = call_routine(kind_code, z, nu, scaling, w.values, w.scratch);
  if (s != 2) {
    member_statuses(s, z, nu, st);
    return;
  }
  keep_members_after_overflow(kind_code, z, nu, scaling, w, st);
}

// values = a J_v + b Y_v, from J_v in first and Y_v in second.
void reflect_from_j_and_y(complex z, double v, int scaling, int n, const Spans& w, double a, double b, int& status,
                          int& underflow_count) noexcept {
  // A half-odd order makes one factor exactly 0: that function is not
  // needed, and its overflow (Y_v far beyond the double range where J_v
  // underflows) must not spoil the result.
  int s1 = 0, s2 = 0;
  if (b == 0.0) {
    bessel_j(z, v, scaling, n, w.first, underflow_count, s1);
    for (std::size_t j = 0; j < w.values.size(); ++j) w.values[j] = real_times(a, w.first[j]);
  } else if (a == 0.0) {
    bessel_y(z, v, scaling, n, w.second, underflow_count, w.scratch, s2);
    for (std::size_t j = 0; j < w.values.size(); ++j) w.values[j] = real_times(b, w.second[j]);
  } else {
    bessel_j(z, v, scaling, n, w.first, underflow_count, s1);
    bessel_y(z, v, scaling, n, w.second, underflow_count, w.scratch, s2);
    for (std::size_t j = 0; j < w.values.size(); ++j) {
      w.values[j] = real_times(a, w.first[j]) + real_times(b, w.second[j]);
    }
  }
  status = combine_status(s1, s2);
}

// I_(-v) = I_v + (2/pi) sin(v pi) K_v for v > 0 not an integer.
void reflect_i(complex z, double v, int scaling, const Spans& w, int& status, int& underflow_count) noexcept {
  const int n = static_cast<int>(w.values.size());
  int s1 = 0, s2 = 0;
  bessel_i(z, v, scaling, n, w.first, underflow_count, s1);
  // Scaled values take exp(z) K_v(z) and bring it to the scaling of I
  // with exp(-z - |Re z|); other scalings are refused by bessel_i.
  bessel_k(z, v, scaling == 2 ? 2 : 1, n, w.second, underflow_count, s2);
  status = combine_status(s1, s2);
  if (scaling == 1 || scaling == 2) {
    const double f = two_over_pi * reflection_angle(v).sin_v_pi;
    if (scaling == 1) {
      for (std::size_t j = 0; j < w.values.size(); ++j) w.values[j] = w.first[j] + real_times(f, w.second[j]);
    } else {
      const double x = z.real();
      if (x > 0.0 && s2 == 2) {
        // exp(z) K_v(z) overflows: the plain K_v(z) times exp(-Re z).
        int count_k = 0;
        int s3 = 0;
        bessel_k(z, v, 1, n, w.second, count_k, s3);
        complex k_high;
        int power = 0;
        int s4 = 0;
        if (s3 == 2 && n == 1 && k_beyond_range(z, v, k_high, power, s4)) {
          // The plain K_v(z) overflows as well: carried with its own
          // power of two through the product.
          status = combine_status(s1, s4);
          w.values[0] = w.first[0] + times_exp_minus(real_times(f, k_high), x, power);
          if (!std::isfinite(w.values[0].real()) || !std::isfinite(w.values[0].imag())) status = 2;
        } else {
          status = combine_status(s1, s3);
          if (!is_failure(s3)) underflow_count = count_k;
          for (std::size_t j = 0; j < w.values.size(); ++j) {
            w.values[j] = w.first[j] + times_exp_minus(real_times(f, w.second[j]), x);
          }
        }
      } else {
        // exp(-z - |Re z|) = exp(-i Im z) exp(-(Re z + |Re z|)).
        const complex g(std::cos(z.imag()), -std::sin(z.imag()));
        const double t = x + std::fabs(x);
        for (std::size_t j = 0; j < w.values.size(); ++j) {
          w.values[j] = w.first[j] + times_exp_minus(real_times(f, w.second[j]) * g, t);
        }
      }
    }
  }
}

// The sign of the infinite limit at z = 0 of J_(-v) and I_(-v), v > 0 not an
// integer: that of Gamma(1 - v), (-1)^trunc(v).
double negative_order_limit_sign(double v) noexcept { return is_odd(std::trunc(v)) ? -1.0 : 1.0; }

// Y_(-v)(0) for v > 0: -cos(v pi) infinity, or (-1)^k 0 for v = k + 1/2
// (cos(v pi) = 0 exactly, sin(v pi) = (-1)^k).
void fill_y_negative_order_at_zero(std::span<complex> w, double v) noexcept {
  const ReflectionAngle a = reflection_angle(v);
  if (a.cos_v_pi == 0.0) {
    fill(w, std::copysign(0.0, a.sin_v_pi), 0.0);
  } else {
    fill_infinite(w, a.cos_v_pi > 0.0 ? -1.0 : 1.0);
  }
}

// All orders of the run share the sign of nu (a single order when nu < 0).
// st holds one status per member.
void evaluate_run(int kind_code, double nu, complex z, int scaling, const Spans& w, std::span<int> st) noexcept {
  const double v = -nu;
  int status = 0;
  int underflow_count = 0;
  switch (kind_code) {
    case 74: {  // J
      if (nu >= 0.0) {
        keep_members(kind_code, z, nu, scaling, w, st);
        return;
      }
      if (is_integer(nu)) {
        keep_members(kind_code, z, v, scaling, w, st);
        if (is_odd(nu)) negate(w.values);
        return;
      }
      if (is_zero(z)) {
        fill_infinite(w.values, negative_order_limit_sign(v));
      } else {
        // J_(-v) = cos(v pi) J_v - sin(v pi) Y_v
        const ReflectionAngle a = reflection_angle(v);
        reflect_from_j_and_y(z, v, scaling, 1, w, a.cos_v_pi, -a.sin_v_pi, status, underflow_count);
      }
      break;
    }
    case 89: {  // Y
      if (is_zero(z)) {
        if (nu >= 0.0) {
          fill_infinite(w.values, -1.0);
        } else {
          fill_y_negative_order_at_zero(w.values, v);
        }
      } else if (nu >= 0.0) {
        keep_members(kind_code, z, nu, scaling, w, st);
        return;
      } else if (is_integer(nu)) {
        keep_members(kind_code, z, v, scaling, w, st);
        if (is_odd(nu)) negate(w.values);
        return;
      } else {
        // Y_(-v) = sin(v pi) J_v + cos(v pi) Y_v
        const ReflectionAngle a = reflection_angle(v);
        reflect_from_j_and_y(z, v, scaling, 1, w, a.sin_v_pi, a.cos_v_pi, status, underflow_count);
      }
      break;
    }
    case 73: {  // I
      if (nu >= 0.0) {
        keep_members(kind_code, z, nu, scaling, w, st);
        return;
      }
      if (is_integer(nu)) {
        keep_members(kind_code, z, v, scaling, w, st);
        return;
      }
      if (is_zero(z)) {
        fill_infinite(w.values, negative_order_limit_sign(v));
      } else {
        reflect_i(z, v, scaling, w, status, underflow_count);
      }
      break;
    }
    case 75: {  // K
      if (is_zero(z)) {
        fill(w.values, inf, 0.0);
        break;
      }
      keep_members(kind_code, z, std::fabs(nu), scaling, w, st);
      return;
    }
    case 72:
    case 144: {  // Hankel functions, kind m = code / 72
      const int m = kind_code / 72;
      if (is_zero(z)) {
        // The Hankel functions have a pole at 0 whose direction depends on
        // the order: there is no value, and the element says so with the
        // Hankel routine's own verdict on z = 0 (input error, NaN) rather
        // than a NaN under flag 0.
        status = 1;
        break;
      }
      keep_members(kind_code, z, nu >= 0.0 ? nu : v, scaling, w, st);
      if (nu >= 0.0) return;
      if (is_integer(nu)) {
        if (is_odd(nu)) negate(w.values);
      } else {
        // H1_(-v) = exp(i v pi) H1_v,  H2_(-v) = exp(-i v pi) H2_v
        const ReflectionAngle a = reflection_angle(v);
        const complex rot(a.cos_v_pi, m == 1 ? a.sin_v_pi : -a.sin_v_pi);
        for (complex& x : w.values) x = x * rot;
      }
      return;
    }
    default:
      break;
  }
  std::fill(st.begin(), st.end(), status);
}

}  // namespace

int single_order_range_status(int s, complex z, double nu) noexcept {
  int member_status[1] = {0};
  member_statuses(s, z, nu, member_status);
  return member_status[0];
}

int single_order_after_overflow(int kind_code, double nu, complex z, int scaling, const WorkArrays& work) noexcept {
  const Spans one{work.values.first(1), work.first_values.first(1), work.second_values.first(1),
                  work.y_scratch.first(1)};
  int member_status[1] = {2};
  keep_members_after_overflow(kind_code, z, nu, scaling, one, member_status);
  return member_status[0];
}

void evaluate_bessel_general(int kind_code, double nu, complex z, int scaling, int n, const WorkArrays& work,
                             std::span<int> status) noexcept {
  const auto count = static_cast<std::size_t>(n);
  const std::span<int> st = status.first(count);
  // A NaN order has no value, at z = 0 too (where the fills below would
  // otherwise take it for a negative non-integer order), and an infinite
  // order none the methods could converge to (-inf would pass for an even
  // integer); an argument with an infinite or NaN part neither.  All give
  // status 5 before any fill or routine, and a zero part of z of either sign
  // goes on as +0.  A scaling other than 1 or 2 is an input error at every
  // z, at z = 0 (where no routine is called) as well.
  int s = 0;
  if (!std::isfinite(nu) || !normalise_argument(z, s)) {
    std::fill(st.begin(), st.end(), 5);
    return;
  }
  if (scaling != 1 && scaling != 2) {
    std::fill(st.begin(), st.end(), 1);
    return;
  }
  const Spans all{work.values.first(count), work.first_values.first(count), work.second_values.first(count),
                  work.y_scratch.first(count)};
  if (nu >= 0.0 || n == 1) {
    evaluate_run(kind_code, nu, z, scaling, all, st);
  } else {
    // A run that starts below zero: negative orders one by one, then the
    // nonnegative tail (if any) in one call.
    std::size_t j = 0;
    for (; j < count; ++j) {
      const double order = nu + static_cast<double>(j);
      if (order >= 0.0) break;
      evaluate_run(kind_code, order, z, scaling, all.sub(j, 1), st.subspan(j, 1));
    }
    if (j < count) evaluate_run(kind_code, nu + static_cast<double>(j), z, scaling, all.sub(j, count - j), st.subspan(j));
  }
  // At z = 0 a finite value is real: +0 imaginary part (J of a negative odd
  // order is -J_m(0), whose zero imaginary part must not turn negative).
  if (is_zero(z)) {
    for (complex& v : all.values) {
      if (std::isfinite(v.real())) v.imag(0.0);
    }
  }
}

}  // namespace cylfun::gateway
