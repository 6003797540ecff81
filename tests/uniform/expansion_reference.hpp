// Arb values for the tests of the uniform-expansion sums, beyond the double
// range: Bessel functions times a chosen exp(-shift), and ln |f| itself.
#pragma once

#include <complex>

#include "arb_reference.hpp"

namespace cylfun::testing {

enum class BesselKind { I, J, K };

// f_nu(z) exp(-shift) with magnitude max(|f|, |z f'|) exp(-shift), both
// rounded to double from a ball of at least 60 correct bits.
Reference ref_bessel_shifted(BesselKind kind, double nu, std::complex<double> z, double shift);

// ln |f|, ln |Re f| and ln |Im f| (-inf for an exact zero) of f = f_nu(z),
// times exp(-|Re z|) for I, exp(-|Im z|) for J and exp(z) for K when
// scaled; the order is the exact double nu plus the integer j (added in Arb).
struct LogParts {
  double modulus, re, im;
};
LogParts ref_log_parts(BesselKind kind, double nu, int j, std::complex<double> z, bool scaled);

}  // namespace cylfun::testing
