// Bi for |z| > 1 is not available yet: it reports status 5 (no
// convergence) and leaves the result untouched, so callers see NaN with an
// honest flag.  Replaced when the I selector behind it is built.
#include "functions/airy_power_series.hpp"

namespace cylfun::detail {

void airy_bi_outside_unit_disc(complex, int, int, double, double, complex&, int& status) noexcept { status = 5; }

}  // namespace cylfun::detail
