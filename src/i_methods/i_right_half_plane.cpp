// i_right_half_plane: the I method selector for Re z >= 0; formula and range
// in i_right_half_plane.hpp.
//
// With r = |z| and d the highest order still to be computed:
//   - r <= 2 or r^2/4 <= d + 1: the ascending power series.  When it drops
//     top members that underflow at an order below |z^2/4| it hands the
//     lower members back (negative count) and the tests below go on with
//     the reduced d;
//   - r >= asym_radius with d <= 1 or d^2 <= 2r: Hankel's large-argument
//     expansion (a NaN r also lands here, and the expansion reports it);
//   - r < asym_radius with d <= 1: Miller's algorithm;
//   - otherwise the overflow and underflow pre-test of the uniform
//     expansions, then
//       * d > uniform_order: the uniform expansions, with the top order
//         raised above uniform_order by a whole shift when needed and
//         Miller's backward recurrence brought down to the wanted orders;
//         members they hand back go on below.  Runs whose top order is at
//         most uniform_order go below even when r > uniform_order: there
//         (r < d^2/2 <= uniform_order^2/2) the raised start would be
//         carried down by up to uniform_order steps of a recurrence that,
//         near the imaginary axis with r above the order, is oscillatory
//         and leaves an absolute error of about one unit of r |I| in every
//         member, many units of the value where I' nearly vanishes; the
//         ratios normalised by the Wronskian keep the relative accuracy;
//       * r <= asym_radius: Miller's algorithm,
//       * r > asym_radius: the ratios normalised by the Wronskian, after a
//         pre-test of the K pair (K overflowing means I underflows).
//
// The power series returns -c for "c top members zeroed, the rest not
// computed" and also -2 for a term bound that overflows.  The latter needs
// |z^2/4| far above the order being summed, and in the series region it
// cannot happen: the summed orders o satisfy |z^2/4| <= o + 2 (the region
// test, or after dropped members the series' own test |z^2/4| <= o + 1 for
// the new top), so the bound 2 prod |z^2/4| / (j (o + j)) grows at most by a
// factor (o + 2)/(o + 1) <= 2 in its first step and shrinks from the second
// on.  So a negative count here always means zeroed members.
#include "i_methods/i_right_half_plane.hpp"

#include "i_methods/i_large_argument.hpp"
#include "i_methods/i_miller.hpp"
#include "i_methods/i_power_series.hpp"
#include "i_methods/i_wronskian.hpp"
#include "uniform/i_uniform.hpp"
#include "uniform/overflow_pretest.hpp"

#include <cassert>
#include <cmath>
#include <cstddef>

namespace cylfun {

namespace {

// Failure of a callee: -2 stays non-convergence, anything else is -1.
int failure(int status) noexcept { return status == -2 ? -2 : -1; }

// The uniform routines count orders in 32-bit integers; a top order at or
// beyond 2^31 cannot be carried there.
constexpr double order_limit = 2147483648.0;

// NaN and infinite orders, which no method takes.  Returns whether nu was
// one of them, with the count (and for an infinite order the members) set.
bool non_finite_order(double nu, double r, int n, std::span<complex> y, int& underflow_count) noexcept {
  if (std::isnan(nu)) {
    underflow_count = -2;  // no order to compute
    return true;
  }
  // An infinite order: every member of finite z is the limit 0.
  if (std::isinf(nu) && std::isfinite(r)) {
    for (int j = 0; j < n; ++j) y[static_cast<std::size_t>(j)] = complex(0.0, 0.0);
    underflow_count = n;
    return true;
  }
  return false;
}

// The uniform expansions for the m lowest members, top order d above
// uniform_order, with the top order raised by a whole shift above
// uniform_order (none when d is already at least uniform_order + 1).  The
// shift is formed in double so that no order beyond the 32-bit range is
// ever converted.  Returns how many members are handed back to the methods
// below (0 when the run is done, the count set).
int uniform_members(complex z, double nu, int scaling, int m, double d, std::span<complex> y, int& underflow_count,
                    double uniform_order, double tolerance, double exp_limit, double exp_scale_limit) noexcept {
  const double shift = (d >= uniform_order + 1.0) ? 0.0 : std::trunc(uniform_order - d) + 1.0;
  if (!(d + shift < order_limit)) {
    underflow_count = -2;  // beyond the orders the expansion can count
    return 0;
  }
  int status = 0;
  int rest = 0;
  i_uniform(z, nu, scaling, m, y, status, static_cast<int>(shift), rest, uniform_order, tolerance, exp_limit,
            exp_scale_limit);
  if (status < 0) {
    underflow_count = failure(status);
    return 0;
  }
  underflow_count += status;
  return rest > 0 ? rest : 0;
}

// The ratios normalised by the Wronskian for the m lowest members, r above
// asym_radius, after the pre-test of the K pair: K overflowing means I
// underflows.
void wronskian_members(complex z, double nu, int scaling, int m, std::span<complex> y, int& underflow_count,
                       double tolerance, double exp_limit, double exp_scale_limit) noexcept {
  int status = 0;
  complex k_pair[2] = {complex(0.0, 0.0), complex(0.0, 0.0)};
  overflow_pretest(z, nu, scaling, 2, 2, k_pair, status, tolerance, exp_limit, exp_scale_limit);
  if (status < 0) {
    // K overflows, so its Wronskian partner I underflows.
    for (int j = 0; j < m; ++j) y[static_cast<std::size_t>(j)] = complex(0.0, 0.0);
    // The members above m are zero and counted already, so the count of
    // the whole run rises by m (to n).
    underflow_count += m;
    return;
  }
  if (status > 0) {
    underflow_count = -1;
    return;
  }
  i_wronskian(z, nu, scaling, m, y, status, k_pair, tolerance, exp_limit, exp_scale_limit);
  if (status < 0) underflow_count = failure(status);
}

// Miller's algorithm for the m lowest members.
void miller_members(complex z, double nu, int scaling, int m, std::span<complex> y, int& underflow_count,
                    double tolerance) noexcept {
  int status = 0;
  i_miller(z, nu, scaling, m, y, status, tolerance);
  if (status < 0) underflow_count = failure(status);
}

}  // namespace

void i_right_half_plane(complex z, double nu, int scaling, int n, std::span<complex> y, int& underflow_count,
                        double asym_radius, double uniform_order, double tolerance, double exp_limit,
                        double exp_scale_limit) noexcept {
  assert(n < 1 || y.size() >= static_cast<std::size_t>(n));
  underflow_count = 0;
  if (n < 1) return;
  const double r = complex_modulus(z);
  int m = n;
  double d = nu + static_cast<double>(m - 1);
  int status = 0;
  if (non_finite_order(nu, r, n, y, underflow_count)) return;

  // Power-series region.
  if (i_series_region(r, d)) {
    i_power_series(z, nu, scaling, m, y, status, tolerance, exp_limit, exp_scale_limit);
    const int c = status < 0 ? -status : status;
    underflow_count += c;
    m -= c;
    if (m == 0 || status >= 0) return;
    d = nu + static_cast<double>(m - 1);
  }

  if (i_large_argument_region(r, d, asym_radius)) {
    // Large argument (also the branch for a NaN modulus).
    i_large_argument(z, nu, scaling, m, y, status, asym_radius, tolerance, exp_limit, exp_scale_limit);
    if (status < 0) underflow_count = failure(status);
    return;
  }
  if (r < asym_radius && d <= 1.0) {
    miller_members(z, nu, scaling, m, y, underflow_count, tolerance);
    return;
  }

  // Pre-test of the I sequence: overflow, or top members that underflow.
  overflow_pretest(z, nu, scaling, 1, m, y, status, tolerance, exp_limit, exp_scale_limit);
  if (status < 0) {
    underflow_count = failure(status);
    return;
  }
  underflow_count += status;
  m -= status;
  if (m == 0) return;
  d = nu + static_cast<double>(m - 1);

  if (d > uniform_order) {
    m = uniform_members(z, nu, scaling, m, d, y, underflow_count, uniform_order, tolerance, exp_limit,
                        exp_scale_limit);
    if (m == 0) return;
  }

  // Middle range.
  if (!(r > asym_radius)) {
    miller_members(z, nu, scaling, m, y, underflow_count, tolerance);
  } else {
    wronskian_members(z, nu, scaling, m, y, underflow_count, tolerance, exp_limit, exp_scale_limit);
  }
}

}  // namespace cylfun
