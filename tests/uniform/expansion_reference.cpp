// Arb-backed values for the uniform-expansion tests; see expansion_reference.hpp.
#include "expansion_reference.hpp"
#include "arb_handles.hpp"

#include <acb.h>
#include <acb_hypgeom.h>

#include <cmath>
#include <limits>

namespace cylfun::testing {

namespace {

void eval(BesselKind kind, acb_t out, const acb_t order, const acb_t z, slong prec) {
  switch (kind) {
    case BesselKind::I: acb_hypgeom_bessel_i(out, order, z, prec); break;
    case BesselKind::J: acb_hypgeom_bessel_j(out, order, z, prec); break;
    case BesselKind::K: acb_hypgeom_bessel_k(out, order, z, prec); break;
  }
}

double abs_double(const acb_t x, slong prec) {
  Arb a;
  acb_abs(a.v, x, prec);
  return arf_get_d(arb_midref(a.v), ARF_RND_NEAR);
}

bool accurate(const acb_t x) { return acb_is_zero(x) || acb_rel_accuracy_bits(x) >= 60; }

}  // namespace

Reference ref_bessel_shifted(BesselKind kind, double nu_d, std::complex<double> z_d, double shift) {
  for (slong prec = 128; prec <= 8192; prec *= 2) {
    Acb nu, nup1, z, f, fp, g, s;
    acb_set_d(nu.v, nu_d);
    acb_add_ui(nup1.v, nu.v, 1, prec);
    acb_set_d_d(z.v, z_d.real(), z_d.imag());
    eval(kind, f.v, nu.v, z.v, prec);
    eval(kind, fp.v, nup1.v, z.v, prec);
    // z f' from the next order: z I' = v I + z I_(v+1), z J' = v J - z J_(v+1),
    // z K' = v K - z K_(v+1).
    acb_mul(g.v, fp.v, z.v, prec);
    if (kind != BesselKind::I) acb_neg(g.v, g.v);
    Acb vf;
    acb_mul(vf.v, f.v, nu.v, prec);
    acb_add(g.v, g.v, vf.v, prec);
    acb_set_d(s.v, -shift);
    acb_exp(s.v, s.v, prec);
    acb_mul(f.v, f.v, s.v, prec);
    acb_mul(g.v, g.v, s.v, prec);
    if (accurate(f.v) || prec == 8192) {
      const std::complex<double> value(arf_get_d(arb_midref(acb_realref(f.v)), ARF_RND_NEAR),
                                       arf_get_d(arb_midref(acb_imagref(f.v)), ARF_RND_NEAR));
      return Reference{value, std::fmax(abs_double(f.v, prec), abs_double(g.v, prec))};
    }
  }
  return Reference{};
}

namespace {

// ln |x| to about 30 bits, -inf for an exact zero; NaN when not reached.
double log_abs(const arb_t x, slong prec, bool& ok) {
  // A part whose ball still holds zero lies below the working precision of
  // the whole value (an exact zero on the real axis): counted as zero.
  if (arb_contains_zero(x)) return -std::numeric_limits<double>::infinity();
  Arb m;
  arb_abs(m.v, x);
  arb_log(m.v, m.v, prec);
  // 30 bits relative, or absolute where ln |x| lies near 0.
  ok = ok && arb_is_finite(m.v) &&
       (arb_rel_accuracy_bits(m.v) >= 30 || mag_cmp_2exp_si(arb_radref(m.v), -30) <= 0);
  return arf_get_d(arb_midref(m.v), ARF_RND_NEAR);
}

}  // namespace

LogParts ref_log_parts(BesselKind kind, double nu_d, int j, std::complex<double> z_d, bool scaled) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  for (slong prec = 128; prec <= 8192; prec *= 2) {
    Acb nu, z, f, s;
    acb_set_d(nu.v, nu_d);
    acb_add_si(nu.v, nu.v, j, prec);
    acb_set_d_d(z.v, z_d.real(), z_d.imag());
    eval(kind, f.v, nu.v, z.v, prec);
    if (scaled) {
      if (kind == BesselKind::K) {
        acb_set(s.v, z.v);
      } else {
        acb_set_d(s.v, -std::fabs(kind == BesselKind::I ? z_d.real() : z_d.imag()));
      }
      acb_exp(s.v, s.v, prec);
      acb_mul(f.v, f.v, s.v, prec);
    }
    bool ok = true;
    Arb m;
    acb_abs(m.v, f.v, prec);
    if (arb_contains_zero(m.v)) continue;
    const double lm = log_abs(m.v, prec, ok);
    const double lr = log_abs(acb_realref(f.v), prec, ok);
    const double li = log_abs(acb_imagref(f.v), prec, ok);
    if (ok) return {lm, lr, li};
  }
  return {nan, nan, nan};
}

}  // namespace cylfun::testing
