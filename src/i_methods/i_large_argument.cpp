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

// What the expansion of every order of the run shares.
struct Expansion {
  int top;          // orders summed: the two highest (one for n = 1)
  double dn;        // lower of the summed orders
  complex f;        // 1/sqrt(2 pi z), times e^z unless deferred
  complex e;        // exponent of e^z (only its imaginary part for scaled values)
  bool defer;       // e^z applied after the recurrence
  double sq;        // 4 v^2 for the lower summed order
  complex ez;       // 8 z
  double az8;       // 8 |z|
  double s;         // tolerance / (8 |z|)
  int terms;        // most terms summed
  complex p;        // e^(+-i pi (dn + 1/2)), the phase of the e^(-z) part
  bool real_axis;   // z on the positive real axis
  bool imaginary_axis;
};

// The set-up of the expansion; false when e^z lies beyond exp(exp_limit).
bool expansion_setup(complex z, double nu, int scaling, int n, double asym_radius, double tolerance,
                     double exp_limit, double exp_scale_limit, Expansion& x) noexcept {
  const double r = complex_modulus(z);
  const double root = std::sqrt(1000.0 * machine_real(1));
  x.top = n < 2 ? n : 2;
  x.dn = nu + static_cast<double>(n - x.top);

  // Prefactor 1/sqrt(2 pi z) and the exponent of e^z (only its imaginary
  // part for scaled values).
  x.f = complex_sqrt(one_over_two_pi / z);
  x.e = (scaling == 2) ? complex(z.real() - z.real(), z.imag()) : z;
  if (std::fabs(x.e.real()) > exp_limit) return false;
  x.defer = std::fabs(x.e.real()) > exp_scale_limit && n > 2;
  if (!x.defer) x.f = x.f * std::exp(x.e);

  x.sq = (2.0 * x.dn > root) ? (2.0 * x.dn) * (2.0 * x.dn) : 0.0;  // 4 v^2
  x.ez = real_times(8.0, z);
  x.az8 = 8.0 * r;
  x.s = tolerance / x.az8;
  const double terms_d = std::trunc(2.0 * asym_radius) + 2.0;
  x.terms = terms_d >= 0.0 ? static_cast<int>(terms_d < max_terms ? terms_d : max_terms) : 0;

  // Phase e^(+-i pi (dn + 1/2)) of the e^(-z) part, from the fractional part
  // of the order and the parity of the integer part so that it stays exact
  // for large orders.
  x.p = complex(0.0, 0.0);
  if (z.imag() != 0.0) {
    const double k0 = std::trunc(nu);
    const double arg = (nu - k0) * pi;
    const double k1 = k0 + static_cast<double>(n - x.top);
    x.p = complex(-std::sin(arg), std::cos(arg));
    if (z.imag() < 0.0) x.p.imag(-x.p.imag());
    if (std::fmod(k1, 2.0) != 0.0) x.p = -x.p;
  }

  // z on the positive real axis, or on the imaginary axis (a real part of
  // either sign of zero).
  x.real_axis = z.imag() == 0.0 && z.real() > 0.0;
  x.imaginary_axis = z.real() == 0.0 && z.imag() != 0.0;
  return true;
}

// The coefficient c = 4v^2 - (2j+1)^2 of the next term and the bound on the
// terms: settled once the bound falls below the stopping size
// tolerance |4v^2 - 1| / (8|z|).  On the axes the bound's factor
// |c| / (8 j |z|) is passed in: there 8 j |z| is exactly |8 j z|, and the
// quotient the terms use serves the bound too, off its chain.
struct TermBound {
  double c;
  double stop;
  double den;
  double az8;
  double bound = 1.0;
  double step = 0.0;

  bool advance() noexcept {
    den += az8;
    step += 8.0;
    c -= step;
    return bound <= stop;
  }
  bool settled_by(double factor) noexcept {
    bound = bound * factor;
    return advance();
  }
  bool settled() noexcept {
    bound = bound * std::fabs(c) / den;
    return advance();
  }
};

// The sums on an axis.  Every term has one nonzero part (all of them real on
// the positive real axis; alternately real and imaginary on the imaginary
// axis), and so has 8 j z = dz.  The complex quotient then reduces to real
// arithmetic on that part: with dz = (0, d), (c a, 0) / dz = (0, -c a/d) and
// (0, c b) / dz = (c b/d, 0); with dz = (d, 0), (c a, 0) / dz = (c a/d, 0).
// The factor is taken as the one quotient c/d times the part (two roundings
// a term, as the product and the quotient of the complex form; measured
// against Arb as accurate), so that the chain from term to term is one
// product instead of a product and a division.  The zero parts only ever
// meet nonzero sums, which they leave unchanged.  False when the terms have
// not settled within the limit.
bool axis_sums(const Expansion& x, TermBound b, complex& sum_all, complex& sum_alt) noexcept {
  double all_re = 1.0, all_im = 0.0;
  double alt_re = 1.0, alt_im = 0.0;
  double tv = 1.0;      // the nonzero part of the term
  bool tv_real = true;  // whether that is its real part
  double sign = 1.0;
  const double dstep = x.real_axis ? x.ez.real() : x.ez.imag();
  double d = dstep;
  bool converged = false;
  for (int j = 1; j <= x.terms; ++j) {
    const double ratio = b.c / d;
    const double q = tv * ratio;
    if (x.real_axis) {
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
    if (b.settled_by(std::fabs(ratio))) {
      converged = true;
      break;
    }
  }
  sum_all = complex(all_re, all_im);
  sum_alt = complex(alt_re, alt_im);
  return converged;
}

// The sums off the axes: term_j = term_(j-1) (4v^2 - (2j-1)^2) / (8 j z);
// sum_all adds the terms, sum_alt alternates their signs.  False when the
// terms have not settled within the limit.
bool general_sums(const Expansion& x, TermBound b, complex& sum_all, complex& sum_alt) noexcept {
  const complex ez = x.ez;
  const int terms = x.terms;
  complex all(1.0, 0.0);
  complex alt(1.0, 0.0);
  complex term(1.0, 0.0);
  complex dz = ez;
  double sign = 1.0;
  bool converged = false;
  for (int j = 1; j <= terms; ++j) {
    term = real_times(b.c, term) / dz;
    all += term;
    sign = -sign;
    alt += real_times(sign, term);
    dz += ez;
    if (b.settled()) {
      converged = true;
      break;
    }
  }
  sum_all = all;
  sum_alt = alt;
  return converged;
}

// Backward recurrence I_(v-1) = (2v/z) I_v + I_(v+1), v = nu + k, from the
// two highest members down, and the deferred factor e^z.
void recur_down(complex z, double nu, int n, const Expansion& x, std::span<complex> y) noexcept {
  const complex g = 2.0 / z;
  for (int k = n - 2; k >= 1; --k) {
    const auto j = static_cast<std::size_t>(k);
    y[j - 1] = real_times(nu + static_cast<double>(k), g) * y[j] + y[j + 1];
  }
  if (x.defer) {
    const complex ee = std::exp(x.e);
    for (int k = 0; k < n; ++k) y[static_cast<std::size_t>(k)] = y[static_cast<std::size_t>(k)] * ee;
  }
}

}  // namespace

void i_large_argument(complex z, double nu, int scaling, int n, std::span<complex> y, int& underflow_count,
                      double asym_radius, double tolerance, double exp_limit, double exp_scale_limit) noexcept {
  assert(n < 1 || y.size() >= static_cast<std::size_t>(n));
  underflow_count = 0;
  if (n < 1) return;

  Expansion x;
  if (!expansion_setup(z, nu, scaling, n, asym_radius, tolerance, exp_limit, exp_scale_limit, x)) {
    underflow_count = -1;
    return;
  }
  double sq = x.sq;
  complex p = x.p;
  for (int i = 1; i <= x.top; ++i) {
    const double c = sq - 1.0;
    TermBound b{c, x.s * std::fabs(c), x.az8, x.az8};
    complex sum_alt;
    complex sum_all;
    const bool converged = (x.real_axis || x.imaginary_axis) ? axis_sums(x, b, sum_all, sum_alt)
                                                             : general_sums(x, b, sum_all, sum_alt);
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
    sq = sq + 8.0 * x.dn + 4.0;  // 4 (v + 1)^2
    p = -p;
    y[static_cast<std::size_t>(n - x.top + i - 1)] = val * x.f;
  }
  if (n <= 2) return;
  recur_down(z, nu, n, x, y);
}

}  // namespace cylfun
