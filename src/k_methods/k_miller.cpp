// Miller's backward recurrence for K in the right half plane, |z| > 2 or
// d = +-1/2: the ratios of U(d + 1/2 + k, 2d + 1, 2z), normalised by their
// own sum, times sqrt(pi/(2z)) exp(-z) give K_d, and K_(d+1) follows from
// the last two; K_(+-1/2)(z) = sqrt(pi/(2z)) exp(-z).  Then the forward
// recurrence.  See k_miller.hpp.
#include "k_methods/k_miller.hpp"

#include <array>
#include <cmath>

#include "k_methods/k_start_index.hpp"

namespace cylfun {

namespace {

using k_right_half_plane_detail::forward_any;
using k_right_half_plane_detail::hand_over_any;
using k_right_half_plane_detail::Run;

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

constexpr double sqrt_half_pi = 1.2533141373155003;  // sqrt(pi/2)

// Complex values in extended precision for the normalisation off the real
// axis.
struct XComplex {
  long double re;
  long double im;
};

inline XComplex times(XComplex a, XComplex b) noexcept {
  return {a.re * b.re - a.im * b.im, a.re * b.im + a.im * b.re};
}

inline XComplex times_conj(XComplex a, XComplex b) noexcept {  // a conj(b)
  return {a.re * b.re + a.im * b.im, a.im * b.re - a.re * b.im};
}

inline XComplex scaled(XComplex a, long double t) noexcept { return {a.re * t, a.im * t}; }

inline complex rounded(XComplex a) noexcept {
  return complex(static_cast<double>(a.re), static_cast<double>(a.im));
}

// h = sqrt(pi/(2z)) off the real axis, Re z >= 0, in extended precision:
// g = 1/sqrt(z) from the double square root and quotient, refined by one
// Newton step for the inverse square root, g (3 - z g^2) / 2, which squares
// its relative error (no extended division or square root); then
// h = sqrt(pi/2) g.
inline XComplex leading_factor(complex z) noexcept {
  constexpr long double sqrt_half_pi_x = 1.25331413731550025120788264240552263L;
  const complex g0 = 1.0 / complex_sqrt(z);
  const XComplex g{g0.real(), g0.imag()};
  const XComplex zg2 = times(XComplex{z.real(), z.imag()}, times(g, g));
  return scaled(times(g, XComplex{3.0L - zg2.re, -zg2.im}), 0.5L * sqrt_half_pi_x);
}

// K_d = h P_0 / S and K_(d+1) = K_d (1 + (d + 1/2 - P_1/P_0) / z) on the
// real axis, where every value is real: the quotients formed as
// (P_0/|S|)(S/|S|) and (P_1/|P_0|)(P_0/|P_0|), imaginary parts +0.
inline void real_axis_normalisation(double d, double x, double h, double P1, double P0, double S, bool single,
                                    complex& s1, complex& s2) noexcept {
  const double t = std::fabs(S);
  s1 = complex(h * ((P0 / t) * (S / t)), 0.0);
  if (single) return;
  const double mp = std::fabs(P0);
  const double p = (P1 / mp) * (P0 / mp);
  s2 = complex(((d + 0.5 - p) / x + 1.0) * s1.real(), 0.0);
}

// The same off the real axis in double, the quotients formed as
// (P_0/|S|)(conj(S)/|S|) and (P_1/|P_0|)(conj(P_0)/|P_0|) to stay in range.
inline void complex_normalisation(double d, complex z, complex h, complex P1, complex P0, complex S, bool single,
                                  complex& s1, complex& s2) noexcept {
  const double t = complex_modulus(S);
  s1 = h * ((P0 / t) * (std::conj(S) / t));
  if (single) return;
  const double mp = complex_modulus(P0);
  const complex p = (P1 / mp) * (std::conj(P0) / mp);
  s2 = ((complex(d + 0.5 - p.real(), -p.imag()) / z) + 1.0) * s1;
}

// Scaled values off the real axis in extended precision, rounded once:
//   K_d = h P_0 conj(S) / |S|^2,
//   K_(d+1) = K_d (1 + ((d + 1/2) |P_0|^2 - P_1 conj(P_0)) conj(z) / (|P_0|^2 |z|^2)),
// both quotients from one division.  In double the factor h, the quotient
// by the sum and the products with them put some six roundings into every
// member: a scaled K, held to its own size (it varies slowly for |z| > 2),
// erred up to 4 to 5 units at moderate |z|, where a plain one, held to
// max(|K|, |z K'|), about |z| |K|, keeps them below an ulp.  The extended
// range holds every product here.
inline void extended_normalisation(double d, complex z, XComplex h, complex P1, complex P0, complex S, bool single,
                                  complex& s1, complex& s2) noexcept {
  const XComplex p0{P0.real(), P0.imag()};
  const XComplex sum{S.real(), S.imag()};
  const long double ns = sum.re * sum.re + sum.im * sum.im;
  const XComplex hq = times(h, times_conj(p0, sum));
  if (single) {
    s1 = rounded(scaled(hq, 1.0L / ns));
    return;
  }
  const long double np = p0.re * p0.re + p0.im * p0.im;
  const XComplex zx{z.real(), z.imag()};
  const long double nz = zx.re * zx.re + zx.im * zx.im;
  const long double den = np * nz;
  const long double inv = 1.0L / (ns * den);
  const XComplex s1x = scaled(hq, den * inv);
  const XComplex b = times_conj(XComplex{P1.real(), P1.imag()}, p0);
  const long double dh = static_cast<long double>(d) + 0.5L;
  const XComplex w = times_conj(XComplex{dh * np - b.re, -b.im}, zx);
  const XComplex u = scaled(w, ns * inv);
  s1 = rounded(s1x);
  s2 = rounded(times(XComplex{u.re + 1.0L, u.im}, s1x));
}

}  // namespace

namespace k_right_half_plane_detail {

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
  // Scaled values off the real axis take the normalisation in extended
  // precision (complex_normalisation); the rest keeps it in double.
  const bool extended = scaling == 2 && z.imag() != 0.0;
  complex h;
  XComplex hx{0.0L, 0.0L};
  if (z.imag() == 0.0) {
    // On the real axis sqrt(z) = (sqrt x, +0); the quotient by it and the
    // product with exp(-x) keep an imaginary part of +0, and their real parts
    // are the real quotient and product.
    const double hr = sqrt_half_pi / complex_sqrt(z).real();
    h = complex((scaling != 2 && !near_underflow) ? hr * (std::exp(-z.real()) * S.scale[1]) : hr, 0.0);
  } else if (extended) {
    hx = leading_factor(z);
    h = rounded(hx);
  } else {
    h = sqrt_half_pi / complex_sqrt(z);
    if (!near_underflow) {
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
  complex s1;
  complex s2;
  const bool single = m <= 0 && run.n == 1;
  if (z.imag() == 0.0) {
    real_axis_normalisation(d, z.real(), h.real(), P1.real(), P2.real(), Ssum.real(), single, s1, s2);
  } else if (extended) {
    extended_normalisation(d, z, hx, P1, P2, Ssum, single, s1, s2);
  } else {
    complex_normalisation(d, z, h, P1, P2, Ssum, single, s1, s2);
  }
  if (single) {
    if (near_underflow) {
      return hand_over_any(run, z, s1, s1) ? 0 : -1;
    }
    run.y[0] = s1 * S.unscale[1];
    return 0;
  }
  return forward_any(run, s1, s2, 2, near_underflow, m) ? 0 : -1;
}

}  // namespace k_right_half_plane_detail

}  // namespace cylfun
