// Spherical Bessel functions j_n, y_n, i_n, k_n, h1_n, h2_n of integer order
// n >= 0 and complex z, and their derivatives (more_functions.hpp).
//
//   f_n(z) = sqrt(pi/(2z)) C_(n+1/2)(z),   C = J, Y, I, K, H1, H2,
//
// with the principal square root, so that z^(-1/2) z^(n+1/2) = z^n on every
// side of the cut: j_n, y_n, i_n and k_n are single-valued (z^n or z^(-n-1)
// times an entire function, k_n e^(-z) times a polynomial in 1/z), the
// product of two principal branches gives them on the whole plane.  The run
// of orders n + 1/2, n + 3/2, ... comes from one run of the cylinder
// function.
//
// j_n and i_n for |z| <= 1 come from their power series
//   j_n(z) = z^n / (2n+1)!! sum_k (-z^2/2)^k / (k! (2n+3)(2n+5)...(2n+2k+1)),
// i_n the same with +z^2/2, whose terms fall at once (ratio at most 1/6) and
// never cancel: j_0(0) = i_0(0) = 1 exactly, and no value underflows where
// the cylinder function C_(n+1/2), smaller by sqrt|z|, would.  On the
// negative real axis j, y and i come from the positive one by
//   j_n(-x) = (-1)^n j_n(x),  y_n(-x) = (-1)^(n+1) y_n(x),  i_n(-x) = (-1)^n i_n(x),
// real to the last bit; k_n there (real as well) from the cylinder function
// with its imaginary part, rounding only, dropped.
//
// Derivatives, from the recurrences of the cylinder functions,
//   j'_n = (n/z) j_n - j_(n+1),   i'_n = (n/z) i_n + i_(n+1),
//   f'_n = f_(n-1) - ((n+1)/z) f_n  (y, h1, h2),   k'_n = -k_(n-1) - ((n+1)/z) k_n
// (n >= 1; y'_0 = -y_1, k'_0 = -k_1, h'_0 = -h_1): in each the term that
// dominates where the function is monotone (small |z|, n beyond |z|) stands
// alone, the other smaller by a factor |z|^2 / n^2, so that neither cancels
// nor amplifies the members' errors (j: n z^(n-1) against z^(n+1); y:
// (n+1)(2n-1)!! z^(-n-2) against (2n-3)!! z^(-n)).  At z = 0, j'_1 = i'_1
// = 1/3 and the other j', i' are 0.  For real x > 1 the Hankel functions
// come from the real-axis runs of j and y, h1,2_n = j_n +- i y_n, wherever
// those serve the run, and j' of an order just below x > 60 from the
// members n - 1, n as y' (the member n + 1 lies past the real-axis run).
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <memory>
#include <new>

#include <cylfun/more_functions.hpp>

#include "functions/bessel_derivatives.hpp"
#include "functions/bessel_zeros.hpp"

namespace cylfun {

namespace {

using derived::Kind;

constexpr std::size_t stack_members = 65;
constexpr double sqrt_half_pi = 1.2533141373155002512;  // sqrt(pi/2)
constexpr double half_pi = 1.5707963267948966192;
// The longest run of the cylinder function taken in one call.
constexpr std::size_t run_block = 16;
// The power series of j_n and i_n serve |z| up to this radius.
constexpr double series_radius = 1.0;

bool hankel(Kind kind) noexcept { return kind == Kind::h1 || kind == Kind::h2; }

double abs1(double x) noexcept { return std::fabs(x); }
double abs1(complex z) noexcept { return std::fabs(z.real()) + std::fabs(z.imag()); }

// The power series of member m: lead = z^m / (2m+1)!!, w = -z^2/2 (j) or
// +z^2/2 (i).
template <class T>
T series_member(T lead, T w, unsigned m) noexcept {
  T s = 1.0;
  T t = 1.0;
  const double base = 2.0 * static_cast<double>(m) + 1.0;
  for (int k = 1; k < 40; ++k) {
    t = t * w / (static_cast<double>(k) * (base + 2.0 * k));
    s += t;
    if (abs1(t) <= 0x1p-55 * abs1(s)) break;
  }
  return lead * s;
}

template <class T>
void series_run(Kind kind, unsigned n, T z, std::span<complex> v) noexcept {
  const T w = (kind == Kind::j ? -0.5 : 0.5) * (z * z);
  // lead = z^n / (2n+1)!!, falling with n (|z| <= 1): once it underflows
  // to 0, so do the members from there on.
  T lead = 1.0;
  for (unsigned k = 1; k <= n && lead != T(0.0); ++k) lead = lead * z / (2.0 * k + 1.0);
  for (std::size_t j = 0; j < v.size(); ++j) {
    const unsigned m = n + static_cast<unsigned>(j);
    v[j] = lead == T(0.0) ? complex(0.0, 0.0) : complex(series_member(lead, w, m));
    lead = lead * z / (2.0 * m + 3.0);
  }
}

// Real x > 0: j_n (x > series_radius), y_n and k_n from their closed forms
// of orders 0 and 1,
//   j_0 = sin x / x,  j_1 = (sin x / x - cos x) / x,
//   y_0 = -cos x / x,  y_1 = -(cos x / x + sin x) / x,
//   e^x k_0 = pi / (2x),  e^x k_1 = (pi / (2x)) (1 + 1/x),
// and the recurrences
//   f_(m+1) = ((2m+1)/x) f_m - f_(m-1)  (j, y),   e^x k_(m+1) = e^x k_(m-1) + ((2m+1)/x) e^x k_m,
// the coefficient (2m+1)/x as one quotient.  Upward they serve y (the
// dominant solution, or neither dominant for m < x), k (positive terms
// only) and j while the top order stays below x.  j of higher orders comes
// from Miller's backward recurrence from an order N past the top where the
// product of ((2m+1)/x)^2 over the orders from the top to N exceeds 1e20
// (the error of the start, relative to j_top, below that), normalised by
// j_0 or j_1, whichever is the larger, for x up to miller_reach.  A run
// that would leave the working range (a member of the upward recurrences
// beyond 2^1020 / ((2 top + 3)/x), so that the next product stays finite;
// one of Miller's beyond 2^500; a value below 2^-960) or an order beyond
// real_top is not served here (false): the cylinder run then takes it and
// reports its flags.
constexpr unsigned real_top = 400;
constexpr double miller_reach = 60.0;
constexpr double real_big = 0x1p500;
constexpr double real_small = 0x1p-960;

// The upward recurrence f_(m+1) = ((2m+3)/x) f_m + sign f_(m-1) from a =
// f_0, b = f_1 with every member as a double-double (the quotient (2m+3)/x
// too, its remainder from the fused product): runs whose top order exceeds
// compensated_from would otherwise carry the rounding of every step, some
// sqrt(m) ulps by order m.  Members times factor into v; false where a
// member leaves the working range.
constexpr unsigned compensated_from = 60;

bool compensated_upward_run(unsigned n, double x, double a0, double b0, double sign, double factor, double big,
                            std::span<complex> v) noexcept {
  const unsigned top = n + static_cast<unsigned>(v.size()) - 1;
  derived::DoubleDouble a{a0, 0.0}, b{b0, 0.0};
  for (unsigned m = 0; m <= top; ++m) {
    if (m >= n) {
      const double value = a.hi * factor;
      if (!(std::fabs(a.hi) < big) || (factor != 1.0 && !(std::fabs(value) > real_small))) return false;
      v[m - n] = complex(value, 0.0);
    }
    if (m == top) break;
    if (!(std::fabs(b.hi) < big)) return false;
    const double numerator = 2.0 * m + 3.0;
    const double q = numerator / x;
    const derived::DoubleDouble qx = derived::two_prod(q, x);
    const double q_low = ((numerator - qx.hi) - qx.lo) / x;
    const derived::DoubleDouble p = derived::two_prod(q, b.hi);
    const derived::DoubleDouble t = derived::two_sum(p.hi, sign * a.hi);
    const double low = t.lo + ((p.lo + (q * b.lo + q_low * b.hi)) + sign * a.lo);
    a = b;
    b = derived::two_sum(t.hi, low);
  }
  return true;
}

// i_n of real x > 0, plain or scaled (e^(-x) i_n), by Miller's backward
// recurrence
//   i_m = i_(m+2) + ((2m+3)/x) i_(m+1),
// whose terms are all positive and in which i_n dominates downward (the
// other solution, (-1)^m k_m, falls): no cancellation, no growth of error.
// The start order N lies past the top where the product over m of the
// squares of the lower bound
//   i_m / i_(m+1) >= t + max(1, t, (1 + t)/sqrt 2),  t = (m + 1/2)/x,
// (from t + sqrt(t^2 + 1), which bounds the ratio of I of order m + 1/2
// from below) exceeds 1e20, the error of the start relative to i_top
// below that.  Normalised by
//   i_0 = sinh x / x,   e^(-x) i_0 = -expm1(-2x) / (2x).
// Not served (false): x beyond modified_reach (the recurrence then takes
// some sqrt(46 x) steps below the top), plain values beyond x = 700
// (sinh x / x near the overflow), a member of the recurrence beyond
// 2^500 from its start at 2^-500, a value below 2^-960.
constexpr double modified_reach = 750.0;

// max(1, t, (1 + t)/sqrt 2) <= sqrt(t^2 + 1) for t >= 0 (comparisons
// rather than fmax, which is a call where NaN need not be handled).
double ratio_floor(double t) noexcept {
  const double a = t > 1.0 ? t : 1.0;
  const double b = (1.0 + t) * 0.70710678118654752440;
  return a > b ? a : b;
}

bool modified_miller_run(unsigned n, unsigned top, double x, Scaling scaling, std::span<complex> v) noexcept {
  if (!(x >= series_radius) || !(x <= modified_reach) || (scaling == Scaling::plain && x > 700.0)) return false;
  const double inverse = 1.0 / x;
  unsigned start = top;
  for (double product = 1.0; product < 1e20; start += 2) {
    const double t0 = (static_cast<double>(start) + 0.5) * inverse;
    const double t1 = t0 + inverse;
    const double s0 = t0 + ratio_floor(t0);
    const double s1 = t1 + ratio_floor(t1);
    product *= (s0 * s0) * (s1 * s1);
  }
  // Two orders a step, m and m - 1 from the members m + 1 and m + 2,
  //   i_m = i_(m+2) + c_m i_(m+1),
  //   i_(m-1) = i_(m+1) + c_(m-1) i_m = (1 + c_(m-1) c_m) i_(m+1) + c_(m-1) i_(m+2),
  // c_m = (2m+3)/x (positive terms throughout), the pairs ending at order 0.
  start += start % 2 == 0 ? 3 : 2;
  double upper = 0.0, f = 0x1p-500;  // i_(m+2), i_(m+1) times a common factor
  for (unsigned m = start;; m -= 2) {
    const double c0 = (2.0 * m + 3.0) / x;
    const double c1 = (2.0 * m + 1.0) / x;
    const double f0 = upper + c0 * f;
    const double f1 = f * (1.0 + c1 * c0) + c1 * upper;
    upper = f0;
    f = f1;
    if (!(f < real_big)) return false;
    if (m <= top && m >= n) v[m - n] = complex(f0, 0.0);
    if (m - 1 <= top && m - 1 >= n) v[m - 1 - n] = complex(f1, 0.0);
    if (m == 1) break;
  }
  const double i0 = scaling == Scaling::plain ? std::sinh(x) / x : -std::expm1(-2.0 * x) / (2.0 * x);
  // The ratio to the member of order 0 first: i0 / f may leave the double
  // range where plain i_0 nears it.
  for (complex& c : v) {
    const double value = c.real() / f * i0;
    if (!(value > real_small)) return false;
    c = complex(value, 0.0);
  }
  return true;
}

bool real_axis_run(Kind kind, unsigned n, double x, Scaling scaling, std::span<complex> v) noexcept {
  const unsigned top = n + static_cast<unsigned>(v.size()) - 1;
  // x >= 1e-100 keeps the coefficients (2m+3)/x below 1e103, and a member
  // below big keeps its product with them finite: no overflow is raised on
  // the way.
  if (top > real_top || !(x >= 1e-100) || !(x < 1e15)) return false;
  const double big = 0x1p1020 / std::fmax(1.0, (2.0 * top + 3.0) / x);
  if (kind == Kind::k) {
    if (scaling == Scaling::plain && x > 700.0) return false;
    double a = half_pi / x;
    double b = a + a / x;
    const double factor = scaling == Scaling::plain ? std::exp(-x) : 1.0;
    if (top > compensated_from) return compensated_upward_run(n, x, a, b, 1.0, factor, big, v);
    for (unsigned m = 0; m <= top; ++m) {
      if (m >= n) {
        const double value = a * factor;
        if (!(a < big) || !(value > real_small)) return false;
        v[m - n] = complex(value, 0.0);
      }
      if (m == top) break;
      if (!(b < big)) return false;
      const double c = b;
      b = a + (2.0 * m + 3.0) / x * b;
      a = c;
    }
    return true;
  }
  if (kind == Kind::i) return modified_miller_run(n, top, x, scaling, v);
  const double sn = std::sin(x), cs = std::cos(x);
  if (kind == Kind::y || static_cast<double>(top) <= x) {
    double a = kind == Kind::y ? -cs / x : sn / x;
    double b = kind == Kind::y ? -(cs / x + sn) / x : (sn / x - cs) / x;
    if (top > compensated_from) return compensated_upward_run(n, x, a, b, -1.0, 1.0, big, v);
    for (unsigned m = 0; m <= top; ++m) {
      if (m >= n) {
        if (!(std::fabs(a) < big)) return false;
        v[m - n] = complex(a, 0.0);
      }
      if (m == top) break;
      if (!(std::fabs(b) < big)) return false;
      const double c = b;
      b = (2.0 * m + 3.0) / x * b - a;
      a = c;
    }
    return true;
  }
  // Miller: the start order N.  Its normalisation carries the rounding of
  // every step below x, where neither solution dominates: x up to
  // miller_reach only.
  if (x > miller_reach) return false;
  unsigned start = top;
  for (double product = 1.0; product < 1e20;) {
    ++start;
    const double q = (2.0 * start + 1.0) / x;
    product *= q * q;
  }
  start += 2;
  double upper = 0.0, f = 0x1p-500, f1 = 0.0;
  for (unsigned m = start; m-- > 0;) {
    // f_m = ((2m+3)/x) f_(m+1) - f_(m+2): `f` holds f_(m+1), `upper` f_(m+2).
    const double next = (2.0 * m + 3.0) / x * f - upper;
    upper = f;
    f = next;
    if (!(std::fabs(f) < real_big)) return false;
    if (m <= top && m >= n) v[m - n] = complex(f, 0.0);
    if (m == 1) f1 = f;
  }
  const double j0 = sn / x;
  const double j1 = (j0 - cs) / x;
  const double scale = std::fabs(j0) >= std::fabs(j1) ? j0 / f : j1 / f1;
  for (complex& c : v) {
    const double value = c.real() * scale;
    if (!(std::fabs(value) > real_small) && value != 0.0) return false;
    c = complex(value, 0.0);
  }
  return true;
}

// Real x > series_radius: h1_n = j_n + i y_n and h2_n = j_n - i y_n from
// the real-axis runs of j and y above (scaled: times e^(-ix) or e^(ix)),
// in blocks of run_block orders; false where those do not serve the run.
// Through the cylinder functions H_(n+1/2) the phase of each part carries
// the cylinder function's few ulps of x, tens of ulps near x = n = 150.
bool hankel_real_axis_run(Kind kind, unsigned n, double x, Scaling scaling, std::span<complex> v) noexcept {
  if (scaling != Scaling::plain && scaling != Scaling::scaled) return false;
  const double sign = kind == Kind::h1 ? 1.0 : -1.0;
  const complex factor = scaling == Scaling::scaled ? complex(std::cos(x), -sign * std::sin(x)) : complex(1.0, 0.0);
  complex j[run_block], y[run_block];
  for (std::size_t start = 0; start < v.size(); start += run_block) {
    const std::size_t len = std::min(run_block, v.size() - start);
    const unsigned m = n + static_cast<unsigned>(start);
    if (!real_axis_run(Kind::j, m, x, Scaling::plain, std::span<complex>(j, len)) ||
        !real_axis_run(Kind::y, m, x, Scaling::plain, std::span<complex>(y, len))) {
      return false;
    }
    for (std::size_t k = 0; k < len; ++k) {
      const complex h(j[k].real(), sign * y[k].real());
      v[start + k] = scaling == Scaling::scaled ? h * factor : h;
    }
  }
  return true;
}

// The spherical functions of the orders n, n + 1, ..., n + v.size() - 1 at
// z (parts finite, zero parts +0), with their flags.
void values_run(Kind kind, unsigned n, complex z, Scaling scaling, std::span<complex> v, std::span<Flag> f) noexcept {
  const double x = z.real();
  const double y = z.imag();
  if (y == 0.0 && x < 0.0 && (kind == Kind::j || kind == Kind::y || kind == Kind::i)) {
    values_run(kind, n, complex(-x, 0.0), scaling, v, f);
    for (std::size_t j = 0; j < v.size(); ++j) {
      const bool odd = ((n + j) % 2 == 1) != (kind == Kind::y);
      if (odd && !derived::nan_flag(f[j]) && f[j] != Flag::overflow) v[j] = complex(-v[j].real(), 0.0);
    }
    return;
  }
  if ((kind == Kind::j || kind == Kind::i) && std::fabs(x) <= series_radius && std::fabs(y) <= series_radius &&
      x * x + y * y <= series_radius * series_radius) {
    if (y == 0.0) {
      series_run(kind, n, x, v);
    } else {
      series_run(kind, n, z, v);
    }
    if (scaling == Scaling::scaled) {
      const double factor = std::exp(-std::fabs(kind == Kind::j ? y : x));
      for (complex& c : v) c *= factor;
    }
    for (Flag& flag : f) flag = Flag::ok;
    if (y == 0.0)
      for (complex& c : v) c.imag(0.0);
    return;
  }
  if (y == 0.0 && !hankel(kind) && real_axis_run(kind, n, x, scaling, v)) {
    for (Flag& flag : f) flag = Flag::ok;
    return;
  }
  if (y == 0.0 && hankel(kind) && x > series_radius && hankel_real_axis_run(kind, n, x, scaling, v)) {
    for (Flag& flag : f) flag = Flag::ok;
    return;
  }
  // The cylinder run in blocks of a few orders: the sequence mode loses
  // accuracy in long runs whose top order lies far beyond |z|.
  if (v.size() == 1) {
    v[0] = derived::bessel_value(kind, static_cast<double>(n) + 0.5, z, scaling, f[0]);
  } else {
    for (std::size_t start = 0; start < v.size(); start += run_block) {
      const std::size_t len = std::min(run_block, v.size() - start);
      derived::bessel_run(kind, static_cast<double>(n) + static_cast<double>(start) + 0.5, z, scaling,
                          v.subspan(start, len), f.subspan(start, len));
    }
  }
  complex p;
  if (y == 0.0) {
    const double r = std::sqrt(half_pi / std::fabs(x));
    p = x > 0.0 ? complex(r, 0.0) : complex(0.0, -r);  // 1/sqrt(-|x| + 0i) = -i / sqrt|x|
  } else {
    p = complex(sqrt_half_pi, 0.0) / std::sqrt(z);  // z has +0 for a zero part: the principal root
  }
  for (std::size_t j = 0; j < v.size(); ++j) {
    if (x == 0.0 && y == 0.0 && !derived::nan_flag(f[j])) f[j] = Flag::overflow;
    if (derived::nan_flag(f[j]) || f[j] == Flag::overflow) {
      v[j] = derived::finish(v[j], f[j]);
      continue;
    }
    v[j] = y == 0.0 && x > 0.0 ? v[j] * p.real() : v[j] * p;
    if (y == 0.0 && !hankel(kind)) v[j].imag(0.0);
    v[j] = derived::finish(v[j], f[j]);
  }
}

void spherical_members(Kind kind, unsigned n, complex z, Scaling scaling, bool derivative, std::span<complex> out,
                       std::span<Flag> flags, std::span<complex> v, std::span<Flag> f) noexcept;

}  // namespace

namespace derived {

void spherical_run(Kind kind, unsigned n, complex z, Scaling scaling, bool derivative, std::span<complex> out,
                   std::span<Flag> flags) noexcept {
  const std::size_t count = out.size();
  if (count == 0) return;
  const bool bad_input = !orders_in_range(n, count, derivative) ||
                         (scaling != Scaling::plain && scaling != Scaling::scaled);
  if (bad_input || !std::isfinite(z.real()) || !std::isfinite(z.imag())) {
    const Flag flag = bad_input ? Flag::input_error : Flag::no_convergence;
    for (std::size_t j = 0; j < count; ++j) {
      out[j] = complex(nan_value(), nan_value());
      flags[j] = flag;
    }
    return;
  }
  z = complex(z.real() + 0.0, z.imag() + 0.0);
  const std::size_t members = count + (derivative ? 1 : 0);
  // The members in a buffer of the run's size: a value of one order (two
  // members for a derivative) does not clear a long one.
  if (members <= 2) {
    complex small_values[2];
    Flag small_flags[2];
    spherical_members(kind, n, z, scaling, derivative, out, flags, std::span<complex>(small_values, members),
                      std::span<Flag>(small_flags, members));
    return;
  }
  if (members <= stack_members) {
    complex stack_values[stack_members];
    Flag stack_flags[stack_members];
    spherical_members(kind, n, z, scaling, derivative, out, flags, std::span<complex>(stack_values, members),
                      std::span<Flag>(stack_flags, members));
    return;
  }
  const std::unique_ptr<complex[]> heap_values(new (std::nothrow) complex[members]);
  const std::unique_ptr<Flag[]> heap_flags(new (std::nothrow) Flag[members]);
  if (!heap_values || !heap_flags) {
    for (std::size_t j = 0; j < count; ++j) {
      out[j] = complex(nan_value(), nan_value());
      flags[j] = Flag::no_convergence;
    }
    return;
  }
  spherical_members(kind, n, z, scaling, derivative, out, flags, std::span<complex>(heap_values.get(), members),
                    std::span<Flag>(heap_flags.get(), members));
}

}  // namespace derived

namespace {

// The run (or its derivatives) from the members in v, f (count + 1 of them
// for derivatives).
void spherical_members(Kind kind, unsigned n, complex z, Scaling scaling, bool derivative, std::span<complex> out,
                       std::span<Flag> flags, std::span<complex> v, std::span<Flag> f) noexcept {
  using namespace derived;
  const std::size_t count = out.size();
  // Derivatives of j and i from the members n, n + 1; those of y, k and the
  // Hankel functions from n - 1, n (n >= 1).  j' of real x > miller_reach
  // whose top member n + count lies just past x, where the real-axis run
  // stops, also from n - 1, n, j'_m = j_(m-1) - ((m+1)/x) j_m: there (the
  // turning point, m near x) both forms cancel alike, and the members of
  // the real-axis run are the more accurate.
  const double x = z.real();
  const bool j_at_turning_point = kind == Kind::j && z.imag() == 0.0 && x > miller_reach && n >= 1 &&
                                  static_cast<double>(n) + static_cast<double>(count) > x &&
                                  static_cast<double>(n) + static_cast<double>(count) - 1.0 <= x;
  const bool downward = derivative && ((kind != Kind::j && kind != Kind::i) || j_at_turning_point);
  const unsigned base = downward && n >= 1 ? n - 1 : n;
  values_run(kind, base, z, scaling, v, f);
  if (!derivative) {
    for (std::size_t j = 0; j < count; ++j) {
      out[j] = v[j];
      flags[j] = f[j];
    }
    return;
  }
  const bool at_zero = z.real() == 0.0 && z.imag() == 0.0;
  const bool real_axis = z.imag() == 0.0 && !hankel(kind);
  const auto over_z = [&](double c) {
    return c == 0.0 ? complex(0.0, 0.0) : (z.imag() == 0.0 ? complex(c / z.real(), 0.0) : c / z);
  };
  for (std::size_t j = 0; j < count; ++j) {
    const double m = static_cast<double>(n) + static_cast<double>(j);
    const std::size_t at = n - base + j;  // index of member m
    const bool from_below = downward && m >= 1.0;
    const std::size_t other = from_below ? at - 1 : at + 1;
    Flag flag = worse_flag(f[at], f[other]);
    complex d;
    if (at_zero && (kind == Kind::j || kind == Kind::i)) {
      d = complex(m == 1.0 ? 1.0 / 3.0 : 0.0, 0.0);
    } else if (nan_flag(flag) || flag == Flag::overflow) {
      d = complex(0.0, 0.0);
    } else if (from_below) {
      // f'_m = f_(m-1) - ((m+1)/z) f_m (y, h1, h2),  k'_m = -k_(m-1) - ((m+1)/z) k_m.
      const complex u = over_z(m + 1.0) * v[at];
      d = kind == Kind::k ? -v[other] - u : v[other] - u;
    } else {
      const complex t = over_z(m) * v[at];
      d = kind == Kind::i ? t + v[other] : t - v[other];
    }
    d = complex(d.real() + 0.0, d.imag() + 0.0);
    if (real_axis) d.imag(0.0);
    out[j] = finish(d, flag);
    flags[j] = flag;
  }
}

}  // namespace

namespace {

complex spherical_value(Kind kind, unsigned n, complex z, Scaling scaling, bool derivative, Flag& flag) noexcept {
  complex v[1];
  Flag f[1];
  // A function of one order at a real x > 1 by the recurrences at once
  // (values_run would take the same path after its checks).
  if (!derivative && z.imag() == 0.0 && z.real() > series_radius &&
      !hankel(kind) &&
      (scaling == Scaling::plain || scaling == Scaling::scaled) && real_axis_run(kind, n, z.real(), scaling, v)) {
    flag = Flag::ok;
    return complex(v[0].real(), 0.0);
  }
  derived::spherical_run(kind, n, z, scaling, derivative, v, f);
  flag = f[0];
  return v[0];
}

void spherical_orders(Kind kind, unsigned n, complex z, Scaling scaling, bool derivative, std::span<complex> out,
                      std::span<Flag> flags, bool with_flags) noexcept {
  if (!derived::orders_in_range(n, out.size(), derivative)) {
    for (complex& c : out) c = complex(derived::nan_value(), derived::nan_value());
    for (Flag& f : flags) f = Flag::input_error;
    return;
  }
  if (with_flags) {
    if (flags.size() != out.size()) {
      for (complex& c : out) c = complex(derived::nan_value(), derived::nan_value());
      for (Flag& f : flags) f = Flag::input_error;
      return;
    }
    derived::spherical_run(kind, n, z, scaling, derivative, out, flags);
    return;
  }
  // Flags the caller does not want, in blocks of fixed size.
  constexpr std::size_t block = 64;
  Flag scratch[block];
  for (std::size_t start = 0; start < out.size(); start += block) {
    const std::size_t len = std::min(block, out.size() - start);
    derived::spherical_run(kind, n + static_cast<unsigned>(start), z, scaling, derivative, out.subspan(start, len),
                           std::span<Flag>(scratch, len));
  }
}

}  // namespace

#define CYLFUN_SPHERICAL_COMPLEX(NAME, KIND, DERIVATIVE)                                                      \
  complex NAME(unsigned n, complex z, Scaling scaling) noexcept {                                             \
    Flag flag{};                                                                                              \
    return spherical_value(KIND, n, z, scaling, DERIVATIVE, flag);                                            \
  }                                                                                                           \
  complex NAME(unsigned n, complex z, Flag& flag) noexcept {                                                  \
    return spherical_value(KIND, n, z, Scaling::plain, DERIVATIVE, flag);                                     \
  }                                                                                                           \
  complex NAME(unsigned n, complex z, Scaling scaling, Flag& flag) noexcept {                                 \
    return spherical_value(KIND, n, z, scaling, DERIVATIVE, flag);                                            \
  }                                                                                                           \
  void NAME##_orders(unsigned n, complex z, std::span<complex> out) noexcept {                                \
    spherical_orders(KIND, n, z, Scaling::plain, DERIVATIVE, out, {}, false);                                 \
  }                                                                                                           \
  void NAME##_orders(unsigned n, complex z, Scaling scaling, std::span<complex> out) noexcept {               \
    spherical_orders(KIND, n, z, scaling, DERIVATIVE, out, {}, false);                                        \
  }                                                                                                           \
  void NAME##_orders(unsigned n, complex z, std::span<complex> out, std::span<Flag> flags) noexcept {         \
    spherical_orders(KIND, n, z, Scaling::plain, DERIVATIVE, out, flags, true);                               \
  }                                                                                                           \
  void NAME##_orders(unsigned n, complex z, Scaling scaling, std::span<complex> out, std::span<Flag> flags) noexcept { \
    spherical_orders(KIND, n, z, scaling, DERIVATIVE, out, flags, true);                                      \
  }

// j, y, i and k are real on the whole real axis.
#define CYLFUN_SPHERICAL_REAL(NAME, KIND, DERIVATIVE)                                                         \
  CYLFUN_SPHERICAL_COMPLEX(NAME, KIND, DERIVATIVE)                                                            \
  double NAME(unsigned n, double x, Scaling scaling, Flag& flag) noexcept {                                   \
    return spherical_value(KIND, n, complex(x, 0.0), scaling, DERIVATIVE, flag).real();                       \
  }                                                                                                           \
  double NAME(unsigned n, double x, Scaling scaling) noexcept {                                               \
    Flag flag{};                                                                                              \
    return NAME(n, x, scaling, flag);                                                                         \
  }                                                                                                           \
  double NAME(unsigned n, double x, Flag& flag) noexcept { return NAME(n, x, Scaling::plain, flag); }

CYLFUN_SPHERICAL_REAL(sph_bessel, Kind::j, false)
CYLFUN_SPHERICAL_REAL(sph_bessel_prime, Kind::j, true)
CYLFUN_SPHERICAL_REAL(sph_neumann, Kind::y, false)
CYLFUN_SPHERICAL_REAL(sph_neumann_prime, Kind::y, true)
CYLFUN_SPHERICAL_REAL(sph_bessel_i, Kind::i, false)
CYLFUN_SPHERICAL_REAL(sph_bessel_i_prime, Kind::i, true)
CYLFUN_SPHERICAL_REAL(sph_bessel_k, Kind::k, false)
CYLFUN_SPHERICAL_REAL(sph_bessel_k_prime, Kind::k, true)
CYLFUN_SPHERICAL_COMPLEX(sph_hankel_1, Kind::h1, false)
CYLFUN_SPHERICAL_COMPLEX(sph_hankel_1_prime, Kind::h1, true)
CYLFUN_SPHERICAL_COMPLEX(sph_hankel_2, Kind::h2, false)
CYLFUN_SPHERICAL_COMPLEX(sph_hankel_2_prime, Kind::h2, true)
#undef CYLFUN_SPHERICAL_REAL
#undef CYLFUN_SPHERICAL_COMPLEX

}  // namespace cylfun
