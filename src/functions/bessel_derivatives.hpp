// Derivatives with respect to z of the Bessel kinds (more_functions.hpp),
// and the flag rules the functions built on the value functions share.
#pragma once

#include <bit>
#include <cstddef>
#include <cmath>
#include <complex>
#include <cstdint>
#include <limits>
#include <span>

#include <cylfun/values.hpp>

namespace cylfun {

using complex = std::complex<double>;

}  // namespace cylfun

namespace cylfun::derived {

enum class Kind { j, y, i, k, h1, h2 };

// Flags that come with a NaN value.
constexpr bool nan_flag(Flag f) noexcept { return f == Flag::input_error || f == Flag::no_convergence; }

// The flag of a value formed from two members: a NaN flag first (the first
// one met), then overflow, then the larger loss of significance.
constexpr Flag worse_flag(Flag a, Flag b) noexcept {
  if (nan_flag(a)) return a;
  if (nan_flag(b)) return b;
  if (a == Flag::overflow || b == Flag::overflow) return Flag::overflow;
  return static_cast<int>(a) >= static_cast<int>(b) ? a : b;
}

// The value functions' NaN (sign bit set, quiet).
inline double nan_value() noexcept { return std::bit_cast<double>(std::uint64_t{0xFFF8000000000000ull}); }

// The output rule for a combined value: NaN + NaN i with a NaN flag,
// +inf + 0i for overflow or a value that left the double range.
inline complex finish(complex v, Flag& flag) noexcept {
  if (nan_flag(flag)) return complex(nan_value(), nan_value());
  if (flag == Flag::overflow || !std::isfinite(v.real()) || !std::isfinite(v.imag())) {
    flag = Flag::overflow;
    return complex(std::numeric_limits<double>::infinity(), 0.0);
  }
  return v;
}

// The run of orders nu, nu + 1, ... of a kind, with flags.
void bessel_run(Kind kind, double nu, complex z, Scaling scaling, std::span<complex> out,
                std::span<Flag> flags) noexcept;

// C_nu(z) of one order (the value function of the kind).
complex bessel_value(Kind kind, double nu, complex z, Scaling scaling, Flag& flag) noexcept;

// d/dz C_nu(z) of kind C, scaled by the factor of C when asked.
complex bessel_derivative(Kind kind, double nu, complex z, Scaling scaling, Flag& flag) noexcept;

// Whether the orders n, ..., n + count - 1 (and n + count for derivatives,
// whose last member needs it) all fit an unsigned.
constexpr bool orders_in_range(unsigned n, std::size_t count, bool derivative) noexcept {
  return count <= 0xffffffffull && static_cast<unsigned long long>(n) + count - (derivative ? 0 : 1) <= 0xffffffffull;
}

// The spherical functions f_n, ..., f_(n+out.size()-1) of a kind (j, y, i,
// k, h1, h2), or their derivatives, at z; flags has out.size() entries.
void spherical_run(Kind kind, unsigned n, complex z, Scaling scaling, bool derivative, std::span<complex> out,
                   std::span<Flag> flags) noexcept;

}  // namespace cylfun::derived
