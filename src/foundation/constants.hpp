// Mathematical constants shared by the methods.
#pragma once

namespace cylfun::constants {

// pi rounded to double.
inline constexpr double pi = 3.141592653589793;

// ln 2 split for argument reduction (Cody and Waite): ln2_hi carries the
// leading 32 bits, so k * ln2_hi is exact for |k| < 2^21, and ln2_lo the
// rest; x - k ln2_hi - k ln2_lo then loses nothing to cancellation.
inline constexpr double ln2_hi = 6.93147180369123816490e-01;
inline constexpr double ln2_lo = 1.90821492927058770002e-10;
inline constexpr double inv_ln2 = 1.4426950408889634;

}  // namespace cylfun::constants
