// Rows of Ai, Ai', Bi, Bi' of real x: x in [-1, 1], [-10, 10], [-100, 100],
// [1, 30], [-30, -1], and the scaled values on [1, 30] (exp(zeta) Ai,
// exp(-zeta) Bi, as GSL's scaled forms).  Complex points of the same moduli
// with arguments uniform in (-pi, pi].  Peers: GSL; Boost.Math with its
// default policy and without the promotion of double to long double (no
// scaled forms in Boost, no Airy functions in libstdc++).
#include <cylfun/airy.hpp>

#include "harness.hpp"

namespace cylfun::bench {
namespace {

// Ai (bi = false) or Bi, function (id 0) or derivative (id 1), scaling 1 or 2.
template <bool bi, int id, int scaling>
std::complex<double> airy(std::complex<double> z) {
  std::complex<double> v;
  int uc = 0, st = 0;
  if constexpr (bi) {
    cylfun::airy_bi(z, id, scaling, v, st);
  } else {
    cylfun::airy_ai(z, id, scaling, v, uc, st);
  }
  return v;
}

template <bool bi, int id, int scaling>
void cylfun_real(const Sample& p, std::span<double> out) {
  out[0] = airy<bi, id, scaling>(std::complex<double>(p.x, 0.0)).real();
}

template <bool bi, int id, int scaling>
void cylfun_complex(const Sample& p, std::span<double> out) {
  out[0] = airy<bi, id, scaling>(p.z).real();
}

#if CYLFUN_BENCH_HAVE_GSL
using GslAiry = int (*)(double, gsl_mode_t, gsl_sf_result*);
template <GslAiry f>
void gsl(const Sample& p, std::span<double> out) {
  gsl_sf_result r;
  f(p.x, GSL_PREC_DOUBLE, &r);
  out[0] = r.val;
}
#endif

#if CYLFUN_BENCH_HAVE_BOOST
template <bool bi, int id, class... Policy>
double boost_value(double x, Policy... pol) {
  namespace bm = boost::math;
  if constexpr (bi) {
    return id ? bm::airy_bi_prime(x, pol...) : bm::airy_bi(x, pol...);
  } else {
    return id ? bm::airy_ai_prime(x, pol...) : bm::airy_ai(x, pol...);
  }
}

template <bool bi, int id, bool promote>
void boost_airy(const Sample& p, std::span<double> out) {
  if constexpr (promote) {
    out[0] = boost_value<bi, id>(p.x);
  } else {
    out[0] = boost_value<bi, id>(p.x, no_promotion());
  }
}
#endif

template <bool bi, int id, int scaling>
Row row(const std::string& range, std::vector<Sample> points) {
  static const char* names[2][2] = {{"Ai", "Ai'"}, {"Bi", "Bi'"}};
  Row r;
  r.name = std::string(scaling == 2 ? "scaled " : "") + names[bi][id] + ", x in " + range;
  r.points = std::move(points);
  r.cylfun = cylfun_real<bi, id, scaling>;
  r.cylfun_complex = cylfun_complex<bi, id, scaling>;
#if CYLFUN_BENCH_HAVE_GSL
  constexpr GslAiry table[2][2][2] = {
      {{gsl_sf_airy_Ai_e, gsl_sf_airy_Ai_deriv_e}, {gsl_sf_airy_Bi_e, gsl_sf_airy_Bi_deriv_e}},
      {{gsl_sf_airy_Ai_scaled_e, gsl_sf_airy_Ai_deriv_scaled_e},
       {gsl_sf_airy_Bi_scaled_e, gsl_sf_airy_Bi_deriv_scaled_e}}};
  r.peers.push_back({"GSL", gsl<table[scaling - 1][bi][id]>});
#endif
#if CYLFUN_BENCH_HAVE_BOOST
  if (scaling == 1) {
    r.peers.push_back({"Boost", boost_airy<bi, id, true>});
    r.peers.push_back({"Boost (no promo)", boost_airy<bi, id, false>});
  }
#endif
  return r;
}

template <int scaling>
void add_four(std::vector<Row>& rows, const std::string& range, const std::vector<Sample>& points) {
  rows.push_back(row<false, 0, scaling>(range, points));
  rows.push_back(row<false, 1, scaling>(range, points));
  rows.push_back(row<true, 0, scaling>(range, points));
  rows.push_back(row<true, 1, scaling>(range, points));
}

}  // namespace

std::vector<Row> airy_rows() {
  constexpr double pi = 3.141592653589793;
  std::vector<Row> rows;
  add_four<1>(rows, "[-1, 1]", uniform_points(-1.0, 1.0, 0.0, 0.0, pi, 1));
  add_four<1>(rows, "[-10, 10]", uniform_points(-10.0, 10.0, 0.0, 0.0, pi, 2));
  add_four<1>(rows, "[-100, 100]", uniform_points(-100.0, 100.0, 0.0, 0.0, pi, 3));
  add_four<1>(rows, "[1, 30]", uniform_points(1.0, 30.0, 0.0, 0.0, pi, 4));
  add_four<1>(rows, "[-30, -1]", uniform_points(-30.0, -1.0, 0.0, 0.0, pi, 5));
  add_four<2>(rows, "[1, 30]", uniform_points(1.0, 30.0, 0.0, 0.0, pi, 6));
  return rows;
}

}  // namespace cylfun::bench
