// Rows of I_nu(x) and K_nu(x), plain and scaled (exp(-x) I, exp(x) K):
//   - nu uniform in [0, 50], x uniform in [0.1, 50];
//   - nu in [0, 50] and large x: plain on [50, 700], scaled on [50, 1000];
//   - large orders: nu in [100, 1000], x = nu (0.9 .. 1.1);
//   - orders 0 and 1 (I0, I1, K0, K1), x in [0.1, 50];
//   - runs of the 30 orders 0 .. 29 at one x in [0.1, 50] (GSL's array
//     functions as the peer).
// Complex points of the same moduli in the right half plane.  Peers: GSL,
// libstdc++, Boost.Math with its default policy and without the promotion
// of double to long double (no scaled forms in libstdc++ and Boost).
#include <cylfun/bessel.hpp>

#include <array>
#include <cmath>
#include <stdexcept>
#include <string>

#if CYLFUN_BENCH_HAVE_GSL
#include <gsl/gsl_sf_bessel.h>
#endif
#if CYLFUN_BENCH_HAVE_BOOST
#include <boost/math/special_functions/bessel.hpp>
#endif

#include "harness.hpp"

namespace cylfun::bench {
namespace {

using Routine = void (*)(std::complex<double>, double, int, int, std::span<std::complex<double>>, int&, int&) noexcept;

constexpr int run_length = 30;

template <Routine f, int scaling>
std::complex<double> one(std::complex<double> z, double nu) {
  std::array<std::complex<double>, 1> y{};
  int uc = 0, st = 0;
  f(z, nu, scaling, 1, y, uc, st);
  return y[0];
}

template <Routine f, int scaling>
void cylfun_real(const Sample& p, std::span<double> out) {
  out[0] = one<f, scaling>(std::complex<double>(p.x, 0.0), p.nu).real();
}

template <Routine f, int scaling>
void cylfun_complex(const Sample& p, std::span<double> out) {
  out[0] = one<f, scaling>(p.z, p.nu).real();
}

// The run of orders 0 .. run_length - 1.
// (The run's storage is left uninitialised, as the peer's: every member is
// written.)
template <Routine f, bool real>
void cylfun_run(const Sample& p, std::span<double> out) {
  std::array<std::complex<double>, run_length> y;
  int uc = 0, st = 0;
  f(real ? std::complex<double>(p.x, 0.0) : p.z, 0.0, 1, run_length, y, uc, st);
  for (int j = 0; j < run_length; ++j) out[static_cast<std::size_t>(j)] = y[static_cast<std::size_t>(j)].real();
}

#if CYLFUN_BENCH_HAVE_GSL
using GslBessel = int (*)(double, double, gsl_sf_result*);
template <GslBessel f>
void gsl(const Sample& p, std::span<double> out) {
  gsl_sf_result r;
  f(p.nu, p.x, &r);
  out[0] = r.val;
}

using GslFixed = int (*)(double, gsl_sf_result*);
template <GslFixed f>
void gsl_fixed(const Sample& p, std::span<double> out) {
  gsl_sf_result r;
  f(p.x, &r);
  out[0] = r.val;
}

using GslArray = int (*)(int, int, double, double*);
template <GslArray f>
void gsl_run(const Sample& p, std::span<double> out) {
  f(0, run_length - 1, p.x, out.data());
}
#endif

void std_i(const Sample& p, std::span<double> out) { out[0] = std::cyl_bessel_i(p.nu, p.x); }
void std_k(const Sample& p, std::span<double> out) { out[0] = std::cyl_bessel_k(p.nu, p.x); }

#if CYLFUN_BENCH_HAVE_BOOST
using no_promotion = boost::math::policies::policy<boost::math::policies::promote_double<false>>;
// Boost.Math reports overflow by an exception: the value is then +inf.
template <bool k, bool promote>
void boost_ik(const Sample& p, std::span<double> out) {
  namespace bm = boost::math;
  try {
    if constexpr (promote) {
      out[0] = k ? bm::cyl_bessel_k(p.nu, p.x) : bm::cyl_bessel_i(p.nu, p.x);
    } else {
      out[0] = k ? bm::cyl_bessel_k(p.nu, p.x, no_promotion()) : bm::cyl_bessel_i(p.nu, p.x, no_promotion());
    }
  } catch (const std::overflow_error&) {
    out[0] = HUGE_VAL;
  }
}
#endif

// A row of I (k false) or K of one scaling on the given points.
template <bool k, int scaling>
Row row(const std::string& name, const std::vector<Sample>& points) {
  constexpr Routine f = k ? cylfun::bessel_k : cylfun::bessel_i;
  Row r{name, points, 1, cylfun_real<f, scaling>, cylfun_complex<f, scaling>, {}};
#if CYLFUN_BENCH_HAVE_GSL
  if constexpr (scaling == 1) {
    r.peers.push_back({"GSL", gsl<k ? gsl_sf_bessel_Knu_e : gsl_sf_bessel_Inu_e>});
  } else {
    r.peers.push_back({"GSL", gsl<k ? gsl_sf_bessel_Knu_scaled_e : gsl_sf_bessel_Inu_scaled_e>});
  }
#endif
  if constexpr (scaling == 1) {
    r.peers.push_back({"libstdc++", k ? std_k : std_i});
#if CYLFUN_BENCH_HAVE_BOOST
    r.peers.push_back({"Boost", boost_ik<k, true>});
    r.peers.push_back({"Boost (no promo)", boost_ik<k, false>});
#endif
  }
  return r;
}

#if CYLFUN_BENCH_HAVE_GSL
// GSL's routines of orders 0 and 1, plain and scaled, by k and order.
template <bool k, int order, int scaling>
constexpr GslFixed gsl_order() {
  if constexpr (k) {
    if constexpr (order == 0) return scaling == 1 ? gsl_sf_bessel_K0_e : gsl_sf_bessel_K0_scaled_e;
    else return scaling == 1 ? gsl_sf_bessel_K1_e : gsl_sf_bessel_K1_scaled_e;
  } else {
    if constexpr (order == 0) return scaling == 1 ? gsl_sf_bessel_I0_e : gsl_sf_bessel_I0_scaled_e;
    else return scaling == 1 ? gsl_sf_bessel_I1_e : gsl_sf_bessel_I1_scaled_e;
  }
}
#endif

// I0, I1, K0 or K1 (as the order of the points), plain or scaled.
template <bool k, int order, int scaling>
Row fixed_row(const std::vector<Sample>& points) {
  const std::string name = std::string(scaling == 2 ? "scaled " : "") + (k ? "K" : "I") + std::to_string(order) +
                           ", x in [0.1, 50]";
  Row r = row<k, scaling>(name, points);
#if CYLFUN_BENCH_HAVE_GSL
  r.peers[0] = {"GSL", gsl_fixed<gsl_order<k, order, scaling>()>};
#endif
  return r;
}

template <bool k>
Row run_row(const std::vector<Sample>& points) {
  constexpr Routine f = k ? cylfun::bessel_k : cylfun::bessel_i;
  Row r{std::string(k ? "K" : "I") + " run of orders 0..29, x in [0.1, 50]", points, run_length,
        cylfun_run<f, true>, cylfun_run<f, false>, {}};
#if CYLFUN_BENCH_HAVE_GSL
  r.peers.push_back({"GSL array", gsl_run<k ? gsl_sf_bessel_Kn_array : gsl_sf_bessel_In_array>});
#endif
  return r;
}

}  // namespace

std::vector<Row> bessel_ik_rows() {
  constexpr double pi = 3.141592653589793;
  const auto points = uniform_points(0.1, 50.0, 0.0, 50.0, 0.5 * pi, 50);
  const auto large_x = uniform_points(50.0, 700.0, 0.0, 50.0, 0.5 * pi, 51);
  const auto larger_x = uniform_points(50.0, 1000.0, 0.0, 50.0, 0.5 * pi, 52);
  // Large orders: x = nu times a factor uniform in [0.9, 1.1].
  auto large_nu = uniform_points(0.9, 1.1, 100.0, 1000.0, 0.5 * pi, 53);
  for (Sample& p : large_nu) {
    p.x *= p.nu;
    p.z *= p.nu;
  }
  const auto order0 = uniform_points(0.1, 50.0, 0.0, 0.0, 0.5 * pi, 54);
  const auto order1 = uniform_points(0.1, 50.0, 1.0, 1.0, 0.5 * pi, 55);
  const auto runs = uniform_points(0.1, 50.0, 0.0, 0.0, 0.5 * pi, 56, false, 1024);

  std::vector<Row> rows;
  rows.push_back(row<false, 1>("I_nu, nu in [0, 50], x in [0.1, 50]", points));
  rows.push_back(row<true, 1>("K_nu, nu in [0, 50], x in [0.1, 50]", points));
  rows.push_back(row<false, 2>("scaled I_nu, nu in [0, 50], x in [0.1, 50]", points));
  rows.push_back(row<true, 2>("scaled K_nu, nu in [0, 50], x in [0.1, 50]", points));
  rows.push_back(row<false, 1>("I_nu, nu in [0, 50], x in [50, 700]", large_x));
  rows.push_back(row<true, 1>("K_nu, nu in [0, 50], x in [50, 700]", large_x));
  rows.push_back(row<false, 2>("scaled I_nu, nu in [0, 50], x in [50, 1000]", larger_x));
  rows.push_back(row<true, 2>("scaled K_nu, nu in [0, 50], x in [50, 1000]", larger_x));
  rows.push_back(row<false, 1>("I_nu, nu in [100, 1000], x = nu (0.9 .. 1.1)", large_nu));
  rows.push_back(row<true, 1>("K_nu, nu in [100, 1000], x = nu (0.9 .. 1.1)", large_nu));
  rows.push_back(fixed_row<false, 0, 1>(order0));
  rows.push_back(fixed_row<true, 0, 1>(order0));
  rows.push_back(fixed_row<false, 1, 1>(order1));
  rows.push_back(fixed_row<true, 1, 1>(order1));
  rows.push_back(fixed_row<false, 0, 2>(order0));
  rows.push_back(fixed_row<true, 0, 2>(order0));
  rows.push_back(fixed_row<false, 1, 2>(order1));
  rows.push_back(fixed_row<true, 1, 2>(order1));
  rows.push_back(run_row<false>(runs));
  rows.push_back(run_row<true>(runs));
  return rows;
}

}  // namespace cylfun::bench
