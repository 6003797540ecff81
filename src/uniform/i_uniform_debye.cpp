// i_uniform_debye: the Debye-type variant of i_uniform; formula and range in
// i_uniform.hpp.  The expansion as evaluated here:
//
// I_nu(z), ..., I_(nu+n-1)(z) for |arg z| <= pi/3 by Debye's uniform
// expansion
//
//   I_v(z) ~ (2 pi)^(-1/2) sqrt(t/v) exp(-v ln((1 + sqrt s)/w) + v sqrt s)
//            x sum_k u_k(t)/v^k,        w = z/v, s = 1 + w^2, t = 1/sqrt s,
//
// at the two highest orders and the backward recurrence below them.  For the
// scaled values the exponent is formed as
//
//   -v ln((1 + sqrt s)/w) + v^2/(z + v sqrt s) + i Im z,
//
// which equals the plain exponent minus Re z without the cancellation of
// v sqrt s - z.  For |z| < v/4 the exponent is formed again in extended
// precision (debye_exponent_low.hpp).
#include <array>
#include <cassert>
#include <cmath>
#include <cstddef>

#include "uniform/debye_exponent_low.hpp"
#include "uniform/debye_sums.hpp"
#include "uniform/i_uniform.hpp"
#include "uniform/i_uniform_detail.hpp"

namespace cylfun {

namespace {

using i_uniform_detail::MemberOutcome;

using i_uniform_detail::leading_exponent;

}  // namespace

void i_uniform_debye(complex z, double nu, int scaling, int n, std::span<complex> y, int& underflow_count,
                     int& remaining, double uniform_order, double tolerance, double exp_limit,
                     double exp_scale_limit) noexcept {
  assert(n < 1 || y.size() >= static_cast<std::size_t>(n));
  underflow_count = 0;
  remaining = 0;
  if (n < 1) return;
  std::array<complex, 16> terms{};
  complex p, a, b, s;

  // The lowest order has the largest I: its exponent decides overflow of
  // the run, or underflow of every member.  When that order is also one of
  // the members the expansion evaluates (n <= 2), its whole expansion is
  // formed here once and kept for the member.
  const bool keep = n <= 2 && nu >= 1.0;
  {
    const double f = nu < 1.0 ? 1.0 : nu;  // a NaN order stays NaN
    int tc = 0;
    debye_sums(z, f, 1, keep ? 0 : 1, tolerance, tc, p, a, b, s, terms);
    const double t = leading_exponent(z, f, scaling, a, b).real();
    if (i_uniform_detail::whole_run_out_of_range(t, exp_limit, n, y, underflow_count)) return;
  }
  if (!i_uniform_detail::order_in_range(nu, n) || !i_uniform_detail::is_finite(z)) {
    underflow_count = -2;
    return;
  }

  const double ulim = underflow_limit(tolerance);
  const ScaleSets sets = scale_sets(tolerance);
  const complex phase = i_uniform_detail::scaled_phase(z, scaling);
  // The expansion at order nu, when kept from the first-member test.
  bool kept = keep;
  const complex kp = p, ka = a, kb = b, ks = s;
  auto member = [&](int i, double o, int& k, double& t, complex& v) noexcept {
    if (kept && o == nu) {
      p = kp;
      a = ka;
      b = kb;
      s = ks;
      kept = false;
    } else {
      int tc = 0;
      debye_sums(z, o, 1, 0, tolerance, tc, p, a, b, s, terms);
    }
    const complex rest = i_uniform_detail::exponent_rest(z, o, scaling, a, b);
    if (!i_uniform_detail::exponent_in_range(i, rest.real(), exp_limit, exp_scale_limit, k, t,
                                             [&] { return std::log(complex_modulus(p)); })) {
      return MemberOutcome::out_of_range;
    }
    v = (p * s) * i_uniform_detail::leading_factor(rest, phase, scaling, sets.scale[k - 1]);
    const complex lo = debye_exponent_low(z, o, rest, -1.0, scaling == 2 ? -z : complex(0.0, 0.0));
    if (lo.real() != 0.0 || lo.imag() != 0.0) v += v * lo;
    if (!i_uniform_detail::is_finite(v)) return MemberOutcome::failed;
    if (k == 1) {
      int flag = 0;
      underflow_check(v, flag, ulim, tolerance);
      if (flag == 1) return MemberOutcome::out_of_range;
    }
    return MemberOutcome::set;
  };
  i_uniform_detail::run_passes(z, nu, scaling, n, y, underflow_count, remaining, uniform_order, tolerance,
                               exp_limit, exp_scale_limit, member, [](int) noexcept {});
}

}  // namespace cylfun
