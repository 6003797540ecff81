// cylfun numerical foundation: machine constants, working limits, range
// checks, the overflow-safe modulus, the complex helpers shared by the
// methods, and ln Gamma for real positive arguments.
//
// Everything here is a pure function of its arguments; the machine constants
// are compile-time literals, so every routine is safe to call from any thread.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <complex>

namespace cylfun {

using complex = std::complex<double>;

// ---------------------------------------------------------------------------
// Machine constants of IEEE double precision.
//
// machine_real: 1 smallest normal (2^-1022), 2 largest finite, 3 2^-53,
// 4 2^-52, 5 log10(2); any other index gives 0.
constexpr double machine_real(int index) noexcept {
  switch (index) {
    case 1: return 2.2250738585072014e-308;
    case 2: return 1.7976931348623157e+308;
    case 3: return 1.1102230246251565e-16;
    case 4: return 2.220446049250313e-16;
    case 5: return 0.3010299956639812;
    default: return 0.0;
  }
}

// machine_int: a table of 16 integer constants addressed from 1.  Entry 9 is
// the largest 32-bit integer, 14 the significand bits (53), 15 the smallest
// exponent (-1021), 16 the largest exponent (1023).  Entries 14 to 16 are the
// values of trunc(1.5 - log2 eps), trunc(log2 tiny + 0.5) and
// trunc(log2 huge - 0.5), written out as literals.  Indices outside 1..16
// are invalid and give 0.
constexpr int machine_int(int index) noexcept {
  constexpr std::array<int, 16> table{5, 6, 0, 6, 32, 4, 2, 31, 2147483647, 2, 0, 0, 0, 53, -1021, 1023};
  if (index < 1 || index > 16) return 0;
  return table[static_cast<std::size_t>(index - 1)];
}

// Truncation of a double toward zero to a 32-bit integer.  Values outside the
// 32-bit range and NaN give the integer indefinite INT_MIN, as the hardware
// conversion does, instead of undefined behaviour; callers treat it as an
// invalid selector.
constexpr int truncate_to_int(double x) noexcept {
  if (!(x > -2147483649.0 && x < 2147483648.0)) return -2147483647 - 1;
  return static_cast<int>(x);
}

// ---------------------------------------------------------------------------
// Working limits derived from the machine constants.
struct WorkLimits {
  double tolerance;        // relative accuracy sought by series and recurrences
  double exp_limit;        // largest x with exp(+-x) treated as representable
  double exp_scale_limit;  // exponent beyond which results are computed scaled
  double decimal_digits;   // decimal digits carried by the arithmetic
  double asym_radius;      // |z| beyond which the large-argument expansion is used
  double uniform_order;    // order beyond which the uniform expansions are used
};

namespace detail {
constexpr double cabs_int(int k) noexcept { return k < 0 ? -static_cast<double>(k) : static_cast<double>(k); }
}  // namespace detail

constexpr double tolerance_limit() noexcept { return std::max(machine_real(4), 1e-18); }

constexpr WorkLimits work_limits() noexcept {
  WorkLimits w{};
  const double r = machine_real(5);
  w.tolerance = tolerance_limit();
  const double k = std::min(detail::cabs_int(machine_int(15)), detail::cabs_int(machine_int(16)));
  w.exp_limit = 2.303 * (k * r - 3.0);
  const double a = r * static_cast<double>(machine_int(14) - 1);
  w.decimal_digits = std::min(a, 18.0);
  w.exp_scale_limit = w.exp_limit + std::max(-2.303 * a, -41.45);
  w.asym_radius = 1.2 * w.decimal_digits + 3.0;
  w.uniform_order = 10.0 + 6.0 * (w.decimal_digits - 3.0);
  return w;
}

// Components below underflow_limit are rescaled by 1/tolerance before a
// product and by tolerance after it.
constexpr double underflow_limit(double tolerance) noexcept { return 1000.0 * machine_real(1) / tolerance; }

// The three scale sets (scale factor, unscale factor, switch bound) that keep
// recurrence values inside the double range.  Index 0, 1, 2 here stand for
// sets 1, 2, 3.
struct ScaleSets {
  std::array<double, 3> scale;
  std::array<double, 3> unscale;
  std::array<double, 3> bound;
};

constexpr ScaleSets scale_sets(double tolerance) noexcept {
  const double u = underflow_limit(tolerance);
  return ScaleSets{{1.0 / tolerance, 1.0, tolerance}, {tolerance, 1.0, 1.0 / tolerance}, {u, 1.0 / u, machine_real(2)}};
}

// ---------------------------------------------------------------------------
// |z| without overflow: a sqrt(1 + (b/a)^2) with a the larger component.
// 0 for 0; an infinite and a finite part give inf; two infinite parts give NaN.
// On an axis the result is the other part's modulus exactly, returned
// without the quotient and the square root (a sqrt(1 + 0) is a).
inline double complex_modulus(complex z) noexcept {
  const double a = std::fabs(z.real());
  const double b = std::fabs(z.imag());
  if (b == 0.0) return a;
  if (a == 0.0) return b;
  if (b < a) {
    const double q = b / a;
    return a * std::sqrt(1.0 + q * q);
  }
  const double q = a / b;
  return b * std::sqrt(1.0 + q * q);
}

// Principal square root (nonnegative real part, the argument of z taken in
// (-pi, pi]).  A zero part of either sign counts as +0, so the negative real
// axis, -0 imaginary part included, gives the upper side: sqrt(-4 - 0i) = 2i,
// and sqrt(4 - 0i) = 2 + 0i.  With m = |z|:
//   t = sqrt((|x| + m) / 2),  sqrt z = (t, y / 2t) for x >= 0,
//                             sqrt z = (|y| / 2t, t) for x < 0, y >= 0,
//                             sqrt z = (|y| / 2t, -t) for x < 0, y < 0,
// free of cancellation.  Arguments with a part beyond 1e150 or both parts
// below 1e-150, zero, and non-finite ones go to the library's csqrt (on the
// argument with its zero parts made +0), which scales and handles the
// special values.  On the real axis m = sqrt(x^2) is |x| exactly (binary
// floating point, no overflow or underflow), so t = sqrt|x| is taken
// directly: the same bits with one square root.
inline complex complex_sqrt(complex z) noexcept {
  const double x = z.real() + 0.0;
  const double y = z.imag() + 0.0;
  const double ax = std::fabs(x);
  const double ay = std::fabs(y);
  // |z| as sqrt(x^2 + y^2) where the squares can neither overflow nor lose
  // digits to underflow (one rounding more than the scaled form, one
  // division less on the critical path).
  const double big = std::max(ax, ay);
  if (!(big > 1e-150 && big < 1e150)) return std::sqrt(complex(x, y));
  if (y == 0.0) {
    const double r = std::sqrt(ax);
    return (x >= 0.0) ? complex(r, 0.0) : complex(0.0, r);
  }
  const double m = std::sqrt(x * x + y * y);
  const double t = std::sqrt(0.5 * (ax + m));
  if (x >= 0.0) return complex(t, y / (t + t));
  return complex(ay / (t + t), std::copysign(t, y));
}

// The full complex product of a real t, taken as (t, 0), with w.  Unlike the
// componentwise scaling t * w, an infinite part of w gives NaN in the other.
inline complex real_times(double t, complex w) noexcept {
  return complex(t * w.real() - 0.0 * w.imag(), t * w.imag() + 0.0 * w.real());
}

// ---------------------------------------------------------------------------
// Range checks of the public routines.  They set status 3 (half or more of
// the digits may be lost) or 4 (all of them) and never stop the computation.

// Bessel and Hankel routines: modulus m of z, highest order requested F.
// B = min(0.5/tolerance, 0.5 * 2^31) = 2^30; status 4 beyond B, 3 beyond sqrt B.
void bessel_range_check(double modulus, double highest_order, double tolerance, int& status) noexcept;

// Airy routines (only called for |z| > 1): B = (2^30)^(2/3), about 2^20.
void airy_range_check(double modulus, double tolerance, int& status) noexcept;

// ---------------------------------------------------------------------------
// Complex helpers.

// Does a value carried at 1/tolerance times its true size lose a component to
// underflow when brought back?  underflowed = 1 when its smaller component is
// at most underflow_limit and its larger one is below (smaller / tolerance).
void underflow_check(complex value, int& underflowed, double underflow_limit, double tolerance) noexcept;

// Prepares the two terms of a continuation formula for scaled values: first
// becomes first * exp(-2w), formed through its logarithm so that nothing
// overflows, and is dropped when negligible; both become zero (zeroed = 1)
// when neither exceeds underflow_limit.
void select_scaled_pair(complex w, complex& first, complex& second, int& zeroed, double underflow_limit,
                        double exp_scale_limit, int& rescale_count) noexcept;

// sinh z and cosh z from one call each of the real sinh, cosh, sin and cos.
void complex_sinh_cosh(complex z, complex& sinh_z, complex& cosh_z) noexcept;

// ---------------------------------------------------------------------------
// ln Gamma(x) for real x > 0: exact table entries for the integers 1..100,
// otherwise Stirling's series after shifting x below 7 upward by
// Gamma(x + 1) = x Gamma(x).  x <= 0 gives NaN with domain_error = 1.
double log_gamma(double x, int& domain_error) noexcept;

}  // namespace cylfun
