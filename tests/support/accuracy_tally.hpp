// Error statistics over many values checked against Arb (the share within
// 8 ulps and the worst error with where it occurred), and the outputs of one
// method call.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

namespace cylfun::testing {

struct AccuracyTally {
  int total = 0;
  int within8 = 0;
  double worst = 0.0;
  std::string worst_case;

  void add(double err, const std::string& what) {
    ++total;
    if (err <= 8.0) ++within8;
    if (!std::isnan(worst) && !(err <= worst)) {  // a NaN error is the worst of all, and stays so
      worst = err;
      worst_case = what;
    }
  }

  // 99% within 8 ulps and none beyond max_ulps; with a label, prints the
  // summary line.
  void check(const char* label = nullptr, double max_ulps = 16.0) const {
    ASSERT_GT(total, 0);
    if (label != nullptr) {
      std::printf("%s: %d values, %.4f within 8 ulps, worst %.1f ulps\n", label, total,
                  static_cast<double>(within8) / total, worst);
    }
    EXPECT_GE(within8, 0.99 * total) << within8 << " of " << total << " within 8 ulps";
    EXPECT_LE(worst, max_ulps) << worst_case;
  }
};

// The outputs of one method call on a run of n orders.  y starts poisoned
// (-7 - 7i) so that a member the method fails to write shows; count starts
// at a value the method must overwrite.
struct MethodResult {
  std::vector<std::complex<double>> y;
  int count = 0;
};

inline MethodResult poisoned_result(int n, int count = 0) {
  return {std::vector<std::complex<double>>(static_cast<std::size_t>(n), std::complex<double>(-7.0, -7.0)), count};
}

// "z=... nu=... scaling=... n=... member j" for failure messages.
inline std::string describe_run(std::complex<double> z, double nu, int scaling, int n, int j) {
  std::ostringstream s;
  s.precision(17);
  s << "z=" << z << " nu=" << nu << " scaling=" << scaling << " n=" << n << " member " << j;
  return s.str();
}

}  // namespace cylfun::testing
