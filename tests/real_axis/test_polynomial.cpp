// Horner's rule and Estrin's scheme take every coefficient once, at its own
// power: with a single coefficient 1 at index i the value at x = 2 is 2^i
// exactly, for every length (the split of Estrin's scheme changes with it).
#include <gtest/gtest.h>

#include <cmath>

#include "real_axis/polynomial.hpp"

namespace cylfun::real_axis {
namespace {

template <std::size_t N>
void check_monomials() {
  for (std::size_t i = 0; i < N; ++i) {
    std::array<double, N> c{};
    c[i] = 1.0;
    const double want = std::ldexp(1.0, static_cast<int>(i));
    EXPECT_EQ(horner(c, 2.0), want) << "N=" << N << " i=" << i;
    EXPECT_EQ(estrin(c, 2.0), want) << "N=" << N << " i=" << i;
  }
}

TEST(Polynomial, EveryCoefficientAtItsPower) {
  check_monomials<1>();
  check_monomials<2>();
  check_monomials<3>();
  check_monomials<5>();
  check_monomials<8>();
  check_monomials<9>();
  check_monomials<13>();
  check_monomials<17>();
  check_monomials<24>();
}

}  // namespace
}  // namespace cylfun::real_axis
