// Evaluation of the polynomial fits of the real-axis methods.
//
// p(x) = c[0] + c[1] x + ... + c[N-1] x^(N-1), coefficients in ascending
// order as the generators in tools/ write them.  Horner's rule is the
// shortest and best conditioned form; Estrin's scheme evaluates pairs
// (c[2i] + c[2i+1] x) and combines them with x^2, x^4, ..., a dependent chain
// of about log2 N steps instead of N, for the hot paths where latency
// counts.  Neither contracts products into fused multiply-adds (the build
// forbids contraction), so the bits are the same on every machine.
#pragma once

#include <array>
#include <cstddef>

namespace cylfun::real_axis {

template <std::size_t N>
constexpr double horner(const std::array<double, N>& c, double x) noexcept {
  static_assert(N > 0);
  double s = c[N - 1];
  for (std::size_t i = N - 1; i-- > 0;) s = s * x + c[i];
  return s;
}

namespace detail {

constexpr std::size_t largest_power_of_two_below(std::size_t n) noexcept {
  std::size_t h = 1;
  while (2 * h < n) h *= 2;
  return h;
}

constexpr std::size_t log2_exact(std::size_t h) noexcept {
  std::size_t j = 0;
  while (h > 1) {
    h /= 2;
    ++j;
  }
  return j;
}

// Estrin's scheme on c[First .. First + Count - 1]: the low half plus
// x^H times the high half, H the largest power of two below Count;
// powers[j] = x^(2^j).
template <std::size_t First, std::size_t Count, std::size_t N, std::size_t P>
constexpr double estrin_part(const std::array<double, N>& c, const std::array<double, P>& powers) noexcept {
  if constexpr (Count == 1) {
    return c[First];
  } else {
    constexpr std::size_t h = largest_power_of_two_below(Count);
    return estrin_part<First, h>(c, powers) + powers[log2_exact(h)] * estrin_part<First + h, Count - h>(c, powers);
  }
}

}  // namespace detail

template <std::size_t N>
constexpr double estrin(const std::array<double, N>& c, double x) noexcept {
  static_assert(N > 0);
  constexpr std::size_t levels = detail::log2_exact(detail::largest_power_of_two_below(N)) + 1;
  std::array<double, levels> powers{};
  powers[0] = x;
  for (std::size_t j = 1; j < levels; ++j) powers[j] = powers[j - 1] * powers[j - 1];
  return detail::estrin_part<0, N>(c, powers);
}

}  // namespace cylfun::real_axis
