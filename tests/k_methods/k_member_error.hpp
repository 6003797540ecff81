// The error of one member of k_right_half_plane against Arb, in ulps of
// max(|g|, |z g'|) of the value returned (g = K, or e^z K scaled), with
// the run's description for the message; infinity where the method
// reports anything but a computed run.
#pragma once

#include <cmath>
#include <cstddef>
#include <string>

#include "k_methods/k_right_half_plane.hpp"
#include "method_test.hpp"
#include "../uniform/value_yardstick.hpp"

namespace cylfun::testing {

inline double k_member_error(complex z, double nu, int scaling, int n, int j, std::string& where) {
  MethodResult r = poisoned_result(n, 12345);
  k_right_half_plane(z, nu, scaling, n, r.y, r.count, lim.tolerance, lim.exp_limit, lim.exp_scale_limit);
  where = describe_run(z, nu, scaling, n, j);
  if (r.count != 0) return INFINITY;
  return ulp_error(r.y[static_cast<std::size_t>(j)], ref_value_yardstick(BesselFamily::K, nu, j, z, scaling == 2));
}

}  // namespace cylfun::testing
