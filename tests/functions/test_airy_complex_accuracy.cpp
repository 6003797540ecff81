// Ai, Ai', Bi, Bi' of complex z against Arb in the yardstick of the value
// returned (ulps of max(|g|, |z g'|), g = s f with its scale factor s):
// the Maclaurin sums of the unit disc, Taylor's series about the centres for
// 1 < |z| <= 9.5, the asymptotic expansion of scaled Ai beyond, and the
// joins between them; and the table of centres itself.
#include <cylfun/airy.hpp>
#include <gtest/gtest.h>

#include <acb_hypgeom.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "../uniform/value_yardstick.hpp"
#include "arb_handles.hpp"
#include "arb_reference.hpp"
#include "functions/airy_taylor_centres.hpp"

namespace cylfun {
namespace {

using testing::ulp_error;

constexpr double pi = 3.141592653589793;

// The error of the public routine's value in units of the yardstick, or -1
// where the value lies beyond the double range (plain values of |z| beyond
// about 100: flag 2, or Ai counted as an underflow), which only |z| > 9.5
// may reach; every other value has flag 0.
double error_at(bool is_ai, int id, bool scaled, complex z) {
  complex v(-7.0, -7.0);
  int status = -1, count = 0;
  if (is_ai) {
    airy_ai(z, id, scaled ? 2 : 1, v, count, status);
  } else {
    airy_bi(z, id, scaled ? 2 : 1, v, status);
  }
  if ((status == 2 || count == 1) && !scaled && std::abs(z) > 9.5) return -1.0;
  EXPECT_EQ(status, 0) << z;
  EXPECT_EQ(count, 0) << z;
  return ulp_error(v, testing::ref_airy_value_yardstick(is_ai, id, z, scaled));
}

complex value(bool is_ai, int id, bool scaled, complex z) {
  complex v(-7.0, -7.0);
  int status = -1, count = -1;
  if (is_ai) {
    airy_ai(z, id, scaled ? 2 : 1, v, count, status);
  } else {
    airy_bi(z, id, scaled ? 2 : 1, v, status);
  }
  return v;
}

// The points where the K and I forms, the plain Maclaurin combination and
// the double scale factor lost most (4 to 11 units), each within 2 now.
TEST(AiryComplexAccuracy, PointsThatLostMostAreWithinTwoUnits) {
  struct Case {
    bool is_ai;
    int id;
    bool scaled;
    complex z;
  };
  const Case cases[] = {
      // The unit disc: the constants and the leading terms c1 - c2 z.
      {true, 0, false, {0.76549497164598046, 0.42668933104881374}},
      {true, 0, true, {0.92014874763197874, 0.25799148751459144}},
      {true, 0, false, {0.83189450399030029, 0.13738160085608492}},
      {true, 1, false, {0.98045412655609354, -0.18534978076488415}},
      {false, 0, false, {-0.50835133614016104, 0.30313641428333538}},
      {false, 0, true, {-0.1723928622798783, -0.45044958562881504}},
      {false, 1, false, {-0.25703870001076162, 0.82508967851424719}},
      // 1 < |z| <= 3: Temme's series of K and the continuation.
      {true, 1, true, {-0.48452274561096792, -2.8882596328269048}},
      {true, 1, true, {-2.6253812037094506, -0.60685726468931123}},
      {true, 0, true, {1.7894196002412852, 0.74001513288769993}},
      {true, 1, false, {-2.3654598341605797, -0.12902499859525698}},
      {false, 0, false, {-0.18506272589119019, -1.0333158475602546}},
      {false, 0, true, {-0.040351372343689518, -1.1450379472497259}},
      {false, 1, false, {-1.0683697635400218, -0.046972450674414919}},
      // 3 < |z| <= 9.5 and near the negative axis.
      {true, 1, true, {1.4438945536281071, -6.6719995305284003}},
      {true, 1, true, {1.713264717060498, -3.1309542731035886}},
      {true, 1, true, {-4.5674471315429122, -0.73081477015114171}},
      {true, 1, true, {-9.4279299464773878, -0.71955355210921768}},
      {true, 0, false, {-3.3518896139419767, 0.0048677586363672504}},
      {false, 0, false, {-1.147685241419367, 0.079449742077743829}},
      {false, 0, true, {-2.1817338031555993, 0.027233736764619935}},
      {false, 0, false, {1.3036198121585101, -2.7853446893634777}},
      // |z| > 9.5, scaled Ai: the scaled K of large argument.
      {true, 1, true, {-9.6185705606299301, 0.9089036466501379}},
      {true, 0, true, {35.814689119614201, -3.2111296503433513}},
      {true, 1, true, {99.268700051158078, -118.40396673159798}},
      {true, 0, true, {-32.287227280929812, -1.6643577031305474}},
  };
  for (const Case& c : cases) {
    EXPECT_LE(error_at(c.is_ai, c.id, c.scaled, c.z), 2.0)
        << (c.is_ai ? "Ai" : "Bi") << " id " << c.id << " scaled " << c.scaled << " z " << c.z;
  }
}

// Random points of each region, every function, derivative and scaling:
// 99% within 2 units and none beyond 4.
TEST(AiryComplexAccuracy, RegionsAgreeWithArb) {
  struct Region {
    const char* name;
    double r0, r1;
    bool near_negative_axis;
  };
  const Region regions[] = {{"disc", 0.0, 1.0, false},     {"ring", 1.0, 3.0, false},
                            {"taylor", 3.0, 9.5, false},   {"outer", 9.5, 200.0, false},
                            {"negaxis", 1.0, 200.0, true}};
  std::mt19937_64 rng(6021);
  std::uniform_real_distribution<double> u(0.0, 1.0);
  for (const Region& g : regions) {
    for (int which = 0; which < 2; ++which) {
      for (int scaled = 0; scaled < 2; ++scaled) {
        std::vector<double> errors;
        double worst = 0.0;
        complex worst_z;
        for (int k = 0; k < 160; ++k) {
          const double r = g.r0 == 0.0 ? std::sqrt(u(rng)) : g.r0 * std::pow(g.r1 / g.r0, u(rng));
          const double t = g.near_negative_axis ? (u(rng) < 0.5 ? 1.0 : -1.0) * (pi - 0.1 * u(rng))
                                                : pi * (2.0 * u(rng) - 1.0);
          const complex z = std::polar(r, t);
          const int id = k % 2;
          const double e = error_at(which == 0, id, scaled == 1, z);
          if (e < 0.0) continue;
          errors.push_back(e);
          if (e > worst) {
            worst = e;
            worst_z = z;
          }
        }
        std::sort(errors.begin(), errors.end());
        const double p99 = errors[errors.size() * 99 / 100];
        const char* f = which == 0 ? "Ai" : "Bi";
        EXPECT_LE(p99, 2.0) << f << " " << g.name << " scaled " << scaled;
        EXPECT_LE(worst, 4.0) << f << " " << g.name << " scaled " << scaled << " at " << worst_z;
      }
    }
  }
}

// The joins: the unit circle (Maclaurin to Taylor), the edges of the
// centres' cells, |z| = 9.5 (Taylor to the asymptotic form of scaled Ai),
// the Stokes line arg z = 2 pi/3 where the second exponential enters, and
// |z| = 1000, where the K form with the range check takes over.
TEST(AiryComplexAccuracy, JoinsBetweenMethodsAgreeWithArb) {
  std::vector<complex> pts;
  for (double t : {0.3, 1.1, 2.0, 2.9, -0.7, -2.5}) {
    for (double r : {std::nextafter(1.0, 0.0), std::nextafter(1.0, 2.0), std::nextafter(9.5, 0.0),
                     std::nextafter(9.5, 20.0)}) {
      pts.push_back(std::polar(r, t));
    }
  }
  // Cell edges: half-way between centres, 3/16 + 3/8 k, each way.
  for (double a : {0.1875, 0.5625, -1.3125, 2.4375, -4.6875, 7.3125}) {
    for (double b : {0.1875, -0.9375, 3.5625, -6.1875}) {
      const complex z(a, b);
      if (std::abs(z) > 1.0 && std::abs(z) < 9.5) {
        pts.push_back(z);
        pts.emplace_back(std::nextafter(a, 0.0), std::nextafter(b, 0.0));
      }
    }
  }
  for (double r : {9.6, 15.0, 60.0, 400.0}) {
    for (double d : {-1e-9, 0.0, 1e-9, 0.05}) pts.push_back(std::polar(r, 2.0 * pi / 3.0 + d));
  }
  for (double r : {999.9999999, 1000.0000001}) pts.push_back(std::polar(r, 0.4));
  for (const complex z : pts) {
    for (int which = 0; which < 2; ++which) {
      for (int id = 0; id < 2; ++id) {
        for (int scaled = 0; scaled < 2; ++scaled) {
          EXPECT_LE(error_at(which == 0, id, scaled == 1, z), 4.0)
              << (which == 0 ? "Ai" : "Bi") << " id " << id << " scaled " << scaled << " z " << z;
        }
      }
    }
  }
}

// Values of conjugate arguments are conjugate bit for bit (the lower half
// plane by conjugation in the Taylor and asymptotic forms).
TEST(AiryComplexAccuracy, ConjugateArgumentsGiveConjugateValues) {
  const complex pts[] = {{0.4, 0.7}, {-1.3, 0.2}, {2.6, 4.1}, {-8.8, 0.9}, {30.0, 17.0}, {-50.0, 3.0}};
  for (const complex z : pts) {
    for (int which = 0; which < 2; ++which) {
      for (int id = 0; id < 2; ++id) {
        for (int scaled = 0; scaled < 2; ++scaled) {
          const complex a = value(which == 0, id, scaled == 1, z);
          const complex b = value(which == 0, id, scaled == 1, std::conj(z));
          EXPECT_EQ(a, std::conj(b)) << z;
        }
      }
    }
  }
}

// The table of centres against Arb: f(z0), f'(z0) and z0 f(z0) of each
// centre that serves a point, hi the nearest double to the value and hi + lo
// within 2^-100 of it, relative to the largest of the three.
TEST(AiryComplexAccuracy, CentresAgreeWithArb) {
  using testing::Acb;
  const slong prec = 192;
  for (int which = 0; which < 2; ++which) {
    const auto& table = which == 0 ? detail::airy_ai_centres : detail::airy_bi_centres;
    for (int j = 0; j <= detail::airy_centre_j_max; ++j) {
      for (int i = -detail::airy_centre_i_max; i <= detail::airy_centre_i_max; ++i) {
        const detail::AiryCentre& c = table[j][i + detail::airy_centre_i_max];
        if (c.terms == 0) continue;
        Acb z, ai, aip, bi, bip, g;
        acb_set_d_d(z.v, detail::airy_centre_step * i, detail::airy_centre_step * j);
        acb_hypgeom_airy(ai.v, aip.v, bi.v, bip.v, z.v, prec);
        const acb_struct* f = which == 0 ? ai.v : bi.v;
        const acb_struct* d = which == 0 ? aip.v : bip.v;
        acb_mul(g.v, z.v, f, prec);
        const detail::AiryCentrePart* parts[3] = {&c.f, &c.d, &c.dd};
        const acb_struct* refs[3] = {f, d, g.v};
        double size = 0.0;
        for (const acb_struct* r : refs) {
          size = std::max(size, std::hypot(arf_get_d(arb_midref(acb_realref(r)), ARF_RND_NEAR),
                                           arf_get_d(arb_midref(acb_imagref(r)), ARF_RND_NEAR)));
        }
        for (int k = 0; k < 3; ++k) {
          const double hi[2] = {parts[k]->re, parts[k]->im};
          const double lo[2] = {parts[k]->re_lo, parts[k]->im_lo};
          const arb_struct* ref[2] = {acb_realref(refs[k]), acb_imagref(refs[k])};
          for (int p = 0; p < 2; ++p) {
            EXPECT_EQ(hi[p], arf_get_d(arb_midref(ref[p]), ARF_RND_NEAR)) << "centre " << i << ", " << j;
            testing::Arb rest;
            arb_set_d(rest.v, hi[p]);
            arb_sub(rest.v, ref[p], rest.v, prec);
            const double gap = std::fabs(arf_get_d(arb_midref(rest.v), ARF_RND_NEAR) - lo[p]);
            EXPECT_LE(gap, std::ldexp(size, -100)) << "centre " << i << ", " << j;
          }
        }
      }
    }
  }
}

}  // namespace
}  // namespace cylfun
