// Two independent quotients from one packed division.
#pragma once

namespace cylfun {

// x / dx and y / dy, from one packed division where the compiler offers
// one: each lane is the correctly rounded scalar quotient, so the values
// are those of two scalar divisions at the cost of one.
inline void divide_pair(double& x, double& y, double dx, double dy) noexcept {
#if defined(__GNUC__) && defined(__SSE2__)
  typedef double lanes __attribute__((vector_size(16)));
  const lanes q = lanes{x, y} / lanes{dx, dy};
  x = q[0];
  y = q[1];
#else
  x = x / dx;
  y = y / dy;
#endif
}

}  // namespace cylfun
