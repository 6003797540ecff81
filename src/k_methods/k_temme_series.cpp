// Temme's series for K in the right half plane, |z| <= 2:
//   f_0 = (cosh(d L) Gamma1(d) + sinh(d L)/d Gamma2(d)) pi d / sin(pi d),
//   L = ln(2/z), p_0 = (z/2)^-d Gamma(1 + d) / 2, q_0 = (z/2)^d Gamma(1 - d) / 2,
//     f_j = (j f_(j-1) + p_(j-1) + q_(j-1)) / (j^2 - d^2),
//     p_j = p_(j-1) / (j - d),  q_j = q_(j-1) / (j + d),  c_j = (z^2/4)^j / j!,
//     K_d = sum c_j f_j,  K_(d+1) = (2/z) sum c_j (p_j - j f_j),
// then the forward recurrence; and the pieces that depend on the order
// alone (k_temme_order_pieces.hpp).  See k_temme_series.hpp.
#include "k_methods/k_temme_series.hpp"


#include <array>
#include <cmath>
#include <type_traits>

#include "k_methods/k_start_index.hpp"
#include "k_methods/k_temme_coefficients.hpp"
#include "k_methods/k_temme_order_pieces.hpp"
#include "foundation/divide_pair.hpp"
#include "foundation/two_over_z.hpp"

namespace cylfun {

namespace {

using k_right_half_plane_detail::forward_any;
using k_right_half_plane_detail::larger_part;
using k_right_half_plane_detail::Run;

constexpr double half_pi = 1.5707963267948966;
// Passes of Temme's series: (|z|^2/4)^j / j! <= 1/j! for |z| <= 2 drops below
// 2^-52 after 18 passes; only a NaN argument gets near the cap.
constexpr int series_pass_limit = 60;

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

// Temme's series off the axes, every piece in extended precision.  Near
// |z| = 2 the terms are some 13 times their sum, and each rounding of a
// start value f_0, p_0, q_0, of pi d / sin(pi d), of ln(2/z) and of the
// functions of d L, and each rounding of a pass in double arithmetic, would
// come back that many times over in K_d and K_(d+1); in extended precision
// (64 bits) those errors stay below the one rounding of the result.  The
// same series as temme_series below:
//   f_0 = (cosh(d L) Gamma1 + sinh(d L)/d Gamma2) pi d / sin(pi d),
//   p_0 = exp(d L) / (2 Gamma(1 + d)),  q_0 = exp(-d L) / (2 Gamma(1 - d)),
//   f_j = (j f_(j-1) + p_(j-1) + q_(j-1)) / (j^2 - d^2),
//   p_j = p_(j-1) / (j - d),  q_j = q_(j-1) / (j + d),  c_j = (z^2/4)^j / j!,
//   K_d = sum c_j f_j,  K_(d+1) = (2/z) sum c_j (p_j - j f_j),
// with the same stopping rule.  The terms outgrow their sum by about
// exp(2 Re z) (K falls off, the I-like parts of the terms grow): for
// Re z > extended_series_re the double form below loses up to some 25
// units.  This form costs more than the double one (the functions of
// extended argument and the extended passes): it serves the orders of the
// Airy functions (d = 1/3 and 2/3 - 1) for Re z > extended_series_re,
// whose single values near |z| = 2 it brings to within an ulp; runs that
// start below the order 3/2 (m <= 1) for Re z > extended_series_re_low_orders,
// whose first members are the sums themselves with no forward step to
// dilute their errors (the double form: p50 2, p99 7 to 8 and up to 16
// units of scaled values at 0.5 < Re z <= 1.25, worst with d near -1/2);
// and every other order only for Re z > extended_series_re_any, where the
// double form lost most (p99 of 10 to 18 units, up to 23).  The axes (whose
// exact-axis forms are identical to the complex one) keep the double form.
// The functions of extended argument are Taylor sums (sin, cos, sigma), one
// expm1 and the double logarithm of a scaled mantissa with its correction,
// about half the cost of the library's extended functions.  The passes
// run in extended precision only until the bound (|z|^2/4)^j / j! of the
// terms falls below extended_pass_bound (2^-10): the later terms, and the
// roundings of their passes in double, lie below that share of the largest
// (with the sum at least a fifth of the largest term, below 0.02 units of
// the result).
constexpr double extended_series_re = 0.75;
constexpr double extended_series_re_any = 1.25;
constexpr double extended_series_re_low_orders = 0.5;
constexpr double extended_pass_bound = 9.765625e-04;
// 1/j in extended precision for the passes j = 1 .. series_pass_limit.
constexpr std::array<long double, series_pass_limit + 1> inverse_index = [] {
  std::array<long double, series_pass_limit + 1> t{};
  for (int k = 1; k <= series_pass_limit; ++k) t[static_cast<std::size_t>(k)] = 1.0L / k;
  return t;
}();
struct ExtendedComplex {
  long double re;
  long double im;
};

inline ExtendedComplex operator*(ExtendedComplex a, ExtendedComplex b) noexcept {
  return {a.re * b.re - a.im * b.im, a.re * b.im + a.im * b.re};
}
inline ExtendedComplex operator+(ExtendedComplex a, ExtendedComplex b) noexcept { return {a.re + b.re, a.im + b.im}; }
inline ExtendedComplex operator-(ExtendedComplex a, ExtendedComplex b) noexcept { return {a.re - b.re, a.im - b.im}; }
inline ExtendedComplex scaled_by(ExtendedComplex a, long double t) noexcept { return {a.re * t, a.im * t}; }
inline complex rounded(ExtendedComplex a) noexcept {
  return complex(static_cast<double>(a.re), static_cast<double>(a.im));
}

// Taylor sums in extended precision for the start values and the scaling
// of the extended form, in place of the extended library functions (sin,
// cos and sincos of extended argument cost some 60 to 90 ns each):
//   sin x = sum (-1)^k x^(2k+1)/(2k+1)!,  cos x = sum (-1)^k x^(2k)/(2k)!,
// by Horner's rule in x^2.  With `terms` terms the first omitted term is
// below 6e-23 for |x| <= 2 (14 terms: the scaling's Im z, |z| <= 2) and
// below 4e-21 for |x| <= pi/4 (11 terms: Im(d L) = -d arg z, |d| <= 1/2,
// Re z > 0), under the unit roundoff 5.4e-20 of the extended format.
constexpr std::array<long double, 32> inverse_factorial = [] {
  std::array<long double, 32> t{};
  long double f = 1.0L;
  for (int k = 0; k < 32; ++k) {
    if (k > 0) f = f * static_cast<long double>(k);
    t[static_cast<std::size_t>(k)] = 1.0L / f;
  }
  return t;
}();

template <int terms>
inline void taylor_sin_cos(long double x, long double& s, long double& c) noexcept {
  const long double x2 = x * x;
  long double ps = inverse_factorial[2 * terms - 1];
  long double pc = inverse_factorial[2 * terms - 2];
  for (int k = terms - 2; k >= 0; --k) {
    ps = inverse_factorial[static_cast<std::size_t>(2 * k + 1)] - x2 * ps;
    pc = inverse_factorial[static_cast<std::size_t>(2 * k)] - x2 * pc;
  }
  s = x * ps;
  c = pc;
}

// pi d / sin(pi d) in extended precision for |d| <= 1/2, from
// sin(x)/x = sum (-1)^k x^(2k)/(2k+1)!, x = pi d (12 terms: the first
// omitted term is below 4e-21 for |x| <= pi/2); 1 at d = 0.
inline long double sigma_extended(long double dx) noexcept {
  constexpr long double pi_x = 3.14159265358979323846264338327950288L;
  const long double x = pi_x * dx;
  const long double x2 = x * x;
  constexpr int terms = 12;
  long double t = inverse_factorial[2 * terms - 1];
  for (int k = terms - 2; k >= 0; --k) t = inverse_factorial[static_cast<std::size_t>(2 * k + 1)] - x2 * t;
  return 1.0L / t;
}

// ln(|z|^2/4) in extended precision: |z|^2/4 = 2^k m with m in
// [1/sqrt 2, sqrt 2) (an exact scaling), ln m from the double logarithm of
// the leading part of m corrected to first order by the rest (|ln m| <=
// 0.35: an absolute error below 3e-17, which d/2 brings below 1e-17 in
// d L), and k ln 2 in extended precision.  For |z| of normal size.
inline long double log_quarter_square_scaled(long double zx, long double zy) noexcept {
  constexpr long double ln2_x = 0.693147180559945309417232121458176568L;
  const long double m_x = (zx * zx + zy * zy) * 0.25L;
  int k = 0;
  long double mant = std::frexp(m_x, &k);  // m_x = mant 2^k, mant in [1/2, 1)
  if (mant < 0.70710678118654752440L) {
    mant = mant * 2.0L;
    k = k - 1;
  }
  const double m_d = static_cast<double>(mant);
  const double m_lo = static_cast<double>(mant - static_cast<long double>(m_d));
  return static_cast<long double>(k) * ln2_x + static_cast<long double>(std::log(m_d)) +
         static_cast<long double>(m_lo / m_d);
}

// The start values f_0, p_0, q_0 and sinh(d L)/d (L for d = 0) of Temme's
// series in extended precision.
struct ExtendedStart {
  ExtendedComplex f;
  ExtendedComplex p;
  ExtendedComplex q;
  ExtendedComplex g;
};

inline ExtendedStart extended_start(complex z, double d, double d2) noexcept {
  using extended = long double;
  const extended dx = d;
  const extended zx = z.real();
  const extended zy = z.imag();
  // L = ln(2/z) = (-ln(|z|^2/4)/2, -arg z), w = d L.
  const ExtendedComplex L{-0.5L * log_quarter_square_scaled(zx, zy), -std::atan2(zy, zx)};
  const ExtendedComplex w = scaled_by(L, dx);
  // exp(Re w) = 1 + e1 with e1 = expm1(Re w), exp(-Re w) = 1/(1 + e1);
  // sinh = (e1 + e1/(1 + e1))/2 keeps its relative precision at small
  // Re w, cosh is the sum of the two exponentials (no cancellation).
  const extended e1 = std::expm1(w.re);
  const extended ep = 1.0L + e1;
  const extended em = 1.0L / ep;
  const extended sh_r = 0.5L * (e1 + e1 * em);
  const extended ch_r = 0.5L * (ep + em);
  extended sw = 0.0L;
  extended cw = 0.0L;
  taylor_sin_cos<11>(w.im, sw, cw);
  const ExtendedComplex sh{sh_r * cw, ch_r * sw};
  const ExtendedComplex ch{ch_r * cw, sh_r * sw};
  ExtendedStart st;
  st.g = d != 0.0 ? scaled_by(sh, 1.0L / dx) : L;
  const detail::TemmeOrderPieces o = order_pieces(d, d2);
  const extended sigma = sigma_extended(dx);
  st.f = scaled_by(scaled_by(ch, o.gamma1) + scaled_by(st.g, o.gamma2), sigma);
  // exp(+-w) = exp(+-Re w) (cos +- i sin)(Im w).
  st.p = ExtendedComplex{ep * cw * o.half_gamma_plus, ep * sw * o.half_gamma_plus};
  st.q = ExtendedComplex{em * cw * o.half_gamma_minus, -em * sw * o.half_gamma_minus};
  return st;
}

// exp(z) in extended precision for |Im z| <= 2.
inline ExtendedComplex extended_exp(complex z) noexcept {
  const long double ex = std::exp(static_cast<long double>(z.real()));
  long double sy = 0.0L;
  long double cy = 0.0L;
  taylor_sin_cos<14>(z.imag(), sy, cy);
  return {ex * cy, ex * sy};
}

// The passes of Temme's series, written once for complex values and for
// real ones: on the real axis z^2/4, c_j and the products with it are real,
// and the same passes on the real parts give the same values.  t1 and t2
// (the latter unless single) accumulate the sums of K_d and of
// (z/2) K_(d+1); false when the series does not settle.
// The passes from j = j0 on, b = b0 the bound (|z|^2/4)^(j0-1)/(j0-1)! so
// far (j0 = 1, b0 = 1 from the start values).
template <class V, class C, class T>
bool series_passes(V& fv, V& pv, V& qv, C& cv, T& t1, T& t2, C z4, double a, double d, double d2, double tol,
                   bool single, double j0 = 1.0, double b0 = 1.0) noexcept {
  const double h = 0.25 * a * a;
  double j = j0;
  double b = b0;
  double den = j0 * j0 - d2;
  int passes = static_cast<int>(j0) - 1;
  do {
    if (++passes > series_pass_limit) return false;
    // The quotients of a pass in packed pairs (both parts of a complex
    // value, or two real ones), each lane the correctly rounded scalar
    // quotient: the same values with fewer divisions.
    if constexpr (std::is_same_v<V, complex>) {
      fv = divided(fv * j + pv + qv, den);
      pv = divided(pv, j - d);
      qv = divided(qv, j + d);
    } else {
      fv = (fv * j + pv + qv) / den;
      divide_pair(pv, qv, j - d, j + d);
    }
    if constexpr (std::is_same_v<C, complex>) {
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
}

int temme_series_extended(Run& run, complex z, double a, double d2, int m, int scaling,
                          double exp_scale_limit) noexcept {
  using extended = long double;
  const double d = run.d;
  const extended dx = d;
  const extended zx = z.real();
  const extended zy = z.imag();
  const ExtendedStart st = extended_start(z, d, d2);
  const ExtendedComplex g = st.g;
  ExtendedComplex f = st.f;
  ExtendedComplex p = st.p;
  ExtendedComplex q = st.q;
  const ExtendedComplex z4{(zx * zx - zy * zy) * 0.25L, zx * zy * 0.5L};
  const bool single = (m <= 0 && run.n == 1);
  ExtendedComplex t1 = f;
  ExtendedComplex t2 = p;
  ExtendedComplex c{1.0L, 0.0L};
  const double h = 0.25 * a * a;
  double b = 1.0;
  extended j = 1.0L;
  int passes = 0;
  do {
    if (++passes > series_pass_limit) return -2;
    // One division per pass: 1/(j^2 - d^2) = 1/((j - d)(j + d)) gives all
    // three quotients (for |d| below the tolerance j^2 - d^2 is j^2 to
    // far beyond the extended precision); 1/j from its table.
    const extended jm = j - dx;
    const extended jp = j + dx;
    const extended r = 1.0L / (jm * jp);
    f = scaled_by(scaled_by(f, j) + p + q, r);
    p = scaled_by(p, jp * r);
    q = scaled_by(q, jm * r);
    c = scaled_by(c * z4, inverse_index[passes]);
    b = b * h / static_cast<double>(j);
    t1 = t1 + c * f;
    if (!single) t2 = t2 + c * (p - scaled_by(f, j));
    j = j + 1.0L;
  } while (!(b <= run.tolerance) && !(b <= extended_pass_bound));
  if (!(b <= run.tolerance)) {
    // The rest of the passes in double: their terms lie below
    // extended_pass_bound times the largest, and so do their roundings.
    complex fd = rounded(f);
    complex pd = rounded(p);
    complex qd = rounded(q);
    complex cd = rounded(c);
    complex u1(0.0, 0.0);
    complex u2(0.0, 0.0);
    if (!series_passes(fd, pd, qd, cd, u1, u2, rounded(z4), a, d, d * d, run.tolerance, single,
                       static_cast<double>(j), b)) {
      return -2;
    }
    t1 = t1 + ExtendedComplex{u1.real(), u1.imag()};
    t2 = t2 + ExtendedComplex{u2.real(), u2.imag()};
  }
  if (single) {
    run.y[0] = (scaling == 1) ? rounded(t1) : rounded(t1 * extended_exp(z));
    run.count = 0;
    return 0;
  }
  // K_(d+1) = (2/z) t2, 2/z = 2 conj(z) / |z|^2.
  const extended rz = 2.0L / (zx * zx + zy * zy);
  t2 = t2 * ExtendedComplex{zx * rz, -zy * rz};
  if (scaling != 1) {
    const ExtendedComplex ez = extended_exp(z);
    t1 = t1 * ez;
    t2 = t2 * ez;
  }
  const int k = ((run.nu + 1.0) * std::fabs(static_cast<double>(g.re)) > exp_scale_limit) ? 3 : 2;
  const double sk = run.sets.scale[k - 1];
  return forward_any(run, rounded(t1) * sk, rounded(t2) * sk, k, false, m) ? 0 : -1;
}

// ln(|z|^2/4) in extended precision, a = |z|: for |z|^2/4 in (1/2, 2) the
// double logarithm of the leading part of the extended |z|^2/4, corrected to
// first order by the rest, keeps its relative precision; elsewhere
// |ln| > 0.34 and k ln 2 + ln(mantissa) of |z/2| = 2^k mantissa serves.
inline long double log_quarter_square(complex z, double a) noexcept {
  using extended = long double;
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
  return log_m;
}

// The start values of the double form: f_0, p_0, q_0, and g = sinh(d L)/d
// (L for d = 0), which also sizes K_(d+1) for the choice of scale set.
struct StartValues {
  complex f;
  complex p;
  complex q;
  complex g;
  bool finite_r;  // 2/z within the double range
};

inline StartValues start_values(const Run& run, complex z, double a, double d2) noexcept {
  const double d = run.d;
  using extended = long double;
  const extended dx = d;
  // L = ln(2/z) and w = d L.  Re L = -ln(|z|^2/4)/2 is formed in extended
  // precision from the sum of squares: near |z| = 2, where Re L is small, a
  // double logarithm would lose its leading digits to cancellation, and for
  // |z| near 1e-300 (Re L up to 691) a rounded product d L would put up to
  // |d L| 2^-53 of relative error into exp(w), sinh w and cosh w.  d Re L is
  // formed there too and split as w + w_lo; the functions of w are corrected
  // to first order in w_lo.
  const extended log_x = -0.5L * log_quarter_square(z, a);
  // arg(2/z): on the real axis atan2(+-0, x > 0) is +-0, on the imaginary
  // axis atan2(y, +0) is +-pi/2 rounded, the sign that of Im(2/z).
  // Where 2/z overflows (|z| below 2 / the largest double) arg(2/z) =
  // -arg(z) comes from z itself (the sign of a zero part as in 2/z).
  StartValues sv;
  sv.finite_r = std::isfinite(run.r.real()) && std::isfinite(run.r.imag());
  const double arg_r = run.axis             ? run.r.imag()
                       : run.imaginary_axis ? std::copysign(half_pi, run.r.imag())
                       : sv.finite_r        ? std::atan2(run.r.imag(), run.r.real())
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
  sv.g = L;
  if (d != 0.0) sv.g = sh / d;
  const complex g = sv.g;
  sv.f = complex(static_cast<double>((ch.real() * gamma1 + g.real() * gamma2) * sigma),
                 static_cast<double>((ch.imag() * gamma1 + g.imag() * gamma2) * sigma));
  const complex e0 = std::exp(w);
  const complex e = e0 + e0 * w_lo;
  const extended hp = o.half_gamma_plus;
  sv.p = complex(static_cast<double>(e.real() * hp), static_cast<double>(e.imag() * hp));
  // (0.5/gm) / e = (0.5/gm) conj(e) / |e|^2, with |e|^2 in extended precision
  // (no overflow there).
  const extended ee = static_cast<extended>(e.real()) * e.real() + static_cast<extended>(e.imag()) * e.imag();
  const extended hq = o.half_gamma_minus / ee;
  sv.q = complex(static_cast<double>(e.real() * hq), static_cast<double>(-e.imag() * hq));
  return sv;
}

// From the sums s1 = K_d and s2 = (z/2) K_(d+1) to the run: the scale set,
// the factor 2/z, the scaling exp(z), and the forward recurrence.
int finish_run(Run& run, complex z, complex s1, complex s2, const StartValues& sv, int m, int scaling,
               double exp_scale_limit) noexcept {
  // K_(d+1) can be far larger than K_d for small |z|; start in set 3 when the
  // top of the run would pass the bound of set 2.
  const int k = ((run.nu + 1.0) * std::fabs(sv.g.real()) > exp_scale_limit) ? 3 : 2;
  const double sk = run.sets.scale[k - 1];
  if (sv.finite_r) {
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

}  // namespace

namespace k_right_half_plane_detail {

// Temme's series for |z| <= 2.  Returns 0, -1 when a member overflows, -2
// when the series does not settle (a NaN argument).
int temme_series(Run& run, complex z, double a, double d2, int m, int scaling, double exp_scale_limit) noexcept {
  const bool airy_order = d2 != 0.0 && (run.d == airy_d_third || run.d == airy_d_two_thirds);
  const double extended_re = airy_order ? extended_series_re
                             : run.m <= 1 ? extended_series_re_low_orders
                                          : extended_series_re_any;
  if (z.imag() != 0.0 && z.real() > extended_re) {
    return temme_series_extended(run, z, a, d2, m, scaling, exp_scale_limit);
  }
  const double d = run.d;
  const double tol = run.tolerance;
  StartValues sv = start_values(run, z, a, d2);
  complex f = sv.f;
  complex p = sv.p;
  complex q = sv.q;
  complex s1 = f;
  complex s2 = p;
  complex c(1.0, 0.0);
  const bool single = (m <= 0 && run.n == 1);
  if (a >= tol && run.axis) {
    double fr = f.real();
    double pr = p.real();
    double qr = q.real();
    double cr = 1.0;
    double t1 = s1.real();
    double t2 = s2.real();
    if (!series_passes(fr, pr, qr, cr, t1, t2, (z.real() * z.real()) * 0.25, a, d, d2, tol, single)) return -2;
    s1 = complex(t1, s1.imag());
    s2 = complex(t2, s2.imag());
  } else if (a >= tol && run.imaginary_axis) {
    // On the imaginary axis z^2/4 = -(Im z)^2/4 and every c_j are real; the
    // complex form multiplies by their zero imaginary parts, and the products
    // with a real c_j give the same values.
    double cr = 1.0;
    if (!series_passes(f, p, q, cr, s1, s2, -(z.imag() * z.imag()) * 0.25, a, d, d2, tol, single)) return -2;
  } else if (a >= tol) {
    if (!series_passes(f, p, q, c, s1, s2, z * z * 0.25, a, d, d2, tol, single)) return -2;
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
  return finish_run(run, z, s1, s2, sv, m, scaling, exp_scale_limit);
}

}  // namespace k_right_half_plane_detail

}  // namespace cylfun
