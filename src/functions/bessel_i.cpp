// bessel_i: I_(nu+k)(z), k = 0 .. n-1, nu >= 0, for every complex z; with
// scaling 2 the values times exp(-|Re z|).
//
// Re z >= 0: I from the selector i_right_half_plane directly.  Re z < 0:
// the continuation
//   I_v(z) = exp(+-i pi v) I_v(-z),   + for Im z >= 0, - for Im z < 0,
// with the factor for the first order, exp(+-i pi (nu - p)) (-1)^p,
// p = trunc(nu), formed from the fractional part of the order (accurate for
// large orders), and advanced exactly by -1 from one member to the next.
//
// Real z (after the argument normalisation, Im z = +0), and negative real z
// for integer orders, go to the real-axis methods (real_axis/bessel_ik_real),
// which hand back to the complex path wherever its overflow and underflow
// decisions could apply; for a single member at x > 0 whose value lies beyond
// the real path's bounds but is a normal number, the status and count stay
// the complex path's and the value is the real-axis one where Debye's or
// Hankel's expansion applies.
#include <cylfun/bessel.hpp>

#include "functions/bessel_i_j_rotation.hpp"
#include "i_methods/i_right_half_plane.hpp"
#include "real_axis/bessel_ik_real.hpp"

namespace cylfun {

namespace {

// The routine, with the real-axis methods for real z (real_path) or with
// the complex methods for every z.
template <bool real_path>
void bessel_i_any(complex z, double nu, int scaling, int n, std::span<complex> y, int& underflow_count,
                  int& status) noexcept {
  WorkLimits limits{};
  if (!detail::open_bessel_call(z, nu, scaling, n, y, underflow_count, status, limits)) return;
  if constexpr (real_path) {
    if (z.imag() == 0.0 && real_axis::bessel_i_real(z.real(), nu, scaling, n, y, underflow_count, limits)) return;
  }
  const bool left = z.real() < 0.0;
  const complex w = left ? complex(-z.real() + 0.0, -z.imag() + 0.0) : z;  // -z with +0 for a zero part
  i_right_half_plane(w, nu, scaling, n, y, underflow_count, limits.asym_radius, limits.uniform_order,
                     limits.tolerance, limits.exp_limit, limits.exp_scale_limit);
  if (!detail::accept_count(underflow_count, status)) return;

  if (left) {
    const int q = n - underflow_count;
    if (q > 0) {
      const double p = std::trunc(nu);
      complex c = detail::unit_half_turns(nu - p);
      if (z.imag() < 0.0) c = std::conj(c);
      if (std::fmod(p, 2.0) == 1.0) c = -c;
      for (int k = 0; k < q; ++k) {
        complex& v = y[static_cast<std::size_t>(k)];
        v = detail::rotate_guarded(v, c, limits.tolerance);
        c = -c;
      }
    }
  }
  detail::make_real_on_real_axis(z, nu, n, y);
  if constexpr (real_path) {
    if (z.imag() == 0.0) {
      real_axis::keep_real_value_outside_box(false, z.real(), nu, scaling, n, y, underflow_count, status);
    }
  }
}

}  // namespace

void bessel_i(complex z, double nu, int scaling, int n, std::span<complex> y, int& underflow_count,
              int& status) noexcept {
  if (real_axis::bessel_i01_direct(z, nu, scaling, n, y, underflow_count, status)) return;
  bessel_i_any<true>(z, nu, scaling, n, y, underflow_count, status);
}

void detail::bessel_i_complex(complex z, double nu, int scaling, int n, std::span<complex> y, int& underflow_count,
                              int& status) noexcept {
  bessel_i_any<false>(z, nu, scaling, n, y, underflow_count, status);
}

}  // namespace cylfun
