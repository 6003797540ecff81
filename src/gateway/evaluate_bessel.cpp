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
// A NaN or infinite order and an argument with an infinite or NaN part give
// status 5.
//
// A run of orders that starts below zero (sequence mode) is split: each
// negative order is evaluated on its own through its reflection formula, and
// the nonnegative tail in one call of the routine.  The element has one
// status: the first failure (1, 2 or 5) of any call, else the largest
// loss-of-significance status.
#include <cylfun/bessel.hpp>

#include <bit>
#include <cstdint>
#include <limits>

#include "foundation/normalise_argument.hpp"
#include "gateway/evaluate.hpp"

namespace cylfun::gateway {

namespace {

constexpr double pi = 3.141592653589793;
constexpr double two_over_pi = 0.6366197723675814;
constexpr double inf = std::numeric_limits<double>::infinity();
const double gateway_nan = std::bit_cast<double>(std::uint64_t{0xFFF8000000000000ull});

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
  int s1 = 0, s2 = 0;
  bessel_j(z, v, scaling, n, w.first, underflow_count, s1);
  bessel_y(z, v, scaling, n, w.second, underflow_count, w.scratch, s2);
  status = combine_status(s1, s2);
  for (std::size_t j = 0; j < w.values.size(); ++j) w.values[j] = real_times(a, w.first[j]) + real_times(b, w.second[j]);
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
        const double angle = -(nu * pi);
        reflect_from_j_and_y(z, v, scaling, n, w, std::cos(angle), -std::sin(angle), status, underflow_count);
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
        const double angle = -(nu * pi);
        reflect_from_j_and_y(z, v, scaling, n, w, std::sin(angle), std::cos(angle), status, underflow_count);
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
        int s1 = 0, s2 = 0;
        bessel_i(z, v, scaling, n, w.first, underflow_count, s1);
        bessel_k(z, v, 1, n, w.second, underflow_count, s2);  // K always unscaled
        status = combine_status(s1, s2);
        if (scaling == 1 || scaling == 2) {
          // Scaled values bring the unscaled K to the scaling of I.
          double f = std::sin(nu * pi) * two_over_pi;
          if (scaling == 2) f = std::exp(-std::fabs(z.real())) * f;
          for (std::size_t j = 0; j < w.values.size(); ++j) w.values[j] = w.first[j] - real_times(f, w.second[j]);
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
        fill(w.values, gateway_nan, gateway_nan);
      } else if (nu >= 0.0) {
        hankel_h(z, nu, scaling, m, n, w.values, underflow_count, status);
      } else if (is_integer(nu)) {
        hankel_h(z, v, scaling, m, n, w.values, underflow_count, status);
        if (is_odd(nu)) negate(w.values);
      } else {
        hankel_h(z, v, scaling, m, n, w.values, underflow_count, status);
        const double a = nu * pi;
        const complex rot = (m == 1) ? complex(std::cos(a), -std::sin(a)) : complex(std::cos(a), std::sin(a));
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
