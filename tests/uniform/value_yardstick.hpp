// Arb references with the yardstick of the value a routine returns,
// g = s f with s the scale factor asked for: ulps of max(|g|, |z g'|).  For
// the analytic factors (exp(z) for K, exp(-iz) for H1, exp(iz) for H2,
// exp(zeta) for Ai) g' takes in s' = c s, so that a scaled K or H of large
// argument, whose value varies slowly, is held to its own size and not to
// |z| times it; the real factors of I, J, Y and Bi (exp(-|Re z|),
// exp(-|Im z|), exp(-|Re zeta|)) keep the phase of f in the value, and there
// the yardstick is s max(|f|, |z f'|).  Without scaling both are the plain
// max(|f|, |z f'|).
#pragma once

#include <acb.h>
#include <acb_hypgeom.h>

#include <cmath>
#include <complex>

#include "arb_reference.hpp"

namespace cylfun::testing {

// The Hankel function of order nu + offset (formed in Arb) from K, where
// that holds on the principal sheet (H1 for -pi/2 < arg z <= pi, H2 for
// -pi < arg z <= pi/2):
//   H1 = (2/(pi i)) e^(-i pi v/2) K_v(-iz),  H2 = -(2/(pi i)) e^(i pi v/2) K_v(iz),
// the scalings alike (exp(-+iz) H = ... exp(w) K_v(w)).  J +- iY, which
// ref_bessel_family sums, cancel to exp(-|Im z|) of their size and run out of
// working precision for |Im z| beyond a few thousand.  False outside those
// sectors or when Arb does not settle.
inline bool hankel_from_k(bool first_kind, double nu, int offset, complex z, bool scaled, complex& out) {
  // A zero part counts as +0, as in the routines.
  const bool in_sector = first_kind ? !(z.imag() < 0.0 && z.real() <= 0.0)
                                    : !(z.imag() > 0.0 && z.real() <= 0.0) && !(z.imag() == 0.0 && z.real() < 0.0);
  if (!in_sector) return false;
  for (slong prec = 128; prec <= 4096; prec *= 2) {
    acb_t v, w, k, t;
    acb_init(v), acb_init(w), acb_init(k), acb_init(t);
    acb_set_d(v, nu);
    if (offset >= 0) {
      acb_add_ui(v, v, static_cast<ulong>(offset), prec);
    } else {
      acb_sub_ui(v, v, static_cast<ulong>(-offset), prec);
    }
    // w = -iz (first kind) or iz.
    const complex wd = first_kind ? complex(z.imag(), -z.real()) : complex(-z.imag(), z.real());
    acb_set_d_d(w, wd.real(), wd.imag());
    acb_hypgeom_bessel_k(k, v, w, prec);
    if (scaled) {
      acb_exp(t, w, prec);
      acb_mul(k, k, t, prec);
    }
    // e^(-+i pi v/2) times 2/(pi i) (first kind) or -2/(pi i).
    acb_mul_2exp_si(t, v, -1);
    if (first_kind) acb_neg(t, t);
    acb_exp_pi_i(t, t, prec);
    acb_mul(k, k, t, prec);
    acb_const_pi(t, prec);
    acb_div(k, k, t, prec);
    acb_mul_2exp_si(k, k, 1);
    acb_div_onei(k, k);
    if (!first_kind) acb_neg(k, k);
    const bool ok = acb_is_zero(k) || acb_rel_accuracy_bits(k) >= 60;
    if (ok) {
      out = complex(arf_get_d(arb_midref(acb_realref(k)), ARF_RND_NEAR),
                    arf_get_d(arb_midref(acb_imagref(k)), ARF_RND_NEAR));
    }
    acb_clear(v), acb_clear(w), acb_clear(k), acb_clear(t);
    if (ok) return true;
  }
  return false;
}

// Member j of a run from nu (the order formed in Arb), scaled as
// ref_bessel_family scales it; the Hankel functions from K where that holds.
inline Reference ref_value_yardstick(BesselFamily family, double nu, int j, complex z, bool scaled) {
  Reference g = ref_bessel_family(family, nu, j, z, scaled);
  Reference gm = ref_bessel_family(family, nu, j - 1, z, scaled);
  Reference gp = ref_bessel_family(family, nu, j + 1, z, scaled);
  if (family == BesselFamily::H1 || family == BesselFamily::H2) {
    const bool first = family == BesselFamily::H1;
    complex h, hm, hp;
    if (hankel_from_k(first, nu, j, z, scaled, h) && hankel_from_k(first, nu, j - 1, z, scaled, hm) &&
        hankel_from_k(first, nu, j + 1, z, scaled, hp)) {
      g.value = h;
      gm.value = hm;
      gp.value = hp;
    }
  }
  // s f' from the neighbours, as in the reference: (f_(v-1) + f_(v+1))/2
  // for I, minus that for K, (f_(v-1) - f_(v+1))/2 for the rest.
  complex d = family == BesselFamily::I || family == BesselFamily::K ? 0.5 * (gm.value + gp.value)
                                                                      : 0.5 * (gm.value - gp.value);
  if (family == BesselFamily::K) d = -d;
  complex c(0.0, 0.0);  // s'/s
  if (scaled) {
    switch (family) {
      case BesselFamily::K: c = 1.0; break;
      case BesselFamily::H1: c = complex(0.0, -1.0); break;
      case BesselFamily::H2: c = complex(0.0, 1.0); break;
      // A real factor (exp(-|Re z|), exp(-|Im z|)) leaves the phase of the
      // function in the value: the yardstick stays s max(|f|, |z f'|).
      case BesselFamily::I:
      case BesselFamily::J:
      case BesselFamily::Y: break;
    }
  }
  const double m = std::fmax(std::abs(g.value), std::abs(z * (d + c * g.value)));
  return Reference{g.value, m};
}

// Ai, Ai', Bi, Bi' (id 0, 1), g' from the function and its derivative,
// zeta = (2/3) z^(3/2).
inline Reference ref_airy_value_yardstick(bool is_ai, int id, complex z, bool scaled) {
  auto ref = [&](int k) {
    return is_ai ? ref_airy_ai(z, k, scaled) : ref_airy_bi(z, k, scaled);
  };
  const Reference f = ref(0);
  const Reference df = ref(1);
  const complex r = std::sqrt(z);
  double sign = 0.0;
  if (scaled && is_ai) sign = 1.0;
  const complex own = id == 0 ? f.value : df.value;
  const complex next = id == 0 ? df.value : z * f.value;  // s times the derivative of the function
  const complex zg = z * (next + sign * r * own);
  return Reference{own, std::fmax(std::abs(own), std::abs(zg))};
}

}  // namespace cylfun::testing
