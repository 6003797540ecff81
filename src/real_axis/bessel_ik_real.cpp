// The real-axis path of bessel_i and bessel_k; see bessel_ik_real.hpp.
//
// Orders 0 and 1: the fits of bessel_ik01.hpp.  The path stays clear of the
// complex path's decisions:
//   - tiny |x| (below 1e-150): the power series' and Temme's underflow and
//     overflow tests;
//   - plain I beyond exp_limit: the large-argument expansion reports overflow;
//   - plain K beyond exp_scale_limit: the complex path carries K exp(x) and
//     tests the product with exp(-x) for underflow.
#include "real_axis/bessel_ik_real.hpp"

#include <cmath>
#include <cstddef>

#include "real_axis/bessel_ik01.hpp"

namespace cylfun::real_axis {

namespace {

constexpr double tiny_x = 1e-150;

inline void store(std::span<complex> y, std::size_t j, double v) noexcept { y[j] = complex(v, 0.0); }

}  // namespace

bool bessel_i_real(double x, double nu, int scaling, int n, std::span<complex> y, int& underflow_count,
                   const WorkLimits& lim) noexcept {
  const double a = std::fabs(x);
  if (!(a >= tiny_x)) return false;
  const bool scaled = scaling == 2;
  if (!scaled && a > lim.exp_limit) return false;
  if (x < 0.0 && std::trunc(nu) != nu) return false;
  // Orders 0 and 1.
  if (nu == 0.0 && n <= 2) {
    store(y, 0, bessel_i0_real(a, scaled));
    if (n == 2) store(y, 1, x < 0.0 ? -bessel_i1_real(a, scaled) : bessel_i1_real(a, scaled));
    underflow_count = 0;
    return true;
  }
  if (nu == 1.0 && n == 1) {
    const double v = bessel_i1_real(a, scaled);
    store(y, 0, x < 0.0 ? -v : v);
    underflow_count = 0;
    return true;
  }
  return false;
}

bool bessel_k_real(double x, double nu, int scaling, int n, std::span<complex> y, int& underflow_count,
                   const WorkLimits& lim) noexcept {
  if (!(x >= tiny_x)) return false;
  const bool scaled = scaling == 2;
  if (!scaled && x > lim.exp_scale_limit) return false;
  if (nu == 0.0 && n <= 2) {
    store(y, 0, bessel_k0_real(x, scaled));
    if (n == 2) store(y, 1, bessel_k1_real(x, scaled));
    underflow_count = 0;
    return true;
  }
  if (nu == 1.0 && n == 1) {
    store(y, 0, bessel_k1_real(x, scaled));
    underflow_count = 0;
    return true;
  }
  return false;
}

}  // namespace cylfun::real_axis
