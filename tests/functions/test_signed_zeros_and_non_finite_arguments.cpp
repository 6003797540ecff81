// Every public routine on the arguments users meet first: a zero part of
// either sign (negating or conjugating a real number makes -0), an infinite
// part, and real z, where Ai, Ai', Bi and Bi' are real.
//
// The signed-zero and infinity checks run through every routine alike, so
// they hold for each routine as it is built: x - 0i must give bit for bit
// what x + 0i gives, -0 + iy what +0 + iy gives, and an infinite part must
// come back as status 5.
#include <cylfun/airy.hpp>
#include <cylfun/bessel.hpp>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "arb_reference.hpp"

namespace cylfun {
namespace {

constexpr double inf = std::numeric_limits<double>::infinity();

// The outputs of one call: values start poisoned (-7 - 7i) and status and
// count at values every routine overwrites.
struct Outputs {
  std::vector<complex> y;
  int status = -9;
  int count = -9;
};

// One public routine at one order (Airy: the selector), scaling and run
// length.
struct Routine {
  std::string name;
  std::function<Outputs(complex)> call;
};

std::vector<Routine> every_routine() {
  std::vector<Routine> r;
  for (int scaling = 1; scaling <= 2; ++scaling) {
    for (int id = 0; id <= 1; ++id) {
      const std::string tag = "(id " + std::to_string(id) + ", scaling " + std::to_string(scaling) + ")";
      r.push_back({"airy_ai " + tag, [=](complex z) {
                     Outputs o{{complex(-7.0, -7.0)}};
                     airy_ai(z, id, scaling, o.y[0], o.count, o.status);
                     return o;
                   }});
      r.push_back({"airy_bi " + tag, [=](complex z) {
                     Outputs o{{complex(-7.0, -7.0)}};
                     o.count = 0;
                     airy_bi(z, id, scaling, o.y[0], o.status);
                     return o;
                   }});
    }
    // Integer, non-dyadic and half-integer orders; single members and runs.
    for (double nu : {0.0, 0.3, 2.5}) {
      for (int n : {1, 3}) {
        std::ostringstream t;
        t << "(nu " << nu << ", n " << n << ", scaling " << scaling << ")";
        const auto run = [=](auto&& f) {
          return [=](complex z) {
            Outputs o{std::vector<complex>(static_cast<std::size_t>(n), complex(-7.0, -7.0))};
            f(z, o);
            return o;
          };
        };
        r.push_back({"bessel_j " + t.str(), run([=](complex z, Outputs& o) {
                       bessel_j(z, nu, scaling, n, o.y, o.count, o.status);
                     })});
        r.push_back({"bessel_i " + t.str(), run([=](complex z, Outputs& o) {
                       bessel_i(z, nu, scaling, n, o.y, o.count, o.status);
                     })});
        r.push_back({"bessel_k " + t.str(), run([=](complex z, Outputs& o) {
                       bessel_k(z, nu, scaling, n, o.y, o.count, o.status);
                     })});
        for (int kind = 1; kind <= 2; ++kind)
          r.push_back({"hankel_h kind " + std::to_string(kind) + " " + t.str(), run([=](complex z, Outputs& o) {
                         hankel_h(z, nu, scaling, kind, n, o.y, o.count, o.status);
                       })});
        r.push_back({"bessel_y " + t.str(), run([=](complex z, Outputs& o) {
                       std::vector<complex> scratch(static_cast<std::size_t>(n));
                       bessel_y(z, nu, scaling, n, o.y, o.count, scratch, o.status);
                     })});
      }
    }
  }
  return r;
}

bool same_bits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

std::string show(complex z) {
  std::ostringstream s;
  s.precision(17);
  s << "(" << (std::signbit(z.real()) ? "-" : "+") << std::fabs(z.real()) << ", "
    << (std::signbit(z.imag()) ? "-" : "+") << std::fabs(z.imag()) << ")";
  return s.str();
}

// Each pair differs only in the sign of a zero part.  The real points lie on
// both sides of the unit circle and on the negative axis near zeros of Ai and
// Bi (where the lower branch once gave a conjugated K and a wrong Ai); the
// imaginary ones on both sides of the origin.
std::vector<std::pair<complex, complex>> signed_zero_pairs() {
  std::vector<std::pair<complex, complex>> pairs;
  for (double x : {-34.365232133863659, -5.5, -2.338107410459767, -2.0, -1.2, -0.6, 0.6, 1.2, 7.0, 150.0})
    pairs.push_back({complex(x, 0.0), complex(x, -0.0)});
  for (double y : {-6.0, -1.5, -0.7, 0.7, 1.5, 6.0}) pairs.push_back({complex(0.0, y), complex(-0.0, y)});
  pairs.push_back({complex(0.0, 0.0), complex(-0.0, 0.0)});
  pairs.push_back({complex(0.0, 0.0), complex(0.0, -0.0)});
  pairs.push_back({complex(0.0, 0.0), complex(-0.0, -0.0)});
  return pairs;
}

TEST(SignedZerosAndNonFiniteArguments, ZeroPartOfEitherSignGivesTheSameBits) {
  const auto pairs = signed_zero_pairs();
  for (const Routine& routine : every_routine()) {
    for (const auto& [plus, minus] : pairs) {
      const Outputs a = routine.call(plus);
      const Outputs b = routine.call(minus);
      SCOPED_TRACE(routine.name + " at " + show(plus) + " and " + show(minus));
      EXPECT_EQ(a.status, b.status);
      EXPECT_EQ(a.count, b.count);
      ASSERT_EQ(a.y.size(), b.y.size());
      for (std::size_t j = 0; j < a.y.size(); ++j) {
        EXPECT_TRUE(same_bits(a.y[j].real(), b.y[j].real()) && same_bits(a.y[j].imag(), b.y[j].imag()))
            << "member " << j << ": " << show(a.y[j]) << " and " << show(b.y[j]);
      }
    }
  }
}

TEST(SignedZerosAndNonFiniteArguments, InfinitePartGivesStatusFive) {
  // No routine defines a finite limit at infinity: each part infinite, of
  // either sign, alone or with the other (where even |z| is NaN).
  const complex infinite[] = {{inf, 0.0},  {-inf, 0.0}, {0.0, inf},   {0.0, -inf},  {inf, 2.0},  {-3.0, -inf},
                              {inf, inf},  {-inf, inf}, {inf, -inf},  {-inf, -inf}, {-0.0, inf}, {-inf, -0.0}};
  for (const Routine& routine : every_routine()) {
    for (const complex& z : infinite) {
      const Outputs o = routine.call(z);
      EXPECT_EQ(o.status, 5) << routine.name << " at " << show(z);
    }
  }
}

// The double nearest a point and the reference there.
struct RealPoint {
  double x;
  const char* near;
};

TEST(SignedZerosAndNonFiniteArguments, AiryOfRealArgumentIsExactlyReal) {
  // Negative axis near zeros of Ai, Ai', Bi and Bi' (where the rounding left
  // in the imaginary part is as large as the real part), some points
  // between them, and the positive axis.
  const RealPoint points[] = {
      {-34.365232133863659, "Ai zero 43"}, {-34.096754127656029, "Bi zero 43"},
      {-4.0879494441309706, "Ai zero 2"},  {-4.8200992111787356, "Ai' zero 3"},
      {-2.3381074104597670, "Ai zero 1"},  {-2.2944396826141232, "Bi' zero 1"},
      {-1.1737132227091279, "Bi zero 1"},  {-1.0187929716474711, "Ai' zero 1"},
      {-3.2710933028363527, "Bi zero 2"},  {-0.9, "inside the disc"},
      {-0.3, "inside the disc"},           {-12.75, "between zeros"},
      {-700.3, "far out"},                 {0.45, "positive"},
      {3.7, "positive"},                   {25.0, "positive"},
  };
  for (const RealPoint& p : points) {
    const complex z(p.x, 0.0);
    for (int id = 0; id <= 1; ++id) {
      for (int scaling = 1; scaling <= 2; ++scaling) {
        SCOPED_TRACE(std::string(p.near) + " x " + std::to_string(p.x) + " id " + std::to_string(id) +
                     " scaling " + std::to_string(scaling));
        complex ai(-7.0, -7.0), bi(-7.0, -7.0);
        int count = -9, ai_status = -9, bi_status = -9;
        airy_ai(z, id, scaling, ai, count, ai_status);
        airy_bi(z, id, scaling, bi, bi_status);
        const auto ai_ref = testing::ref_airy_ai(z, id, scaling == 2);
        const auto bi_ref = testing::ref_airy_bi(z, id, scaling == 2);

        ASSERT_EQ(ai_status, 0);
        EXPECT_LE(testing::ulp_error(ai, ai_ref), 16.0) << show(ai) << " Arb " << show(ai_ref.value);
        // exp(zeta) Ai is truly complex for x < 0, where zeta is imaginary.
        if (scaling == 1 || p.x >= 0.0) {
          EXPECT_EQ(ai.imag(), 0.0);
          EXPECT_FALSE(std::signbit(ai.imag()));
        }

        // Bi beyond the unit disc reports no convergence until its method
        // is built; whatever it returns with status 0 must be real.
        if (bi_status == 5 && std::fabs(p.x) > 1.0) continue;
        ASSERT_EQ(bi_status, 0);
        EXPECT_LE(testing::ulp_error(bi, bi_ref), 16.0) << show(bi) << " Arb " << show(bi_ref.value);
        EXPECT_EQ(bi.imag(), 0.0);
        EXPECT_FALSE(std::signbit(bi.imag()));
      }
    }
  }
}

}  // namespace
}  // namespace cylfun
