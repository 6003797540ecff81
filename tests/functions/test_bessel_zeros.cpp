// Zeros of J_nu, Y_nu, J'_nu, Y'_nu (more_functions.hpp) against Arb: each
// zero refined by Newton's method in Arb at 256 bits from the computed one
// (the reference is the zero Arb's functions have there), and its index
// checked by counting the sign changes below it.  Orders from 0 (where the
// zero of J'_0 at x = 0 is not counted) through the small first zero of
// J'_nu for nu < 1, the change of starting values at nu = 2.5, to large
// orders; indices from 1 to where McMahon's expansion alone is taken.
#include <gtest/gtest.h>

#include <cylfun/cylfun.hpp>

#include <arb_hypgeom.h>

#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "functions/bessel_zeros_constants.hpp"
#include "more_functions_reference.hpp"

namespace {

using cylfun::Flag;
namespace more = cylfun::testing::more;

enum class Kind { j, y, jp, yp };

struct ZeroKind {
  const char* name;
  Kind kind;
  double (*zero)(double, unsigned, Flag&) noexcept;
  void (*zeros)(double, unsigned, std::span<double>, std::span<Flag>) noexcept;
};

const ZeroKind kinds[] = {
    {"J", Kind::j, cylfun::cyl_bessel_j_zero, cylfun::cyl_bessel_j_zeros},
    {"Y", Kind::y, cylfun::cyl_neumann_zero, cylfun::cyl_neumann_zeros},
    {"J'", Kind::jp, cylfun::cyl_bessel_j_prime_zero, cylfun::cyl_bessel_j_prime_zeros},
    {"Y'", Kind::yp, cylfun::cyl_neumann_prime_zero, cylfun::cyl_neumann_prime_zeros},
};

// f (C or C') and f' at x in Arb.
void arb_point(Kind kind, const arb_t nu, const arb_t x, arb_t f, arb_t d, slong prec) {
  more::Arb c0, c1, r, q, nup1, c1d;
  arb_add_ui(nup1.v, nu, 1, prec);
  const bool j = kind == Kind::j || kind == Kind::jp;
  if (j) {
    arb_hypgeom_bessel_j(c0.v, nu, x, prec);
    arb_hypgeom_bessel_j(c1.v, nup1.v, x, prec);
  } else {
    arb_hypgeom_bessel_y(c0.v, nu, x, prec);
    arb_hypgeom_bessel_y(c1.v, nup1.v, x, prec);
  }
  // C' = (nu/x) C - C_(nu+1);  C'' = -C'/x - (1 - nu^2/x^2) C.
  arb_div(r.v, nu, x, prec);
  arb_mul(c1d.v, r.v, c0.v, prec);
  arb_sub(c1d.v, c1d.v, c1.v, prec);
  if (kind == Kind::j || kind == Kind::y) {
    arb_set(f, c0.v);
    arb_set(d, c1d.v);
    return;
  }
  arb_mul(q.v, r.v, r.v, prec);
  arb_sub_ui(q.v, q.v, 1, prec);
  arb_neg(q.v, q.v);
  arb_mul(q.v, q.v, c0.v, prec);
  arb_div(d, c1d.v, x, prec);
  arb_add(d, d, q.v, prec);
  arb_neg(d, d);
  arb_set(f, c1d.v);
}

// The zero of Arb's function next to x0, by Newton's method at 256 bits
// (more where the step is not yet accurate to 128 bits).
double arb_zero(Kind kind, double nu_d, double x0) {
  more::Arb nu, x, f, d, step;
  arb_set_d(nu.v, nu_d);
  arb_set_d(x.v, x0);
  // From a double start, four steps take the error below 2^-200.
  for (int i = 0; i < 4; ++i) {
    for (slong prec = 256; prec <= 16384; prec *= 2) {
      arb_point(kind, nu.v, x.v, f.v, d.v, prec);
      arb_div(step.v, f.v, d.v, prec);
      if (arb_rel_accuracy_bits(step.v) >= 128 || arb_is_zero(step.v)) break;
    }
    const slong prec = 256;
    // Iterate on the midpoint only: the ball of x must not grow.
    arf_sub(arb_midref(x.v), arb_midref(x.v), arb_midref(step.v), prec, ARF_RND_NEAR);
    mag_zero(arb_radref(x.v));
  }
  return arf_get_d(arb_midref(x.v), ARF_RND_NEAR);
}

double ulps(double got, double want) {
  if (std::isnan(got) || !std::isfinite(want) || want == 0.0) return INFINITY;
  return std::fabs(got - want) / std::ldexp(1.0, std::ilogb(want) - 52);
}

// Sign changes of the function on a grid below x (cylfun's values).
int sign_changes_below(Kind kind, double nu, double x, int k) {
  const int n = 400 * k;
  int changes = 0;
  double previous = 0.0;
  for (int i = 1; i < n; ++i) {
    const double t = x * i / n;
    const double v = (kind == Kind::j)    ? cylfun::cyl_bessel_j(nu, t)
                     : (kind == Kind::y)  ? cylfun::cyl_neumann(nu, t)
                     : (kind == Kind::jp) ? cylfun::cyl_bessel_j_prime(nu, t)
                                          : cylfun::cyl_neumann_prime(nu, t);
    if (i > 1 && (v < 0.0) != (previous < 0.0)) ++changes;
    previous = v;
  }
  return changes;
}

std::string describe(const ZeroKind& z, double nu, unsigned k) {
  std::ostringstream s;
  s.precision(17);
  s << z.name << " nu=" << nu << " k=" << k;
  return s.str();
}

TEST(BesselZeros, MatchArbAndCountTheZerosBelow) {
  const double orders[] = {0.0, 0.001, 0.3, 0.5, 1.0, 1.7, 2.4999, 2.5, 3.3, 10.2, 47.5, 150.75, 1000.1};
  const unsigned indices[] = {1, 2, 3, 5, 10, 37, 100, 1000, 54321};
  int total = 0, within_half = 0;
  double worst = 0.0;
  std::string worst_case;
  for (const ZeroKind& z : kinds) {
    for (double nu : orders) {
      for (unsigned k : indices) {
        Flag flag{};
        const double x = z.zero(nu, k, flag);
        const std::string what = describe(z, nu, k);
        // Beyond 2^15 the value functions report a partial loss of
        // significance, and so do the zeros found from them.
        EXPECT_TRUE(flag == Flag::ok || (flag == Flag::partial_loss && x > 32768.0)) << what << " flag "
                                                                                   << static_cast<int>(flag);
        if (std::isnan(x)) continue;
        const double e = ulps(x, arb_zero(z.kind, nu, x));
        if (flag == Flag::partial_loss) {
          EXPECT_LE(e, 8.0) << what;
          continue;
        }
        ++total;
        if (e <= 0.5) ++within_half;
        if (!(e <= worst)) {
          worst = e;
          worst_case = what;
        }
        if (k <= 10 && nu <= 150.0) {
          EXPECT_EQ(sign_changes_below(z.kind, nu, x, static_cast<int>(k)), static_cast<int>(k) - 1) << what;
        }
      }
    }
  }
  std::printf("Bessel zeros: %d zeros, %.3f within 0.5 ulp, worst %.2f ulps (%s)\n", total,
              static_cast<double>(within_half) / total, worst, worst_case.c_str());
  // Halley's method leaves the zero as accurate as the function values are
  // against their yardstick |x f'|.
  EXPECT_LE(worst, 1.0) << worst_case;
}

// Random orders 0 <= nu <= 100 (a third of them integers) and indices
// 1 <= k <= 300 (log-uniform): the distribution of the errors in ulps of the
// zero, below order 50 and beyond (where the value functions of order nu
// by Debye's expansion would carry a few ulps of x in the phase, and the
// recurrence from the orders near 10 serves instead).
TEST(BesselZeros, SweepAgainstArb) {
  more::SweepPoints points(2803);
  more::Distribution low, high;
  for (int i = 0; i < 400; ++i) {
    const double nu = points.uniform(0.0, 1.0) < 1.0 / 3.0 ? std::floor(points.uniform(0.0, 100.999))
                                                           : points.order(0.0, 100.0);
    const unsigned k = static_cast<unsigned>(points.modulus(1.0, 301.0));
    for (const ZeroKind& z : kinds) {
      Flag flag{};
      const double x = z.zero(nu, k, flag);
      EXPECT_EQ(flag, Flag::ok) << describe(z, nu, k);
      (nu < 50.0 ? low : high).add(ulps(x, arb_zero(z.kind, nu, x)), describe(z, nu, k));
    }
  }
  for (const more::Distribution* d : {&low, &high}) {
    std::printf("Bessel zeros sweep, nu %s 50: %.4f within 0.5 ulp, %.4f within 1\n", d == &low ? "<" : ">=",
                d->share_within(0.5), d->share_within(1.0));
  }
  low.check("Bessel zeros sweep, nu < 50", 0.5, 1.0);
  high.check("Bessel zeros sweep, nu >= 50", 0.5, 1.0);
}

TEST(BesselZeros, RunsAndInputErrors) {
  for (const ZeroKind& z : kinds) {
    std::vector<double> out(12);
    std::vector<Flag> flags(12);
    z.zeros(2.25, 4, out, flags);
    for (unsigned j = 0; j < out.size(); ++j) {
      Flag flag{};
      EXPECT_EQ(out[j], z.zero(2.25, 4 + j, flag)) << describe(z, 2.25, 4 + j);
      EXPECT_EQ(flags[j], flag);
      if (j > 0) {
        EXPECT_GT(out[j], out[j - 1]);
      }
    }
    for (double nu : {-0.5, static_cast<double>(NAN), static_cast<double>(INFINITY)}) {
      Flag flag{};
      EXPECT_TRUE(std::isnan(z.zero(nu, 1, flag))) << z.name << " nu=" << nu;
      EXPECT_EQ(flag, Flag::input_error);
    }
    Flag flag{};
    EXPECT_TRUE(std::isnan(z.zero(1.0, 0, flag)));
    EXPECT_EQ(flag, Flag::input_error);
    std::vector<Flag> short_flags(3);
    z.zeros(1.0, 1, out, short_flags);
    for (double v : out) EXPECT_TRUE(std::isnan(v));
    for (Flag f : short_flags) EXPECT_EQ(f, Flag::input_error);
  }
}

// The split constants of the asymptotic forms: hi the double nearest the
// constant, lo the double nearest the rest.
TEST(BesselZeros, SplitConstantsMatchArb) {
  struct Case {
    double hi, lo;
    ulong numerator, denominator;  // the constant is pi numerator / denominator
  };
  const Case cases[] = {{cylfun::derived::pi_hi, cylfun::derived::pi_lo, 1, 1},
                        {cylfun::derived::three_pi_over_8_hi, cylfun::derived::three_pi_over_8_lo, 3, 8}};
  for (const Case& c : cases) {
    more::Arb v, rest, hi;
    arb_const_pi(v.v, 300);
    arb_mul_ui(v.v, v.v, c.numerator, 300);
    arb_div_ui(v.v, v.v, c.denominator, 300);
    EXPECT_EQ(c.hi, arf_get_d(arb_midref(v.v), ARF_RND_NEAR));
    arb_set_d(hi.v, c.hi);
    arb_sub(rest.v, v.v, hi.v, 300);
    EXPECT_EQ(c.lo, arf_get_d(arb_midref(rest.v), ARF_RND_NEAR));
  }
}

}  // namespace
