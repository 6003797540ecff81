// Codes 74 J, 89 Y, 73 I, 75 K, 72 H(1), 144 H(2) for one element.
//
// The routines take orders nu >= 0; negative orders v = -nu come from the
// reflection formulas
//   J_(-v) = cos(v pi) J_v - sin(v pi) Y_v,   Y_(-v) = sin(v pi) J_v + cos(v pi) Y_v,
//   I_(-v) = I_v + (2/pi) sin(v pi) K_v,      K_(-v) = K_v,
//   H1_(-v) = exp(i v pi) H1_v,               H2_(-v) = exp(-i v pi) H2_v,
// with (-1)^m for integer orders m (no sign for I), and fixed values at
// z = 0 where the routines refuse the argument.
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
// the nonnegative tail in one call of the routine.  The element has one
// status: the first failure (1, 2 or 5) of any call, else the largest
// loss-of-significance status.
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

struct Spans {
  std::span<complex> values, first, second, scratch;
  Spans sub(std::size_t offset, std::size_t count) const noexcept {
    return {values.subspan(offset, count), first.subspan(offset, count), second.subspan(offset, count),
            scratch.subspan(offset, count)};
  }
};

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

// All orders of the run share the sign of nu (a single order when nu < 0).
void evaluate_run(int kind_code, double nu, complex z, int scaling, int n, const Spans& w, int& status,
                  int& underflow_count) noexcept {
  const double v = -nu;
  switch (kind_code) {
    case 74: {  // J
      if (nu >= 0.0) {
        bessel_j(z, nu, scaling, n, w.values, underflow_count, status);
      } else if (is_integer(nu)) {
        bessel_j(z, v, scaling, n, w.values, underflow_count, status);
        if (is_odd(nu)) negate(w.values);
      } else if (is_zero(z)) {
        fill(w.values, -inf, -0.0);
      } else {
        // J_(-v) = cos(v pi) J_v - sin(v pi) Y_v
        const ReflectionAngle a = reflection_angle(v);
        reflect_from_j_and_y(z, v, scaling, n, w, a.cos_v_pi, -a.sin_v_pi, status, underflow_count);
      }
      break;
    }
    case 89: {  // Y
      if (is_zero(z)) {
        fill(w.values, -inf, -0.0);
      } else if (nu >= 0.0) {
        bessel_y(z, nu, scaling, n, w.values, underflow_count, w.scratch, status);
      } else if (is_integer(nu)) {
        bessel_y(z, v, scaling, n, w.values, underflow_count, w.scratch, status);
        if (is_odd(nu)) negate(w.values);
      } else {
        // Y_(-v) = sin(v pi) J_v + cos(v pi) Y_v
        const ReflectionAngle a = reflection_angle(v);
        reflect_from_j_and_y(z, v, scaling, n, w, a.sin_v_pi, a.cos_v_pi, status, underflow_count);
      }
      break;
    }
    case 73: {  // I
      if (nu >= 0.0) {
        bessel_i(z, nu, scaling, n, w.values, underflow_count, status);
      } else if (is_integer(nu)) {
        bessel_i(z, v, scaling, n, w.values, underflow_count, status);
      } else if (is_zero(z)) {
        fill(w.values, -inf, -0.0);
      } else {
        // I_(-v) = I_v + (2/pi) sin(v pi) K_v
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
      break;
    }
    case 75: {  // K
      if (is_zero(z)) {
        fill(w.values, inf, 0.0);
      } else {
        bessel_k(z, std::fabs(nu), scaling, n, w.values, underflow_count, status);
      }
      break;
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
      } else if (nu >= 0.0) {
        hankel_h(z, nu, scaling, m, n, w.values, underflow_count, status);
      } else if (is_integer(nu)) {
        hankel_h(z, v, scaling, m, n, w.values, underflow_count, status);
        if (is_odd(nu)) negate(w.values);
      } else {
        // H1_(-v) = exp(i v pi) H1_v,  H2_(-v) = exp(-i v pi) H2_v
        hankel_h(z, v, scaling, m, n, w.values, underflow_count, status);
        const ReflectionAngle a = reflection_angle(v);
        const complex rot(a.cos_v_pi, m == 1 ? a.sin_v_pi : -a.sin_v_pi);
        for (complex& x : w.values) x = x * rot;
      }
      break;
    }
    default:
      break;
  }
}

}  // namespace

void evaluate_bessel(int kind_code, double nu, complex z, int scaling, int n, const WorkArrays& work, int& status,
                     int& underflow_count) noexcept {
  // A NaN order has no value, at z = 0 too (where the fills below would
  // otherwise take it for a negative non-integer order), and an infinite
  // order none the methods could converge to (-inf would pass for an even
  // integer); an argument with an infinite or NaN part neither.  All give
  // status 5 before any fill or routine, and a zero part of z of either sign
  // goes on as +0.
  if (!std::isfinite(nu)) {
    status = 5;
    return;
  }
  if (!normalise_argument(z, status)) return;
  const auto count = static_cast<std::size_t>(n);
  const Spans all{work.values.first(count), work.first_values.first(count), work.second_values.first(count),
                  work.y_scratch.first(count)};
  if (nu >= 0.0 || n == 1) {
    evaluate_run(kind_code, nu, z, scaling, n, all, status, underflow_count);
    return;
  }
  // A run that starts below zero: negative orders one by one, then the
  // nonnegative tail (if any) in one call.
  std::size_t j = 0;
  int combined = 0;
  for (; j < count; ++j) {
    const double order = nu + static_cast<double>(j);
    if (order >= 0.0) break;
    int s = 0;
    evaluate_run(kind_code, order, z, scaling, 1, all.sub(j, 1), s, underflow_count);
    combined = combine_status(combined, s);
  }
  if (j < count) {
    int s = 0;
    evaluate_run(kind_code, nu + static_cast<double>(j), z, scaling, static_cast<int>(count - j),
                 all.sub(j, count - j), s, underflow_count);
    combined = combine_status(combined, s);
  }
  status = combined;
}

}  // namespace cylfun::gateway
