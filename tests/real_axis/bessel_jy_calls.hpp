// The tests' calls of J (f = 0), Y (1), H1 (2) and H2 (3) of a run of orders
// through the public routines or the complex path (detail entries), with
// the status and count, the comparison of both paths at one point, and a
// quantile of a set of errors.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <complex>
#include <string>
#include <vector>

#include <cylfun/bessel.hpp>

#include "arb_reference.hpp"
#include "functions/bessel_jy_complex.hpp"

namespace cylfun::testing {

// The family of each index f of jy_run and its name.
inline constexpr BesselFamily jy_kinds[4] = {BesselFamily::J, BesselFamily::Y, BesselFamily::H1, BesselFamily::H2};
inline constexpr const char* jy_names[4] = {"J", "Y", "H1", "H2"};

struct RunValues {
  std::vector<complex> y;
  int status = -1;
  int count = -1;
};

// y starts poisoned (-7 - 7i), status and count at -1.
inline RunValues jy_run(int f, double nu, int n, complex z, int scaling, bool complex_path = false) {
  RunValues r;
  r.y.assign(static_cast<std::size_t>(n), complex(-7.0, -7.0));
  std::vector<complex> scratch(static_cast<std::size_t>(n));
  if (complex_path) {
    if (f == 0) detail::bessel_j_complex(z, nu, scaling, n, r.y, r.count, r.status);
    if (f == 1) detail::bessel_y_complex(z, nu, scaling, n, r.y, r.count, scratch, r.status);
    if (f >= 2) detail::hankel_h_complex(z, nu, scaling, f - 1, n, r.y, r.count, r.status);
  } else {
    if (f == 0) bessel_j(z, nu, scaling, n, r.y, r.count, r.status);
    if (f == 1) bessel_y(z, nu, scaling, n, r.y, r.count, scratch, r.status);
    if (f >= 2) hankel_h(z, nu, scaling, f - 1, n, r.y, r.count, r.status);
  }
  return r;
}

// Both paths at the run of n orders from nu at x > 0 for J, Y, H1 and H2:
// the same status and count, values within 1e-10 of |H1| (the larger of
// |J| and |Y| up to a factor), and exact reals for J and Y (imaginary part
// +0).
inline void expect_paths_agree(double nu, int n, double x, int scaling) {
  for (int f = 0; f < 4; ++f) {
    const RunValues r = jy_run(f, nu, n, complex(x, 0.0), scaling);
    const RunValues c = jy_run(f, nu, n, complex(x, 0.0), scaling, true);
    const std::string what = std::string(jy_names[f]) + " x = " + std::to_string(x) + " nu " +
                             std::to_string(nu) + " n " + std::to_string(n);
    ASSERT_EQ(r.status, c.status) << what;
    ASSERT_EQ(r.count, c.count) << what;
    if (r.status != 0) continue;
    const RunValues h = jy_run(2, nu, n, complex(x, 0.0), 1, true);
    for (std::size_t k = 0; k < static_cast<std::size_t>(n); ++k) {
      EXPECT_LE(std::abs(r.y[k] - c.y[k]), 1e-10 * std::abs(h.y[k]) + 1e-300) << what << " member " << k;
      if (f < 2) {
        EXPECT_EQ(r.y[k].imag(), 0.0) << what;
        EXPECT_FALSE(std::signbit(r.y[k].imag())) << what;
      }
    }
  }
}

inline double quantile(std::vector<double> v, double q) {
  std::sort(v.begin(), v.end());
  return v[static_cast<std::size_t>(q * static_cast<double>(v.size() - 1))];
}

}  // namespace cylfun::testing
