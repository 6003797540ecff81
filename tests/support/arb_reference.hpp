// Reference values from Arb (ball arithmetic), for tests and tools only.
//
// Every function evaluates at increasing working precision until the ball
// carries at least 60 correct bits, then rounds the midpoint to the nearest
// double.  `value` is the function (times the requested scale factor), and
// `magnitude` is max(|f|, |z f'|) with the same factor: the yardstick against
// which errors are measured in ulps.  For scaled values the yardstick also
// takes in how fast the factor s itself varies (|z s'| |f|, bounded by
// |z f s| for I, J, K and by |z^(3/2) f s| for the Airy functions), since a
// one-ulp change of z moves the scaled value by that much.
#pragma once

#include <complex>

namespace cylfun::testing {

using complex = std::complex<double>;

struct Reference {
  complex value;
  double magnitude;
};

// scaled = false: the function itself.  scaled = true:
//   I, J: times exp(-|Re z|) (I) or exp(-|Im z|) (J);  K: times exp(z);
//   Ai, Ai': times exp(zeta), zeta = (2/3) z^(3/2);  Bi, Bi': times exp(-|Re zeta|).
Reference ref_bessel_i(double nu, complex z, bool scaled = false);
Reference ref_bessel_j(double nu, complex z, bool scaled = false);
Reference ref_bessel_k(double nu, complex z, bool scaled = false);
Reference ref_bessel_y(double nu, complex z);
// I and K at the order nu + shift formed exactly in Arb (not the double
// nu + shift): the order member j of a run starting at nu means.
Reference ref_bessel_i(double nu, long shift, complex z, bool scaled);
Reference ref_bessel_k(double nu, long shift, complex z, bool scaled);
// id 0: Ai (Bi), id 1: Ai' (Bi').
Reference ref_airy_ai(complex z, int id, bool scaled = false);
Reference ref_airy_bi(complex z, int id, bool scaled = false);

double ref_log_gamma(double x);

// Error of got against ref in units of the last place of ref.magnitude.
// An exact match gives 0; a NaN in got gives +inf.
double ulp_error(complex got, const Reference& ref);

// Every Bessel-type function at the order nu + offset, formed in Arb's
// arithmetic from the exact double nu (so that a member nu + j of a run is
// the order the routine means even when nu + j is not a double), plain or
// scaled:
//   I: exp(-|Re z|),  J, Y: exp(-|Im z|),  K: exp(z),
//   H1: exp(-i z),  H2: exp(i z).
enum class BesselFamily { I, J, K, Y, H1, H2 };
Reference ref_bessel_family(BesselFamily kind, double nu, int offset, complex z, bool scaled = false);

}  // namespace cylfun::testing
