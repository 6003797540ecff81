// Rows of J_nu(x), Y_nu(x) and the Hankel functions of real x.
#include "harness.hpp"

namespace cylfun::bench {

std::vector<Row> bessel_jy_rows() { return {}; }

}  // namespace cylfun::bench
