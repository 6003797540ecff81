// Ai and Bi for |z| > 1 are not available yet: they report status 5 (no
// convergence) and leave the result untouched, so callers see NaN with an
// honest flag.  Replaced as the K and I methods behind them are built.
#include "functions/airy_power_series.hpp"

namespace cylfun::detail {

void airy_ai_outside_unit_disc(complex, int, int, double, double, complex&, int& underflow_count,
                               int& status) noexcept {
  underflow_count = 0;
  status = 5;
}

void airy_bi_outside_unit_disc(complex, int, int, double, double, complex&, int& status) noexcept { status = 5; }

}  // namespace cylfun::detail
