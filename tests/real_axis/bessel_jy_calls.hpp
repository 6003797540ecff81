// The tests' calls of J (f = 0), Y (1), H1 (2) and H2 (3) of a run of orders
// through the public routines or the complex path (detail entries), with
// the status and count, and a quantile of a set of errors.
#pragma once

#include <algorithm>
#include <complex>
#include <vector>

#include <cylfun/bessel.hpp>

#include "functions/bessel_jy_complex.hpp"

namespace cylfun::testing {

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

inline double quantile(std::vector<double> v, double q) {
  std::sort(v.begin(), v.end());
  return v[static_cast<std::size_t>(q * static_cast<double>(v.size() - 1))];
}

}  // namespace cylfun::testing
