// complex_sinh_cosh, z = x + iy:
//   sinh z = sinh x cos y + i cosh x sin y
//   cosh z = cosh x cos y + i sinh x sin y
#include "foundation/foundation.hpp"

namespace cylfun {

void complex_sinh_cosh(complex z, complex& sinh_z, complex& cosh_z) noexcept {
  const double sh = std::sinh(z.real());
  const double ch = std::cosh(z.real());
  const double sn = std::sin(z.imag());
  const double cn = std::cos(z.imag());
  sinh_z = complex(sh * cn, ch * sn);
  cosh_z = complex(ch * cn, sh * sn);
}

}  // namespace cylfun
