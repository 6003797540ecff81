// Codes 65 and 66: the order input is a selector, truncated toward zero
// (0 the function, 1 its derivative; 0.9 and -0.5 select the function).
// Only values[0] is written; in a run of several orders the other columns
// keep their zero fill.
#include <cylfun/airy.hpp>

#include "gateway/evaluate.hpp"

namespace cylfun::gateway {

void evaluate_airy(int kind_code, double nu, complex z, int scaling, const WorkArrays& work, int& status,
                   int& underflow_count) noexcept {
  const int id = truncate_to_int(nu);
  if (kind_code == 65) {
    airy_ai(z, id, scaling, work.values[0], underflow_count, status);
  } else {
    airy_bi(z, id, scaling, work.values[0], status);
  }
}

}  // namespace cylfun::gateway
