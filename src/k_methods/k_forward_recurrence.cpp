// The forward recurrence of K through the scale sets, K_(v+1) = K_(v-1) +
// (2v/z) K_v, stable in that direction, from the pair K_d, K_(d+1) that
// Temme's series or Miller's recurrence delivers up to the orders asked for,
// with the hand-over to the scaled start for unscaled values near
// underflow; see k_right_half_plane_run.hpp.
#include "k_methods/k_right_half_plane_run.hpp"

#include <cmath>

#include "k_methods/k_scaled_start.hpp"

namespace cylfun::k_right_half_plane_detail {

namespace {

// The pair s1, s2 (orders v - 1, v) of the ordinary forward recurrence,
// carried in T.  Near the imaginary axis, for orders below |z|, the
// recurrence neither grows nor decays, so the rounding errors of its steps
// add up over the run: the K pair keeps its accuracy in units of
// max(|K|, |z K'|) but loses the relative accuracy that the Wronskian for I
// needs.  Within 45 degrees of the imaginary axis the pair is therefore
// carried in extended precision (T = long double), each coefficient formed
// afresh there.  Elsewhere the values grow from step to step, the errors of
// earlier steps shrink in relation, and double precision suffices, with the
// coefficient started exactly (order base and integer apart) and grown by
// 2/z from step to step.
template <typename T>
struct Pair {
  T r1, i1, r2, i2;
  complex c{};    // in double precision: 2v/z for the next step
  unsigned steps = 0;
  Pair(complex s1, complex s2) noexcept : r1(s1.real()), i1(s1.imag()), r2(s2.real()), i2(s2.imag()) {}
  complex first() const noexcept { return complex(static_cast<double>(r1), static_cast<double>(i1)); }
  complex second() const noexcept { return complex(static_cast<double>(r2), static_cast<double>(i2)); }
};

// One step of the forward recurrence K_(v+1) = K_(v-1) + (2v/z) K_v on the
// pair in scale set k, v = d + i the order of its second member; the pair
// moves up a set when the unscaled new member p's larger component passes
// the switch bound.  In the top set the values only grow; returns false
// when p is no longer finite there (the member overflows; a value that
// jumps past the bound of a lower set is caught one step later).
//
// Imaginary = true: z exactly on the imaginary axis, T = long double.  There
// Re(2/z) and its low part are zeros, so the extended coefficient's real
// part c_r is a zero and c_r s2_r, c_r s2_i drop out of the sums exactly:
// the new member is (s1_r - c_i s2_i, c_i s2_r + s1_i), the same values with
// one product and one sum on each dependent chain.
template <typename T, bool Imaginary = false>
inline bool forward_step(const ForwardCoefficients& coeff, const ScaleSets& S, Pair<T>& s, double i, int& k,
                         complex& p) noexcept {
  T cr;
  T ci;
  if constexpr (sizeof(T) > sizeof(double)) {
    coeff.at_extended(i, cr, ci);
  } else {
    cr = s.c.real();
    ci = s.c.imag();
    // Grown by 2/z, formed afresh every eighth step so that the rounding
    // errors of the additions cannot pile up.
    s.c = (++s.steps & 7) != 0 ? s.c + coeff.hi : coeff.at_plain(i + 1.0);
  }
  T nr;
  T ni;
  if constexpr (Imaginary) {
    static_assert(sizeof(T) > sizeof(double));
    nr = s.r1 - ci * s.i2;
    ni = ci * s.r2 + s.i1;
  } else {
    nr = cr * s.r2 - ci * s.i2 + s.r1;
    ni = cr * s.i2 + ci * s.r2 + s.i1;
  }
  s.r1 = s.r2;
  s.i1 = s.i2;
  s.r2 = nr;
  s.i2 = ni;
  const double u = S.unscale[k - 1];
  p = s.second() * u;
  const double size = larger_part(p);
  if (k == 3) return size <= machine_real(2);
  if (size > S.bound[k - 1]) {
    const T f = static_cast<T>(u) * static_cast<T>(S.scale[k]);
    s.r1 *= f;
    s.i1 *= f;
    s.r2 *= f;
    s.i2 *= f;
    ++k;
  }
  return true;
}

// The same steps on the real axis, where 2/z, its multiples and every K
// value are real.  The imaginary parts the complex form carries are zeros
// (of either sign): the real parts drop the products with them and come out
// identical.  The zeros' signs need no arithmetic either: with z = x + 0i,
// Im(2/z) = -0, and every coefficient 2v/z the complex form uses has
// imaginary part +0 (i (-0) + (+0) = +0 from at_plain, +0 + (-0) = +0 when
// grown); its step forms Im = (c_r s2_i + (+0) s2_r) + s1_i, where the
// product (+0) s2_r is +0 because s2_r, a K value, is positive, so the sum
// is +0 whatever the signs of the other zeros.  Every new member's
// imaginary part is therefore +0.  Runs
// the steps of orders v = d + i, i = first .. last (order = first on entry);
// when out is not null, step i stores its new member unscaled in
// out[i - first].  Returns false when a member overflows.
inline bool forward_steps_real(const ForwardCoefficients& coeff, const ScaleSets& S, Pair<double>& s, double order,
                               int first, int last, int& k, complex* out) noexcept {
  const double hi = coeff.hi.real();
  double c = s.c.real();
  double r1 = s.r1;
  double r2 = s.r2;
  double i1 = s.i1;
  double i2 = s.i2;
  unsigned steps = s.steps;
  bool ok = true;
  for (int i = first; i <= last; ++i, order += 1.0) {
    const double cr = c;
    c = (++steps & 7) != 0 ? c + hi : coeff.at_plain(order + 1.0).real();
    const double nr = cr * r2 + r1;
    const double ni = 0.0;
    r1 = r2;
    i1 = i2;
    r2 = nr;
    i2 = ni;
    const double u = S.unscale[k - 1];
    const double p = r2 * u;
    const double size = std::fabs(p);
    if (k == 3) {
      if (!(size <= machine_real(2))) {
        ok = false;
        break;
      }
      if (out != nullptr) out[i - first] = complex(p, i2 * u);
      continue;
    }
    if (out != nullptr) out[i - first] = complex(p, i2 * u);
    if (size > S.bound[k - 1]) {
      const double f = u * S.scale[k];
      r1 *= f;
      i1 *= f;
      r2 *= f;
      i2 *= f;
      ++k;
    }
  }
  s.r1 = r1;
  s.r2 = r2;
  s.i1 = i1;
  s.i2 = i2;
  s.c = complex(c, 0.0);
  s.steps = steps;
  return ok;
}

// Output continued by recurrence: the pair holds the members of orders
// v - 1 and v = d + i in set k; y[from-1 .. n-1] receive the following
// members, each stored unscaled.  Returns false when a member overflows.
template <typename T>
bool output_tail(Run& run, Pair<T> s, int i, int k, int from) noexcept {
  // Local copies: the stores into y could otherwise alias them.
  const ForwardCoefficients coeff = run.coeff;
  const ScaleSets sets = run.sets;
  double order = static_cast<double>(i);
  s.c = coeff.at_plain(order);
  if constexpr (sizeof(T) == sizeof(double)) {
    if (run.axis) {
      return from > run.n || forward_steps_real(coeff, sets, s, order, from, run.n, k, run.y.data() + (from - 1));
    }
  }
  if constexpr (sizeof(T) > sizeof(double)) {
    if (run.imaginary_axis) {
      for (int j = from; j <= run.n; ++j, order += 1.0) {
        complex p;
        if (!forward_step<T, true>(coeff, sets, s, order, k, p)) return false;
        run.y[j - 1] = p;
      }
      return true;
    }
  }
  for (int j = from; j <= run.n; ++j, order += 1.0) {
    complex p;
    if (!forward_step(coeff, sets, s, order, k, p)) return false;
    run.y[j - 1] = p;
  }
  return true;
}

// Output step: the pair holds K_nu and K_(nu+1), both in set k.
template <typename T>
bool output(Run& run, const Pair<T>& s, int k) noexcept {
  const double u = run.sets.unscale[k - 1];
  run.y[0] = s.first() * u;
  if (run.n == 1) return true;
  run.y[1] = s.second() * u;
  if (run.n == 2) return true;
  return output_tail(run, s, run.m + 1, k, 3);
}

// Hand-over to the scaled start: s1 = K_nu exp(w), s2 = K_(nu+1) exp(w).
// k_scaled_start zeroes and counts the leading members that underflow and
// returns the first two on scale times 1/tolerance (set 1); the rest follow
// by the ordinary recurrence.
template <typename T>
bool hand_over(Run& run, complex w, complex s1, complex s2) noexcept {
  run.y[0] = s1;
  if (run.n > 1) run.y[1] = s2;
  int u = 0;
  k_scaled_start(w, run.m, run.n, run.y, u, run.coeff, run.sets.bound[0], run.tolerance, run.exp_limit);
  run.count = u;
  const int left = run.n - u;
  if (left <= 0) return true;
  const double u1 = run.sets.unscale[0];
  s1 = run.y[u];
  run.y[u] = s1 * u1;
  if (left == 1) return true;
  s2 = run.y[u + 1];
  run.y[u + 1] = s2 * u1;
  if (left == 2) return true;
  return output_tail(run, Pair<T>(s1, s2), run.m + u + 1, 1, u + 3);
}

// Forward recurrence from s1 = K_d, s2 = K_(d+1) (set k, or carried at
// exp(z) in near-underflow mode) up to orders nu, nu + 1, then the output.
// m is the number of forward steps from order d + 1 to order nu + 1.
// Returns false when a member overflows.
template <typename T>
bool forward(Run& run, complex s1, complex s2, int k, bool near_underflow, int m) noexcept {
  // A single member needs only K_nu, one step less.
  if (run.n == 1) --m;
  if (m <= 0) {
    if (run.n == 1) s1 = s2;
    if (near_underflow) return hand_over<T>(run, run.z, s1, s2);
    return output(run, Pair<T>(s1, s2), k);
  }
  int i0 = 1;
  if (near_underflow) {
    // Near-underflow stepping on K exp(w); two consecutive members on scale
    // switch to ordinary stepping in set 1.
    CarriedPair pair{s1, s2, run.z};
    int last = -1;
    int j = 2;
    complex slot[2]{};
    bool paired = false;
    int i = 1;
    for (; i <= m; ++i) {
      complex p;
      if (k_carried_step(pair, run.coeff.at(static_cast<double>(i)), p, run.sets.bound[0], run.tolerance,
                         run.exp_limit)) {
        j = 3 - j;
        slot[j - 1] = p;
        if (last == i - 1) {
          paired = true;
          break;
        }
        last = i;
      }
    }
    if (!paired) {
      if (run.n == 1) pair.s1 = pair.s2;
      return hand_over<T>(run, pair.w, pair.s1, pair.s2);
    }
    k = 1;
    s2 = slot[j - 1];
    s1 = slot[2 - j];
    if (i + 1 > m) {
      if (run.n == 1) s1 = s2;
      return output(run, Pair<T>(s1, s2), k);
    }
    i0 = i + 1;
  }
  Pair<T> s(s1, s2);
  const ForwardCoefficients coeff = run.coeff;
  const ScaleSets sets = run.sets;
  double order = static_cast<double>(i0);
  s.c = coeff.at_plain(order);
  bool done = false;
  if constexpr (sizeof(T) == sizeof(double)) {
    if (run.axis) {
      if (i0 <= m && !forward_steps_real(coeff, sets, s, order, i0, m, k, nullptr)) return false;
      done = true;
    }
  }
  if constexpr (sizeof(T) > sizeof(double)) {
    if (run.imaginary_axis) {
      for (int i = i0; i <= m; ++i, order += 1.0) {
        complex p;
        if (!forward_step<T, true>(coeff, sets, s, order, k, p)) return false;
      }
      done = true;
    }
  }
  if (!done) {
    for (int i = i0; i <= m; ++i, order += 1.0) {
      complex p;
      if (!forward_step(coeff, sets, s, order, k, p)) return false;
    }
  }
  if (run.n == 1) {
    s.r1 = s.r2;
    s.i1 = s.i2;
  }
  return output(run, s, k);
}

}  // namespace

// The forward recurrence and the hand-over in the precision the argument
// needs (see Pair).
bool forward_any(Run& run, complex s1, complex s2, int k, bool near_underflow, int m) noexcept {
  if (run.extended) return forward<long double>(run, s1, s2, k, near_underflow, m);
  return forward<double>(run, s1, s2, k, near_underflow, m);
}

bool hand_over_any(Run& run, complex w, complex s1, complex s2) noexcept {
  if (run.extended) return hand_over<long double>(run, w, s1, s2);
  return hand_over<double>(run, w, s1, s2);
}

}  // namespace cylfun::k_right_half_plane_detail
