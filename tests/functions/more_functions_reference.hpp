// Arb references for the functions built on the value functions: the
// derivatives of the Bessel kinds, the spherical Bessel functions and their
// derivatives, the Kelvin functions, each with the yardstick
// max(|f|, |z f'|) of the function computed (f the derivative where a
// derivative is computed, f' from the differential equation).
#pragma once

#include <acb.h>
#include <acb_hypgeom.h>
#include <arb_hypgeom.h>

#include <gtest/gtest.h>

#include <cylfun/cylfun.hpp>

#include <algorithm>
#include <bit>
#include <cmath>
#include <complex>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "arb_handles.hpp"
#include "arb_reference.hpp"

namespace cylfun::testing::more {

using complex = std::complex<double>;

using testing::Acb;
using testing::Arb;

inline complex to_complex(const acb_t x) {
  return complex(arf_get_d(arb_midref(acb_realref(x)), ARF_RND_NEAR),
                 arf_get_d(arb_midref(acb_imagref(x)), ARF_RND_NEAR));
}

inline double abs_of(const acb_t x, slong prec) {
  Arb a;
  acb_abs(a.v, x, prec);
  return arf_get_d(arb_midref(a.v), ARF_RND_NEAR);
}

// The reference from fill(value, yardstick_terms..., prec), raising the
// precision until the value's radius is below 2^-60 of the yardstick.
// fill sets f and g = z f' (both times any scale factor) and extra, a
// further yardstick term (zero when there is none).
template <class Fill>
Reference evaluate(Fill fill) {
  Reference out{};
  for (slong prec = 128; prec <= 8192; prec *= 2) {
    Acb f, g, extra;
    fill(f.v, g.v, extra.v, prec);
    const double m = std::fmax(std::fmax(abs_of(f.v, prec), abs_of(g.v, prec)), abs_of(extra.v, prec));
    out = Reference{to_complex(f.v), m};
    const double r = std::fmax(mag_get_d(arb_radref(acb_realref(f.v))), mag_get_d(arb_radref(acb_imagref(f.v))));
    if (r <= std::ldexp(m, -60) || r == 0.0) break;
  }
  return out;
}

// The same bits in both parts (signed zeros told apart).
inline bool same_bits(complex a, complex b) {
  return std::bit_cast<std::uint64_t>(a.real()) == std::bit_cast<std::uint64_t>(b.real()) &&
         std::bit_cast<std::uint64_t>(a.imag()) == std::bit_cast<std::uint64_t>(b.imag());
}

// Shares of errors within 2 and 8 ulps and the worst error, with where it
// occurred; check() prints them and asks for 99% within 8 ulps and none
// beyond max_ulps.
struct Tally {
  int total = 0, within2 = 0, within8 = 0;
  double worst = 0.0;
  std::string worst_case;
  void add(double err, const std::string& what) {
    ++total;
    if (err <= 2.0) ++within2;
    if (err <= 8.0) ++within8;
    if (!(err <= worst)) {
      worst = err;
      worst_case = what;
    }
  }
  void check(const char* label, double max_ulps) const {
    ASSERT_GT(total, 0);
    std::printf("%s: %d values, %.4f within 2 ulps, %.4f within 8, worst %.2f ulps (%s)\n", label, total,
                static_cast<double>(within2) / total, static_cast<double>(within8) / total, worst,
                worst_case.c_str());
    EXPECT_GE(within8, 0.99 * total);
    EXPECT_LE(worst, max_ulps) << worst_case;
  }
};

// The distribution of the errors over a sweep of random points: the median,
// the 99th percentile and the worst, with where it occurred.  check() prints
// them and asks for p99 and the worst within the given bounds.
struct Distribution {
  std::vector<double> errors;
  double worst = 0.0;
  std::string worst_case;
  void add(double err, const std::string& what) {
    errors.push_back(err);
    if (!(err <= worst)) {
      worst = err;
      worst_case = what;
    }
  }
  double quantile(double q) const {
    std::vector<double> e = errors;
    std::sort(e.begin(), e.end(), [](double a, double b) { return a < b || (!std::isnan(a) && std::isnan(b)); });
    return e[static_cast<std::size_t>(q * static_cast<double>(e.size() - 1))];
  }
  double share_within(double bound) const {
    return static_cast<double>(std::count_if(errors.begin(), errors.end(), [&](double e) { return e <= bound; })) /
           static_cast<double>(errors.size());
  }
  void check(const char* label, double p99_bound, double max_bound) const {
    ASSERT_FALSE(errors.empty());
    std::printf("%s: %zu values, p50 %.3f, p99 %.3f, max %.3f ulps (%s)\n", label, errors.size(), quantile(0.5),
                quantile(0.99), worst, worst_case.c_str());
    EXPECT_LE(quantile(0.99), p99_bound) << label;
    EXPECT_LE(worst, max_bound) << worst_case;
  }
};

// Random sweep points with a fixed seed: orders with three decimals (never a
// multiple of 1/8), moduli log-uniform, arguments uniform in
// (-pi, pi] or 0 (the positive real axis) for a share of the points.
struct SweepPoints {
  std::mt19937_64 rng;
  explicit SweepPoints(unsigned seed) : rng(seed) {}
  double uniform(double a, double b) { return a + (b - a) * std::uniform_real_distribution<double>(0.0, 1.0)(rng); }
  double order(double a, double b) {
    for (;;) {
      const double nu = std::round(1000.0 * uniform(a, b)) / 1000.0;
      if (std::fmod(std::fabs(nu) * 8.0, 1.0) != 0.0) return nu;
    }
  }
  double modulus(double a, double b) { return a * std::pow(b / a, uniform(0.0, 1.0)); }
  complex point(double a, double b, double real_share) {
    const double r = modulus(a, b);
    if (uniform(0.0, 1.0) < real_share) return complex(r, 0.0);
    return std::polar(r, uniform(-3.141592653589793, 3.141592653589793));
  }
};

enum class Kind { J, Y, I, K, H1, H2 };

inline void family(Kind kind, acb_t out, const acb_t order, const acb_t z, slong prec) {
  switch (kind) {
    case Kind::J: acb_hypgeom_bessel_j(out, order, z, prec); break;
    case Kind::Y: acb_hypgeom_bessel_y(out, order, z, prec); break;
    case Kind::I: acb_hypgeom_bessel_i(out, order, z, prec); break;
    case Kind::K: acb_hypgeom_bessel_k(out, order, z, prec); break;
    case Kind::H1:
    case Kind::H2: {
      Acb j, y;
      acb_hypgeom_bessel_jy(j.v, y.v, order, z, prec);
      acb_mul_onei(y.v, y.v);
      if (kind == Kind::H1) acb_add(out, j.v, y.v, prec);
      else acb_sub(out, j.v, y.v, prec);
      break;
    }
  }
}

// The scale factor of a kind: J, Y exp(-|Im z|), I exp(-|Re z|), K exp(z),
// H1 exp(-i z), H2 exp(i z).  |s'| <= |s| for each.
inline void scale_factor(Kind kind, const acb_t z, acb_t s, slong prec) {
  Acb e;
  switch (kind) {
    case Kind::J:
    case Kind::Y: arb_abs(acb_realref(e.v), acb_imagref(z)); arb_neg(acb_realref(e.v), acb_realref(e.v)); break;
    case Kind::I: arb_abs(acb_realref(e.v), acb_realref(z)); arb_neg(acb_realref(e.v), acb_realref(e.v)); break;
    case Kind::K: acb_set(e.v, z); break;
    case Kind::H1: acb_mul_onei(e.v, z); acb_neg(e.v, e.v); break;
    case Kind::H2: acb_mul_onei(e.v, z); break;
  }
  acb_exp(s, e.v, prec);
}

// f, g = z f' and the yardstick term z f times the scale factor of the kind.
inline void apply_scale(Kind kind, const acb_t z, acb_t f, acb_t g, acb_t extra, slong prec) {
  Acb s;
  scale_factor(kind, z, s.v, prec);
  acb_mul(f, f, s.v, prec);
  acb_mul(g, g, s.v, prec);
  acb_mul(extra, f, z, prec);
}

// Sign of the second term of the equation C'' = -C'/z - (sigma - nu^2/z^2) C:
// sigma = 1 for J, Y, H1, H2 and -1 for I, K.
inline int sigma(Kind kind) { return (kind == Kind::I || kind == Kind::K) ? -1 : 1; }

// d/dz C_nu(z) and z d^2/dz^2 C_nu(z) from C_(nu-1), C_nu, C_(nu+1).
inline void derivative_pair(Kind kind, const acb_t nu, const acb_t z, acb_t d1, acb_t zd2, slong prec) {
  Acb num1, nup1, c0, cm, cp, t;
  acb_sub_ui(num1.v, nu, 1, prec);
  acb_add_ui(nup1.v, nu, 1, prec);
  family(kind, c0.v, nu, z, prec);
  family(kind, cm.v, num1.v, z, prec);
  family(kind, cp.v, nup1.v, z, prec);
  // J, Y, H: (C_(nu-1) - C_(nu+1))/2;  I: (I_(nu-1) + I_(nu+1))/2;  K: -(K_(nu-1) + K_(nu+1))/2.
  if (kind == Kind::I || kind == Kind::K) acb_add(d1, cm.v, cp.v, prec);
  else acb_sub(d1, cm.v, cp.v, prec);
  if (kind == Kind::K) acb_neg(d1, d1);
  acb_mul_2exp_si(d1, d1, -1);
  // z C'' = -C' - (sigma z - nu^2 / z) C.
  Acb nu2;
  acb_mul(nu2.v, nu, nu, prec);
  acb_div(nu2.v, nu2.v, z, prec);
  acb_set(t.v, z);
  if (sigma(kind) < 0) acb_neg(t.v, t.v);
  acb_sub(t.v, t.v, nu2.v, prec);
  acb_mul(t.v, t.v, c0.v, prec);
  acb_add(zd2, d1, t.v, prec);
  acb_neg(zd2, zd2);
}

// C'_nu(z), optionally times the scale factor of the kind.
inline Reference derivative(Kind kind, double nu_d, complex z_d, bool scaled = false) {
  return evaluate([&](acb_t f, acb_t g, acb_t extra, slong prec) {
    Acb nu, z;
    acb_set_d(nu.v, nu_d);
    acb_set_d_d(z.v, z_d.real(), z_d.imag());
    derivative_pair(kind, nu.v, z.v, f, g, prec);
    acb_zero(extra);
    if (scaled) apply_scale(kind, z.v, f, g, extra, prec);
  });
}

// The spherical function f_n(z) = sqrt(pi/2) / sqrt(z) C_(n+1/2)(z) (the
// principal square root) of kind C (J: j, Y: y, I: i, K: k, H1, H2), or its
// derivative f'_n = (n/z) f_n -+ f_(n+1), optionally times the scale factor.
// The yardstick's z f'' comes from z^2 f'' + 2 z f' + (sigma z^2 - n(n+1)) f = 0.
inline Reference spherical(Kind kind, unsigned n, complex z_d, bool derivative, bool scaled = false) {
  return evaluate([&](acb_t f, acb_t g, acb_t extra, slong prec) {
    Acb z, order, p, c0, c1, d, t;
    acb_set_d_d(z.v, z_d.real(), z_d.imag());
    acb_set_d(order.v, static_cast<double>(n) + 0.5);
    acb_const_pi(p.v, prec);
    acb_mul_2exp_si(p.v, p.v, -1);
    acb_sqrt(p.v, p.v, prec);
    acb_sqrt(t.v, z.v, prec);
    acb_div(p.v, p.v, t.v, prec);
    family(kind, c0.v, order.v, z.v, prec);
    acb_add_ui(order.v, order.v, 1, prec);
    family(kind, c1.v, order.v, z.v, prec);
    acb_mul(c0.v, c0.v, p.v, prec);
    acb_mul(c1.v, c1.v, p.v, prec);
    // f' = (n/z) f_n - f_(n+1), + for i.
    acb_set_ui(t.v, n);
    acb_div(t.v, t.v, z.v, prec);
    acb_mul(d.v, t.v, c0.v, prec);
    if (kind == Kind::I) acb_add(d.v, d.v, c1.v, prec);
    else acb_sub(d.v, d.v, c1.v, prec);
    if (!derivative) {
      acb_set(f, c0.v);
      acb_mul(g, z.v, d.v, prec);
    } else {
      // z f'' = -2 f' - (sigma z - n(n+1)/z) f.
      Acb q;
      acb_set_ui(q.v, static_cast<ulong>(n) * (n + 1));
      acb_div(q.v, q.v, z.v, prec);
      acb_set(t.v, z.v);
      if (sigma(kind) < 0) acb_neg(t.v, t.v);
      acb_sub(t.v, t.v, q.v, prec);
      acb_mul(t.v, t.v, c0.v, prec);
      acb_mul_2exp_si(g, d.v, 1);
      acb_add(g, g, t.v, prec);
      acb_neg(g, g);
      acb_set(f, d.v);
    }
    acb_zero(extra);
    if (scaled) apply_scale(kind, z.v, f, g, extra, prec);
  });
}

}  // namespace cylfun::testing::more

// The names the tests of these functions take unqualified
// (using namespace cylfun::testing::more::names).
namespace cylfun::testing::more::names {
using more::complex;
using cylfun::Flag;
using cylfun::Scaling;
using more::Tally;
using more::same_bits;
using testing::ulp_error;
}  // namespace cylfun::testing::more::names
