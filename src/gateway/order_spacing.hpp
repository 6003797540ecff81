// Whether orders form a run of the module's sequence mode: every pair of
// neighbours differs by exactly 1 in double arithmetic (current - previous
// == 1.0; a NaN or infinite order fails).  The entry point checks its NU
// vector with it; the tool and the value functions decide with it whether a
// run of orders nu, nu + 1, ... made by repeated addition of 1 can be one
// call (integers and halves can; most decimal fractions cannot once a sum
// crosses a power of two: 0.2, 1.2, 2.2 lose a bit of 0.2 on the way; nor
// can an order beyond 2^53).
#pragma once

#include <cstdint>

namespace cylfun::gateway {

// The rule for one pair of neighbours.
constexpr bool unit_step(double previous, double current) noexcept { return current - previous == 1.0; }

// The orders order_at(0), ..., order_at(count - 1).
template <class OrderAt>
bool unit_spaced(std::uint64_t count, OrderAt order_at) noexcept {
  if (count == 0) return true;
  double previous = order_at(0);
  for (std::uint64_t k = 1; k < count; ++k) {
    const double current = order_at(k);
    if (!unit_step(previous, current)) return false;
    previous = current;
  }
  return true;
}

// The orders nu, nu + 1, ..., each the previous one plus 1 in double
// arithmetic: count members in all.
inline bool unit_spaced_from(double nu, std::uint64_t count) noexcept {
  double previous = nu;
  for (std::uint64_t k = 1; k < count; ++k) {
    const double current = previous + 1.0;
    if (!unit_step(previous, current)) return false;
    previous = current;
  }
  return true;
}

}  // namespace cylfun::gateway
