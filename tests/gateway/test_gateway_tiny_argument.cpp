// Every function code through the entry point at |z| from the smallest
// subnormal to 1e-290, against Arb: orders of both signs (non-dyadic, and
// integers), single elements and runs of orders, both scalings, complex z
// and real z given as complex or as real arrays.  An element with flag 0 is
// within a few ulps of Arb (or, set to zero by underflow, below the
// underflow bound); flag 2 only where a member of its run lies beyond the
// overflow bound; no other flag, no NaN.
#include <cmath>
#include <limits>
#include <numbers>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "accuracy_tally.hpp"
#include "arb_reference.hpp"
#include "gateway_fixture.hpp"

namespace cylfun::testing {
namespace {

struct Code {
  const char* name;
  double code;
  BesselFamily kind;
  int airy;  // 0 Bessel, 1 Ai, 2 Bi
};

const Code codes[] = {
    {"J", 74, BesselFamily::J, 0},  {"Y", 89, BesselFamily::Y, 0},   {"I", 73, BesselFamily::I, 0},
    {"K", 75, BesselFamily::K, 0},  {"H1", 72, BesselFamily::H1, 0}, {"H2", 144, BesselFamily::H2, 0},
    {"Ai", 65, BesselFamily::I, 1}, {"Bi", 66, BesselFamily::I, 2},
};

constexpr double underflow_bound = 1e-300;
constexpr double overflow_bound = 1e300;

class GatewayTinyArgument : public Gateway {
 protected:
  struct Element {
    std::complex<double> value;
    double flag = -1;
  };
  // The orders as a row with one z (a run when there are several), scale
  // selector 0 or 1; z as a real array when as_real.
  std::vector<Element> evaluate(double code, const std::vector<double>& orders, std::complex<double> z, double scale,
                                bool as_real) {
    Array c = scalar(code);
    Array n = make_array(ZX_DOUBLE_CLASS, 1, orders.size(), orders);
    Array zz = as_real ? scalar(z.real()) : cscalar(z);
    Array s = scalar(scale);
    const CallResult r = call(2, {c.get(), n.get(), zz.get(), s.get()});
    EXPECT_TRUE(r.ok) << r.identifier << ": " << r.message;
    std::vector<Element> out;
    if (!r.ok) return out;
    for (std::size_t k = 0; k < orders.size(); ++k) {
      out.push_back({element(r.values.get(), k), element(r.flags.get(), k).real()});
    }
    return out;
  }

  // Checks one call element by element against Arb.
  void check(const Code& f, const std::vector<double>& orders, std::complex<double> z, double scale, bool as_real,
             AccuracyTally& tally) {
    const std::vector<Element> got = evaluate(f.code, orders, z, scale, as_real);
    if (got.size() != orders.size()) return;
    std::vector<Reference> refs;
    for (std::size_t j = 0; j < orders.size(); ++j) {
      if (f.airy == 1) {
        refs.push_back(ref_airy_ai(z, static_cast<int>(orders[j]), scale == 1.0));
      } else if (f.airy == 2) {
        refs.push_back(ref_airy_bi(z, static_cast<int>(orders[j]), scale == 1.0));
      } else {
        refs.push_back(ref_bessel_family(f.kind, orders[0], static_cast<int>(j), z, scale == 1.0));
      }
    }
    bool run_overflows = false;
    for (const Reference& ref : refs) run_overflows = run_overflows || !(std::abs(ref.value) <= overflow_bound);
    for (std::size_t k = 0; k < orders.size(); ++k) {
      std::ostringstream what;
      what.precision(17);
      what << f.name << " nu " << orders[k] << " (run from " << orders[0] << ", " << orders.size() << ") z " << z
           << (as_real ? " real" : "") << " scale " << scale << ": got " << got[k].value << " flag " << got[k].flag
           << ", Arb " << refs[k].value;
      const std::complex<double> v = got[k].value;
      ASSERT_FALSE(std::isnan(v.real()) || std::isnan(v.imag())) << what.str();
      if (got[k].flag == 2.0) {
        EXPECT_TRUE(run_overflows) << what.str();
        continue;
      }
      ASSERT_EQ(got[k].flag, 0.0) << what.str();
      ASSERT_TRUE(std::isfinite(v.real()) && std::isfinite(v.imag())) << what.str();
      if (std::abs(v - refs[k].value) <= underflow_bound) {
        tally.add(0.0, what.str());  // a counted zero, or exact
        continue;
      }
      tally.add(ulp_error(v, refs[k]), what.str());
    }
  }
};

// The faults' reproductions, one element each, with flag 0.
TEST_F(GatewayTinyArgument, Reproductions) {
  struct Case {
    double code, nu;
    std::complex<double> z;
  };
  const Case cases[] = {
      {73, 1e-10, {1e-306, 0.0}}, {74, 0.25, {1e-306, 0.0}}, {73, 0.1, {1e-305, 0.0}},
      {75, 0.0, {1e-305, 0.0}},   {89, 0.0, {5e-324, 0.0}},
  };
  AccuracyTally tally;
  for (const Case& c : cases) {
    for (const Code& f : codes) {
      if (f.code != c.code) continue;
      for (bool as_real : {true, false}) check(f, {c.nu}, c.z, 0.0, as_real, tally);
    }
  }
  EXPECT_EQ(tally.total, 10);
  tally.check("reproductions", 4.0);
}

// Random points: |z| log-uniform on [1e-320, 1e-290] (to the smallest
// subnormal for a tenth), every direction and the axes; orders in
// (-1.3, 1.3), non-dyadic or integer; single orders and runs of 2 and 3.
TEST_F(GatewayTinyArgument, EveryCodeAgainstArb) {
  std::mt19937_64 rng(2027010221);
  std::uniform_real_distribution<double> u(0.0, 1.0);
  for (const Code& f : codes) {
    AccuracyTally tally;
    for (int k = 0; k < 80; ++k) {
      const double exponent = (k % 10 == 0) ? -323.3 + 3.3 * u(rng) : -320.0 + 30.0 * u(rng);
      const double r = std::pow(10.0, exponent);
      std::complex<double> z;
      bool as_real = false;
      switch (k % 5) {
        case 0: z = {r, 0.0}; as_real = k % 10 == 0; break;
        case 1: z = {-r, 0.0}; as_real = k % 10 == 1; break;
        case 2: z = {0.0, (k % 4 < 2) ? r : -r}; break;
        default: z = std::polar(r, std::numbers::pi * (2.0 * u(rng) - 1.0)); break;
      }
      if (z == std::complex<double>(0.0, 0.0)) continue;
      std::vector<double> orders;
      if (f.airy != 0) {
        orders = {static_cast<double>(k % 2)};
      } else {
        // 30 fraction bits (not a short binary fraction): the orders of a
        // run nu + j are then exact doubles, exactly 1 apart.
        double nu = std::ldexp(std::round(std::ldexp(2.6 * u(rng) - 1.3, 30)), -30);
        if (k % 7 == 0) nu = std::trunc(nu);
        // Runs of K, H and Y soon reach orders that overflow: mostly single
        // orders for them.
        const bool grows = f.kind != BesselFamily::I && f.kind != BesselFamily::J;
        const int n = grows ? (k % 3 == 0 ? 2 : 1) : 1 + k % 3;
        for (int j = 0; j < n; ++j) orders.push_back(nu + j);
      }
      for (double scale : {0.0, 1.0}) check(f, orders, z, scale, as_real, tally);
    }
    tally.check(f.name, 16.0);
  }
}

}  // namespace
}  // namespace cylfun::testing
