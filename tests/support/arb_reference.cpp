// Arb-backed reference values; see arb_reference.hpp.
#include "arb_reference.hpp"
#include "arb_handles.hpp"

#include <acb.h>
#include <acb_hypgeom.h>
#include <arb_hypgeom.h>

#include <cmath>
#include <limits>

namespace cylfun::testing {

namespace {

constexpr slong min_correct_bits = 60;

void set(acb_t out, complex z) { acb_set_d_d(out, z.real(), z.imag()); }

complex to_double(const acb_t x) {
  return complex(arf_get_d(arb_midref(acb_realref(x)), ARF_RND_NEAR),
                 arf_get_d(arb_midref(acb_imagref(x)), ARF_RND_NEAR));
}

double abs_double(const acb_t x, slong prec) {
  Arb a;
  acb_abs(a.v, x, prec);
  return arf_get_d(arb_midref(a.v), ARF_RND_NEAR);
}

bool accurate(const acb_t x) {
  // Exact zero is fine; otherwise the ball must be tight.
  if (acb_is_zero(x)) return true;
  return acb_rel_accuracy_bits(x) >= min_correct_bits;
}

// Scale factor exp(s) where s is an acb built by the caller.
enum class Kind { I, J, K, Y };

// f = F_nu(z) and g = z F'_nu(z) for the Bessel family, at precision prec.
void bessel_pair(Kind kind, const acb_t nu, const acb_t z, acb_t f, acb_t g, slong prec) {
  Acb num1, nup1, fm, fp;
  acb_sub_ui(num1.v, nu, 1, prec);
  acb_add_ui(nup1.v, nu, 1, prec);
  auto eval = [&](acb_t out, const acb_t order) {
    switch (kind) {
      case Kind::I: acb_hypgeom_bessel_i(out, order, z, prec); break;
      case Kind::J: acb_hypgeom_bessel_j(out, order, z, prec); break;
      case Kind::K: acb_hypgeom_bessel_k(out, order, z, prec); break;
      case Kind::Y: acb_hypgeom_bessel_y(out, order, z, prec); break;
    }
  };
  eval(f, nu);
  eval(fm.v, num1.v);
  eval(fp.v, nup1.v);
  // I' = (I_{nu-1} + I_{nu+1}) / 2,  J' = (J_{nu-1} - J_{nu+1}) / 2,
  // K' = -(K_{nu-1} + K_{nu+1}) / 2,  Y' = (Y_{nu-1} - Y_{nu+1}) / 2.
  switch (kind) {
    case Kind::I: acb_add(g, fm.v, fp.v, prec); break;
    case Kind::K: acb_add(g, fm.v, fp.v, prec); acb_neg(g, g); break;
    case Kind::J:
    case Kind::Y: acb_sub(g, fm.v, fp.v, prec); break;
  }
  acb_mul_2exp_si(g, g, -1);
  acb_mul(g, g, z, prec);
}

// exp(-|Re w|) or exp(-|Im w|) or exp(w) as an acb factor.
void bessel_scale(Kind kind, const acb_t z, acb_t factor, slong prec) {
  Acb e;
  switch (kind) {
    case Kind::I: arb_abs(acb_realref(e.v), acb_realref(z)); arb_neg(acb_realref(e.v), acb_realref(e.v)); break;
    case Kind::J: arb_abs(acb_realref(e.v), acb_imagref(z)); arb_neg(acb_realref(e.v), acb_realref(e.v)); break;
    case Kind::K: acb_set(e.v, z); break;
    case Kind::Y: break;
  }
  acb_exp(factor, e.v, prec);
}

// The reference from f and g = z f' at working precision prec, both times
// the scale factor s when one is given (the factor varies too: |z s'| <=
// |z s| for every factor of the Bessel family, so |z f s| joins the
// yardstick).  False while f is not yet accurate and a higher precision is
// left to try.
bool finish_reference(acb_t f, acb_t g, const acb_t z, const acb_struct* s, slong prec, Reference& out) {
  double factor_term = 0.0;
  if (s != nullptr) {
    acb_mul(f, f, s, prec);
    acb_mul(g, g, s, prec);
    Acb zf;
    acb_mul(zf.v, z, f, prec);
    factor_term = abs_double(zf.v, prec);
  }
  if (!accurate(f) && prec < 16384) return false;
  const double m = std::fmax(std::fmax(abs_double(f, prec), abs_double(g, prec)), factor_term);
  out = Reference{to_double(f), m};
  return true;
}

Reference bessel(Kind kind, double nu_d, complex z_d, bool scaled, long shift = 0) {
  for (slong prec = 128; prec <= 16384; prec *= 2) {
    Acb nu, z, f, g, s;
    acb_set_d(nu.v, nu_d);
    // nu + shift in Arb to the working precision, not rounded to a double.
    if (shift > 0) acb_add_ui(nu.v, nu.v, static_cast<ulong>(shift), prec);
    if (shift < 0) acb_sub_ui(nu.v, nu.v, static_cast<ulong>(-shift), prec);
    set(z.v, z_d);
    bessel_pair(kind, nu.v, z.v, f.v, g.v, prec);
    if (scaled) bessel_scale(kind, z.v, s.v, prec);
    Reference ref;
    if (finish_reference(f.v, g.v, z.v, scaled ? s.v : nullptr, prec, ref)) return ref;
  }
  return Reference{};
}

// zeta = (2/3) z^(3/2) with the principal branch of the square root.
void zeta_of(const acb_t z, acb_t zeta, slong prec) {
  Acb r;
  acb_sqrt(r.v, z, prec);
  acb_mul(zeta, z, r.v, prec);
  acb_mul_ui(zeta, zeta, 2, prec);
  acb_div_ui(zeta, zeta, 3, prec);
}

Reference airy(bool is_ai, complex z_d, int id, bool scaled) {
  for (slong prec = 128; prec <= 16384; prec *= 2) {
    Acb z, ai, aip, bi, bip, f, g, s;
    set(z.v, z_d);
    acb_hypgeom_airy(ai.v, aip.v, bi.v, bip.v, z.v, prec);
    // f = the function or its derivative; g = z f' (Ai'' = z Ai).
    if (is_ai) {
      acb_set(f.v, id == 0 ? ai.v : aip.v);
      if (id == 0) {
        acb_mul(g.v, z.v, aip.v, prec);
      } else {
        acb_mul(g.v, z.v, ai.v, prec);
        acb_mul(g.v, g.v, z.v, prec);
      }
    } else {
      acb_set(f.v, id == 0 ? bi.v : bip.v);
      if (id == 0) {
        acb_mul(g.v, z.v, bip.v, prec);
      } else {
        acb_mul(g.v, z.v, bi.v, prec);
        acb_mul(g.v, g.v, z.v, prec);
      }
    }
    double factor_term = 0.0;
    if (scaled) {
      Acb zeta;
      zeta_of(z.v, zeta.v, prec);
      if (is_ai) {
        acb_exp(s.v, zeta.v, prec);
      } else {
        Acb e;
        arb_abs(acb_realref(e.v), acb_realref(zeta.v));
        arb_neg(acb_realref(e.v), acb_realref(e.v));
        acb_exp(s.v, e.v, prec);
      }
      acb_mul(f.v, f.v, s.v, prec);
      acb_mul(g.v, g.v, s.v, prec);
      // The scale factor varies too: |z s'| <= |z sqrt(z) s| (zeta' = sqrt z).
      Acb zf, r;
      acb_sqrt(r.v, z.v, prec);
      acb_mul(zf.v, z.v, f.v, prec);
      acb_mul(zf.v, zf.v, r.v, prec);
      factor_term = abs_double(zf.v, prec);
    }
    if (accurate(f.v) || prec == 16384) {
      const double m = std::fmax(std::fmax(abs_double(f.v, prec), abs_double(g.v, prec)), factor_term);
      return Reference{to_double(f.v), m};
    }
  }
  return Reference{};
}

}  // namespace

Reference ref_bessel_i(double nu, complex z, bool scaled) { return bessel(Kind::I, nu, z, scaled); }
Reference ref_bessel_j(double nu, complex z, bool scaled) { return bessel(Kind::J, nu, z, scaled); }
Reference ref_bessel_k(double nu, complex z, bool scaled) { return bessel(Kind::K, nu, z, scaled); }
Reference ref_bessel_y(double nu, complex z) { return bessel(Kind::Y, nu, z, false); }
Reference ref_bessel_i(double nu, long shift, complex z, bool scaled) { return bessel(Kind::I, nu, z, scaled, shift); }
Reference ref_bessel_k(double nu, long shift, complex z, bool scaled) { return bessel(Kind::K, nu, z, scaled, shift); }
Reference ref_airy_ai(complex z, int id, bool scaled) { return airy(true, z, id, scaled); }
Reference ref_airy_bi(complex z, int id, bool scaled) { return airy(false, z, id, scaled); }

double ref_log_gamma(double x) {
  Arb a, r;
  arb_set_d(a.v, x);
  arb_lgamma(r.v, a.v, 256);
  return arf_get_d(arb_midref(r.v), ARF_RND_NEAR);
}

double ulp_error(complex got, const Reference& ref) {
  if (std::isnan(got.real()) || std::isnan(got.imag())) return std::numeric_limits<double>::infinity();
  const double diff = std::abs(got - ref.value);
  if (diff == 0.0) return 0.0;
  if (!(ref.magnitude > 0.0)) return std::numeric_limits<double>::infinity();
  const double ulp = std::ldexp(1.0, std::ilogb(ref.magnitude) - 52);
  return diff / ulp;
}

// ---------------------------------------------------------------------------
// The whole Bessel family at the order nu + offset.
namespace {

void eval_family(BesselFamily kind, acb_t out, const acb_t order, const acb_t z, slong prec) {
  switch (kind) {
    case BesselFamily::I: acb_hypgeom_bessel_i(out, order, z, prec); break;
    case BesselFamily::J: acb_hypgeom_bessel_j(out, order, z, prec); break;
    case BesselFamily::K: acb_hypgeom_bessel_k(out, order, z, prec); break;
    case BesselFamily::Y: acb_hypgeom_bessel_y(out, order, z, prec); break;
    case BesselFamily::H1:
    case BesselFamily::H2: {
      // H1 = J + i Y, H2 = J - i Y.
      Acb j, y;
      acb_hypgeom_bessel_jy(j.v, y.v, order, z, prec);
      acb_mul_onei(y.v, y.v);
      if (kind == BesselFamily::H1) {
        acb_add(out, j.v, y.v, prec);
      } else {
        acb_sub(out, j.v, y.v, prec);
      }
      break;
    }
  }
}

void family_scale(BesselFamily kind, const acb_t z, acb_t factor, slong prec) {
  Acb e;
  switch (kind) {
    case BesselFamily::I: arb_abs(acb_realref(e.v), acb_realref(z)); acb_neg(e.v, e.v); break;
    case BesselFamily::J:
    case BesselFamily::Y: arb_abs(acb_realref(e.v), acb_imagref(z)); acb_neg(e.v, e.v); break;
    case BesselFamily::K: acb_set(e.v, z); break;
    case BesselFamily::H1: acb_mul_onei(e.v, z); acb_neg(e.v, e.v); break;
    case BesselFamily::H2: acb_mul_onei(e.v, z); break;
  }
  acb_exp(factor, e.v, prec);
}

}  // namespace

Reference ref_bessel_family(BesselFamily kind, double nu_d, int offset, complex z_d, bool scaled) {
  for (slong prec = 128; prec <= 16384; prec *= 2) {
    Acb nu, num1, nup1, z, f, fm, fp, g, s;
    acb_set_d(nu.v, nu_d);
    if (offset >= 0) {
      acb_add_ui(nu.v, nu.v, static_cast<ulong>(offset), prec);
    } else {
      acb_sub_ui(nu.v, nu.v, static_cast<ulong>(-offset), prec);
    }
    acb_sub_ui(num1.v, nu.v, 1, prec);
    acb_add_ui(nup1.v, nu.v, 1, prec);
    set(z.v, z_d);
    eval_family(kind, f.v, nu.v, z.v, prec);
    eval_family(kind, fm.v, num1.v, z.v, prec);
    eval_family(kind, fp.v, nup1.v, z.v, prec);
    // z f' from the neighbours: (f_(v-1) + f_(v+1)) / 2 for I, minus that
    // for K, (f_(v-1) - f_(v+1)) / 2 for J, Y and both Hankel functions.
    if (kind == BesselFamily::I || kind == BesselFamily::K) {
      acb_add(g.v, fm.v, fp.v, prec);
    } else {
      acb_sub(g.v, fm.v, fp.v, prec);
    }
    acb_mul_2exp_si(g.v, g.v, -1);
    acb_mul(g.v, g.v, z.v, prec);
    if (scaled) family_scale(kind, z.v, s.v, prec);
    Reference ref;
    if (finish_reference(f.v, g.v, z.v, scaled ? s.v : nullptr, prec, ref)) return ref;
  }
  return Reference{};
}

}  // namespace cylfun::testing
