// The continuation of K to the left half plane for the Airy functions:
// against Arb where I and K both come from Miller's recurrences (which then
// run side by side), and bit for bit against the form that computes I and K
// one after the other, over random arguments on the axes and off them, both
// Airy orders and others, both scalings and rotations, and the counts of
// failures of either method.
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "accuracy_tally.hpp"
#include "arb_reference.hpp"
#include "i_methods/airy_k_continuation.hpp"

namespace cylfun {
namespace {

constexpr WorkLimits lim = work_limits();
constexpr double pi = 3.141592653589793;

struct Outcome {
  std::vector<complex> y;
  int count = 0;
};

// One call of either form, y poisoned so that an unwritten member shows.
Outcome run(bool sequential, complex z, double nu, int scaling, int rotation, int n, double asym_radius) {
  Outcome o{std::vector<complex>(static_cast<std::size_t>(n), complex(-7.0, -7.0)), 99};
  if (sequential) {
    detail::airy_k_continuation_sequential(z, nu, scaling, rotation, n, o.y, o.count, asym_radius, lim.tolerance,
                                           lim.exp_limit, lim.exp_scale_limit);
  } else {
    airy_k_continuation(z, nu, scaling, rotation, n, o.y, o.count, asym_radius, lim.tolerance, lim.exp_limit,
                        lim.exp_scale_limit);
  }
  return o;
}

std::string describe(complex z, double nu, int scaling, int rotation, int n, double asym_radius) {
  std::ostringstream s;
  s.precision(17);
  s << "z=" << z << " nu=" << nu << " scaling=" << scaling << " rotation=" << rotation << " n=" << n
    << " asym_radius=" << asym_radius;
  return s.str();
}

TEST(AiryKContinuation, AgreesWithArbWhereBothRecurrencesAreMillers) {
  // K_nu(z) on the principal branch for 2 < |z| < asym_radius, Re z <= 0:
  // the value is cp K_nu(-z) + cs I_nu(-z), and the yardstick of its error
  // takes in the larger of the two terms (their cancellation near the zeros
  // of K is the problem's, not the method's).
  std::mt19937_64 rng(31337);
  std::uniform_real_distribution<double> u(0.0, 1.0);
  testing::AccuracyTally acc;
  for (int k = 0; k < 60; ++k) {
    const double rho = 2.05 + (lim.asym_radius - 2.1) * u(rng);
    // Every fourth point on the imaginary axis (where zeta lies for Ai on
    // the negative real axis), the rest inside the left half plane.
    const double t = (k % 4 == 0) ? pi / 2 : pi / 2 + (pi / 2 - 1e-3) * u(rng);
    const double sign = (k % 2 == 0) ? 1.0 : -1.0;
    const complex z = (k % 4 == 0) ? complex(0.0, sign * rho) : std::polar(rho, sign * t);
    const int rotation = z.imag() >= 0.0 ? 1 : -1;
    for (const double nu : {1.0 / 3.0, 2.0 / 3.0}) {
      for (const int scaling : {1, 2}) {
        const Outcome o = run(false, z, nu, scaling, rotation, 1, lim.asym_radius);
        const std::string what = describe(z, nu, scaling, rotation, 1, lim.asym_radius);
        ASSERT_EQ(o.count, 0) << what;
        testing::Reference ref = testing::ref_bessel_k(nu, z, scaling == 2);
        const testing::Reference i_ref = testing::ref_bessel_i(nu, -z, scaling == 2);
        ref.magnitude = std::max(ref.magnitude, pi * i_ref.magnitude);
        acc.add(testing::ulp_error(o.y[0], ref), what);
      }
    }
  }
  acc.check("K continued to the left half plane");
}

// The bits of every output and the count of the two forms, one failure
// listing the first cases that differ.
class Comparison {
 public:
  void compare(complex z, double nu, int scaling, int rotation, int n, double asym_radius) {
    const Outcome a = run(false, z, nu, scaling, rotation, n, asym_radius);
    const Outcome b = run(true, z, nu, scaling, rotation, n, asym_radius);
    ++cases_;
    if (a.count < 0) ++failures_;
    bool same = a.count == b.count;
    // Members are compared when the call succeeded (on failure y is
    // unspecified, but the forms still write the same).
    for (std::size_t j = 0; j < a.y.size(); ++j) {
      same = same && bits(a.y[j].real()) == bits(b.y[j].real()) && bits(a.y[j].imag()) == bits(b.y[j].imag());
    }
    if (!same && differing_.size() < 5) {
      std::ostringstream s;
      s.precision(17);
      s << describe(z, nu, scaling, rotation, n, asym_radius) << ": " << a.y[0] << " count " << a.count
        << " against " << b.y[0] << " count " << b.count;
      differing_.push_back(s.str());
    }
    if (!same) ++different_;
  }

  void check(int min_failures) const {
    EXPECT_EQ(different_, 0) << [&] {
      std::string all;
      for (const auto& d : differing_) all += d + "\n";
      return all;
    }();
    EXPECT_GE(failures_, min_failures) << "of " << cases_ << " cases";
  }

 private:
  static std::uint64_t bits(double v) { return std::bit_cast<std::uint64_t>(v); }
  int cases_ = 0;
  int failures_ = 0;
  int different_ = 0;
  std::vector<std::string> differing_;
};

TEST(AiryKContinuation, SideBySideRecurrencesGiveTheSequentialResultsBitForBit) {
  // Random moduli across Miller's range of I and a little beyond it on both
  // sides (where the power series or the large-argument expansion serves
  // and the calls stay sequential), random arguments in the left half plane,
  // on the imaginary axis (either sign of its zero part) and on the negative
  // real axis (where the recurrences run on real values).  Orders: the Airy
  // ones, a non-dyadic one without coefficient table, 1/2 (no recurrence
  // for K), orders with forward steps of K and runs of two members (these
  // stay sequential).
  std::mt19937_64 rng(20261224);
  std::uniform_real_distribution<double> u(0.0, 1.0);
  const std::array<double, 7> orders{1.0 / 3.0, 2.0 / 3.0, 0.3, 0.5, 1.0 / 3.0 + 1.0, 1.7, 0.0};
  Comparison cmp;
  for (int k = 0; k < 12000; ++k) {
    const double rho = 1.5 + (lim.asym_radius + 1.0 - 1.5) * u(rng);
    complex z;
    switch (k % 4) {
      case 0:
        z = complex((k % 8 == 0) ? 0.0 : -0.0, (u(rng) < 0.5 ? -1.0 : 1.0) * rho);
        break;
      case 1:
        z = complex(-rho, (k % 8 == 1) ? 0.0 : -0.0);
        break;
      default:
        z = std::polar(rho, (u(rng) < 0.5 ? -1.0 : 1.0) * pi * (0.5 + 0.5 * u(rng)));
        break;
    }
    // The Airy orders most of the time, the others now and then.
    const double nu = (k % 5 < 3) ? orders[static_cast<std::size_t>(k % 2)] : orders[static_cast<std::size_t>(k % 7)];
    const int n = (k % 23 == 0) ? 2 : 1;
    for (const int scaling : {1, 2}) {
      for (const int rotation : {1, -1}) cmp.compare(z, nu, scaling, rotation, n, lim.asym_radius);
    }
  }
  cmp.check(0);
}

TEST(AiryKContinuation, FailuresOfEitherMethodKeepTheirCountsAndPriority) {
  // With a larger radius for Miller's recurrence its start-index estimate
  // does not settle beyond |z| of about 52 on the imaginary axis (count -2
  // from I, before K is tried), while K's start index comes from its test
  // recurrence beyond |z| = 28.7; the two forms agree bit for bit, counts
  // included, on both sides of these limits.
  std::mt19937_64 rng(4711);
  std::uniform_real_distribution<double> u(0.0, 1.0);
  Comparison cmp;
  for (int k = 0; k < 1500; ++k) {
    const double rho = 25.0 + 45.0 * u(rng);
    const complex z = (k % 2 == 0) ? complex(0.0, (k % 4 == 0 ? 1.0 : -1.0) * rho)
                                   : std::polar(rho, (k % 4 == 1 ? 1.0 : -1.0) * pi * (0.5 + 0.5 * u(rng)));
    const double nu = (k % 3 == 2) ? 0.3 : (k % 2 == 0 ? 1.0 / 3.0 : 2.0 / 3.0);
    for (const int scaling : {1, 2}) cmp.compare(z, nu, scaling, 1, 1, 80.0);
  }
  cmp.check(100);
}

}  // namespace
}  // namespace cylfun
