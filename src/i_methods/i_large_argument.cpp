// i_large_argument: Hankel's asymptotic expansion for I_nu(z) on a run of
// orders; formula and range in i_large_argument.hpp.
#include "i_methods/i_large_argument.hpp"
#include "foundation/constants.hpp"

#include <cassert>
#include <cmath>
#include <cstddef>

namespace cylfun {

namespace {
constexpr double one_over_two_pi = 0.15915494309189535;
using constants::pi;
// Upper bound on the number of expansion terms, whatever limit is passed.
constexpr double max_terms = 100000.0;
}  // namespace

void i_large_argument(complex z, double nu, int scaling, int n, std::span<complex> y, int& underflow_count,
                      double asym_radius, double tolerance, double exp_limit, double exp_scale_limit) noexcept {
  assert(n < 1 || y.size() >= static_cast<std::size_t>(n));
  underflow_count = 0;
  if (n < 1) return;

  const double r = complex_modulus(z);
  const double root = std::sqrt(1000.0 * machine_real(1));
  const int top = n < 2 ? n : 2;
  const double dn = nu + static_cast<double>(n - top);  // lower of the summed orders

  // Prefactor 1/sqrt(2 pi z) and the exponent of e^z (only its imaginary
  // part for scaled values).
  complex f = complex_sqrt(one_over_two_pi / z);
  const complex e = (scaling == 2) ? complex(z.real() - z.real(), z.imag()) : z;
  if (std::fabs(e.real()) > exp_limit) {
    underflow_count = -1;
    return;
  }
  const bool defer = std::fabs(e.real()) > exp_scale_limit && n > 2;
  if (!defer) f = f * std::exp(e);

  double sq = (2.0 * dn > root) ? (2.0 * dn) * (2.0 * dn) : 0.0;  // 4 v^2
  const complex ez = real_times(8.0, z);
  const double az8 = 8.0 * r;
  const double s = tolerance / az8;
  const double terms_d = std::trunc(2.0 * asym_radius) + 2.0;
  const int terms = terms_d >= 0.0 ? static_cast<int>(terms_d < max_terms ? terms_d : max_terms) : 0;

  // Phase e^(+-i pi (dn + 1/2)) of the e^(-z) part, from the fractional part
  // of the order and the parity of the integer part so that it stays exact
  // for large orders.
  complex p(0.0, 0.0);
  if (z.imag() != 0.0) {
    const double k0 = std::trunc(nu);
    const double arg = (nu - k0) * pi;
    const double k1 = k0 + static_cast<double>(n - top);
    p = complex(-std::sin(arg), std::cos(arg));
    if (z.imag() < 0.0) p.imag(-p.imag());
    if (std::fmod(k1, 2.0) != 0.0) p = -p;
  }

  // z on the positive real axis, or on the imaginary axis (a real part of
  // either sign of zero).
  const bool real_axis = z.imag() == 0.0 && z.real() > 0.0;
  const bool imaginary_axis = z.real() == 0.0 && z.imag() != 0.0;

  for (int i = 1; i <= top; ++i) {
    double c = sq - 1.0;
    const double stop = s * std::fabs(c);
    double sign = 1.0;
    complex sum_alt(1.0, 0.0);
    complex sum_all(1.0, 0.0);
    double step = 0.0;
    double bound = 1.0;
    double den = az8;
    bool converged = false;
    // The bound on the next term and the next coefficient c = 4v^2 - (2j+1)^2;
    // true once the bound falls below the stopping size.  On the axes the
    // bound's factor |c| / (8 j |z|) is passed in: there 8 j |z| is exactly
    // |8 j z|, and the quotient the terms use serves the bound too, off its
    // chain.
    auto advance = [&]() noexcept {
      den += az8;
      step += 8.0;
      c -= step;
      return bound <= stop;
    };
    auto settled_by = [&](double factor) noexcept {
      bound = bound * factor;
      return advance();
    };
    auto settled = [&]() noexcept {
      bound = bound * std::fabs(c) / den;
      return advance();
    };
    if (real_axis || imaginary_axis) {
      // On an axis every term has one nonzero part (all of them real on the
      // positive real axis; alternately real and imaginary on the imaginary
      // axis), and so has 8 j z = dz.  The complex quotient then reduces to
      // real arithmetic on that part: with dz = (0, d), (c a, 0) / dz =
      // (0, -c a/d) and (0, c b) / dz = (c b/d, 0); with dz = (d, 0),
      // (c a, 0) / dz = (c a/d, 0).  The factor is taken as the one quotient
      // c/d times the part (two roundings a term, as the product and the
      // quotient of the complex form; measured against Arb as accurate), so
      // that the chain from term to term is one product instead of a product
      // and a division.  The zero parts only ever meet nonzero sums, which
      // they leave unchanged.
      double all_re = 1.0, all_im = 0.0;
      double alt_re = 1.0, alt_im = 0.0;
      double tv = 1.0;      // the nonzero part of the term
      bool tv_real = true;  // whether that is its real part
      const double dstep = real_axis ? ez.real() : ez.imag();
      double d = dstep;
      for (int j = 1; j <= terms; ++j) {
        const double ratio = c / d;
        const double q = tv * ratio;
        if (real_axis) {
          tv = q;
        } else {
          tv = tv_real ? -q : q;
          tv_real = !tv_real;
        }
        sign = -sign;
        if (tv_real) {
          all_re += tv;
          alt_re += sign * tv;
        } else {
          all_im += tv;
          alt_im += sign * tv;
        }
        d += dstep;
        if (settled_by(std::fabs(ratio))) {
          converged = true;
          break;
        }
      }
      sum_all = complex(all_re, all_im);
      sum_alt = complex(alt_re, alt_im);
    } else {
      // term_j = term_(j-1) (4v^2 - (2j-1)^2) / (8 j z); sum_all adds the
      // terms, sum_alt alternates their signs.  bound follows the moduli and
      // the expansion stops once it falls below tolerance |4v^2 - 1| / (8|z|).
      complex term(1.0, 0.0);
      complex dz = ez;
      for (int j = 1; j <= terms; ++j) {
        term = real_times(c, term) / dz;
        sum_all += term;
        sign = -sign;
        sum_alt += real_times(sign, term);
        dz += ez;
        if (settled()) {
          converged = true;
          break;
        }
      }
    }
    if (!converged) {
      underflow_count = -2;
      return;
    }
    complex val = sum_alt;
    // The e^(-z) part, relative to e^z; below the working precision once
    // 2 Re z reaches exp_limit.
    if (2.0 * z.real() < exp_limit) {
      val += std::exp(complex(-2.0 * z.real(), -2.0 * z.imag())) * (p * sum_all);
    }
    sq = sq + 8.0 * dn + 4.0;  // 4 (v + 1)^2
    p = -p;
    y[static_cast<std::size_t>(n - top + i - 1)] = val * f;
  }
  if (n <= 2) return;

  // Backward recurrence I_(v-1) = (2v/z) I_v + I_(v+1), v = nu + k.
  const complex g = 2.0 / z;
  for (int k = n - 2; k >= 1; --k) {
    const auto j = static_cast<std::size_t>(k);
    y[j - 1] = real_times(nu + static_cast<double>(k), g) * y[j] + y[j + 1];
  }
  if (defer) {
    const complex ee = std::exp(e);
    for (int k = 0; k < n; ++k) y[static_cast<std::size_t>(k)] = y[static_cast<std::size_t>(k)] * ee;
  }
}

}  // namespace cylfun
