// Pieces of Debye's uniform asymptotic expansion for large order v:
//
//   I_v(z) ~ prefactor exp(-log_part + root_part) series_sum   (ik_kind 1)
//   K_v(z) ~ prefactor exp( log_part - root_part) series_sum   (ik_kind 2)
//
// with w = z/v, s = 1 + w^2, t = 1/sqrt(s), log_part = v ln((1 + sqrt s)/w),
// root_part = v sqrt(s), prefactor = c sqrt(t/v) (c = 1/sqrt(2 pi) for I,
// sqrt(pi/2) for K) and series_sum = sum_k (+-1)^k u_k(t)/v^k over Debye's
// polynomials u_k.
//
// terms: 16 values of caller storage kept between a first call (term_count
// = 0 on entry; the terms are formed, stored and counted) and later calls
// for the same z and order (term_count != 0: only series_sum and prefactor
// are formed, for the kind asked).  terms[15] holds sqrt(t/v).
// params_only != 0: only prefactor, log_part, root_part (and terms[15]).
//
// Both parts of z at most order x 1000 x the smallest normal double (an
// infinite order included): the limits prefactor = 1, root_part = order,
// log_part = 2 |ln(1000 x smallest normal)| + order; nothing else is set.
// A NaN z or order gives NaN pieces with term_count 15.  A later call
// holds a term_count outside 1..15 to that range.
#pragma once

#include "foundation/foundation.hpp"

#include <span>

namespace cylfun {

void debye_sums(complex z, double order, int ik_kind, int params_only, double tolerance, int& term_count,
                complex& prefactor, complex& log_part, complex& root_part, complex& series_sum,
                std::span<complex, 16> terms) noexcept;

}  // namespace cylfun
