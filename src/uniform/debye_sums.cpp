// debye_sums: the pieces of Debye's expansion for large order; formula and
// range in debye_sums.hpp.  The expansion as summed here:
//
// Debye's uniform expansion for large order v, with w = z/v, s = 1 + w^2,
// t = 1/sqrt(s):
//
//   I_v(z) ~ exp(v sqrt(s) - v ln((1 + sqrt s)/w)) sqrt(t/v) / sqrt(2 pi)
//            x sum_k u_k(t) / v^k,
//   K_v(z) ~ exp(v ln((1 + sqrt s)/w) - v sqrt(s)) sqrt(t/v) sqrt(pi/2)
//            x sum_k (-1)^k u_k(t) / v^k,
//
// with Debye's polynomials u_k evaluated by Horner's rule in t^2 over the
// generated coefficient table.  The terms u_k(t)/v^k are stored in the
// caller's array, so that the sum for the other kind costs one pass of adds.
#include "uniform/debye_sums.hpp"

#include <cmath>
#include <cstddef>
#include <utility>

#include "uniform/sums_detail.hpp"

namespace cylfun {

namespace {

constexpr double inv_sqrt_2pi = 0.3989422804014327;  // 1/sqrt(2 pi), for I
constexpr double sqrt_pi_2 = 1.2533141373155003;     // sqrt(pi/2), for K
constexpr std::size_t max_terms = 15;

// ln((1 + r)/w), r = sqrt(1 + w^2).  For large |w| the quotient is
// 1 + u with u = (1 + 1/(r + w))/w small (r - w = 1/(r + w)), and the
// logarithm of the rounded 1 + u would carry an absolute error of an ulp
// of 1, which the order multiplies into the exponent: a relative error of
// about v ulps in the value, far above the conditioning once |z| >> v.
// ln(1 + u) is formed from u itself instead,
//   Re = log1p(Re u (2 + Re u) + (Im u)^2) / 2,  Im = atan2(Im u, 1 + Re u),
// the same principal branch.  r + w carries no cancellation while r and w
// point into the same half plane; elsewhere, and for |w| <= 2, the direct
// quotient serves.
inline complex debye_log(complex w, complex r) noexcept {
  const double wr = w.real();
  const double wi = w.imag();
  if (wr * wr + wi * wi > 4.0 && wr * r.real() + wi * r.imag() >= 0.0) {
    const complex u = (1.0 + 1.0 / (r + w)) / w;
    const double ur = u.real();
    const double ui = u.imag();
    return complex(0.5 * std::log1p(ur * (2.0 + ur) + ui * ui), std::atan2(ui, 1.0 + ur));
  }
  return std::log((1.0 + r) / w);
}

}  // namespace

void debye_sums(complex z, double order, int ik_kind, int params_only, double tolerance, int& term_count,
                complex& prefactor, complex& log_part, complex& root_part, complex& series_sum,
                std::span<complex, 16> terms) noexcept {
  if (term_count == 0) {
    // A zero part of z counts as zero whatever its sign: +0 puts the cut of
    // sqrt(1 + w^2) on the side reached from Re z > 0.
    z = complex(z.real() + 0.0, z.imag() + 0.0);
    const double rv = 1.0 / order;
    const double small = 1000.0 * machine_real(1);
    const double a = order * small;
    if (std::fabs(z.real()) <= a && std::fabs(z.imag()) <= a) {
      // w vanishes: finite limits far beyond every exponent test.
      log_part = complex(2.0 * std::fabs(std::log(small)) + order, 0.0);
      root_part = complex(order, 0.0);
      prefactor = complex(1.0, 0.0);
      return;
    }
    const complex w = real_times(rv, z);
    const complex s = 1.0 + w * w;
    const complex r = complex_sqrt(s);
    log_part = real_times(order, debye_log(w, r));
    root_part = real_times(order, r);
    const complex q = real_times(rv, 1.0 / r);  // t/v
    terms[15] = complex_sqrt(q);
    if (params_only != 0) {
      prefactor = real_times(ik_kind == 2 ? sqrt_pi_2 : inv_sqrt_2pi, terms[15]);
      return;
    }
    const complex tt = 1.0 / s;  // t^2
    const complex tt2 = tt * tt;
    terms[0] = complex(1.0, 0.0);
    complex pw(1.0, 0.0);
    double vk = 1.0;  // 1/v^(k-1)
    term_count = static_cast<int>(max_terms);
    // Term k (k = 2, ..., 15): P_(k-1)(t^2) from the k coefficients of
    // u_(k-1), u_(k-1)(t)/v^(k-1) = (t/v)^(k-1) P_(k-1); true to go on.
    auto add_term = [&]<std::size_t K>() {
      const complex p = detail::debye_polynomial_fixed<K - 1>(tt, tt2);
      pw *= q;  // (t/v)^(k-1)
      const complex term = pw * p;
      terms[K - 1] = term;
      vk *= rv;
      if (vk < tolerance && std::fabs(term.real()) + std::fabs(term.imag()) < tolerance) {
        term_count = static_cast<int>(K);
        return false;
      }
      return true;
    };
    [&]<std::size_t... I>(std::index_sequence<I...>) {
      (add_term.template operator()<I + 2>() && ...);
    }(std::make_index_sequence<max_terms - 1>());
  }
  // Sum of the stored terms, alternating for K.  A count outside 1..15 (the
  // caller's storage was not filled by a first call) is held to that range.
  constexpr int max_count = static_cast<int>(max_terms);
  const int count = term_count < 1 ? 1 : (term_count > max_count ? max_count : term_count);
  // Summed from the smallest term up; for K the even and odd terms apart.
  complex even(0.0, 0.0);
  complex odd(0.0, 0.0);
  for (int i = count - 1; i >= 0; --i) {
    if (i % 2 == 0) {
      even += terms[static_cast<std::size_t>(i)];
    } else {
      odd += terms[static_cast<std::size_t>(i)];
    }
  }
  if (ik_kind == 2) {
    series_sum = even - odd;
    prefactor = real_times(sqrt_pi_2, terms[15]);
  } else {
    series_sum = even + odd;
    prefactor = real_times(inv_sqrt_2pi, terms[15]);
  }
}

}  // namespace cylfun
