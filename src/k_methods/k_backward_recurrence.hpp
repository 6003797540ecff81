// Miller's backward recurrence of K's large-argument method
// (k_right_half_plane) as a stepper: the ratios of
// U(d + 1/2 + k, 2d + 1, 2z) from a zero above the start index N down to
// index 0, summed for the normalisation,
//   P_(k-1) = ((k + z) (2/(k+1)) P_k - P_(k+1)) (k^2 + k) / (k^2 - k + q),
// q = |1/4 - d^2|, carried as P_(k-1) = P_k ((k + z) G) - P_(k+1) A with the
// coefficients A = (k^2 + k) / (k^2 - k + q) and G = A 2/(k + 1).  They
// depend on k alone and are formed off the chain of dependent steps, which
// is one product and one difference long; for the Airy reduced orders they
// come from tables formed at compile time by the same correctly rounded
// operations.
//
// The state and one step live in KBackwardStepper, so that the steps can run
// alone (backward_steps) or one by one inside the loops of an independent
// computation (Miller's recurrence for I in the Airy continuation), where the
// processor overlaps the two dependent chains.  Either way every step is the
// same operations on the same values.
#pragma once

#include <cylfun/foundation.hpp>

#include <array>
#include <cstddef>

#include "k_methods/k_start_index.hpp"

namespace cylfun::detail {

// 2/(k + 1) for the indices k of Miller's recurrence (the start-index rule
// gives at most about 160 for |z| > 2), formed at compile time: the same
// correctly rounded quotients as at run time, without a division per step.
inline constexpr int two_over_next_size = 512;
inline constexpr std::array<double, two_over_next_size> two_over_next = [] {
  std::array<double, two_over_next_size> t{};
  for (int k = 0; k < two_over_next_size; ++k) t[static_cast<std::size_t>(k)] = 2.0 / (k + 1.0);
  return t;
}();

// The coefficients at index k.  k^2 is formed afresh from k (exact for every
// index the start-index rule gives), so that the only chain from step to
// step in the coefficients is the decrement of k.
struct BackwardCoefficients {
  double A;
  double G;
};

constexpr BackwardCoefficients backward_coefficients(double k, double q) noexcept {
  const double k2 = k * k;
  const double A = (k2 + k) / ((k2 - k) + q);
  return {A, A * (2.0 / (k + 1.0))};
}

// The Airy functions need K of the orders 1/3 and 2/3, reduced orders
// airy_d_third and airy_d_two_thirds (k_start_index.hpp), with
// q = |1/4 - d^2| formed from d^2 as at run time: two values of q (one unit
// of the last place apart), whose coefficients are tabled.
inline constexpr double airy_q_third = 0.25 - airy_d_third * airy_d_third;
inline constexpr double airy_q_two_thirds = 0.25 - airy_d_two_thirds * airy_d_two_thirds;
static_assert(airy_q_third > 0.0 && airy_q_two_thirds > 0.0 && airy_q_third != airy_q_two_thirds);

using BackwardTable = std::array<BackwardCoefficients, two_over_next_size>;

constexpr BackwardTable backward_table(double q) noexcept {
  BackwardTable t{};
  for (int k = 0; k < two_over_next_size; ++k) t[static_cast<std::size_t>(k)] = backward_coefficients(k, q);
  return t;
}

inline constexpr BackwardTable backward_third = backward_table(airy_q_third);
inline constexpr BackwardTable backward_two_thirds = backward_table(airy_q_two_thirds);

// Which coefficients a recurrence uses: a table of the Airy orders or none.
enum class BackwardTableKind { none, third, two_thirds };

// The coefficients at index k (ki the same index as an int): from the Airy
// table when there is one (every index below its size), else formed with the
// table of 2/(k + 1).
template <BackwardTableKind table>
inline BackwardCoefficients coefficients_at(double k, int ki, double q) noexcept {
  if constexpr (table == BackwardTableKind::third) {
    return backward_third[static_cast<std::size_t>(ki)];
  } else if constexpr (table == BackwardTableKind::two_thirds) {
    return backward_two_thirds[static_cast<std::size_t>(ki)];
  } else {
    const double k2 = k * k;
    const double A = (k2 + k) / ((k2 - k) + q);
    const double R = ki < two_over_next_size ? two_over_next[static_cast<std::size_t>(ki)] : 2.0 / (k + 1.0);
    return {A, A * R};
  }
}

// The N steps from index N down to 1: P1, P2 = P_(N+1), P_N at the start,
// P_1, P_0 at the end; S the running sum.  T is complex, or double on the
// real axis, where the coefficients and every P_k are real (positive) and
// the same steps run on the real parts alone.
//
// Complex values are held as their parts, and a step forms
//   P_(k-1) = P_k ((k + z) G) - P_(k+1) A,   (k + z) G = (k + Re z) G + i Im z G,
// part by part as the complex product (textbook formula) and the products
// by the real A do: the same roundings, as scalar chains that the compiler
// does not pack into vector registers (a packing that would put shuffles,
// or a store and a reload, on the dependent chain).
// A step is inlined wherever it runs, so that its values stay in registers
// next to those of the computation it runs beside.
#if defined(__GNUC__)
#define CYLFUN_STEP_INLINE __attribute__((always_inline))
#else
#define CYLFUN_STEP_INLINE
#endif

#if defined(__GNUC__) && defined(__SSE2__)
inline void scalar_barrier(double& a) noexcept { asm("" : "+x"(a)); }
inline void scalar_barrier(double& a, double& b) noexcept { asm("" : "+x"(a), "+x"(b)); }
#else
inline void scalar_barrier(double&) noexcept {}
inline void scalar_barrier(double&, double&) noexcept {}
#endif

template <typename T>
struct BackwardValues;

template <>
struct BackwardValues<double> {
  double x;  // z, real
  double p1, p2, s;
  BackwardValues(complex z, double a, double b, double c) noexcept : x(z.real()), p1(a), p2(b), s(c) {}
  double P1() const noexcept { return p1; }
  double P2() const noexcept { return p2; }
  double S() const noexcept { return s; }
  CYLFUN_STEP_INLINE void step(double k, double G, double A) noexcept {
    double pn = p2 * ((k + x) * G) - p1 * A;
    scalar_barrier(pn);
    p1 = p2;
    p2 = pn;
    s = s + p2;
  }
};

template <>
struct BackwardValues<complex> {
  double zr, zi;
  double p1r, p1i, p2r, p2i, sr, si;
  BackwardValues(complex z, complex a, complex b, complex c) noexcept
      : zr(z.real()), zi(z.imag()), p1r(a.real()), p1i(a.imag()), p2r(b.real()), p2i(b.imag()), sr(c.real()),
        si(c.imag()) {}
  complex P1() const noexcept { return complex(p1r, p1i); }
  complex P2() const noexcept { return complex(p2r, p2i); }
  complex S() const noexcept { return complex(sr, si); }
  CYLFUN_STEP_INLINE void step(double k, double G, double A) noexcept {
    const double fr = (k + zr) * G;
    const double fi = zi * G;
    double nr = (p2r * fr - p2i * fi) - p1r * A;
    double ni = (p2r * fi + p2i * fr) - p1i * A;
    scalar_barrier(nr, ni);
    p1r = p2r;
    p1i = p2i;
    p2r = nr;
    p2i = ni;
    sr = sr + p2r;
    si = si + p2i;
  }
};

template <BackwardTableKind table, typename T>
struct KBackwardStepper {
  BackwardValues<T> v;
  double q;
  double Fk;  // index of P2 before the next step, as a double
  int ki;     // and as an int; the steps are done when it reaches 0

  KBackwardStepper(int N, double q_in, complex z, T p1, T p2, T s) noexcept
      : v(z, p1, p2, s), q(q_in), Fk(static_cast<double>(N)), ki(N) {}

  bool done() const noexcept { return ki <= 0; }
  int remaining() const noexcept { return ki > 0 ? ki : 0; }

  CYLFUN_STEP_INLINE void step() noexcept {
    const BackwardCoefficients c = coefficients_at<table>(Fk, ki, q);
    v.step(Fk, c.G, c.A);
    Fk = Fk - 1.0;
    --ki;
  }

  // The steps left, run alone.
  void finish() noexcept {
    KBackwardStepper s = *this;
    while (!s.done()) s.step();
    *this = s;
  }

  T P1() const noexcept { return v.P1(); }
  T P2() const noexcept { return v.P2(); }
  T S() const noexcept { return v.S(); }
};

// A value of the recurrence as complex (real-axis values with imaginary
// part +0).
inline complex backward_value(double v) noexcept { return complex(v, 0.0); }
inline complex backward_value(complex v) noexcept { return v; }

// Calls visit(stepper) with the stepper that k_right_half_plane runs for the
// start index N and q: the Airy order's table where q is one of the two
// Airy values and N inside the table, else coefficients formed per step; on
// the real axis on real values (z real), else on complex ones; P_(N+1) = 0
// and P_N = S = tolerance at the start.
template <typename T, class Visit>
inline void visit_backward_table(int N, double q, complex z, T tol, Visit&& visit) noexcept {
  const T zero(0.0);
  if (N < two_over_next_size && q == airy_q_third) {
    KBackwardStepper<BackwardTableKind::third, T> s(N, q, z, zero, tol, tol);
    visit(s);
  } else if (N < two_over_next_size && q == airy_q_two_thirds) {
    KBackwardStepper<BackwardTableKind::two_thirds, T> s(N, q, z, zero, tol, tol);
    visit(s);
  } else {
    KBackwardStepper<BackwardTableKind::none, T> s(N, q, z, zero, tol, tol);
    visit(s);
  }
}

template <class Visit>
inline void visit_backward_stepper(int N, double q, bool real_axis, complex z, double tolerance,
                                   Visit&& visit) noexcept {
  if (real_axis) {
    visit_backward_table(N, q, z, tolerance, visit);
  } else {
    visit_backward_table(N, q, z, complex(tolerance, 0.0), visit);
  }
}

}  // namespace cylfun::detail
