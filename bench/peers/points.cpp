// Pre-generated sample points of the rows.
#include <cmath>
#include <random>

#include "harness.hpp"

namespace cylfun::bench {

std::vector<Sample> uniform_points(double a, double b, double nu_a, double nu_b, double t_max, unsigned seed, bool log,
                                   std::size_t n) {
  std::mt19937_64 rng(seed);
  std::uniform_real_distribution<double> u(0.0, 1.0);
  std::vector<Sample> p(n);
  for (auto& q : p) {
    q.nu = nu_a + (nu_b - nu_a) * u(rng);
    q.x = log ? a * std::pow(b / a, u(rng)) : a + (b - a) * u(rng);
    // std::polar needs a non-negative modulus, hence the fabs for ranges such as [-30, -1]; the
    // angle falls in [-t_max, t_max), so t_max = 0 gives z = |x|.
    q.z = std::polar(std::fabs(q.x), t_max * (2.0 * u(rng) - 1.0));
  }
  return p;
}

}  // namespace cylfun::bench
