// Runs of J and Y of integer orders of real x (bessel_jy_integer_runs.hpp).
#include "real_axis/bessel_jy_integer_runs.hpp"

#include <algorithm>
#include <array>
#include <cmath>

#include "real_axis/bessel_jy01.hpp"
#include "real_axis/bessel_jy_real.hpp"
#include "real_axis/double_double.hpp"

namespace cylfun::real_axis {

namespace {

// The recurrences' coefficient 2k/x is formed as one quotient for each k:
// k (2/x) would repeat the rounding of 2/x in every step, the recurrence of
// a slightly different x.  The divisions stand beside the dependent chain.
constexpr int most_orders = static_cast<int>(max_run_order) + 1;

// The forward recurrence v_(k+1) = (2k/x) v_k - v_(k-1) from v_0, v_1 up to
// order last, into v (rounded).  Below 50, where the kernels give v_0 and
// v_1 as double-doubles, the recurrence carries the error of each value
// beside it (compensated, the coefficient 2k/x in two parts): a member near
// a zero of J_k or Y_k in k then keeps its relative accuracy, which the
// rounding of each step in double would cost it.
void forward(double x, DoubleDouble v0, DoubleDouble v1, int last, std::span<double> v) noexcept {
  v[0] = v0.hi + v0.lo;
  if (last >= 1) v[1] = v1.hi + v1.lo;
  if (x >= detail::fit_start) {
    double prev = v[0];
    double cur = v[1];
    for (int k = 1; k < last; ++k) {
      const double next = (static_cast<double>(2 * k) / x) * cur - prev;
      prev = cur;
      cur = next;
      v[static_cast<std::size_t>(k + 1)] = cur;
    }
    return;
  }
  // The compensated recurrence: v_k in double on the dependent chain, its
  // error e_k beside it, both exact to first order:
  //   c v_k = p + p_lo (Dekker),  p - v_(k-1) = v_(k+1) + s_lo (Knuth),
  //   e_(k+1) = s_lo + p_lo + c_lo v_k + c e_k - e_(k-1),
  // with 2k/x = c + c_lo, c = 2k r, r = 1/x, and c_lo = (2k - c x) r from the
  // exact remainder.  Where the order passes x the values stop changing
  // sign (no zeros in k beyond the turning point) and the plain recurrence
  // takes over.  The coefficients and Veltkamp's halves of c come first, in
  // a loop of independent steps; the chain of v_k is that of the plain
  // recurrence, the error terms run beside it.
  const int compensated = std::min(last, static_cast<int>(std::fmin(x, static_cast<double>(last))) + 1);
  constexpr double split = 134217729.0;  // 2^27 + 1
  const double r = 1.0 / x;
  std::array<double, most_orders> c{}, c_lo{}, c_top{}, c_bottom{};
  for (int k = 1; k < compensated; ++k) {
    const auto i = static_cast<std::size_t>(k);
    const double two_k = static_cast<double>(2 * k);
    c[i] = two_k * r;
    const DoubleDouble cx = two_product(c[i], x);
    c_lo[i] = ((two_k - cx.hi) - cx.lo) * r;
    const double sc = split * c[i];
    c_top[i] = sc - (sc - c[i]);
    c_bottom[i] = c[i] - c_top[i];
  }
  double prev = v0.hi;
  double cur = v1.hi;
  double e_prev = v0.lo;
  double e_cur = v1.lo;
  for (int k = 1; k < compensated; ++k) {
    const auto i = static_cast<std::size_t>(k);
    // Dekker's product c cur with c's halves ready.
    const double p = c[i] * cur;
    const double sv = split * cur;
    const double v_top = sv - (sv - cur);
    const double v_bottom = cur - v_top;
    const double p_lo = ((c_top[i] * v_top - p) + c_top[i] * v_bottom + c_bottom[i] * v_top) + c_bottom[i] * v_bottom;
    const DoubleDouble next = two_sum(p, -prev);
    const double e_next = ((next.lo + p_lo) + c_lo[i] * cur) + (c[i] * e_cur - e_prev);
    prev = cur;
    cur = next.hi;
    e_prev = e_cur;
    e_cur = e_next;
    v[i + 1] = cur + e_cur;
  }
  prev = v[static_cast<std::size_t>(std::max(compensated - 1, 0))];
  cur = v[static_cast<std::size_t>(std::max(compensated, 1))];
  for (int k = std::max(compensated, 1); k < last; ++k) {
    const double next = (static_cast<double>(2 * k) / x) * cur - prev;
    prev = cur;
    cur = next;
    v[static_cast<std::size_t>(k + 1)] = cur;
  }
}

// J0, J1 (Y0, Y1) as double-doubles below 50, rounded values beyond.
DoubleDouble j_start(int n, double x) noexcept {
  if (x < detail::fit_start) return n == 0 ? detail::j_below_fit_start<0>(x) : detail::j_below_fit_start<1>(x);
  return {n == 0 ? bessel_j0(x) : bessel_j1(x), 0.0};
}

DoubleDouble y_start(int n, double x) noexcept {
  if (x < detail::fit_start) return n == 0 ? detail::y_below_fit_start<0>(x) : detail::y_below_fit_start<1>(x);
  return {n == 0 ? bessel_y0(x) : bessel_y1(x), 0.0};
}

// Y_0 .. Y_top by the forward recurrence into v.
void y_forward(double x, int top, std::span<double> v) noexcept {
  forward(x, y_start(0, x), y_start(1, x), top, v);
}

// J_0 .. J_top into v: forward up to k0 = min(top, floor(x)), where
// the recurrence is stable (J oscillates below the turning point k = x);
// above k0 Miller's backward recurrence, matched to the forward values at
// k0 or k0 - 1, whichever is the larger (J_k and J_(k-1) never vanish
// together, else the recurrence would make every order vanish).
void j_values(double x, int top, std::span<double> v) noexcept {
  // min before the conversion: x may exceed the range of int.
  const int k0 = std::max(1, static_cast<int>(std::fmin(static_cast<double>(top), x)));
  forward(x, j_start(0, x), j_start(1, x), std::min(top, k0), v);
  if (k0 >= top) return;
  // Start of Miller's recurrence: J_N / J_top below 2^-60 once N exceeds the
  // larger of top and x by about sqrt(60 max) (the decay of J past the
  // turning point).
  const double m = std::fmax(static_cast<double>(top), x);
  const int start = static_cast<int>(m + 8.0 + std::sqrt(60.0 * m));
  const int low = k0 - 1;
  const double match_hi = v[static_cast<std::size_t>(k0)];
  const double match_lo = v[static_cast<std::size_t>(low)];
  constexpr double big = 0x1p+500;
  double next = 0.0;          // J_(k+1), unnormalised
  double current = 0x1p-500;  // J_k
  for (int k = start; k > low; --k) {
    const double previous = (static_cast<double>(2 * k) / x) * current - next;
    next = current;
    current = previous;
    // current = J_(k-1), next = J_k.
    if (k - 1 <= top) v[static_cast<std::size_t>(k - 1)] = current;
    if (std::fabs(current) > big) {
      // Rescale everything kept so far (orders k-1 .. top) and the pair.
      current *= 0x1p-500;
      next *= 0x1p-500;
      for (int i = k - 1; i <= top; ++i) v[static_cast<std::size_t>(i)] *= 0x1p-500;
    }
  }
  const bool at_k0 = std::fabs(match_hi) >= std::fabs(match_lo);
  const double scale = at_k0 ? match_hi / v[static_cast<std::size_t>(k0)] : match_lo / v[static_cast<std::size_t>(low)];
  for (int i = low; i <= top; ++i) v[static_cast<std::size_t>(i)] *= scale;
  v[static_cast<std::size_t>(k0)] = match_hi;
  v[static_cast<std::size_t>(low)] = match_lo;
}

}  // namespace

bool integer_runs_served(double x, double first, int n) noexcept {
  const double top = first + static_cast<double>(n - 1);
  if (!(x >= real_path_smallest) || std::trunc(first) != first || !(top <= max_run_order)) return false;
  if (x >= 2.0 || top <= 1.0) return true;
  // x < 2, top >= 2: |J_top(x)| near (x/2)^top / top!, |Y_top(x)| near
  // (top - 1)! (2/x)^top / pi; both within e^600 of 1.
  int error = 0;
  const double log_half = std::log(0.5 * x);
  const double log_j = top * log_half - log_gamma(top + 1.0, error);
  const double log_y = log_gamma(top, error) - top * log_half;
  return log_j > -600.0 && log_y < 600.0;
}

void bessel_jy_integer_run(bool y, double x, double first, int n, std::span<complex> out) noexcept {
  std::array<double, most_orders> v{};
  const int f = static_cast<int>(first);
  const int top = f + n - 1;
  if (y) {
    y_forward(x, top, v);
  } else {
    j_values(x, top, v);
  }
  for (int k = 0; k < n; ++k) out[static_cast<std::size_t>(k)] = complex(v[static_cast<std::size_t>(f + k)], 0.0);
}

void bessel_jy_integer_run_pair(double x, double first, int n, std::span<double> j, std::span<double> y) noexcept {
  std::array<double, most_orders> vj{};
  std::array<double, most_orders> vy{};
  const int f = static_cast<int>(first);
  const int top = f + n - 1;
  j_values(x, top, vj);
  y_forward(x, top, vy);
  for (int k = 0; k < n; ++k) {
    j[static_cast<std::size_t>(k)] = vj[static_cast<std::size_t>(f + k)];
    y[static_cast<std::size_t>(k)] = vy[static_cast<std::size_t>(f + k)];
  }
}

}  // namespace cylfun::real_axis
