// Rows of I_nu(x) and K_nu(x): nu uniform in [0, 50], x uniform in
// [0.1, 50]; complex points of the same moduli in the right half plane.
// Peers: GSL, libstdc++, Boost.Math with its default policy and without the
// promotion of double to long double.
#include <cylfun/bessel.hpp>

#include <array>
#include <cmath>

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

// Asks the routine for a run of a single order, nu itself. uc and st are dropped here, so whatever
// the routine reports through them never reaches the row; only the value does.
template <Routine f, int scaling>
std::complex<double> one(std::complex<double> z, double nu) {
  std::array<std::complex<double>, 1> y{};
  int uc = 0, st = 0;
  f(z, nu, scaling, 1, y, uc, st);
  return y[0];
}

// The real argument goes through the complex routine with a zero imaginary part, so the time
// compared with the peers is that of the complex code path.
template <Routine f, int scaling>
void cylfun_real(const Sample& p, std::span<double> out) {
  out[0] = one<f, scaling>(std::complex<double>(p.x, 0.0), p.nu).real();
}

// Writes one double to match the row's width of 1. run_row times this entry but does not compare
// its values with the peers.
template <Routine f, int scaling>
void cylfun_complex(const Sample& p, std::span<double> out) {
  out[0] = one<f, scaling>(p.z, p.nu).real();
}

#if CYLFUN_BENCH_HAVE_GSL
using GslBessel = int (*)(double, double, gsl_sf_result*);
// The returned error code is ignored and r.val is taken as it stands; main switches GSL's error
// handler off, since the default one would abort the run.
template <GslBessel f>
void gsl(const Sample& p, std::span<double> out) {
  gsl_sf_result r;
  f(p.nu, p.x, &r);
  out[0] = r.val;
}
#endif

void std_i(const Sample& p, std::span<double> out) { out[0] = std::cyl_bessel_i(p.nu, p.x); }
void std_k(const Sample& p, std::span<double> out) { out[0] = std::cyl_bessel_k(p.nu, p.x); }

#if CYLFUN_BENCH_HAVE_BOOST
using no_promotion = boost::math::policies::policy<boost::math::policies::promote_double<false>>;
// With promote the default policy applies, under which Boost may evaluate a double in long double;
// no_promotion() keeps the work in double.
template <bool k, bool promote>
void boost_ik(const Sample& p, std::span<double> out) {
  namespace bm = boost::math;
  if constexpr (promote) {
    out[0] = k ? bm::cyl_bessel_k(p.nu, p.x) : bm::cyl_bessel_i(p.nu, p.x);
  } else {
    out[0] = k ? bm::cyl_bessel_k(p.nu, p.x, no_promotion()) : bm::cyl_bessel_i(p.nu, p.x, no_promotion());
  }
}
#endif

}  // namespace

std::vector<Row> bessel_ik_rows() {
  constexpr double pi = 3.141592653589793;
  // Half of pi as the largest angle keeps z in the right half plane: a draw of 0.75 gives the
  // angle pi/4. Both rows share these points, so their times refer to the same arguments.
  const auto points = uniform_points(0.1, 50.0, 0.0, 50.0, 0.5 * pi, 50);
  std::vector<Row> rows;
  // Scaling 1 requests the unscaled values, the form in which the peers below return theirs.
  Row i{"I_nu, nu in [0, 50], x in [0.1, 50]", points, 1, cylfun_real<cylfun::bessel_i, 1>,
        cylfun_complex<cylfun::bessel_i, 1>, {}};
  Row k{"K_nu, nu in [0, 50], x in [0.1, 50]", points, 1, cylfun_real<cylfun::bessel_k, 1>,
        cylfun_complex<cylfun::bessel_k, 1>, {}};
#if CYLFUN_BENCH_HAVE_GSL
  i.peers.push_back({"GSL", gsl<gsl_sf_bessel_Inu_e>});
  k.peers.push_back({"GSL", gsl<gsl_sf_bessel_Knu_e>});
#endif
  i.peers.push_back({"libstdc++", std_i});
  k.peers.push_back({"libstdc++", std_k});
#if CYLFUN_BENCH_HAVE_BOOST
  i.peers.push_back({"Boost", boost_ik<false, true>});
  i.peers.push_back({"Boost (no promo)", boost_ik<false, false>});
  k.peers.push_back({"Boost", boost_ik<true, true>});
  k.peers.push_back({"Boost (no promo)", boost_ik<true, false>});
#endif
  rows.push_back(std::move(i));
  rows.push_back(std::move(k));
  return rows;
}

}  // namespace cylfun::bench
