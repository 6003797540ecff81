// k_uniform_airy: the Airy-type variant of k_uniform; formula and range in
// k_uniform.hpp.  The expansion as evaluated here:
//
// K_nu(z), ..., K_(nu+n-1)(z) near the imaginary axis by Olver's uniform
// expansion in Airy functions, which holds through the turning point.  With
// zr = z or -z and zn the quarter turn of zr (or of its conjugate) into the
// right half plane,
//   K_o(zr) = cs_o p (Ai(w e^(-2 pi i/3)) A + e^(-2 pi i/3) Ai'(w e^(-2 pi i/3)) B)
//             exp(a - b),
// the expansion of the Hankel function at zn, with the phase
//   cs_o = (1 + i sqrt 3) (-i pi/2) e^(-i pi f/2) (-i)^(o - f),  f = frac(nu),
// and for the continuation to Re z < 0
//   i sgn I_o(zr) = i sgn e^(i pi f/2) i^(o - f) p (Ai(w) A + Ai'(w) B) exp(b - a),
// the expansion of J at zn.  p, w = o^(2/3) zeta, a, b, A, B come from
// airy_type_sums; Ai and Ai' are taken exponentially scaled.  When Im zr <= 0
// everything is formed at conj(zr) and conjugated.  The passes are those of
// k_uniform_passes.hpp.
#include <cmath>

#include <cylfun/airy.hpp>

#include "uniform/airy_type_sums.hpp"
#include "uniform/k_uniform.hpp"
#include "uniform/k_uniform_passes.hpp"

namespace cylfun {

namespace {

constexpr double half_pi = 1.5707963267948966;
constexpr double pi = 3.141592653589793;
constexpr complex cr1(1.0, 1.7320508075688772);             // 1 + i sqrt 3
constexpr complex cr2(-0.5, -0.8660254037844386);           // e^(-2 pi i/3)
constexpr double log_two_sqrt_pi = 1.2655121234846454;      // ln(2 sqrt pi)

// (-i)^k for k = 0..3.
constexpr complex minus_i_power[4] = {complex(1.0, 0.0), complex(0.0, -1.0), complex(-1.0, 0.0), complex(0.0, 1.0)};

// k mod 4 of a whole number held as a double (exact below 2^53).
// Anything else (NaN, infinite, negative) gives 0; the passes reject such
// orders before a phase is used.
inline int mod4(double whole) noexcept {
  const double r = std::fmod(whole, 4.0);
  return r >= 0.0 && r < 4.0 ? static_cast<int>(r) : 0;
}

// c times -i, exactly.
inline complex times_minus_i(complex c) noexcept { return complex(c.imag(), -c.real()); }

class AiryExpansion {
 public:
  struct Slot {
    complex p{};
    complex w{};
    complex a{};
    complex b{};
    complex sum_a{};
    complex sum_b{};
    // log_part without the quarter turn (airy_type_log_reduced): the member
    // takes the phase of its order from the constants below instead of cs_.
    bool reduced = false;
  };

  AiryExpansion(complex zr, double nu, double tolerance) noexcept
      : shift(complex(zr.real(), std::fabs(zr.imag()))),
        zn(zr.imag() > 0.0 ? complex(zr.imag() + 0.0, -zr.real() + 0.0) : complex(-zr.imag() + 0.0, -zr.real() + 0.0)),
        conjugate_(!(zr.imag() > 0.0)),
        tolerance_(tolerance),
        m_(std::trunc(nu)),
        f_(nu - m_) {
    const double ang = -half_pi * f_;
    const double cpn = -half_pi * std::cos(ang);
    const double spn = -half_pi * std::sin(ang);
    cs_ = cr1 * complex(-spn, cpn) * minus_i_power[mod4(m_)];
  }

  const complex shift;  // zb = (Re zr, |Im zr|)

  void k_params(Slot& s, double o, bool params_only) const noexcept {
    airy_type_sums(zn, o, params_only ? 1 : 0, tolerance_, s.p, s.w, s.a, s.b, s.sum_a, s.sum_b);
    s.reduced = airy_type_log_reduced(zn, o);
  }

  // The expansions of the Hankel function and of J at zn share every
  // parameter; only a member not evaluated for K needs a call of its own.
  void i_params(Slot& s, double o, bool reuse) const noexcept {
    if (!reuse) {
      airy_type_sums(zn, o, 0, tolerance_, s.p, s.w, s.a, s.b, s.sum_a, s.sum_b);
      s.reduced = airy_type_log_reduced(zn, o);
    }
  }

  // a - (b - zb) with b - zb = o (o/(zb + b)), free of the cancellation of
  // b and zb.  The pieces are those of Debye's form at zb: w = sqrt(1 - x^2)
  // = sqrt(1 + (zb/o)^2) and ln((1 + w)/x) = ln((1 + w)/(zb/o)) + i pi/2, so
  // a - (b - zb) is Debye's gap, from its series in q = o/(zb + b) free of
  // the cancellation of a against o q, plus the quarter turn i pi o/2 unless
  // a was formed without it.  The series is taken where it agrees with the
  // difference to 1e-10 (the same branch of w), and then without the
  // quarter turn: the member takes the exact phase of the reduced form
  // instead of a rounded phase of size o.
  complex scaled_gap(Slot& s, double o) const noexcept {
    const complex direct = s.a - real_times(o, real_times(o, complex(1.0, 0.0) / (shift + s.b)));
    complex series;
    if (!k_uniform_detail::debye_gap_series(s.b, shift, o, series)) return direct;
    const complex quarter = s.reduced ? complex(0.0, 0.0) : complex(0.0, half_pi * o);
    const complex d = series + quarter - direct;
    const double dd = d.real() * d.real() + d.imag() * d.imag();
    const double ds = direct.real() * direct.real() + direct.imag() * direct.imag();
    if (!(dd <= 1e-20 * ds)) return direct;
    s.reduced = true;
    return series;
  }

  static complex exponent_low(const Slot&, double, complex, int, int, bool) noexcept { return complex(0.0, 0.0); }

  static double refinement(const Slot& s) noexcept {
    return std::log(complex_modulus(s.p)) - 0.25 * std::log(complex_modulus(s.w)) - log_two_sqrt_pi;
  }

  complex k_core(const Slot& s) const noexcept {
    const complex wr = s.w * cr2;
    complex ai;
    complex dai;
    airy_pair(wr, ai, dai);
    return (s.reduced ? k_reduced_phase : cs_) * s.p * (ai * s.sum_a + cr2 * dai * s.sum_b);
  }

  complex i_core(const Slot& s) const noexcept {
    complex ai;
    complex dai;
    airy_pair(s.w, ai, dai);
    return (s.reduced ? i_reduced_phase_ : cs_) * s.p * (ai * s.sum_a + dai * s.sum_b);
  }

  complex finish(complex v) const noexcept { return conjugate_ ? std::conj(v) : v; }

  void start_i(double sgn, double, double, int n) noexcept {
    complex csgn(0.0, sgn);
    if (conjugate_) csgn = std::conj(csgn);
    const double ang = -half_pi * f_;
    const int index = mod4(static_cast<double>(mod4(m_) + (n - 1) % 4));
    cs_ = complex(std::cos(ang), -std::sin(ang)) * csgn * std::conj(minus_i_power[index]);
    i_reduced_phase_ = csgn;
  }

  void next_k() noexcept { cs_ = times_minus_i(cs_); }
  void next_i() noexcept { cs_ = times_minus_i(cs_); }

 private:
  // Exponentially scaled Ai and Ai' at the same point; their counts and
  // status do not enter: the exponent tests have already decided the range.
  static void airy_pair(complex x, complex& ai, complex& dai) noexcept {
    int count = 0;
    int status = 0;
    airy_ai(x, 0, 2, ai, count, status);
    airy_ai(x, 1, 2, dai, count, status);
  }

  const complex zn;
  const bool conjugate_;
  double tolerance_;
  double m_;
  double f_;
  // cs_ = cr1 (-i pi/2) e^(-i pi o/2) for K and i sgn e^(i pi o/2) for I at
  // the order o of the member, advanced by -i per order; with the quarter
  // turn left out of log_part, exp(+-log_part) lacks e^(+-i pi o/2), and the
  // products with it are these constants, exact for every order.
  static constexpr complex k_reduced_phase = cr1 * complex(0.0, -half_pi);
  complex cs_{};
  complex i_reduced_phase_{};
};

// K off the principal sheet at z, just left of the imaginary axis beyond
// the turning point: with p the principal rotation and zr = -z,
//   K_o(zr e^(i pi p)) + K_o(zr e^(-i pi p)) = 2 cos(pi o) K_o(zr),
// so the value the continuation with rotation -p asks for is
//   2 cos(pi o) K_o(zr) - K_o(z),
// K_o(z) on the principal sheet from the expansion at z itself, K_o(zr) in
// the right half plane; scaled, exp(z) K_o(zr) = e^(2z) (exp(zr) K_o(zr)),
// with 2z exact.  Each term is formed to its own precision, and at
// half-odd orders, where cos(pi o) = 0 and the value is the slowly varying
// -K_o(z), nothing is left of the phases of size |z| that the continuation's
// two terms would cancel.  Returns false (y unspecified) when either run
// reports a count, for the continuation to take over; runs longer than the
// local storage take the continuation too.
constexpr int off_sheet_run_limit = 32;

bool off_sheet_by_reflection(complex z, double nu, int scaling, int n, std::span<complex> y, double tolerance,
                             double exp_limit, double exp_scale_limit) noexcept {
  const complex zp(z.real() + 0.0, z.imag() + 0.0);
  complex kr[off_sheet_run_limit];
  const std::span<complex> yr(kr, static_cast<std::size_t>(n));
  int count = 0;
  AiryExpansion at_z(zp, nu, tolerance);
  k_uniform_detail::run(at_z, zp, nu, scaling, 0, n, y, count, tolerance, exp_limit, exp_scale_limit);
  if (count != 0) return false;
  const complex zr(-zp.real() + 0.0, -zp.imag() + 0.0);
  AiryExpansion at_zr(zr, nu, tolerance);
  k_uniform_detail::run(at_zr, zr, nu, scaling, 0, n, yr, count, tolerance, exp_limit, exp_scale_limit);
  if (count != 0) return false;
  complex e2z(1.0, 0.0);
  if (scaling == 2) {
    const double m = std::exp(2.0 * zp.real());
    e2z = complex(m * std::cos(2.0 * zp.imag()), m * std::sin(2.0 * zp.imag()));
  }
  // 2 cos(pi o) = 2 (-1)^trunc(o) sin(pi (1/2 - f)), f the fraction of nu.
  const double whole = std::trunc(nu);
  double c = 2.0 * std::sin(pi * (0.5 - (nu - whole)));
  if (std::fmod(whole, 2.0) != 0.0) c = -c;
  for (int j = 0; j < n; ++j) {
    const auto ju = static_cast<std::size_t>(j);
    y[ju] = real_times(c, yr[ju] * e2z) - y[ju];
    if (!k_uniform_detail::in_range(y[ju])) return false;
    c = -c;
  }
  return true;
}

}  // namespace

void k_uniform_airy(complex z, double nu, int scaling, int rotation, int n, std::span<complex> y,
                    int& underflow_count, double tolerance, double exp_limit, double exp_scale_limit) noexcept {
  // On the principal sheet (the rotation that of the sign of Im z; the
  // other one asks for K off it, as the Hankel functions do across the cut)
  // near the imaginary axis in the left half plane (see below), beyond the
  // turning point of every member
  // (Re(x^2) > 5/4 at the top order, x = zn/o) the expansion of the Hankel
  // function at z itself holds: zn = (|Im z|, -Re z) lies just above the
  // real axis, where airy_type_sums continues its pieces analytically.  The
  // continuation from -z would instead add e^(i sgn o) K_o(-z) and
  // i sgn I_o(-z), two values of the size of the result whose phases, about
  // |z| each, cancel: relative errors of about |z| exp(2 Re z) ulps (the K
  // term weighs exp(2 Re z) against the result).  So the expansion at z
  // serves where that exceeds one unit, -2 Re z < ln |Im z|, and the
  // continuation farther out, where the expansion at z, taken farther
  // across the real axis of zn, slowly loses its own accuracy.  Off the
  // sheet the same region is served by the reflection of
  // off_sheet_by_reflection.
  const double top = nu + static_cast<double>(n - 1);
  const int principal = z.imag() > 0.0 ? 1 : -1;
  const bool near_axis = z.real() < 0.0 && z.imag() * z.imag() - z.real() * z.real() > 1.25 * top * top &&
                         -2.0 * z.real() < std::log(std::fabs(z.imag()));
  const bool across = near_axis && rotation == principal;
  const bool reflectable = n <= off_sheet_run_limit && nu >= 0.0 && top < k_uniform_detail::order_ceiling;
  if (near_axis && rotation == -principal && reflectable) {
    underflow_count = 0;
    if (off_sheet_by_reflection(z, nu, scaling, n, y, tolerance, exp_limit, exp_scale_limit)) return;
  }
  // On the imaginary axis itself z is the point continued from: the value
  // asked for is K at -z with arg z + pi rotation, off the sheet when the
  // rotation has the sign of Im z (the second Hankel function on the upper
  // side of the cut); beyond the turning point the same reflection serves.
  if (z.real() == 0.0 && rotation != 0 && (z.imag() > 0.0) == (rotation > 0) &&
      z.imag() * z.imag() > 1.25 * top * top && reflectable) {
    underflow_count = 0;
    const complex t(0.0, -z.imag());
    if (off_sheet_by_reflection(t, nu, scaling, n, y, tolerance, exp_limit, exp_scale_limit)) return;
  }
  complex zr = z.real() < 0.0 && !across ? -z : z;
  zr = complex(zr.real() + 0.0, zr.imag() + 0.0);
  AiryExpansion ex(zr, nu, tolerance);
  k_uniform_detail::run(ex, zr, nu, scaling, across ? 0 : rotation, n, y, underflow_count, tolerance, exp_limit,
                        exp_scale_limit);
}

}  // namespace cylfun
