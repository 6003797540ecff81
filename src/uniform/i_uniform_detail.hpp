// The mechanism shared by the two uniform-expansion variants of I
// (i_uniform_debye, i_uniform_airy): passes of at most two members evaluated
// from the expansion at the top of the run, the exponent test before every
// member, underflowed members removed from the top, and the backward
// recurrence
//
//   I_(v-1)(z) = I_(v+1)(z) + (2v/z) I_v(z)
//
// that carries the pair down to the lowest order through the scale sets.
//
// A variant supplies the evaluation of one member (`Member`), which makes the
// exponent test, chooses the scale set for member 1 and returns the member
// at its carried size, and a hook run at the start of every pass
// (`NewPass`, which rebuilds whatever depends on the top order).
#pragma once

#include "foundation/foundation.hpp"

#include <algorithm>
#include <cmath>
#include <span>

#include "uniform/overflow_pretest.hpp"

namespace cylfun::i_uniform_detail {

// Orders from 2^31 on are far beyond what the expansions serve (and beyond
// the integer parts the Airy-type variant forms); a run reaching them is
// reported as not converged once the first-member test has not already
// settled it as overflow or as a run of zeros.
constexpr double order_cap = 2147483648.0;

// Outcome of one member evaluation.
enum class MemberOutcome { set, out_of_range, failed };

// The first-member test on the real part t of the lowest order's leading
// exponent (the lowest order has the largest I): beyond exp_limit the whole
// run overflows (count -1) or, for t < 0, underflows (every member zero,
// count n).  True when it decided the run.
inline bool whole_run_out_of_range(double t, double exp_limit, int n, std::span<complex> y,
                                   int& underflow_count) noexcept {
  if (!(std::fabs(t) > exp_limit)) return false;
  if (t > 0.0) {
    underflow_count = -1;
    return true;
  }
  for (int j = 0; j < n; ++j) y[static_cast<std::size_t>(j)] = complex(0.0, 0.0);
  underflow_count = n;
  return true;
}

// The exponent of the leading term of I at order o, at the argument x of
// the expansion (z for the Debye-type form, the quarter-turned zb for the
// Airy-type form), from its two exponent parts a (log_part) and b
// (root_part): -a + b for plain values; -a + o (o / (x + b)) + i Im x for
// scaled ones, the plain exponent less Re x, with b - x = o^2 / (x + b)
// formed without cancellation.
inline complex leading_exponent(complex x, double o, int scaling, complex a, complex b) noexcept {
  if (scaling == 2) return -a + real_times(o, o / (x + b)) + complex(0.0, x.imag());
  return -a + b;
}

// The same exponent with the phase i Im x of scaled values left out (for
// plain ones the whole exponent), and exp of it times e^(i Im x) apart.
// Rounded together with the rest, a phase as large as |x| would carry an
// absolute error of half an ulp of Im x into the value: a relative error
// of about |x| ulps, which the continuation of K, multiplying by e^(-i Im x)
// to reach its own scaling, would keep.
inline complex exponent_rest(complex x, double o, int scaling, complex a, complex b) noexcept {
  if (scaling == 2) return -a + real_times(o, o / (x + b));
  return -a + b;
}

// e^(i Im x) for scaled values, 1 for plain ones: the phase leading_factor
// applies, formed once per call.
inline complex scaled_phase(complex x, int scaling) noexcept {
  if (scaling != 2) return complex(1.0, 0.0);
  return complex(std::cos(x.imag()), std::sin(x.imag()));
}

// exp(rest) times the scale factor c, times the phase of scaled_phase.
inline complex leading_factor(complex rest, complex phase, int scaling, double c) noexcept {
  const double e = std::exp(rest.real()) * c;
  const complex f(e * std::cos(rest.imag()), e * std::sin(rest.imag()));
  if (scaling != 2) return f;
  return f * phase;
}

// The exponent test of one member.  re_e is the real part of the exponent of
// the member's leading term; refine() gives the correction by the moduli of
// the factors in front of the exponential.  t returns the estimate as last
// formed.  Member 1 of a pass picks the scale set k: set 2 when the estimate
// is inside the band below exp_scale_limit, otherwise set 1 (underflow side)
// or 3 (overflow side) by the refined estimate.
template <class Refine>
inline bool exponent_in_range(int i, double re_e, double exp_limit, double exp_scale_limit, int& k, double& t,
                              Refine refine) noexcept {
  t = re_e;
  if (std::fabs(t) > exp_limit) return false;
  if (i == 1) k = 2;
  if (std::fabs(t) >= exp_scale_limit) {
    t += refine();
    if (std::fabs(t) > exp_limit) return false;
    if (i == 1) k = t < 0.0 ? 1 : 3;
  }
  return true;
}

inline bool is_finite(complex v) noexcept { return std::isfinite(v.real()) && std::isfinite(v.imag()); }

// Orders the expansions serve: nonnegative, every member below 2^31 (false
// for a NaN order).
inline bool order_in_range(double nu, int n) noexcept {
  return nu >= 0.0 && nu + static_cast<double>(n - 1) < order_cap;
}

// One step of the switch between scale sets: when the larger component of
// the newest member w (at true size) exceeds the bound of set k, the pair
// (s1, s2) moves to set k + 1 together.  An equal value does not switch.
inline void switch_scale_set(const ScaleSets& sets, int& k, complex& s1, complex& s2, complex w) noexcept {
  if (k >= 3) return;
  if (std::max(std::fabs(w.real()), std::fabs(w.imag())) > sets.bound[k - 1]) {
    s1 = real_times(sets.scale[k], real_times(sets.unscale[k - 1], s1));
    s2 = real_times(sets.scale[k], w);
    ++k;
  }
}

// The backward recurrence from the pair s1 = cache(1) (order nu + nd - 1)
// and s2 = cache(2) (order nu + nd - 2), carried in set k, down to y[0]
// (order nu).  y[nd-3] .. y[0] are written.
void downward_recurrence(complex z, double nu, int nd, std::span<complex> y, complex s1, complex s2, int k,
                         const ScaleSets& sets) noexcept;

// Passes over the run: member evaluation from the top, the recurrence, and
// the handling of members out of range.  underflow_count and remaining as
// the variants define them; -2 when a member cannot be formed (not finite).
template <class Member, class NewPass>
void run_passes(complex z, double nu, int scaling, int n, std::span<complex> y, int& underflow_count,
                int& remaining, double uniform_order, double tolerance, double exp_limit, double exp_scale_limit,
                Member&& member, NewPass&& new_pass) noexcept {
  const ScaleSets sets = scale_sets(tolerance);
  int nd = n;
  int k = 2;  // not reset between passes: every pass sets it at its member 1
  for (;;) {
    new_pass(nd);
    complex cache[2];
    double t = 0.0;
    bool out = false;
    const int count = std::min(2, nd);
    for (int i = 1; i <= count; ++i) {
      const double o = nu + static_cast<double>(nd - i);
      complex v;
      const MemberOutcome outcome = member(i, o, k, t, v);
      if (outcome == MemberOutcome::failed) {
        underflow_count = -2;
        return;
      }
      if (outcome == MemberOutcome::out_of_range) {
        out = true;
        break;
      }
      cache[i - 1] = v;
      y[static_cast<std::size_t>(nd - i)] = real_times(sets.unscale[k - 1], v);
    }
    if (!out) {
      if (nd > 2) downward_recurrence(z, nu, nd, y, cache[0], cache[1], k, sets);
      return;
    }

    // A member out of range: overflow when the estimate is positive;
    // otherwise the top member underflows, whichever member of the pass
    // failed, and the pre-test screens the members left below it.
    if (t > 0.0) {
      underflow_count = -1;
      return;
    }
    y[static_cast<std::size_t>(nd - 1)] = complex(0.0, 0.0);
    ++underflow_count;
    --nd;
    if (nd == 0) return;
    int zc = 0;
    overflow_pretest(z, nu, scaling, 1, nd, y.first(static_cast<std::size_t>(nd)), zc, tolerance, exp_limit,
                     exp_scale_limit);
    if (zc < 0) {
      underflow_count = -1;
      return;
    }
    underflow_count += zc;
    nd -= zc;
    if (nd == 0) return;
    if (nu + static_cast<double>(nd - 1) >= uniform_order) continue;
    remaining = nd;
    return;
  }
}

}  // namespace cylfun::i_uniform_detail
