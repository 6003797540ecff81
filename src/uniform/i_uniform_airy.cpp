// i_uniform_airy: the Airy-type variant of i_uniform; formula and range in
// i_uniform.hpp.  The expansion as evaluated here:
//
// I_nu(z), ..., I_(nu+n-1)(z) for pi/3 < |arg z| <= pi/2 by Olver's
// Airy-type uniform expansion of J at the argument turned a quarter turn into
// the right half plane.  With zb = z (Im z > 0) or conj z (Im z <= 0) and
// zn = -i zb, so that Re zn >= 0,
//
//   I_v(zb) = exp(i pi v / 2) J_v(zn),     I_v(z) = conj I_v(zb) for Im z <= 0,
//
//   J_v(zn) ~ prefactor (Ai(airy_arg) a_sum + Ai'(airy_arg) b_sum),
//
// with the plain Airy functions where the exponent -log_part + root_part is
// moderate and both exponentials of I weigh in, and otherwise (far beyond
// the turning point with one exponential, or exponents near the ends of the
// range) with the exponentially scaled ones times exp(-log_part +
// root_part).  Far beyond the turning point with both exponentials, I comes
// from the connection with K at zb and -zb instead (i_by_k_connection).
// The two highest orders come from the expansion, the lower ones from the
// backward recurrence at z itself.
// The phase exp(i pi v / 2) = i^m exp(i pi f / 2), m the integer part of v
// and f its fraction, loses one factor i per order downward.
#include <cassert>
#include <cmath>
#include <cstddef>

#include <cylfun/airy.hpp>

#include "uniform/airy_type_sums.hpp"
#include "uniform/i_uniform.hpp"
#include "uniform/i_uniform_detail.hpp"
#include "uniform/k_uniform.hpp"

namespace cylfun {

namespace {

using i_uniform_detail::MemberOutcome;

constexpr double half_pi = 1.5707963267948966;
constexpr double ln_two_sqrt_pi = 1.2655121234846454;  // ln(2 sqrt(pi))

using i_uniform_detail::leading_exponent;

// The pieces of airy_type_sums at one order.
struct Pieces {
  complex p, w, a, b, sa, sb;
};

// What the form of a member depends on beyond its order: the scaling, the
// bound on the exponents below which the plain Airy functions serve,
// whether both exponentials of I weigh in, and the half plane of z.
struct MemberForm {
  int scaling;
  double moderate;
  bool two_exponentials;
  bool upper;
  double tolerance;
  double exp_limit;
  double exp_scale_limit;
};

constexpr double pi = 3.141592653589793;

// exp(-Re zb) I_o(zb) for Im zb > 0 from the connection with K,
//   I_o(zb) = (K_o(-zb) - e^(i pi o) K_o(zb)) / (pi i),
// both K on the principal sheet and exponentially scaled (K_o(-zb) from the
// expansion at -zb itself just left of the imaginary axis), their phases
// e^(+-i Im zb) applied exactly:
//   exp(-Re zb) I_o(zb) = (E S_m - e^(i pi o) e^(-2 Re zb) conj(E) S_p) / (pi i),
//   E = e^(i Im zb), S_m = exp(-zb) K_o(-zb), S_p = exp(zb) K_o(zb).
// Beyond the turning point with both exponentials of I weighing in, this
// holds the phases of size |zb| that the Airy functions of the plain form
// take apart from w (a few ulps of the yardstick |z I'|).  False when a K
// call reports a count.
inline bool i_by_k_connection(complex zb, double o, const MemberForm& f, complex& out) noexcept {
  complex sp[1];
  complex sm[1];
  int count = 0;
  k_uniform(zb, o, 2, 0, 1, sp, count, f.tolerance, f.exp_limit, f.exp_scale_limit);
  if (count != 0) return false;
  const complex mz(-zb.real(), -zb.imag());
  k_uniform(mz, o, 2, mz.real() < 0.0 ? -1 : 0, 1, sm, count, f.tolerance, f.exp_limit, f.exp_scale_limit);
  if (count != 0) return false;
  const complex e(std::cos(zb.imag()), std::sin(zb.imag()));
  const double whole = std::trunc(o);
  complex phase(std::cos(pi * (o - whole)), std::sin(pi * (o - whole)));
  if (std::fmod(whole, 2.0) != 0.0) phase = -phase;
  const complex s = e * sm[0] - real_times(std::exp(-2.0 * zb.real()), phase * std::conj(e) * sp[0]);
  out = real_times(1.0 / pi, complex(s.imag(), -s.real()));  // s / (pi i)
  return std::isfinite(out.real()) && std::isfinite(out.imag());
}

// J_o(zn) times the scale factor (and exp(-Re zb) for scaled values) from the
// pieces e at order o, rest the exponent beyond the scaling.  Sets reduced
// where the value already carries the phase c2 = exp(i pi o/2) (the log part
// without the quarter turn).
inline complex member_value(const Pieces& e, complex rest, complex zb, complex zn, double o, const MemberForm& f,
                            double scale, complex phase, complex c2, bool& reduced) noexcept {
  complex ai, dai;
  int uc = 0;
  int status = 0;
  reduced = false;
  complex v;
  const complex ep = -e.a + e.b;  // exponent of the plain value
  // Far beyond the turning point (|x| > 1.5, where the log part leaves out
  // the quarter turn) with e^-z negligible, one exponential holds I, plain
  // or scaled: the plain form's phase of size |z|, formed from w, cost up to
  // 9 ulps of max(|I|, |z I'|) there.
  const bool one_exponential = !f.two_exponentials && airy_type_log_reduced(zn, o);
  if (std::fabs(ep.real()) < f.moderate && std::fabs(rest.real()) < f.moderate && !one_exponential) {
    // Ai(w) itself is well inside the range, and both exponentials of I
    // (e^z and e^-z) weigh in: the expansion with the plain Airy
    // functions, whose oscillating phases are formed once, from w.
    // (Scaled Airy functions times exp(rest) would take the phase of the
    // second exponential apart twice, from w inside Ai and from a and b
    // here, and their difference rotates it: relative errors of eps |Im z|,
    // which beyond the turning point on the imaginary axis show as
    // hundreds of ulps where the derivative vanishes.)  The scaled value
    // differs from the plain one by exp(-Re z) exactly.  Where one
    // exponential holds the value, the scaled functions times the exact
    // factors of leading_factor keep the value's accuracy relative to
    // itself, which the plain form, its phase formed from w, would lose
    // (eps |z| relative, which the continuation of K keeps once it has
    // taken the phase out again).
    complex iv;
    if (f.two_exponentials && airy_type_log_reduced(zn, o) && i_by_k_connection(zb, o, f, iv)) {
      // exp(-Re zb) I itself; on the imaginary axis brought back to J (real,
      // made so below) and turned by c2 like the rest.
      v = real_times((f.scaling == 2 ? 1.0 : std::exp(zb.real())) * scale, iv);
      reduced = true;
      if (zn.imag() == 0.0) {
        v = v * std::conj(f.upper ? c2 : std::conj(c2));
        reduced = false;
      }
      return v;
    }
    airy_ai(e.w, 0, 1, ai, uc, status);
    airy_ai(e.w, 1, 1, dai, uc, status);
    const double c = (f.scaling == 2 ? std::exp(-zb.real()) : 1.0) * scale;
    v = real_times(c, e.p * (ai * e.sa + dai * e.sb));
  } else {
    airy_ai(e.w, 0, 2, ai, uc, status);
    airy_ai(e.w, 1, 2, dai, uc, status);
    v = e.p * (ai * e.sa + dai * e.sb) * i_uniform_detail::leading_factor(rest, phase, f.scaling, scale);
    // Without the quarter turn in log_part (airy_type_log_reduced) the factor
    // already carries exp(i pi o/2) = c2 (times the conjugations): the
    // member is I itself.
    reduced = airy_type_log_reduced(zn, o);
    if (reduced && zn.imag() == 0.0) {
      // On the imaginary axis J(zn) is real: brought back to J, made real
      // below, and turned by c2 like the rest.
      v = v * std::conj(f.upper ? c2 : std::conj(c2));
      reduced = false;
    }
  }
  return v;
}

}  // namespace

void i_uniform_airy(complex z, double nu, int scaling, int n, std::span<complex> y, int& underflow_count,
                    int& remaining, double uniform_order, double tolerance, double exp_limit,
                    double exp_scale_limit) noexcept {
  assert(n < 1 || y.size() >= static_cast<std::size_t>(n));
  underflow_count = 0;
  remaining = 0;
  if (n < 1) return;
  // |z| < nu/4, far from the turning point z = i nu: Debye's expansion holds
  // there in every direction, its exponent formed in extended precision,
  // while the Airy functions' own exponent, (2/3) zeta^(3/2) nu of size
  // nu ln(2 nu/|z|), would carry its rounding into the value (about 10 ulps
  // of J of order 191 at -31.7 + 8.9 i).
  if (z.real() * z.real() + z.imag() * z.imag() < 0.0625 * nu * nu) {
    i_uniform_debye(z, nu, scaling, n, y, underflow_count, remaining, uniform_order, tolerance, exp_limit,
                    exp_scale_limit);
    return;
  }

  // The quarter turn.  A zero part of either sign is taken as +0, so that
  // the imaginary axis maps onto the positive real axis of zn whatever the
  // sign of Re z, and Im z = -0 behaves as +0 (lower branch).
  const bool upper = z.imag() > 0.0;
  const complex zb = upper ? complex(z.real() + 0.0, z.imag()) : complex(z.real() + 0.0, -z.imag() + 0.0);
  const complex zn(zb.imag() + 0.0, -zb.real() + 0.0);
  const complex d = upper ? complex(0.0, -1.0) : complex(0.0, 1.0);

  Pieces e;

  // The lowest order has the largest I: its exponent decides overflow of
  // the run, or underflow of every member.  The scaled correction is formed
  // with nu itself although the parameters belong to max(nu, 1); below order
  // 1 it changes the estimate by less than 1.  When that order is also one
  // of the members the expansion evaluates (n <= 2), its whole expansion is
  // formed here once and kept for the member.
  const bool keep = n <= 2 && nu >= 1.0;
  {
    const double f1 = nu < 1.0 ? 1.0 : nu;  // a NaN order stays NaN
    airy_type_sums(zn, f1, keep ? 0 : 1, tolerance, e.p, e.w, e.a, e.b, e.sa, e.sb);
    const double t = leading_exponent(zb, nu, scaling, e.a, e.b).real();
    if (i_uniform_detail::whole_run_out_of_range(t, exp_limit, n, y, underflow_count)) return;
  }
  if (!i_uniform_detail::order_in_range(nu, n) || !i_uniform_detail::is_finite(z)) {
    underflow_count = -2;
    return;
  }

  // Integer part and fraction of the order, kept as doubles: m + (n - 1) is
  // exact below 2^53 and its residue mod 4 is taken with fmod.
  const double m = std::trunc(nu);
  const double h = half_pi * (nu - m);
  const complex q(std::cos(h), std::sin(h));
  static constexpr complex powers_of_i[4] = {complex(1.0, 0.0), complex(0.0, 1.0), complex(-1.0, 0.0),
                                             complex(0.0, -1.0)};
  complex c2;
  auto new_pass = [&](int nd) noexcept {
    const int index = static_cast<int>(std::fmod(m + static_cast<double>(nd - 1), 4.0));  // 0..3, nu >= 0
    c2 = q * powers_of_i[index];
    if (!upper) c2 = std::conj(c2);
  };

  const double ulim = underflow_limit(tolerance);
  const ScaleSets sets = scale_sets(tolerance);
  const complex phase = i_uniform_detail::scaled_phase(zb, scaling);
  // Exponents below half exp_scale_limit in modulus leave Ai(w) and
  // exp(-Re z) far inside the range of doubles.  e^-z weighs e^(-2 Re zb)
  // against e^z; beyond 1/|zb| of it (one ulp of the yardstick |z I'|) it no
  // longer matters.
  const MemberForm form{scaling,  0.5 * exp_scale_limit, 2.0 * zb.real() < std::log(std::fabs(zb.imag()) + 1.0),
                        upper,    tolerance,             exp_limit,
                        exp_scale_limit};
  // The expansion at order nu, when kept from the first-member test.
  bool kept = keep;
  const Pieces kept_pieces = e;
  auto member = [&](int i, double o, int& k, double& t, complex& v) noexcept {
    if (kept && o == nu) {
      e = kept_pieces;
      kept = false;
    } else {
      airy_type_sums(zn, o, 0, tolerance, e.p, e.w, e.a, e.b, e.sa, e.sb);
    }
    const complex rest = i_uniform_detail::exponent_rest(zb, o, scaling, e.a, e.b);
    if (!i_uniform_detail::exponent_in_range(i, rest.real(), exp_limit, exp_scale_limit, k, t, [&] {
          return std::log(complex_modulus(e.p)) - 0.25 * std::log(complex_modulus(e.w)) - ln_two_sqrt_pi;
        })) {
      return MemberOutcome::out_of_range;
    }
    bool reduced = false;
    v = member_value(e, rest, zb, zn, o, form, sets.scale[k - 1], phase, c2, reduced);
    if (!i_uniform_detail::is_finite(v)) return MemberOutcome::failed;
    // On the imaginary axis zn is real and so is J of it.
    if (zn.imag() == 0.0) v = complex(v.real(), 0.0);
    if (k == 1) {
      int flag = 0;
      underflow_check(v, flag, ulim, tolerance);
      if (flag == 1) return MemberOutcome::out_of_range;
    }
    if (!upper) v = std::conj(v);
    if (!reduced) v = v * c2;
    c2 = c2 * d;
    return MemberOutcome::set;
  };
  i_uniform_detail::run_passes(z, nu, scaling, n, y, underflow_count, remaining, uniform_order, tolerance,
                               exp_limit, exp_scale_limit, member, new_pass);
}

}  // namespace cylfun
