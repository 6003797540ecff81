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

#include <cmath>
#include <complex>

#include "arb_reference.hpp"

namespace cylfun::testing {

// Member j of a run from nu (the order formed in Arb), scaled as
// ref_bessel_family scales it.
inline Reference ref_value_yardstick(BesselFamily family, double nu, int j, complex z, bool scaled) {
  const Reference g = ref_bessel_family(family, nu, j, z, scaled);
  const Reference gm = ref_bessel_family(family, nu, j - 1, z, scaled);
  const Reference gp = ref_bessel_family(family, nu, j + 1, z, scaled);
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
