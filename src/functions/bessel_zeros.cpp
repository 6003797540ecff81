// Positive zeros of J_nu, Y_nu, J'_nu and Y'_nu for real orders nu >= 0
// (more_functions.hpp).
//
// Starting values.  McMahon's expansion, with mu = 4 nu^2,
//   j_(nu,k), y_(nu,k) ~ b - (mu-1)/(8b) - 4(mu-1)(7mu-31)/(3(8b)^3)
//                        - 32(mu-1)(83mu^2-982mu+3779)/(15(8b)^5)
//                        - 64(mu-1)(6949mu^3-153855mu^2+1585743mu-6277237)/(105(8b)^7),
//   j'_(nu,k), y'_(nu,k) ~ b - (mu+3)/(8b) - 4(7mu^2+82mu-9)/(3(8b)^3)
//                          - 32(83mu^3+2075mu^2-3039mu+3537)/(15(8b)^5),
// b = (k + nu/2 - 1/4) pi for J and Y', (k + nu/2 - 3/4) pi for Y and J'
// (J'_0 with k + 1: its zero at x = 0 is not counted), serves orders below
// 2.5; for larger orders the leading term of the uniform expansion,
//   x ~ nu z(zeta),  zeta = nu^(-2/3) a,
// with a the k-th zero of Ai, Ai', Bi, Bi' (for J, J', Y, Y'; airy_zeros.hpp)
// and z > 1 the root of (2/3)(-zeta)^(3/2) = sqrt(z^2 - 1) - arcsec z, found
// by Newton's method from above (the right side is convex and increasing).
// The first zero of J'_nu for nu < 1, near sqrt(2 nu), starts from the
// smaller root u = x^2 of the power series of J'_nu cut after three terms,
//   nu - (nu+2) u / (4(nu+1)) + (nu+4) u^2 / (32(nu+1)(nu+2)) = 0.
//
// Refinement: C and C' at the starting value x0 from the run of orders
// nu, nu + 1 of the value function (for 20 <= nu <= 1100 the run of orders
// near 10 carried up by the three-term recurrence in double-double, see
// recurrence_pair), then Newton's method on the Taylor series about x0 of
// the solution of Bessel's equation through them (local_zero): one
// evaluation of the value functions for a zero.  Where that series is
// refused (a starting value too far off), Halley's method on C (or C'),
// with
//   C' = (nu/x) C_nu - C_(nu+1),  C'' = -C'/x - (1 - nu^2/x^2) C,
//   C''' = -C''/x + C'/x^2 - (1 - nu^2/x^2) C' - (2 nu^2 / x^3) C,
// until a step falls below 1e-9 min(x, 1) (the error then below 1e-27 x),
// or another step below 1e-10 x and one more follows.  Where McMahon's last
// term is below 2^-64 b and 8b > 10 (mu + 10), the expansion itself is the
// more accurate: b in double-double arithmetic, the corrections in double,
// rounded once.
#include "functions/bessel_zeros.hpp"

#include <cmath>

#include <cylfun/more_functions.hpp>

#include "functions/airy_zeros.hpp"
#include "functions/bessel_derivatives.hpp"
#include "functions/bessel_zeros_constants.hpp"

namespace cylfun {

namespace {

using derived::DoubleDouble;

enum class ZeroKind { j, y, j_prime, y_prime };

bool is_prime(ZeroKind kind) noexcept { return kind == ZeroKind::j_prime || kind == ZeroKind::y_prime; }

struct McMahon {
  DoubleDouble b;     // the leading term
  double correction;  // the sum of the other terms
  double last;        // the last of them
};

McMahon mcmahon(ZeroKind kind, double nu, double k) noexcept {
  const bool quarter = kind == ZeroKind::j || kind == ZeroKind::y_prime;
  if (kind == ZeroKind::j_prime && nu == 0.0) k += 1.0;
  const DoubleDouble a = derived::two_sum(k - (quarter ? 0.25 : 0.75), 0.5 * nu);
  const DoubleDouble b = derived::dd_mul(a, DoubleDouble{derived::pi_hi, derived::pi_lo});
  const double mu = 4.0 * nu * nu;
  const double e = 1.0 / (8.0 * b.hi);
  const double e2 = e * e;
  double t1, t3, t5, t7 = 0.0;
  if (!is_prime(kind)) {
    t1 = (mu - 1.0) * e;
    t3 = 4.0 * (mu - 1.0) * (7.0 * mu - 31.0) / 3.0 * e * e2;
    t5 = 32.0 * (mu - 1.0) * ((83.0 * mu - 982.0) * mu + 3779.0) / 15.0 * e * e2 * e2;
    t7 = 64.0 * (mu - 1.0) * (((6949.0 * mu - 153855.0) * mu + 1585743.0) * mu - 6277237.0) / 105.0 * e * e2 * e2 * e2;
  } else {
    t1 = (mu + 3.0) * e;
    t3 = 4.0 * ((7.0 * mu + 82.0) * mu - 9.0) / 3.0 * e * e2;
    t5 = 32.0 * (((83.0 * mu + 2075.0) * mu - 3039.0) * mu + 3537.0) / 15.0 * e * e2 * e2;
  }
  // An asymptotic series: for the first zeros of small orders the terms
  // stop falling, and the sum stops before the first term that exceeds the
  // one before it.
  const double terms[4] = {t1, t3, t5, is_prime(kind) ? 0.0 : t7};
  int used = 1;
  while (used < 4 && terms[used] != 0.0 && std::fabs(terms[used]) < std::fabs(terms[used - 1])) ++used;
  double sum = 0.0;
  for (int i = used - 1; i >= 0; --i) sum += terms[i];
  // The expansion counts as converged only with all its terms.
  const double last = used == (is_prime(kind) ? 3 : 4) ? terms[used - 1] : INFINITY;
  return {b, -sum, last};
}

// The root z > 1 of sqrt(z^2 - 1) - arcsec z = w, by Newton's method from
// above (z0 = w + 1 + pi/2 lies above it, the left side exceeding z - 1 - pi/2).
double uniform_z(double w) noexcept {
  double z = w + 1.0 + 1.5707963267948966;
  for (int i = 0; i < 100; ++i) {
    const double s = std::sqrt((z - 1.0) * (z + 1.0));
    const double step = (s - std::acos(1.0 / z) - w) * z / s;
    z -= step;
    if (!(z > 1.0)) z = 1.0 + 1e-300;
    if (std::fabs(step) <= 1e-15 * z) break;
  }
  return z;
}

double starting_value(ZeroKind kind, double nu, double k) noexcept {
  if (kind == ZeroKind::j_prime && k == 1.0 && nu > 0.0 && nu < 1.0) {
    // Smaller root of c u^2 - b u + nu = 0.
    const double b = (nu + 2.0) / (4.0 * (nu + 1.0));
    const double c = (nu + 4.0) / (32.0 * (nu + 1.0) * (nu + 2.0));
    const double u = 2.0 * nu / (b + std::sqrt(b * b - 4.0 * c * nu));
    return std::sqrt(u);
  }
  if (nu < 2.5) {
    const McMahon m = mcmahon(kind, nu, k);
    return m.b.hi + m.correction;
  }
  using derived::AiryZeroKind;
  const AiryZeroKind airy = kind == ZeroKind::j         ? AiryZeroKind::ai
                            : kind == ZeroKind::j_prime ? AiryZeroKind::ai_prime
                            : kind == ZeroKind::y       ? AiryZeroKind::bi
                                                        : AiryZeroKind::bi_prime;
  const double zeta = derived::airy_zero_estimate(airy, k) / std::cbrt(nu * nu);
  const double w = (2.0 / 3.0) * std::sqrt(-zeta) * (-zeta);
  return nu * uniform_z(w);
}

struct Point {
  double f, d1, d2;
  Flag flag;
  double c, c_prime;  // C and C' at the point
};

// The quotient a / x as a double-double, its remainder from the fused
// product.
DoubleDouble quotient(double a, double x) noexcept {
  const double q = a / x;
  const DoubleDouble qx = derived::two_prod(q, x);
  return {q, ((a - qx.hi) - qx.lo) / x};
}

// C_nu and C_(nu+1) (C = J or Y) at x > nu for orders from recurrence_from
// to recurrence_to: the run of the orders m0, m0 + 1 with m0 = nu -
// (floor(nu) - 10) in [10, 11), where the value functions hold their values
// to about half an ulp of |C| + |C'|, carried up by
//   C_(m+1) = (2m/x) C_m - C_(m-1)
// in double-double arithmetic (the quotient 2m/x too).  For m < x neither
// solution dominates, so the recurrence neither amplifies the start's
// errors nor adds its own: the members of large order come out as accurate
// as those near order 10, where the value functions of large order (by
// Debye's expansion, or near the turning point) carry a few ulps of x in
// the phase.  The cost grows with nu: some nu double-double steps per
// evaluation.
constexpr double recurrence_base = 10.0;
constexpr double recurrence_from = 20.0;
constexpr double recurrence_to = 1100.0;

Flag recurrence_pair(bool j, double nu, double x, DoubleDouble& c0, DoubleDouble& c1) noexcept {
  const double m0 = nu - (std::floor(nu) - recurrence_base);
  complex c[2];
  Flag f[2];
  if (j) {
    cyl_bessel_j_orders(m0, complex(x, 0.0), c, f);
  } else {
    cyl_neumann_orders(m0, complex(x, 0.0), c, f);
  }
  DoubleDouble a{c[0].real(), 0.0}, b{c[1].real(), 0.0};
  for (double m = m0 + 1.0; m < nu + 0.5; m += 1.0) {
    const DoubleDouble q = quotient(2.0 * m, x);
    const DoubleDouble p = derived::two_prod(q.hi, b.hi);
    const DoubleDouble t = derived::two_sum(p.hi, -a.hi);
    const double low = t.lo + ((p.lo + (q.hi * b.lo + q.lo * b.hi)) - a.lo);
    a = b;
    b = derived::two_sum(t.hi, low);
  }
  c0 = a;
  c1 = b;
  return derived::worse_flag(f[0], f[1]);
}

// The function whose zero is sought and its first two derivatives at x.
Point point(ZeroKind kind, double nu, double x) noexcept {
  const bool j = kind == ZeroKind::j || kind == ZeroKind::j_prime;
  const double r = nu / x;
  const double q = 1.0 - r * r;
  double c0, d1;
  Flag flag;
  if (nu >= recurrence_from && nu <= recurrence_to && x > nu) {
    DoubleDouble a, b;
    flag = recurrence_pair(j, nu, x, a, b);
    // C' = (nu/x) C_nu - C_(nu+1) in double-double: at a zero of C' its
    // two terms cancel.
    const DoubleDouble rd = quotient(nu, x);
    const DoubleDouble t = derived::dd_mul(a, rd);
    const DoubleDouble s = derived::two_sum(t.hi, -b.hi);
    c0 = a.hi + a.lo;
    d1 = s.hi + (s.lo + (t.lo - b.lo));
  } else {
    complex c[2];
    Flag f[2];
    if (j) {
      cyl_bessel_j_orders(nu, complex(x, 0.0), c, f);
    } else {
      cyl_neumann_orders(nu, complex(x, 0.0), c, f);
    }
    flag = derived::worse_flag(f[0], f[1]);
    c0 = c[0].real();
    d1 = r * c0 - c[1].real();
  }
  const double d2 = -d1 / x - q * c0;
  if (!is_prime(kind)) return {c0, d1, d2, flag, c0, d1};
  const double d3 = -d2 / x + d1 / (x * x) - q * d1 - 2.0 * r * r / x * c0;
  return {d1, d2, d3, flag, c0, d1};
}

// The zero near x0 of the solution C of Bessel's equation
//   x^2 C'' + x C' + (x^2 - nu^2) C = 0
// through C(x0) = c, C'(x0) = d (or the zero of its derivative), from its
// Taylor series C(x0 + t) = sum_k a_k t^k, a_0 = c, a_1 = d, and
//   a_(k+2) = -(x0 (k+1)(2k+1) a_(k+1) + (k^2 + x0^2 - nu^2) a_k + 2 x0 a_(k-1) + a_(k-2))
//             / (x0^2 (k+1)(k+2))
// (the equation written in t, coefficient of t^k), by Newton's method on
// the polynomial.  One evaluation of the value functions at x0 then
// serves every step: the zero of the series is the zero of C to the
// accuracy of c and d, wherever the series converges fast.  The radius r
// of the trust region is twice the first Newton step; the series is cut
// where two terms in a row fall below 2^-64 of |c| + |d| r, and the
// result is refused (ok false) when that takes more than local_terms
// terms, when r exceeds x0 / 4 (the singularity at 0 lies at distance
// x0) or 1 (the zeros lie at least about pi apart, so that no other zero
// is within reach), or when Newton's method leaves the region or does not
// settle.
constexpr int local_terms = 40;

struct LocalZero {
  bool ok;
  double t;
};

// The polynomial's value and first two derivatives at t (Horner).
void local_values(const double* a, int n, double t, double& p0, double& p1, double& p2) noexcept {
  p0 = a[n - 1];
  p1 = 0.0;
  p2 = 0.0;
  for (int k = n - 2; k >= 0; --k) {
    p2 = p2 * t + 2.0 * p1;
    p1 = p1 * t + p0;
    p0 = p0 * t + a[k];
  }
}

LocalZero local_zero(bool prime, double nu, double x0, double c, double d) noexcept {
  double a[local_terms];
  a[0] = c;
  a[1] = d;
  const double x2 = x0 * x0;
  const double q = (x0 - nu) * (x0 + nu);
  a[2] = -(x0 * d + q * c) / (2.0 * x2);
  const double first = prime ? -d / (2.0 * a[2]) : -c / d;
  const double r = 2.0 * std::fabs(first);
  if (!(r <= std::fmin(0.25 * x0, 1.0)) || !std::isfinite(first)) return {false, 0.0};
  const double bound = 0x1p-64 * (std::fabs(c) + std::fabs(d) * r);
  int n = 3;
  int small = 0;
  double power = r * r;
  for (int k = 1; k + 2 < local_terms; ++k) {
    const double kd = k;
    const double older = k >= 2 ? a[k - 2] : 0.0;
    a[k + 2] = -(x0 * (kd + 1.0) * (2.0 * kd + 1.0) * a[k + 1] + (kd * kd + q) * a[k] + 2.0 * x0 * a[k - 1] + older) /
               (x2 * (kd + 1.0) * (kd + 2.0));
    power *= r;
    n = k + 3;
    small = std::fabs(a[k + 2]) * power <= bound ? small + 1 : 0;
    if (small == 2) break;
  }
  if (small < 2) return {false, 0.0};
  double t = first;
  for (int i = 0; i < 8; ++i) {
    double p0, p1, p2;
    local_values(a, n, t, p0, p1, p2);
    const double step = prime ? p1 / p2 : p0 / p1;
    t -= step;
    if (!(std::fabs(t) <= r)) return {false, 0.0};
    if (std::fabs(step) <= 0x1p-60 * x0) return {true, t};
  }
  return {false, 0.0};
}

bool usable(const Point& p) noexcept {
  return !derived::nan_flag(p.flag) && p.flag != Flag::overflow && std::isfinite(p.f) && p.d1 != 0.0 &&
         std::isfinite(p.d1);
}

double bessel_zero(ZeroKind kind, double nu, unsigned k, Flag& flag) noexcept {
  if (!(nu >= 0.0) || !std::isfinite(nu) || k == 0) {
    flag = Flag::input_error;
    return derived::nan_value();
  }
  const double kd = static_cast<double>(k);
  if (nu < 2.5 || kd > nu * nu) {
    const McMahon m = mcmahon(kind, nu, kd);
    const double mu = 4.0 * nu * nu;
    if (std::fabs(m.last) < 0x1p-64 * m.b.hi && 8.0 * m.b.hi > 10.0 * (mu + 10.0)) {
      flag = Flag::ok;
      return m.b.hi + (m.b.lo + m.correction);
    }
  }
  double x = starting_value(kind, nu, kd);
  bool polish = false;
  for (int iteration = 0; iteration < 40; ++iteration) {
    const Point p = point(kind, nu, x);
    if (!usable(p)) break;
    const LocalZero local = local_zero(is_prime(kind), nu, x, p.c, p.c_prime);
    if (local.ok) {
      flag = p.flag;
      return x + local.t;
    }
    double step = p.f / p.d1;
    const double denominator = 1.0 - 0.5 * step * p.d2 / p.d1;
    const bool halley = denominator > 0.5;
    if (halley) step /= denominator;
    // Keep the iterate positive: halve towards 0 instead of crossing it.
    x = x - step > 0.0 ? x - step : 0.5 * x;
    // A Halley step e leaves an error of about e^3 / L^2, L the scale on
    // which the function turns (at least min(x, 1)): below 1e-9 min(x, 1)
    // that is below 1e-27 x, done.  A step below 1e-10 x otherwise takes
    // one more, from the values at x.  (A larger bound, 1e-6, would save
    // the last evaluation for most zeros, but the step from a point that
    // far from the zero rounds to the nearest double less often.)
    if (polish || (halley && std::fabs(step) <= 1e-9 * std::fmin(x, 1.0))) {
      flag = p.flag;
      return x;
    }
    polish = std::fabs(step) <= 1e-10 * x;
  }
  flag = Flag::no_convergence;
  return derived::nan_value();
}

void bessel_zeros(ZeroKind kind, double nu, unsigned k, std::span<double> out, std::span<Flag> flags,
                  bool with_flags) noexcept {
  if (with_flags && flags.size() != out.size()) {
    for (double& v : out) v = derived::nan_value();
    for (Flag& f : flags) f = Flag::input_error;
    return;
  }
  for (std::size_t j = 0; j < out.size(); ++j) {
    Flag flag{};
    // An index beyond the range of unsigned is an input error.
    const bool in_range = k != 0 && j <= static_cast<std::size_t>(~0u - k);
    out[j] = bessel_zero(kind, nu, in_range ? k + static_cast<unsigned>(j) : 0u, flag);
    if (with_flags) flags[j] = flag;
  }
}

}  // namespace

#define CYLFUN_BESSEL_ZERO(NAME, KIND)                                                                   \
  double NAME(double nu, unsigned k, Flag& flag) noexcept { return bessel_zero(KIND, nu, k, flag); }    \
  double NAME(double nu, unsigned k) noexcept {                                                          \
    Flag flag{};                                                                                         \
    return bessel_zero(KIND, nu, k, flag);                                                               \
  }                                                                                                      \
  void NAME##s(double nu, unsigned k, std::span<double> out) noexcept {                                  \
    bessel_zeros(KIND, nu, k, out, {}, false);                                                           \
  }                                                                                                      \
  void NAME##s(double nu, unsigned k, std::span<double> out, std::span<Flag> flags) noexcept {           \
    bessel_zeros(KIND, nu, k, out, flags, true);                                                         \
  }

CYLFUN_BESSEL_ZERO(cyl_bessel_j_zero, ZeroKind::j)
CYLFUN_BESSEL_ZERO(cyl_neumann_zero, ZeroKind::y)
CYLFUN_BESSEL_ZERO(cyl_bessel_j_prime_zero, ZeroKind::j_prime)
CYLFUN_BESSEL_ZERO(cyl_neumann_prime_zero, ZeroKind::y_prime)
#undef CYLFUN_BESSEL_ZERO

}  // namespace cylfun
