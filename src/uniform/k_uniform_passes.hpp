// The passes that the two uniform-expansion variants of K share, written once
// over an expansion type E that supplies the leading-term parameters and the
// member values of its own expansion (Debye's for k_uniform_debye, Olver's
// Airy-type one for k_uniform_airy).
//
// With zr = z (Re z >= 0) or -z, the run K_nu(z), ..., K_(nu+n-1)(z) is
//   rotation 0:  K_o(zr) from the expansion for the lowest two members that
//                do not underflow, the rest by the forward recurrence
//                K_(o+1) = K_(o-1) + (2o/zr) K_o (K grows with the order);
//   rotation +-1: the continuation z = zr e^(-i sgn), sgn = -+pi,
//                K_o(z) = e^(i sgn o) K_o(zr) + i sgn I_o(zr),
//                the I terms from the expansion of I at the top two orders
//                that do not underflow and the rest by the backward
//                recurrence I_(o-1) = I_(o+1) + (2o/zr) I_o.
// Values are carried in the three scale sets and move up a set when the
// newest value's larger component passes the set's bound.
//
// Scaled values (scaling 2) are exp(z) K(z).  Every exponent test and every
// member is formed with the exponent of the value asked for: exp(zr) K(zr) in
// the right half plane, exp(-zr) K(zr) and exp(-zr) I(zr) for the two terms
// of the continuation.  So nothing is formed on a footing exp(2 Re zr) too
// high and later brought down, and a K term of the continuation that is
// negligible simply underflows to zero instead of being reported as an
// overflow.
//
// E provides, for a Slot holding one order's parameters (prefactor p,
// log part a, root part b and what the member value needs):
//   void k_params(Slot&, double o, bool params_only)  parameters for K at o
//   void i_params(Slot&, double o, bool reuse)        parameters for I at o,
//                                                     reusing those of K
//   complex shift                                     zr, or the reflected
//                                                     argument the exponent
//                                                     of the expansion uses
//   complex scaled_gap(Slot&, double o)               a - (b - shift), the
//                                                     exponent of scaled K
//                                                     in the right half plane
//                                                     (it may choose the
//                                                     phase k_core and i_core
//                                                     take with it)
//   complex exponent_low(const Slot&, double o, complex e, int scaling,
//                        int rotation, bool k_term)   what the exponent e of
//                                                     K (or of I) as formed
//                                                     lacks, 0 where nothing
//   double refinement(const Slot&)                    ln of the size of the
//                                                     leading factor
//   complex k_core(const Slot&), i_core(const Slot&)  the member value
//                                                     without exp(e)
//   complex finish(complex)                           the value at zr
//   void start_i(sgn, m, f, n)                        phase of the I term of
//                                                     the top order
//   void next_k(), next_i()                           phase of the next order
#pragma once

#include "foundation/foundation.hpp"

#include <algorithm>
#include <cmath>
#include <span>

#include "foundation/two_over_z.hpp"

namespace cylfun::k_uniform_detail {

constexpr double pi = 3.141592653589793;
// Orders from here on are beyond what the expansions and the public
// routines' range checks serve; only a known overflow or underflow is
// reported for them.
constexpr double order_ceiling = 2147483648.0;

inline double larger_part(complex p) noexcept { return std::max(std::fabs(p.real()), std::fabs(p.imag())); }
inline bool is_zero(complex p) noexcept { return p.real() == 0.0 && p.imag() == 0.0; }
// A member within the double range (false for infinite and NaN parts).
inline bool in_range(complex p) noexcept { return larger_part(p) <= machine_real(2); }

// The order nu + j of a member as hi + lo exactly (Knuth's two-sum): hi is
// the double the expansion is evaluated at, lo what the rounding left out,
// nonzero only when nu + j needs a bit more than a double holds (a run that
// crosses a power of 2 with a fractional nu).
struct Order {
  double hi;
  double lo;
};

inline Order order_at(double nu, int j) noexcept {
  const double jd = static_cast<double>(j);
  const double hi = nu + jd;
  const double b = hi - nu;
  return {hi, (nu - (hi - b)) + (jd - b)};
}

// 2o/zr for the recurrences, with the part lo of the order included.
inline complex step_factor(const TwoOverZ& r, Order o) noexcept {
  complex c = r.times(o.hi);
  if (o.lo != 0.0) c += real_times(o.lo, r.hi);
  return c;
}

// A member evaluated at the order hi instead of hi + lo: the leading factor
// exp(+-(a - b)) of the expansion varies with the order as exp(+-a/o) per
// unit, (d/do)(a - b) = a/o, the rest of it only by O(1/o).  The first-order
// factor 1 +- (lo/hi) a brings the member to the order meant; without it a
// run continued by recurrence from such a member would carry the relative
// error lo a/o of its start, some 1e-14, into every member.
inline complex order_correction(complex a, Order o, double sign) noexcept {
  return complex(1.0, 0.0) + real_times(sign * (o.lo / o.hi), a);
}

struct Limits {
  double tolerance;
  double exp_limit;
  double exp_scale_limit;
  double small;  // underflow_limit
  ScaleSets sets;
};

// The scaled gap a - (b - zr) of Debye's form, which scaled values of both
// kinds take for their exponent.  With w = zr/o, r = sqrt(1 + w^2) and
// q = 1/(w + r) = o/(zr + b): r - w = q and (1 + r)/w = (1 + q)/(1 - q), so
//   a = 2 o atanh(q),   b - zr = o q,
//   a - (b - zr) = o q (1 + 2 q^2 sum_(k>=0) q^(2k)/(2k + 3)).
// The difference a - o q cancels about two thirds of a (its condition is
// near 3 for every small q), and the rounding of a, some 44 at order 314 and
// |zr| = 2230, then costs a few ulps of the value; the series in q^2 forms
// the gap to the rounding of o q alone.  Used where |q|^2 <= 1/4 (|w| above
// about 0.75 in the right half plane): at most 27 terms; nearer w = 0 the
// direct difference (debye_gap_series false).
// Out of line: the members' loops stay small.
bool debye_gap_series(complex b, complex shift, double o, complex& gap) noexcept;

inline complex debye_scaled_gap(complex a, complex b, complex shift, double o) noexcept {
  complex gap;
  if (debye_gap_series(b, shift, o, gap)) return gap;
  return a - real_times(o, real_times(o, complex(1.0, 0.0) / (shift + b)));
}

// Exponent of the leading term of K_o(zr) at the footing asked for:
//   scaling 1:              a - b
//   scaling 2, rotation 0:  a - b + zr = ex.scaled_gap  (exp(zr) K)
//   scaling 2, rotation !0: a - b - zr                  (exp(-zr) K)
// The expansion forms a - (b - zr) without the cancellation of b and zr.
template <class E, class Slot>
inline complex k_exponent(const E& ex, Slot& s, double o, int scaling, int rotation) noexcept {
  if (scaling != 2) return s.a - s.b;
  if (rotation == 0) return ex.scaled_gap(s, o);
  return s.a - s.b - ex.shift;
}

// Exponent of the leading term of I_o(zr): -a + b, or exp(-zr) I for
// scaling 2, -a + b - zr = -ex.scaled_gap.
template <class E, class Slot>
inline complex i_exponent(const E& ex, Slot& s, double o, int scaling) noexcept {
  if (scaling != 2) return s.b - s.a;
  return -ex.scaled_gap(s, o);
}

// exp(e) times the scale factor, as a complex value from the unrefined e.
inline complex exp_factor(complex e, double scale) noexcept {
  const double c = std::exp(e.real()) * scale;
  return complex(c * std::cos(e.imag()), c * std::sin(e.imag()));
}

// Whether a real part t of an exponent leaves the range: beyond exp_limit,
// or beyond it after the refinement by the leading factor's size (strict
// comparison for members, >= for the top member of a run).  t is updated to
// the last value tested.
template <class E, class Slot>
bool out_of_range(E& ex, const Slot& s, double& t, const Limits& L, bool top) noexcept {
  if (std::fabs(t) > L.exp_limit) return true;
  if (std::fabs(t) >= L.exp_scale_limit) {
    t += ex.refinement(s);
    return top ? std::fabs(t) >= L.exp_limit : std::fabs(t) > L.exp_limit;
  }
  return false;
}

// Scale set switch of a recurrence pair: when the newest true value w has a
// larger component beyond bound(k), both members move up one set.
inline void switch_set(int& k, complex& s1, complex& s2, complex w, const ScaleSets& S) noexcept {
  if (k < 3 && larger_part(w) > S.bound[k - 1]) {
    s1 = s1 * S.unscale[k - 1] * S.scale[k];
    s2 = w * S.scale[k];
    ++k;
  }
}

// Both terms of a scaled continuation member below the underflow limit:
// the member is zero and counted.
inline void zero_small_pair(complex& first, complex& second, int& count, double small) noexcept {
  if (std::max(complex_modulus(first), complex_modulus(second)) > small) return;
  first = complex(0.0, 0.0);
  second = complex(0.0, 0.0);
  ++count;
}

// Orders at or beyond order_ceiling, infinite ones included: only a known
// overflow (-1) or, in the right half plane, a known underflow of the whole
// run (all zero, count n) is reported; anything else is non-convergence
// (-2).  The largest member, the top order, decides.
template <class E, class Slot>
void beyond_ceiling(E& ex, Slot& s, double top_order, int scaling, int rotation, int n, std::span<complex> y,
                    int& count, const Limits& L) noexcept {
  if (std::isinf(top_order)) {
    count = -1;  // K_o(z) grows without bound with the order
    return;
  }
  ex.k_params(s, top_order, true);
  double t = k_exponent(ex, s, top_order, scaling, rotation).real();
  if (std::isnan(t)) {
    count = -2;
    return;
  }
  if (out_of_range(ex, s, t, L, true) && !std::isnan(t)) {
    if (t > 0.0) {
      count = -1;
      return;
    }
    if (rotation == 0) {
      for (int j = 0; j < n; ++j) y[static_cast<std::size_t>(j)] = complex(0.0, 0.0);
      count = n;
      return;
    }
  }
  count = -2;
}

// What the passes of one run share: the parameter slots of the two newest
// orders and of the top order, the pair cy the recurrences start from, the
// scale set k of the K pair, the slot j last written and the position ib of
// the upper member of the K pair (n if none was reached).
template <class E>
struct RunState {
  typename E::Slot slot[2];
  typename E::Slot top;
  complex cy[2];
  int k = 2;
  int j = 0;
  int ib = 0;
};

// Forward pass: members K_o(zr) from the lowest order up until two
// consecutive members are on scale (a pair), zeroing those that underflow.
// Returns false when the run ends here (overflow, NaN: count says which).
template <class E>
bool forward_members(E& ex, RunState<E>& st, double nu, int scaling, int rotation, int n, std::span<complex> y,
                     int& count, const Limits& L) noexcept {
  const ScaleSets& S = L.sets;
  int& k = st.k;
  int position = 1;
  st.ib = n;
  for (int i = 1; i <= n; ++i) {
    st.j = (i - 1) & 1;
    auto& s = st.slot[st.j];
    const Order oo = order_at(nu, i - 1);
    const double o = oo.hi;
    ex.k_params(s, o, false);
    const complex e = k_exponent(ex, s, o, scaling, rotation);
    double t = e.real();
    if (std::isnan(t)) {
      count = -2;
      return false;
    }
    bool out = false;
    if (std::fabs(t) > L.exp_limit) {
      out = true;
    } else {
      if (position == 1) k = 2;
      if (std::fabs(t) >= L.exp_scale_limit) {
        t += ex.refinement(s);
        if (std::fabs(t) > L.exp_limit) {
          out = true;
        } else if (position == 1) {
          k = t < 0.0 ? 1 : 3;
        }
      }
    }
    complex v;
    if (!out) {
      v = ex.k_core(s) * exp_factor(e, S.scale[k - 1]);
      const complex lo = ex.exponent_low(s, o, e, scaling, rotation, true);
      if (!is_zero(lo)) v += v * lo;
      if (oo.lo != 0.0) v = v * order_correction(s.a, oo, 1.0);
      if (k == 1) {
        int flag = 0;
        underflow_check(v, flag, L.small, L.tolerance);
        out = flag == 1;
      }
    }
    ex.next_k();
    if (out) {
      // Too large is an overflow.  Too small is an underflow in the right
      // half plane, and in the continuation a negligible K term: its I term,
      // about 1/(2 sqrt(o^2 + zr^2) K_o(zr)) times the scaling, is far larger
      // and makes its own range test.
      if (t > 0.0) {
        count = -1;
        return false;
      }
      position = 1;
      y[static_cast<std::size_t>(i - 1)] = complex(0.0, 0.0);
      ++count;
      if (i > 1 && !is_zero(y[static_cast<std::size_t>(i - 2)])) {
        y[static_cast<std::size_t>(i - 2)] = complex(0.0, 0.0);
        ++count;
      }
      continue;
    }
    v = ex.finish(v);
    st.cy[position - 1] = v;
    y[static_cast<std::size_t>(i - 1)] = v * S.unscale[k - 1];
    if (position == 2) {
      st.ib = i;
      break;
    }
    position = 2;
  }
  return true;
}

// The members above the pair by the forward recurrence
//   K_(o+1) = K_(o-1) + (2o/zr) K_o,
// once the top member's range test says the run can be completed (all zero
// if it underflows).  Returns false when the run ends here.
template <class E>
bool forward_recurrence(E& ex, RunState<E>& st, const TwoOverZ& r, double nu, double top_order, int scaling,
                        int rotation, int n, std::span<complex> y, int& count, const Limits& L) noexcept {
  const ScaleSets& S = L.sets;
  const double ot = top_order;
  ex.k_params(st.top, ot, rotation == 0);
  double t = k_exponent(ex, st.top, ot, scaling, rotation).real();
  if (std::isnan(t)) {
    count = -2;
    return false;
  }
  if (out_of_range(ex, st.top, t, L, true)) {
    if (t > 0.0) {
      count = -1;
      return false;
    }
    for (int i = 1; i <= n; ++i) y[static_cast<std::size_t>(i - 1)] = complex(0.0, 0.0);
    count = n;
    return true;
  }
  complex s1 = st.cy[0];
  complex s2 = st.cy[1];
  for (int i = st.ib + 1; i <= n; ++i) {
    const complex nw = step_factor(r, order_at(nu, i - 2)) * s2 + s1;
    s1 = s2;
    s2 = nw;
    const complex w = s2 * S.unscale[st.k - 1];
    if (!in_range(w)) {
      count = -1;
      return false;
    }
    y[static_cast<std::size_t>(i - 1)] = w;
    switch_set(st.k, s1, s2, w, S);
  }
  return true;
}

// e^(i sgn o) of the top order o = nu + n - 1, formed from the fractional
// part f of nu and the parity of trunc(nu) + n - 1.
inline complex continuation_phase(double sgn, double m, double f, int n) noexcept {
  const double sine = std::sin(pi * f);
  complex cspn(std::sin(pi * (0.5 - f)), sgn < 0.0 ? -sine : sine);
  const bool odd = (std::fmod(m, 2.0) != 0.0) != (((n - 1) & 1) != 0);
  if (odd) cspn = -cspn;
  return cspn;
}

// Where the continuation's passes stand: the phase cspn of the next order,
// the scale set q of the I pair and the next member kk (0 when done).
struct ContinuationState {
  complex cspn;
  int q;
  int kk;
};

// Continuation, first pass: K_o(z) = cspn K_o(zr) + csgn I_o(zr) from the
// top order down, the I terms from the expansion until two consecutive ones
// are nonzero (a pair).  Returns false when the run ends here.
template <class E>
bool continuation_members(E& ex, RunState<E>& st, ContinuationState& c, double nu, int scaling, int n,
                          std::span<complex> y, int& count, const Limits& L) noexcept {
  const ScaleSets& S = L.sets;
  int& q = c.q;
  int position = 1;
  const int ic = st.ib - 1;
  int kk = n;
  for (; kk >= 1; --kk) {
    const Order oo = order_at(nu, kk - 1);
    const double o = oo.hi;
    auto* s = &st.top;
    bool reuse = true;
    if (n <= 2 || kk == st.ib || kk == ic) {
      s = &st.slot[st.j];
      st.j ^= 1;
    } else if (!(kk == n && st.ib < n)) {
      reuse = false;
    }
    ex.i_params(*s, o, reuse);
    const complex e = i_exponent(ex, *s, o, scaling);
    double t = e.real();
    if (std::isnan(t)) {
      count = -2;
      return false;
    }
    bool zero_term = false;
    if (std::fabs(t) > L.exp_limit) {
      zero_term = true;
    } else {
      if (position == 1) q = 2;
      if (std::fabs(t) >= L.exp_scale_limit) {
        t += ex.refinement(*s);
        if (std::fabs(t) > L.exp_limit) {
          zero_term = true;
        } else if (position == 1) {
          q = t < 0.0 ? 1 : 3;
        }
      }
    }
    if (zero_term && t > 0.0) {
      count = -1;
      return false;
    }
    complex u(0.0, 0.0);
    if (!zero_term) {
      u = ex.i_core(*s) * exp_factor(e, S.scale[q - 1]);
      const complex lo = ex.exponent_low(*s, o, e, scaling, 1, false);
      if (!is_zero(lo)) u += u * lo;
      if (oo.lo != 0.0) u = u * order_correction(s->a, oo, -1.0);
      if (q == 1) {
        int flag = 0;
        underflow_check(u, flag, L.small, L.tolerance);
        if (flag == 1) u = complex(0.0, 0.0);
      }
      u = ex.finish(u);
    }
    ex.next_i();
    st.cy[position - 1] = u;
    complex ut = u * S.unscale[q - 1];
    complex kt = y[static_cast<std::size_t>(kk - 1)];
    if (scaling == 2) zero_small_pair(kt, ut, count, L.small);
    y[static_cast<std::size_t>(kk - 1)] = kt * c.cspn + ut;
    if (!in_range(y[static_cast<std::size_t>(kk - 1)])) {
      count = -1;
      return false;
    }
    c.cspn = -c.cspn;
    if (is_zero(u)) {
      position = 1;
    } else if (position == 2) {
      --kk;
      break;
    } else {
      position = 2;
    }
  }
  c.kk = kk;
  return true;
}

// Continuation, second pass: the rest of the I terms by the backward
// recurrence I_(o-1) = I_(o+1) + (2o/zr) I_o from the pair.
inline void continuation_recurrence(const complex (&cy)[2], ContinuationState& c, const TwoOverZ& r, double nu,
                                    int scaling, std::span<complex> y, int& count, const Limits& L) noexcept {
  const ScaleSets& S = L.sets;
  complex s1 = cy[0];
  complex s2 = cy[1];
  for (int kk = c.kk; kk >= 1; --kk) {
    const complex nw = s1 + step_factor(r, order_at(nu, kk)) * s2;
    s1 = s2;
    s2 = nw;
    const complex w = s2 * S.unscale[c.q - 1];
    complex kt = y[static_cast<std::size_t>(kk - 1)];
    complex wt = w;
    if (scaling == 2) zero_small_pair(kt, wt, count, L.small);
    y[static_cast<std::size_t>(kk - 1)] = kt * c.cspn + wt;
    // The I terms grow toward the lower orders; only the top ones were
    // tested before the recurrence, so a long run can climb past the range.
    if (!in_range(y[static_cast<std::size_t>(kk - 1)])) {
      count = -1;
      return;
    }
    c.cspn = -c.cspn;
    switch_set(c.q, s1, s2, w, S);
  }
}

template <class E>
void run(E& ex, complex zr, double nu, int scaling, int rotation, int n, std::span<complex> y, int& count,
         double tolerance, double exp_limit, double exp_scale_limit) noexcept {
  count = 0;
  if (n < 1) return;
  const Limits L{tolerance, exp_limit, exp_scale_limit, underflow_limit(tolerance), scale_sets(tolerance)};
  const double top_order = nu + static_cast<double>(n - 1);
  if (!std::isfinite(zr.real()) || !std::isfinite(zr.imag()) || !(nu >= 0.0)) {
    count = -2;
    return;
  }
  RunState<E> st;
  if (!(top_order < order_ceiling)) {
    beyond_ceiling(ex, st.top, top_order, scaling, rotation, n, y, count, L);
    return;
  }
  if (!forward_members(ex, st, nu, scaling, rotation, n, y, count, L)) return;
  const TwoOverZ r(zr);
  if (st.ib < n && !forward_recurrence(ex, st, r, nu, top_order, scaling, rotation, n, y, count, L)) return;
  if (rotation == 0) return;

  // Continuation: K_o(z) = cspn K_o(zr) + csgn I_o(zr) from the top order
  // down, cspn = e^(i sgn o) formed from the fractional part of the order.
  count = 0;
  const double sgn = rotation > 0 ? -pi : pi;
  const double m = std::trunc(nu);
  const double f = nu - m;
  ContinuationState c{continuation_phase(sgn, m, f, n), 2, 0};
  ex.start_i(sgn, m, f, n);
  if (!continuation_members(ex, st, c, nu, scaling, n, y, count, L)) return;
  if (c.kk < 1) return;
  continuation_recurrence(st.cy, c, r, nu, scaling, y, count, L);
}

}  // namespace cylfun::k_uniform_detail
