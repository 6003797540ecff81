// Kelvin functions ber, bei, ker, kei and their derivatives
// (more_functions.hpp) against Arb.  The reference for ber and bei is their
// power series
//   ber_nu x + i' bei_nu x = sum_k {cos, sin}((3 nu/4 + k/2) pi) (x/2)^(nu+2k) / (k! Gamma(nu+k+1)),
// summed in Arb for real and complex x (the principal (x/2)^nu, the cut
// along the negative real axis), independent of the rotations of J the
// library takes; ker and kei come for x > 0 from Arb's K,
//   ker_nu x + i kei_nu x = e^(-nu pi i/2) K_nu(x e^(pi i/4)),
// and for complex x and non-integer orders from the series of +-nu,
//   ker_nu = pi/(2 sin nu pi) (ber_-nu - cos nu pi ber_nu - sin nu pi bei_nu),
//   kei_nu = pi/(2 sin nu pi) (bei_-nu + sin nu pi ber_nu - cos nu pi bei_nu).
#include <gtest/gtest.h>

#include <cylfun/cylfun.hpp>

#include <cmath>
#include <complex>
#include <cstdio>
#include <sstream>
#include <string>

#include "more_functions_reference.hpp"

namespace {

using complex = std::complex<double>;
using cylfun::Flag;
namespace more = cylfun::testing::more;
using more::Tally;
using cylfun::testing::Reference;
using cylfun::testing::ulp_error;

// ber/bei (member 0/1) of order nu at x and its first two derivatives
// (d[0] = f, d[1] = f', d[2] = f'', d[3] = f''') by the power series.
void series(const arb_t nu, const acb_t x, int member, acb_struct* const d[4], slong prec) {
  for (int i = 0; i < 4; ++i) acb_zero(d[i]);
  more::Acb half_x, p, q, x2, term;
  more::Arb angle, c, pi, g, kf, e, t;
  acb_mul_2exp_si(half_x.v, x, -1);
  more::Acb nu_c;
  acb_set_arb(nu_c.v, nu);
  acb_pow(p.v, half_x.v, nu_c.v, prec);  // (x/2)^nu, principal
  acb_mul(x2.v, half_x.v, half_x.v, prec);
  arb_const_pi(pi.v, prec);
  const double magnitude = std::abs(complex(arf_get_d(arb_midref(acb_realref(x)), ARF_RND_NEAR),
                                            arf_get_d(arb_midref(acb_imagref(x)), ARF_RND_NEAR)));
  const int terms = 60 + static_cast<int>(4.0 * magnitude);
  for (int k = 0; k < terms; ++k) {
    // coefficient {cos, sin}((3nu/4 + k/2) pi) / (k! Gamma(nu + k + 1))
    arb_mul_ui(angle.v, nu, 3, prec);
    arb_mul_2exp_si(angle.v, angle.v, -2);
    arb_set_ui(t.v, k);
    arb_mul_2exp_si(t.v, t.v, -1);
    arb_add(angle.v, angle.v, t.v, prec);
    if (member == 0) arb_cos_pi(c.v, angle.v, prec);
    else arb_sin_pi(c.v, angle.v, prec);
    arb_add_ui(g.v, nu, static_cast<ulong>(k) + 1, prec);
    arb_rgamma(g.v, g.v, prec);
    arb_mul(c.v, c.v, g.v, prec);
    arb_fac_ui(kf.v, static_cast<ulong>(k), prec);
    arb_div(c.v, c.v, kf.v, prec);
    acb_mul_arb(term.v, p.v, c.v, prec);
    // e = nu + 2k: f' gains e/x, f'' e(e-1)/x^2, f''' e(e-1)(e-2)/x^3.
    arb_add_ui(e.v, nu, 2 * static_cast<ulong>(k), prec);
    acb_add(d[0], d[0], term.v, prec);
    for (int j = 1; j < 4; ++j) {
      arb_sub_ui(t.v, e.v, static_cast<ulong>(j - 1), prec);
      acb_mul_arb(term.v, term.v, t.v, prec);
      acb_div(term.v, term.v, x, prec);
      acb_add(d[j], d[j], term.v, prec);
    }
    acb_mul(p.v, p.v, x2.v, prec);
  }
}

enum class Fn { ber, bei, ker, kei };

// f (the function or its derivative) and x f'.
Reference kelvin_reference(Fn fn, double nu_d, complex x_d, bool derivative) {
  return more::evaluate([&](acb_t f, acb_t g, acb_t extra, slong prec) {
    more::Acb x;
    acb_set_d_d(x.v, x_d.real(), x_d.imag());
    acb_zero(extra);
    more::Arb nu;
    arb_set_d(nu.v, nu_d);
    more::Acb d[4];
    acb_struct* dp[4] = {d[0].v, d[1].v, d[2].v, d[3].v};
    if (fn == Fn::ber || fn == Fn::bei) {
      series(nu.v, x.v, fn == Fn::ber ? 0 : 1, dp, prec);
    } else if (x_d.imag() == 0.0 && x_d.real() > 0.0) {
      // e^(-nu pi i/2) K_nu(w), w = x e^(pi i/4), and its derivatives in x:
      // d/dx = e^(pi i/4) d/dw; K' and K'' from the run, K''' from the equation.
      more::Acb w, rot, ph, k0, k1, nu_c, ph_angle;
      acb_set_d(nu_c.v, nu_d);
      more::Acb quarter;
      acb_set_d(quarter.v, 0.25);
      acb_exp_pi_i(rot.v, quarter.v, prec);  // e^(pi i/4)
      acb_mul(w.v, x.v, rot.v, prec);
      more::Acb kd1, kd2;
      more::derivative_pair(more::Kind::K, nu_c.v, w.v, kd1.v, kd2.v, prec);  // K', w K''
      acb_hypgeom_bessel_k(k0.v, nu_c.v, w.v, prec);
      acb_div(kd2.v, kd2.v, w.v, prec);  // K''
      // K''' = -K''/w + K'/w^2 + (1 + nu^2/w^2) K' - 2 nu^2/w^3 K
      more::Acb k3, t, nu2;
      acb_mul(nu2.v, nu_c.v, nu_c.v, prec);
      acb_div(t.v, kd2.v, w.v, prec);
      acb_neg(k3.v, t.v);
      acb_div(t.v, kd1.v, w.v, prec);
      acb_div(t.v, t.v, w.v, prec);
      acb_add(k3.v, k3.v, t.v, prec);
      acb_div(t.v, nu2.v, w.v, prec);
      acb_div(t.v, t.v, w.v, prec);
      acb_add_ui(t.v, t.v, 1, prec);
      acb_mul(t.v, t.v, kd1.v, prec);
      acb_add(k3.v, k3.v, t.v, prec);
      acb_div(t.v, nu2.v, w.v, prec);
      acb_div(t.v, t.v, w.v, prec);
      acb_div(t.v, t.v, w.v, prec);
      acb_mul_2exp_si(t.v, t.v, 1);
      acb_mul(t.v, t.v, k0.v, prec);
      acb_sub(k3.v, k3.v, t.v, prec);
      // phase e^(-nu pi i/2)
      acb_set_d(ph_angle.v, -0.5 * nu_d);
      acb_exp_pi_i(ph.v, ph_angle.v, prec);
      acb_mul(d[0].v, ph.v, k0.v, prec);
      acb_mul(d[1].v, ph.v, kd1.v, prec);
      acb_mul(d[1].v, d[1].v, rot.v, prec);
      acb_mul(d[2].v, ph.v, kd2.v, prec);
      acb_mul(d[2].v, d[2].v, rot.v, prec);
      acb_mul(d[2].v, d[2].v, rot.v, prec);
      acb_mul(d[3].v, ph.v, k3.v, prec);
      for (int i = 0; i < 3; ++i) acb_mul(d[3].v, d[3].v, rot.v, prec);
      // The pair's member: real part for ker, imaginary for kei (x real).
      for (int i = 0; i < 4; ++i) {
        if (fn == Fn::ker) arb_zero(acb_imagref(d[i].v));
        else {
          arb_set(acb_realref(d[i].v), acb_imagref(d[i].v));
          arb_zero(acb_imagref(d[i].v));
        }
      }
    } else {
      // Non-integer orders: from the series of +-nu.
      more::Acb bp[4], bm[4], ip[4], im[4];
      acb_struct* bpp[4] = {bp[0].v, bp[1].v, bp[2].v, bp[3].v};
      acb_struct* bmp[4] = {bm[0].v, bm[1].v, bm[2].v, bm[3].v};
      acb_struct* ipp[4] = {ip[0].v, ip[1].v, ip[2].v, ip[3].v};
      acb_struct* imp[4] = {im[0].v, im[1].v, im[2].v, im[3].v};
      more::Arb mnu, s, c, factor, pi;
      arb_neg(mnu.v, nu.v);
      series(nu.v, x.v, 0, bpp, prec);
      series(mnu.v, x.v, 0, bmp, prec);
      series(nu.v, x.v, 1, ipp, prec);
      series(mnu.v, x.v, 1, imp, prec);
      arb_sin_pi(s.v, nu.v, prec);
      arb_cos_pi(c.v, nu.v, prec);
      arb_const_pi(pi.v, prec);
      arb_div(factor.v, pi.v, s.v, prec);
      arb_mul_2exp_si(factor.v, factor.v, -1);
      for (int i = 0; i < 4; ++i) {
        more::Acb t;
        if (fn == Fn::ker) {
          acb_set(d[i].v, bm[i].v);
          acb_mul_arb(t.v, bp[i].v, c.v, prec);
          acb_sub(d[i].v, d[i].v, t.v, prec);
          acb_mul_arb(t.v, ip[i].v, s.v, prec);
          acb_sub(d[i].v, d[i].v, t.v, prec);
        } else {
          acb_set(d[i].v, im[i].v);
          acb_mul_arb(t.v, bp[i].v, s.v, prec);
          acb_add(d[i].v, d[i].v, t.v, prec);
          acb_mul_arb(t.v, ip[i].v, c.v, prec);
          acb_sub(d[i].v, d[i].v, t.v, prec);
        }
        acb_mul_arb(d[i].v, d[i].v, factor.v, prec);
      }
    }
    const int at = derivative ? 1 : 0;
    acb_set(f, d[at].v);
    acb_mul(g, x.v, d[at + 1].v, prec);
  });
}

using Value = complex (*)(double, complex, Flag&) noexcept;
using RealValue = double (*)(double, double, Flag&) noexcept;

struct KelvinFn {
  const char* name;
  Fn fn;
  bool derivative;
  Value value;
  RealValue real_value;
};

const KelvinFn fns[] = {
    {"ber", Fn::ber, false, cylfun::kelvin_ber, cylfun::kelvin_ber},
    {"bei", Fn::bei, false, cylfun::kelvin_bei, cylfun::kelvin_bei},
    {"ker", Fn::ker, false, cylfun::kelvin_ker, cylfun::kelvin_ker},
    {"kei", Fn::kei, false, cylfun::kelvin_kei, cylfun::kelvin_kei},
    {"ber'", Fn::ber, true, cylfun::kelvin_ber_prime, cylfun::kelvin_ber_prime},
    {"bei'", Fn::bei, true, cylfun::kelvin_bei_prime, cylfun::kelvin_bei_prime},
    {"ker'", Fn::ker, true, cylfun::kelvin_ker_prime, cylfun::kelvin_ker_prime},
    {"kei'", Fn::kei, true, cylfun::kelvin_kei_prime, cylfun::kelvin_kei_prime},
};

std::string describe(const KelvinFn& f, double nu, complex x) {
  std::ostringstream s;
  s.precision(17);
  s << f.name << " nu=" << nu << " x=" << x;
  return s.str();
}

TEST(Kelvin, RealArgumentsMatchArb) {
  Tally tally;
  for (const KelvinFn& f : fns) {
    for (double nu : {0.0, 1.0, 0.3, 2.5, -0.7, 4.25, -3.0}) {
      for (double x : {1e-6, 0.05, 0.9, 2.8, 5.1, 12.3, 24.9}) {
        const Reference ref = kelvin_reference(f.fn, nu, complex(x, 0.0), f.derivative);
        if (!(ref.magnitude > 1e-300 && ref.magnitude < 1e300)) continue;
        Flag flag{};
        const double got = f.real_value(nu, x, flag);
        EXPECT_TRUE(flag == Flag::ok || flag == Flag::partial_loss) << describe(f, nu, x);
        tally.add(ulp_error(complex(got, 0.0), ref), describe(f, nu, x));
        Flag cflag{};
        const complex c = f.value(nu, complex(x, -0.0), cflag);
        EXPECT_EQ(c.real(), got) << describe(f, nu, x);
        EXPECT_TRUE(c.imag() == 0.0 && !std::signbit(c.imag())) << describe(f, nu, x);
      }
    }
  }
  tally.check("kelvin real", 8.0);
}

TEST(Kelvin, ComplexArgumentsMatchArb) {
  // Points on every side of the rotated cuts: arg x near +-pi/4, +-3pi/4
  // and pi (the negative real axis, from above).
  const complex points[] = {{1.5, 0.7},   {0.8, 0.8},    {0.8, 0.79},  {0.8, 0.81}, {2.0, -2.0},  {2.0, -1.99},
                            {-1.2, 1.2},  {-1.2, 1.25},  {-1.2, -1.2}, {-1.2, -1.15}, {-3.3, 0.0}, {-2.0, 0.1},
                            {-2.0, -0.1}, {0.0, 4.0},    {0.0, -2.5},  {6.0, 3.0},  {-9.0, 2.0},  {0.01, 0.02}};
  Tally tally;
  for (const KelvinFn& f : fns) {
    for (double nu : {0.3, 2.5, -0.7, 1.75}) {
      for (complex x : points) {
        const Reference ref = kelvin_reference(f.fn, nu, x, f.derivative);
        if (!(ref.magnitude > 1e-300 && ref.magnitude < 1e300)) continue;
        Flag flag{};
        const complex got = f.value(nu, x, flag);
        EXPECT_TRUE(flag == Flag::ok || flag == Flag::partial_loss) << describe(f, nu, x);
        tally.add(ulp_error(got, ref), describe(f, nu, x));
      }
    }
    // Integer orders of ber and bei (the series serves them too).
    if (f.fn == Fn::ber || f.fn == Fn::bei) {
      for (double nu : {0.0, 3.0}) {
        for (complex x : points) {
          const Reference ref = kelvin_reference(f.fn, nu, x, f.derivative);
          Flag flag{};
          tally.add(ulp_error(f.value(nu, x, flag), ref), describe(f, nu, x));
        }
      }
    }
  }
  tally.check("kelvin complex", 8.0);
}

// Orders near an integer, of both signs, at small and moderate |x|: ker
// and kei there are far smaller than the terms of the series of +-nu (the
// factor 1/sin(nu pi)), and one member of the rotated K is far smaller than
// |K|; 2.3 sits just beyond the reach of the form uniform in the order.
TEST(Kelvin, OrdersNearAnIntegerMatchArb) {
  const complex points[] = {{0.1, 0.0},  {0.37, 0.0}, {1.3, 0.0},   {2.9, 0.0},  {5.5, 0.0},    {8.0, 0.0},
                            {0.3, 0.2},  {-1.1, 0.9}, {2.5, -4.0},  {0.05, -0.08}, {-0.6, -0.6}, {0.0, 1.7}};
  Tally tally;
  for (const KelvinFn& f : fns) {
    for (double nu : {0.001, 0.999, 1.0001, 2.3, 1.997, 0.017, 3.00002}) {
      for (double sign : {1.0, -1.0}) {
        for (complex x : points) {
          const Reference ref = kelvin_reference(f.fn, sign * nu, x, f.derivative);
          if (!(ref.magnitude > 1e-300 && ref.magnitude < 1e300)) continue;
          Flag flag{};
          const complex got = x.imag() == 0.0 ? complex(f.real_value(sign * nu, x.real(), flag), 0.0)
                                              : f.value(sign * nu, x, flag);
          EXPECT_TRUE(flag == Flag::ok || flag == Flag::partial_loss) << describe(f, sign * nu, x);
          tally.add(ulp_error(got, ref), describe(f, sign * nu, x));
        }
      }
    }
  }
  tally.check("kelvin near integer orders", 8.0);
}

// Random non-integer orders in [-5, 10] and x with 1e-2 <= |x| <= 40 (two
// fifths on the positive real axis, through the real overloads): the
// distribution of the errors of all eight functions.
TEST(Kelvin, SweepAgainstArb) {
  more::SweepPoints points(2804);
  more::Distribution errors;
  for (int i = 0; i < 600; ++i) {
    const double nu = points.order(-5.0, 10.0);
    const complex x = points.point(1e-2, 40.0, 0.4);
    for (const KelvinFn& f : fns) {
      const Reference ref = kelvin_reference(f.fn, nu, x, f.derivative);
      if (!(ref.magnitude > 1e-300 && ref.magnitude < 1e300)) continue;
      Flag flag{};
      const complex got = x.imag() == 0.0 ? complex(f.real_value(nu, x.real(), flag), 0.0) : f.value(nu, x, flag);
      EXPECT_TRUE(flag == Flag::ok || flag == Flag::partial_loss) << describe(f, nu, x);
      errors.add(ulp_error(got, ref), describe(f, nu, x));
    }
  }
  // ker and kei at |x| below about 2 lose most: there the rotated K is
  // accurate to |K| only, and the power series cancel a few times over;
  // ker' and kei' of complex x near the negative axis there take the
  // continued K, whose term 2 pi cos(nu pi) I_nu is some ten times the
  // result (up to about 14 units, ker' of order -1.705 at |x| = 1.44).
  errors.check("kelvin sweep", 3.0, 14.0);
}

TEST(Kelvin, NegativeRealAxisAndSpecialArguments) {
  for (const KelvinFn& f : fns) {
    for (double nu : {0.0, 1.0, 2.0, 0.5}) {
      Flag flag{};
      const double v = f.real_value(nu, -2.75, flag);
      const bool real = (f.fn == Fn::ber || f.fn == Fn::bei) && nu != 0.5;
      if (real) {
        EXPECT_EQ(flag, Flag::ok) << describe(f, nu, -2.75);
        const Reference ref = kelvin_reference(f.fn, nu, complex(-2.75, 0.0), f.derivative);
        EXPECT_LE(ulp_error(complex(v, 0.0), ref), 4.0) << describe(f, nu, -2.75);
      } else {
        EXPECT_EQ(flag, Flag::input_error) << describe(f, nu, -2.75);
        EXPECT_TRUE(std::isnan(v));
      }
    }
    Flag flag{};
    EXPECT_TRUE(std::isnan(f.value(1.0, complex(NAN, 1.0), flag).real()));
    EXPECT_EQ(flag, Flag::no_convergence);
    EXPECT_TRUE(std::isnan(f.value(NAN, complex(1.0, 1.0), flag).real()));
    EXPECT_NE(flag, Flag::ok);
  }
  // x = 0: ber_0 = 1, bei_0 = 0, ker_0 overflows.
  Flag flag{};
  EXPECT_EQ(cylfun::kelvin_ber(0.0, 0.0, flag), 1.0);
  EXPECT_EQ(flag, Flag::ok);
  EXPECT_EQ(cylfun::kelvin_bei(0.0, 0.0, flag), 0.0);
  EXPECT_EQ(cylfun::kelvin_ber(2.0, complex(0.0, -0.0), flag), complex(0.0, 0.0));
  EXPECT_TRUE(std::isinf(cylfun::kelvin_ker(0.0, complex(0.0, 0.0), flag).real()));
  EXPECT_EQ(flag, Flag::overflow);
}

}  // namespace
