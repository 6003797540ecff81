// k_right_half_plane: K in the right half plane by Temme's series, Miller's
// normalised backward recurrence, and the forward recurrence through the
// scale sets; formula and range in k_right_half_plane.hpp.
#include "k_methods/k_right_half_plane.hpp"
#include "k_methods/k_right_half_plane_complex.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <type_traits>

#include "k_methods/k_scaled_start.hpp"
#include "k_methods/k_start_index.hpp"
#include "k_methods/k_temme_coefficients.hpp"
#include "k_methods/k_temme_order_pieces.hpp"
#include "foundation/constants.hpp"
#include "foundation/divide_pair.hpp"
#include "foundation/two_over_z.hpp"

namespace cylfun {

namespace {

constexpr double sqrt_half_pi = 1.2533141373155003;  // sqrt(pi/2)
constexpr double half_pi = 1.5707963267948966;
constexpr double series_radius = 2.0;
// Passes of Temme's series: (|z|^2/4)^j / j! <= 1/j! for |z| <= 2 drops below
// 2^-52 after 18 passes; only a NaN argument gets near the cap.
constexpr int series_pass_limit = 60;
// Orders below 2^17: the forward recurrence then takes at most about 131000
// steps (about 4 ms in extended precision); larger orders are refused.
constexpr double order_limit = 131072.0;

inline double larger_part(complex p) noexcept { return std::max(std::fabs(p.real()), std::fabs(p.imag())); }

// The state one call carries from method to forward recurrence to output.
struct Run {
  complex z;
  double nu;
  int n;
  std::span<complex> y;
  int& count;
  complex r;  // 2/z
  double d;   // reduced order
  int m;      // nu = m + d
  ForwardCoefficients coeff;  // 2(d + i)/z
  bool extended;              // the forward pair in extended precision
  ScaleSets sets;
  double tolerance;
  double exp_limit;
  bool axis;  // z exactly on the positive real axis: every value is real
  bool imaginary_axis;  // z exactly on the imaginary axis: z^2 is real
};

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

// v / s for real s: both parts divided by s, as the complex quotient by a
// real forms them.
inline complex divided(complex v, double s) noexcept {
  double r = v.real();
  double i = v.imag();
  divide_pair(r, i, s, s);
  return complex(r, i);
}

// The pieces of Temme's series that depend on the reduced order alone, in
// extended precision.  sin(pi d) comes from the double sine of the leading
// part of the extended pi d, corrected to first order by the rest (the
// cosine, needed only to a few digits there, as sqrt(1 - sin^2) for
// |pi d| <= pi/2); then sigma = pi d / sin(pi d).
// Gamma1 = (1/Gamma(1 - d) - 1/Gamma(1 + d)) / (2d) = -(c_1 + c_2 d^2 + ...)
// and Gamma2 = (1/Gamma(1 - d) + 1/Gamma(1 + d)) / 2 = e_1 + e_2 d^2 + ...,
// from the Maclaurin series of 1/Gamma(1 + x) whose coefficients are tabled
// as hi + lo; then 1/Gamma(1 + d) = Gamma2 - d Gamma1 and
// 1/Gamma(1 - d) = Gamma2 + d Gamma1.  Each series stops after the first
// term below 1e-19.  Everything but the sine is a constant expression for a
// constant d; the sine and its cosine are passed in.
constexpr long double temme_pi_x = 3.14159265358979323846264338327950288L;

template <typename Sine>
constexpr detail::TemmeOrderPieces temme_pieces(double d, double d2, Sine sine) noexcept {
  using extended = long double;
  const extended dx = d;
  extended sigma = 1.0L;
  if (d != 0.0) {
    const extended x = temme_pi_x * dx;
    const double x_hi = static_cast<double>(x);
    const double x_lo = static_cast<double>(x - static_cast<extended>(x_hi));
    double sin_hi = 0.0;
    double cos_hi = 0.0;
    sine(x_hi, sin_hi, cos_hi);
    sigma = x / (static_cast<extended>(sin_hi) + static_cast<extended>(cos_hi * x_lo));
  }
  const extended d2x = (d2 == 0.0) ? 0.0L : dx * dx;
  auto even_series = [d2x](const auto& coeff, const auto& coeff_lo) {
    extended s = static_cast<extended>(coeff[0]) + static_cast<extended>(coeff_lo[0]);
    extended t = 1.0L;
    for (std::size_t k = 1; k < coeff.size(); ++k) {
      t = t * d2x;
      const extended u = (static_cast<extended>(coeff[k]) + static_cast<extended>(coeff_lo[k])) * t;
      s = s + u;
      if (std::fabs(u) < 1.0e-19L) break;
    }
    return s;
  };
  const extended gamma1 = -even_series(detail::temme_coefficients, detail::temme_coefficients_lo);
  const extended gamma2 = even_series(detail::temme_even_coefficients, detail::temme_even_coefficients_lo);
  const extended gp = gamma2 - dx * gamma1;  // 1/Gamma(1 + d)
  const extended gm = gamma2 + dx * gamma1;  // 1/Gamma(1 - d)
  return {gamma1, gamma2, sigma, 0.5L / gp, 0.5L / gm};
}

inline detail::TemmeOrderPieces temme_pieces_at_run_time(double d, double d2) noexcept {
  return temme_pieces(d, d2, [](double x_hi, double& s, double& c) {
    s = std::sin(x_hi);
    c = std::sqrt(std::max(0.0, 1.0 - s * s));
  });
}

// At the Airy reduced orders airy_d_third and airy_d_two_thirds
// (k_start_index.hpp) the pieces are constants, with the double sine and
// cosine of the leading part of pi d written out (a test checks them, and
// every piece, against the run-time form bit for bit).
constexpr detail::TemmeOrderPieces temme_pieces_third =
    temme_pieces(airy_d_third, airy_d_third * airy_d_third, [](double, double& s, double& c) {
      s = 0x1.bb67ae8584caap-1;
      c = 0x1.0000000000001p-1;
    });
constexpr detail::TemmeOrderPieces temme_pieces_two_thirds =
    temme_pieces(airy_d_two_thirds, airy_d_two_thirds * airy_d_two_thirds,
                 [](double, double& s, double& c) {
                   s = -0x1.bb67ae8584cabp-1;
                   c = 0x1.ffffffffffffep-2;
                 });

// The pieces for d (d2 = d^2, or 0 when |d| is below the tolerance): the
// constants at the Airy orders, else formed at run time.
inline detail::TemmeOrderPieces order_pieces(double d, double d2) noexcept {
  if (d2 != 0.0) {
    if (d == airy_d_third) return temme_pieces_third;
    if (d == airy_d_two_thirds) return temme_pieces_two_thirds;
  }
  return temme_pieces_at_run_time(d, d2);
}

}  // namespace

namespace detail {

TemmeOrderPieces temme_order_pieces(double d, double d2) noexcept { return temme_pieces_at_run_time(d, d2); }

TemmeOrderPieces temme_order_pieces_tabled(double d, double d2) noexcept { return order_pieces(d, d2); }

}  // namespace detail

namespace {

// Temme's series for |z| <= 2.  Returns 0, -1 when a member overflows, -2
// when the series does not settle (a NaN argument).
int temme_series(Run& run, complex z, double a, double d2, int m, int scaling, double exp_scale_limit) noexcept {
  const double d = run.d;
  const double tol = run.tolerance;
  using extended = long double;
  const extended dx = d;
  // L = ln(2/z) and w = d L.  Re L = -ln(|z|^2/4)/2 is formed in extended
  // precision from the sum of squares: near |z| = 2, where Re L is small, a
  // double logarithm would lose its leading digits to cancellation, and for
  // |z| near 1e-300 (Re L up to 691) a rounded product d L would put up to
  // |d L| 2^-53 of relative error into exp(w), sinh w and cosh w.  d Re L is
  // formed there too and split as w + w_lo; the functions of w are corrected
  // to first order in w_lo.
  // ln(|z|^2/4): for |z|^2/4 in (1/2, 2) the double logarithm of the
  // leading part of the extended |z|^2/4, corrected to first order by the
  // rest, keeps its relative precision; elsewhere |ln| > 0.34 and
  // k ln 2 + ln(mantissa) of |z/2| = 2^k mantissa serves.
  constexpr extended ln2_x = 0.693147180559945309417232121458176568L;
  const extended zx = z.real();
  const extended zy = z.imag();
  const extended m_x = (zx * zx + zy * zy) * 0.25L;
  const double m_d = static_cast<double>(m_x);
  extended log_m;
  if (m_d > 0.5 && m_d < 2.0) {
    const double m_lo = static_cast<double>(m_x - static_cast<extended>(m_d));
    log_m = static_cast<extended>(std::log(m_d)) + static_cast<extended>(m_lo / m_d);
  } else if (!(a >= 1000.0 * machine_real(1))) {
    // |z| near the bottom of the double range: |z| itself may be a rounded
    // subnormal (and |z|/2 lose bits), but the extended |z|^2/4 is exact to
    // 64 bits, and so is its extended logarithm.
    log_m = std::log(m_x);
  } else {
    int k2 = 0;
    const double mant = std::frexp(0.5 * a, &k2);
    log_m = 2.0L * (static_cast<extended>(k2) * ln2_x + static_cast<extended>(std::log(mant)));
  }
  const extended log_x = -0.5L * log_m;
  // arg(2/z): on the real axis atan2(+-0, x > 0) is +-0, on the imaginary
  // axis atan2(y, +0) is +-pi/2 rounded, the sign that of Im(2/z).
  // Where 2/z overflows (|z| below 2 / the largest double) arg(2/z) =
  // -arg(z) comes from z itself (the sign of a zero part as in 2/z).
  const bool finite_r = std::isfinite(run.r.real()) && std::isfinite(run.r.imag());
  const double arg_r = run.axis             ? run.r.imag()
                       : run.imaginary_axis ? std::copysign(half_pi, run.r.imag())
                       : finite_r           ? std::atan2(run.r.imag(), run.r.real())
                                            : std::atan2(-z.imag(), z.real());
  const complex L(static_cast<double>(log_x), arg_r);
  const extended w_x = dx * log_x;
  const complex w(static_cast<double>(w_x), L.imag() * d);
  const double w_lo = static_cast<double>(w_x - static_cast<extended>(w.real()));
  complex sh;
  complex ch;
  complex_sinh_cosh(w, sh, ch);
  {
    const complex sh0 = sh;
    sh = sh0 + ch * w_lo;
    ch = ch + sh0 * w_lo;
  }
  // The start values f_0, p_0, q_0 carry their rounding errors into every
  // term, and near |z| = 2 the terms are some 13 times the sum: half a unit
  // in f_0 alone costs 3.5 units in K_d.  So the pieces that depend on the
  // order alone (Gamma1, Gamma2, pi d / sin(pi d), 1/Gamma(1 +- d)) are in
  // extended precision (see temme_order_pieces), and f_0, p_0, q_0 are
  // rounded once.
  const detail::TemmeOrderPieces o = order_pieces(d, d2);
  const extended gamma1 = o.gamma1;
  const extended gamma2 = o.gamma2;
  const extended sigma = o.sigma;
  complex g = L;
  if (d != 0.0) g = sh / d;
  complex f(static_cast<double>((ch.real() * gamma1 + g.real() * gamma2) * sigma),
            static_cast<double>((ch.imag() * gamma1 + g.imag() * gamma2) * sigma));
  const complex e0 = std::exp(w);
  const complex e = e0 + e0 * w_lo;
  const extended hp = o.half_gamma_plus;
  complex p(static_cast<double>(e.real() * hp), static_cast<double>(e.imag() * hp));
  // (0.5/gm) / e = (0.5/gm) conj(e) / |e|^2, with |e|^2 in extended precision
  // (no overflow there).
  const extended ee = static_cast<extended>(e.real()) * e.real() + static_cast<extended>(e.imag()) * e.imag();
  const extended hq = o.half_gamma_minus / ee;
  complex q(static_cast<double>(e.real() * hq), static_cast<double>(-e.imag() * hq));
  complex s1 = f;
  complex s2 = p;
  double j = 1.0;
  complex c(1.0, 0.0);
  double b = 1.0;
  double den = 1.0 - d2;
  const bool single = (m <= 0 && run.n == 1);
  // The passes of Temme's series, written once for complex values and for
  // real ones: on the real axis z^2/4, c_j and the products with it are
  // real, and the same passes on the real parts give the same values.
  auto series_passes = [&](auto& fv, auto& pv, auto& qv, auto& cv, auto& t1, auto& t2, auto z4) -> bool {
    const double h = 0.25 * a * a;
    int passes = 0;
    do {
      if (++passes > series_pass_limit) return false;
      // The quotients of a pass in packed pairs (both parts of a complex
      // value, or two real ones), each lane the correctly rounded scalar
      // quotient: the same values with fewer divisions.
      if constexpr (std::is_same_v<std::decay_t<decltype(fv)>, complex>) {
        fv = divided(fv * j + pv + qv, den);
        pv = divided(pv, j - d);
        qv = divided(qv, j + d);
      } else {
        fv = (fv * j + pv + qv) / den;
        divide_pair(pv, qv, j - d, j + d);
      }
      if constexpr (std::is_same_v<std::decay_t<decltype(cv)>, complex>) {
        cv = divided(cv * z4, j);
        b = b * h / j;
      } else {
        double cz = cv * z4;
        double bh = b * h;
        divide_pair(cz, bh, j, j);
        cv = cz;
        b = bh;
      }
      t1 = t1 + cv * fv;
      if (!single) t2 = t2 + cv * (pv - fv * j);
      den = den + j + j + 1.0;
      j = j + 1.0;
    } while (!(b <= tol));
    return true;
  };
  if (a >= tol && run.axis) {
    double fr = f.real();
    double pr = p.real();
    double qr = q.real();
    double cr = 1.0;
    double t1 = s1.real();
    double t2 = s2.real();
    if (!series_passes(fr, pr, qr, cr, t1, t2, (z.real() * z.real()) * 0.25)) return -2;
    s1 = complex(t1, s1.imag());
    s2 = complex(t2, s2.imag());
  } else if (a >= tol && run.imaginary_axis) {
    // On the imaginary axis z^2/4 = -(Im z)^2/4 and every c_j are real; the
    // complex form multiplies by their zero imaginary parts, and the products
    // with a real c_j give the same values.
    double cr = 1.0;
    if (!series_passes(f, p, q, cr, s1, s2, -(z.imag() * z.imag()) * 0.25)) return -2;
  } else if (a >= tol) {
    if (!series_passes(f, p, q, c, s1, s2, z * z * 0.25)) return -2;
  }
  // On the real axis every imaginary part above is a zero, but of either
  // sign: Im L = arg(2/z) = -0 gives Im w = -0 for d >= 0, and with it
  // Im exp(w) = -0 in p_0, which the real-axis passes carry unchanged into
  // K_(d+1).  K is real there: both zeros become +0 (in either form, so
  // that the two stay identical), and every step below keeps +0.
  if (z.imag() == 0.0) {
    s1 = complex(s1.real(), 0.0);
    s2 = complex(s2.real(), 0.0);
  }
  if (single) {
    run.y[0] = (scaling == 1) ? s1 : s1 * std::exp(z);
    run.count = 0;
    return 0;
  }
  // K_(d+1) can be far larger than K_d for small |z|; start in set 3 when the
  // top of the run would pass the bound of set 2.
  const int k = ((run.nu + 1.0) * std::fabs(g.real()) > exp_scale_limit) ? 3 : 2;
  const double sk = run.sets.scale[k - 1];
  if (finite_r) {
    s2 = (s2 * sk) * run.r;
  } else {
    // |z| below 2 / the largest double: only orders below 3/2 can fit (K_v
    // grows like (2/|z|)^v), so a run that needs a forward step, whose top
    // order is d + 2 or more, overflows, and K_(d+1) itself is formed with
    // 2/z in extended precision and tested against the double range.
    const bool steps = (run.n == 1) ? m >= 2 : (m >= 1 || run.n >= 3);
    if (steps) return -1;
    s2 = times_two_over_z_extended(s2 * sk, z);
  }
  s1 = s1 * sk;
  if (scaling != 1) {
    const complex ez = std::exp(z);
    s1 = s1 * ez;
    s2 = s2 * ez;
  }
  // For tiny |z| K_(d+1) may lie beyond the double range (an order near 3/2
  // at |z| = 1e-300): the member the output would store unscaled is an
  // overflow, not an infinity.  (K_d, the smaller, fits when K_(d+1) does;
  // later members are tested by the forward steps.)
  if (!(larger_part(s2) <= machine_real(2) * sk)) return -1;
  return forward_any(run, s1, s2, k, false, m) ? 0 : -1;
}

// 2/(k + 1) for the indices k of Miller's recurrence (the start-index rule
// gives at most about 160 for |z| > 2), formed at compile time: the same
// correctly rounded quotients as at run time, without a division per step.
constexpr int two_over_next_size = 512;
constexpr std::array<double, two_over_next_size> two_over_next = [] {
  std::array<double, two_over_next_size> t{};
  for (int k = 0; k < two_over_next_size; ++k) t[static_cast<std::size_t>(k)] = 2.0 / (k + 1.0);
  return t;
}();

// The coefficients of Miller's backward recurrence at index k:
// A = (k^2 + k) / (k^2 - k + q) and G = A 2/(k + 1).  k^2 is formed afresh
// from k (exact for every index the start-index rule gives), so that the
// only chain from step to step in the coefficients is the decrement of k.
struct BackwardCoefficients {
  double A;
  double G;
};

// The coefficients at index k (ki the same index as an int), with 2/(k + 1)
// from its table inside it.
constexpr BackwardCoefficients backward_coefficients(double k, int ki, double q) noexcept {
  const double k2 = k * k;
  const double A = (k2 + k) / ((k2 - k) + q);
  const double R = ki < two_over_next_size ? two_over_next[static_cast<std::size_t>(ki)] : 2.0 / (k + 1.0);
  return {A, A * R};
}

// The Airy functions need K of the orders 1/3 and 2/3, reduced orders
// airy_d_third and airy_d_two_thirds (k_start_index.hpp), with
// q = |1/4 - d^2| formed from d^2 as at run time: two values of q (one unit
// of the last place apart),
// whose coefficients are tabled at compile time by the same correctly
// rounded operations, so that the recurrence for them runs without a
// division per step and with the same results.
constexpr double airy_q_third = 0.25 - airy_d_third * airy_d_third;
constexpr double airy_q_two_thirds = 0.25 - airy_d_two_thirds * airy_d_two_thirds;
static_assert(airy_q_third > 0.0 && airy_q_two_thirds > 0.0 && airy_q_third != airy_q_two_thirds);

using BackwardTable = std::array<BackwardCoefficients, two_over_next_size>;

constexpr BackwardTable backward_table(double q) noexcept {
  BackwardTable t{};
  for (int k = 0; k < two_over_next_size; ++k) t[static_cast<std::size_t>(k)] = backward_coefficients(k, k, q);
  return t;
}

constexpr BackwardTable backward_third = backward_table(airy_q_third);
constexpr BackwardTable backward_two_thirds = backward_table(airy_q_two_thirds);

// The coefficients at index k (ki the same index as an int): from the Airy
// table when there is one (table not null, every index below its size),
// else formed.
template <const BackwardTable* table>
inline BackwardCoefficients coefficients_at(double k, int ki, double q) noexcept {
  if constexpr (table != nullptr) {
    return (*table)[static_cast<std::size_t>(ki)];
  } else {
    return backward_coefficients(k, ki, q);
  }
}

// The N steps of Miller's backward recurrence from index N down to 1: P1,
// P2 = P_(N+1), P_N on entry, P_1, P_0 on exit; S the running sum.  T is
// complex, or double on the real axis, where the coefficients and every P_k
// are real (positive) and the same steps run on the real parts alone;
// factor(k, G) forms (k + z) G in T.
template <const BackwardTable* table, typename T, typename Factor>
inline void backward_steps(int N, double q, Factor factor, T& P1_io, T& P2_io, T& S_io) noexcept {
  T P1 = P1_io;
  T P2 = P2_io;
  T S = S_io;
  double Fk = static_cast<double>(N);
  for (int i = 1; i <= N; ++i) {
    const BackwardCoefficients c = coefficients_at<table>(Fk, N - i + 1, q);
    const T Pn = P2 * factor(Fk, c.G) - P1 * c.A;
    P1 = P2;
    P2 = Pn;
    S = S + P2;
    Fk = Fk - 1.0;
  }
  P1_io = P1;
  P2_io = P2;
  S_io = S;
}

// The steps with the coefficients from the Airy order's table where q is one
// of the two Airy values and N inside the table, else formed per step.
template <typename T, typename Factor>
inline void backward_any(int N, double q, Factor factor, T& P1, T& P2, T& S) noexcept {
  if (N < two_over_next_size && q == airy_q_third) {
    backward_steps<&backward_third>(N, q, factor, P1, P2, S);
  } else if (N < two_over_next_size && q == airy_q_two_thirds) {
    backward_steps<&backward_two_thirds>(N, q, factor, P1, P2, S);
  } else {
    backward_steps<nullptr>(N, q, factor, P1, P2, S);
  }
}

// Miller's backward recurrence for |z| > 2 or d = +-1/2.  Returns 0, -1 when
// a member overflows, -2 when the start-index test does not stop within its
// cap.
int large_argument(Run& run, complex z, double a, double d2, int m, int scaling, double exp_scale_limit) noexcept {
  const double d = run.d;
  const double tol = run.tolerance;
  const ScaleSets& S = run.sets;
  // h = sqrt(pi/(2z)), times exp(-z) on scale unless the values are
  // carried as K exp(z) (scaled, or near underflow).
  const bool near_underflow = scaling != 2 && z.real() > exp_scale_limit;
  complex h;
  if (run.axis) {
    // On the real axis sqrt(z) = (sqrt x, +0); the quotient by it and the
    // product with exp(-x) keep an imaginary part of +0, and their real parts
    // are the real quotient and product.
    const double hr = sqrt_half_pi / complex_sqrt(z).real();
    h = complex((scaling != 2 && !near_underflow) ? hr * (std::exp(-z.real()) * S.scale[1]) : hr, 0.0);
  } else {
    h = sqrt_half_pi / complex_sqrt(z);
    if (scaling != 2 && !near_underflow) {
      // On the imaginary axis exp(-0) = 1 exactly.
      const double e = (run.imaginary_axis ? 1.0 : std::exp(-z.real())) * S.scale[1];
      h = h * complex(e * std::cos(z.imag()), -e * std::sin(z.imag()));
    }
  }
  // K_(-1/2) = K_(1/2) = sqrt(pi/(2z)) exp(-z).
  const double ca = k_start_cos(d);
  const double q = std::fabs(0.25 - d2);
  if (std::fabs(d) == 0.5 || ca == 0.0 || q == 0.0) {
    return forward_any(run, h, h, 2, near_underflow, m) ? 0 : -1;
  }
  int N = 0;
  int passes = 0;
  if (!k_start_index(z, a, ca, q, tol, N, passes)) return -2;
  // Miller's backward recurrence for the ratios of U(d + 1/2 + k, 2d + 1, 2z),
  // from a zero above index N, summed for the normalisation:
  //   P_(k-1) = ((k + z) (2/(k+1)) P_k - P_(k+1)) (k^2 + k) / (k^2 - k + q),
  // with q = |1/4 - d^2|, carried as P_(k-1) = P_k ((k + z) G) - P_(k+1) A
  // (coefficients_at): the coefficients depend on k alone and are
  // formed off the chain of dependent steps, which is one product and one
  // difference long.
  complex P1(0.0, 0.0);
  complex P2(tol, 0.0);
  complex Ssum(tol, 0.0);
  if (run.axis) {
    // On the real axis the coefficients and every P_k are real (positive):
    // the same steps on the real parts alone.
    double p1 = 0.0;
    double p2 = tol;
    double sum = tol;
    const double x = z.real();
    backward_any(N, q, [x](double k, double G) { return (k + x) * G; }, p1, p2, sum);
    P1 = complex(p1, 0.0);
    P2 = complex(p2, 0.0);
    Ssum = complex(sum, 0.0);
  } else {
    backward_any(N, q, [z](double k, double G) { return complex((k + z.real()) * G, z.imag() * G); }, P1, P2, Ssum);
  }
  // K_d = h P_0 / sum, with the quotient formed as (P_0/|S|)(conj(S)/|S|).
  // On the real axis |S| and |P_0| are the real parts' moduli exactly.
  const double t = run.axis ? std::fabs(Ssum.real()) : complex_modulus(Ssum);
  // On the real axis every factor has imaginary part +0 or -0 and the
  // products' imaginary parts come out +0: the real parts alone.
  complex s1 = run.axis ? complex(h.real() * ((P2.real() / t) * (Ssum.real() / t)), 0.0)
                        : h * ((P2 / t) * (std::conj(Ssum) / t));
  if (m <= 0 && run.n == 1) {
    if (near_underflow) {
      return hand_over_any(run, z, s1, s1) ? 0 : -1;
    }
    run.y[0] = s1 * S.unscale[1];
    return 0;
  }
  // K_(d+1) = K_d (1 + (d + 1/2 - P_1/P_0) / z).
  const double mp = run.axis ? std::fabs(P2.real()) : complex_modulus(P2);
  complex s2;
  if (run.axis) {
    const double p = (P1.real() / mp) * (P2.real() / mp);
    s2 = complex(((d + 0.5 - p) / z.real() + 1.0) * s1.real(), 0.0);
  } else {
    const complex p1n = P1 / mp;
    const complex p2n = std::conj(P2) / mp;
    const complex p = p1n * p2n;
    s2 = ((complex(d + 0.5 - p.real(), -p.imag()) / z) + 1.0) * s1;
  }
  return forward_any(run, s1, s2, 2, near_underflow, m) ? 0 : -1;
}

}  // namespace

namespace {

void k_right_half_plane_any(complex z, double nu, int scaling, int n, std::span<complex> y, int& underflow_count,
                            double tolerance, double exp_limit, double exp_scale_limit, bool axis_form) noexcept {
  // The order must be a finite number below order_limit and z finite;
  // anything else (NaN, infinity, larger orders) reports no convergence.
  if (!(nu >= 0.0 && nu < order_limit) || n < 1 || !std::isfinite(z.real()) || !std::isfinite(z.imag())) {
    underflow_count = -2;
    return;
  }
  // A zero part of either sign is +0, so that every branch below (the phase
  // of 2/z, the sign tests of the square root) sees the same argument.
  z = complex(z.real() + 0.0, z.imag() + 0.0);
  // Exactly on the real or the imaginary axis the zero parts drop out of
  // several steps below (the exact-axis forms); the complex form keeps the
  // general arithmetic, with identical results.
  const bool real_axis = axis_form && z.imag() == 0.0;
  const bool imaginary_axis = axis_form && z.real() == 0.0 && !real_axis;
  // |z|: on either axis complex_modulus gives the larger part times
  // sqrt(1 + 0) exactly, so the division and the square root are skipped.
  const double a = real_axis         ? std::fabs(z.real())
                   : imaginary_axis ? std::fabs(z.imag())
                                    : complex_modulus(z);
  // K has its branch point at 0, where every member is infinite.
  if (a == 0.0) {
    underflow_count = -1;
    return;
  }
  const ScaleSets sets = scale_sets(tolerance);
  // r = 2/z as 2 conj(z) / |z|^2; when |z|^2 leaves the normal range the
  // same quotient is formed by Smith's division, which keeps it finite.
  complex r;
  const double sq = z.real() * z.real() + z.imag() * z.imag();
  const bool normal = sq >= machine_real(1) && sq <= machine_real(2);
  if (normal) {
    r = (2.0 * std::conj(z)) / sq;
  } else {
    r = complex(2.0, 0.0) / z;
  }
  // nu = m + d with m = trunc(nu + 1/2) and d in [-1/2, 1/2), both exact:
  // nu + 1/2 itself can round up to the next integer (nu just below 1/2).
  const double whole = std::floor(nu);
  const double frac = nu - whole;  // exact
  const bool up = frac >= 0.5;
  const int m = static_cast<int>(whole) + (up ? 1 : 0);
  const double d = up ? frac - 1.0 : frac;  // exact (Sterbenz)
  // Within 45 degrees of the imaginary axis the forward recurrence runs in
  // extended precision, with the rounding error of r for its coefficients:
  // lo = (2 - r z)/z = (2 - r z) r / 2 with the residual formed in extended
  // precision, where the products r z carry 64 bits.  Only runs that take a
  // forward step need it (a single member of order m + d takes m - 1 steps,
  // a run of two m steps, longer runs more); it is left out where |z|^2 is
  // not a normal number (|z| beyond 1e154 or below 1e-154).
  complex r_lo(0.0, 0.0);
  const bool near_imaginary_axis = std::fabs(z.real()) < std::fabs(z.imag());
  if (near_imaginary_axis && normal && (m > (n == 1 ? 1 : 0) || n > 2)) {
    using extended = long double;
    const extended hr = r.real();
    const extended hi = r.imag();
    const extended zr = z.real();
    const extended zi = z.imag();
    const complex residual(static_cast<double>(2.0L - (hr * zr - hi * zi)), static_cast<double>(-(hr * zi + hi * zr)));
    r_lo = residual * real_times(0.5, r);
  }
  underflow_count = 0;
  Run run{z, nu, n, y, underflow_count, r, d, m, ForwardCoefficients(r, r_lo, d),
          near_imaginary_axis, sets, tolerance, exp_limit, real_axis, imaginary_axis};
  int status = 0;
  if (std::fabs(d) == 0.5) {
    status = large_argument(run, z, a, 0.0, m, scaling, exp_scale_limit);
  } else {
    const double d2 = (std::fabs(d) > tolerance) ? d * d : 0.0;
    if (a > series_radius) {
      status = large_argument(run, z, a, d2, m, scaling, exp_scale_limit);
    } else {
      status = temme_series(run, z, a, d2, m, scaling, exp_scale_limit);
    }
  }
  if (status != 0) underflow_count = status;
}

}  // namespace

void k_right_half_plane(complex z, double nu, int scaling, int n, std::span<complex> y, int& underflow_count,
                        double tolerance, double exp_limit, double exp_scale_limit) noexcept {
  k_right_half_plane_any(z, nu, scaling, n, y, underflow_count, tolerance, exp_limit, exp_scale_limit, true);
}

namespace detail {

void k_right_half_plane_complex(complex z, double nu, int scaling, int n, std::span<complex> y,
                                int& underflow_count, double tolerance, double exp_limit,
                                double exp_scale_limit) noexcept {
  k_right_half_plane_any(z, nu, scaling, n, y, underflow_count, tolerance, exp_limit, exp_scale_limit, false);
}

}  // namespace detail

}  // namespace cylfun
