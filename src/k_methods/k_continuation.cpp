// k_continuation: analytic continuation of K to the left half plane; formula
// and range in k_continuation.hpp.
#include "k_methods/k_continuation.hpp"

#include <algorithm>
#include <cmath>

#include "foundation/constants.hpp"
#include "foundation/times_exp_minus.hpp"
#include "foundation/two_over_z.hpp"
#include "i_methods/i_right_half_plane.hpp"
#include "k_methods/k_right_half_plane.hpp"

namespace cylfun {

namespace {

constexpr double pi = 3.141592653589793;

inline double larger_part(complex p) noexcept { return std::max(std::fabs(p.real()), std::fabs(p.imag())); }

// The K term exp(w) K_v(w) brought to the scaling exp(z) = exp(-w) of the
// result: times exp(-2w), dropped when that falls below
// exp(-exp_scale_limit), and both terms zeroed when neither exceeds b1, as
// select_scaled_pair does.  Where exp(-2 Re w) is itself a normal double the
// product is formed directly, exp(-2 Re w) (cos 2 Im w, -sin 2 Im w): the
// rebuild through the logarithm would add the rounding of ln|first| (large
// for large K values, near z = 0) to the result.  Further from the
// imaginary axis select_scaled_pair works on the logarithm.
//
// A K term carried at 2^(-power) of its size (power > 0: the forward
// recurrence has left the double range before exp(-2w) could bring it back)
// is tested on ln|first| + power ln 2 - 2 Re w and, when not negligible,
// formed as first 2^power exp(-2 Re w) (cos 2 Im w, -sin 2 Im w) with the
// power of two and the exponential entering together.
void scale_k_term(complex w, complex& first, complex& second, int& zeroed, double b1, double exp_limit,
                  double exp_scale_limit, int& rescale_count, int power) noexcept {
  if (power != 0) {
    zeroed = 0;
    double a1 = 0.0;
    const double a2 = complex_modulus(second);
    const complex c = first;
    first = complex(0.0, 0.0);
    if (c.real() != 0.0 || c.imag() != 0.0) {
      const double t = std::log(complex_modulus(c)) + static_cast<double>(power) * constants::ln2_hi +
                       static_cast<double>(power) * constants::ln2_lo - 2.0 * w.real();
      if (t >= -exp_scale_limit) {
        const double angle = 2.0 * w.imag();
        first = times_exp_minus(c * complex(std::cos(angle), -std::sin(angle)), 2.0 * w.real(), power);
        a1 = complex_modulus(first);
        ++rescale_count;
      }
    }
    if (std::max(a1, a2) > b1) return;
    first = complex(0.0, 0.0);
    second = complex(0.0, 0.0);
    zeroed = 1;
    rescale_count = 0;
    return;
  }
  if (!(2.0 * w.real() < exp_limit)) {
    select_scaled_pair(w, first, second, zeroed, b1, exp_scale_limit, rescale_count);
    return;
  }
  zeroed = 0;
  double a1 = complex_modulus(first);
  const double a2 = complex_modulus(second);
  if ((first.real() != 0.0 || first.imag() != 0.0) && a1 != 0.0) {
    const double t = std::log(a1) + (-w.real() - w.real());
    if (t >= -exp_scale_limit) {
      const double e = std::exp(-2.0 * w.real());
      const double angle = 2.0 * w.imag();
      first = first * complex(e * std::cos(angle), -e * std::sin(angle));
      a1 = complex_modulus(first);
      ++rescale_count;
    } else {
      first = complex(0.0, 0.0);
      a1 = 0.0;
    }
  }
  if (std::max(a1, a2) > b1) return;
  first = complex(0.0, 0.0);
  second = complex(0.0, 0.0);
  zeroed = 1;
  rescale_count = 0;
}

// What the members of the run share: the factor of the I term and the
// scaling of the K term.  cg = -i pi m for the I term (times exp(i Im z),
// which brings exp(-Re w) I_v(w) to the scaling exp(z)).
struct Continuation {
  complex w;
  complex cg;
  bool scaled;
  double b1;  // underflow limit of the members
  double exp_limit;
  double exp_scale_limit;
};

// cs = e^(-i pi m nu), the factor of the K term of the first member, from
// the fractional part of nu and the parity of its integer part, both kept as
// doubles so that no order is too large to be handled; its sign alternates
// from member to member.
complex k_term_factor(double nu, double psi) noexcept {
  const double p = std::trunc(nu);
  const double phi = (nu - p) * psi;
  complex cs(std::cos(phi), std::sin(phi));
  if (std::fmod(p, 2.0) != 0.0) cs = -cs;
  return cs;
}

// The member cs K + cg I from the K term of w (first) and the I term
// (second), the K term brought to the scaling of the result first when
// scale is set (scale_k_term, with power and rescale_count as there, and
// the member counted in underflow_count when both terms are zeroed); first
// receives the K term as it enters the member.
inline complex member_of(const Continuation& c, complex cs, complex& first, complex second, bool scale, int power,
                         int& rescale_count, int& underflow_count) noexcept {
  if (scale) {
    int zeroed = 0;
    scale_k_term(c.w, first, second, zeroed, c.b1, c.exp_limit, c.exp_scale_limit, rescale_count, power);
    underflow_count += zeroed;
  }
  return cs * first + c.cg * second;
}

// Members 3 to n: the forward recurrence on w for the K terms from the pair
// K_nu(w), K_(nu+1)(w), carried in the scale set that suits |K_(nu+1)(w)|;
// cs is the factor of the K term of member 3 and klast the K term of member
// 2 as it entered that member.  False when a member leaves the double range.
bool recurred_members(const Continuation& c, double nu, int n, const complex (&pair)[2], complex cs, complex klast,
                      double tolerance, int& rescale_count, int& underflow_count, std::span<complex> y) noexcept {
  // 2v/w formed afresh for every order v from 2/w as an unevaluated sum, so
  // that the rounding of 2/w does not pile up along the run.
  const TwoOverZ r(c.w);
  const ScaleSets sets = scale_sets(tolerance);
  const double a2 = complex_modulus(pair[1]);
  int k = (a2 <= c.b1) ? 1 : (a2 < 1.0 / c.b1 ? 2 : 3);
  complex s1 = pair[0] * sets.scale[k - 1];
  complex s2 = pair[1] * sets.scale[k - 1];
  double u = sets.unscale[k - 1];
  double bound = sets.bound[k - 1];
  complex kprev = klast;
  // For scaled values, until the recurrence runs on damped K terms, the K
  // term of w may outgrow the double range long before exp(-2w) makes it
  // count (Re w beyond about 700, a long run through the orders where both
  // terms underflow): the pair is then carried at 2^(-power) of its size.
  int power = 0;
  for (int i = 3; i <= n; ++i) {
    complex t = s2;
    s2 = r.times(nu + static_cast<double>(i - 2)) * t + s1;
    s1 = t;
    complex first = s2 * u;  // the K term of w at its true size
    t = first;
    const bool scale = c.scaled && rescale_count >= 0;
    const complex member =
        member_of(c, cs, first, y[static_cast<std::size_t>(i - 1)], scale, power, rescale_count, underflow_count);
    if (scale) {
      kprev = klast;
      klast = first;
      if (rescale_count == 3) {
        // Three rebuilds through the logarithm: from here on the recurrence
        // runs on K terms that already carry exp(-2w).
        rescale_count = -4;
        power = 0;
        s1 = kprev * sets.scale[k - 1];
        s2 = klast * sets.scale[k - 1];
        t = klast;
      }
    }
    // The K term of w has left the double range before the scaled term
    // could take over from it (a run to very high orders): overflow,
    // reported instead of an infinite or NaN member.
    if (!std::isfinite(member.real()) || !std::isfinite(member.imag())) return false;
    y[static_cast<std::size_t>(i - 1)] = member;
    cs = -cs;
    // The set switch looks at the K term as the recurrence carries it, not
    // at what select_scaled_pair made of it: a term dropped as negligible
    // still grows and must move up a set.
    if (k < 3 && larger_part(t) > bound) {
      s1 = s1 * u * sets.scale[k];
      s2 = t * sets.scale[k];
      ++k;
      u = sets.unscale[k - 1];
      bound = sets.bound[k - 1];
    }
    if (c.scaled && rescale_count >= 0 && larger_part(t) > 0x1p960) {
      // Exact rescaling by 2^-600.  This happens only for Re w beyond
      // exp_limit / 2 (nearer the imaginary axis the damped terms take over
      // by the third member), where one step grows the pair by at most
      // 1 + 2v/|w| < 2^24, far less than the 2^64 left below the largest
      // double.
      s1 = complex(std::scalbn(s1.real(), -600), std::scalbn(s1.imag(), -600));
      s2 = complex(std::scalbn(s2.real(), -600), std::scalbn(s2.imag(), -600));
      power += 600;
    }
  }
  return true;
}

}  // namespace

void k_continuation(complex z, double nu, int scaling, int rotation, int n, std::span<complex> y,
                    int& underflow_count, double asym_radius, double uniform_order, double tolerance,
                    double exp_limit, double exp_scale_limit) noexcept {
  underflow_count = 0;
  // w = -z; adding 0 turns a negated zero part into +0, so that -0 and +0 in
  // z give the same w.
  const complex w(-z.real() + 0.0, -z.imag() + 0.0);
  const bool scaled = (scaling != 1);

  // I_(nu+j)(w), scaled as asked (exp(-Re w) I), into y.
  int count = 0;
  i_right_half_plane(w, nu, scaling, n, y, count, asym_radius, uniform_order, tolerance, exp_limit, exp_scale_limit);
  if (count < 0) {
    underflow_count = (count == -2) ? -2 : -1;
    return;
  }
  // K_nu(w) and K_(nu+1)(w).  A K value of w that underflows belongs to an
  // I value of w that overflows: the result overflows.
  complex pair[2] = {complex(0.0, 0.0), complex(0.0, 0.0)};
  k_right_half_plane(w, nu, scaling, std::min(n, 2), std::span<complex>(pair, 2), count, tolerance, exp_limit,
                     exp_scale_limit);
  if (count != 0) {
    underflow_count = (count == -2) ? -2 : -1;
    return;
  }

  const double psi = (static_cast<double>(rotation) >= 0.0) ? -pi : pi;
  complex cg(0.0, psi);
  if (scaled) cg = cg * complex(std::cos(z.imag()), std::sin(z.imag()));
  const Continuation c{w, cg, scaled, underflow_limit(tolerance), exp_limit, exp_scale_limit};
  complex cs = k_term_factor(nu, psi);
  int rescale_count = 0;

  // Members 1 and 2 from the pair.
  complex first = pair[0];
  y[0] = member_of(c, cs, first, y[0], scaled, 0, rescale_count, underflow_count);
  if (n == 1) return;
  cs = -cs;
  first = pair[1];
  y[1] = member_of(c, cs, first, y[1], scaled, 0, rescale_count, underflow_count);
  if (n == 2) return;

  cs = -cs;
  if (!recurred_members(c, nu, n, pair, cs, first, tolerance, rescale_count, underflow_count, y)) underflow_count = -1;
}

}  // namespace cylfun
