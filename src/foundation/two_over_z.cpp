// TwoOverZ: 2/z as hi + lo; formula and range in two_over_z.hpp.
#include "foundation/two_over_z.hpp"

namespace cylfun {

using extended = long double;

// hi = 2/z as the complex quotient; lo = (2 - hi z)/z with the residual
// formed in extended precision, where the products hi z carry 64 bits.
TwoOverZ::TwoOverZ(complex z) noexcept : hi(2.0 / z), lo() {
  const extended hr = hi.real();
  const extended hm = hi.imag();
  const extended zr = z.real();
  const extended zi = z.imag();
  const complex residual(static_cast<double>(2.0L - (hr * zr - hm * zi)), static_cast<double>(-(hr * zi + hm * zr)));
  lo = residual / z;
}

}  // namespace cylfun
