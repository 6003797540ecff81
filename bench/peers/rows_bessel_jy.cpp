// Rows of J_nu(x), Y_nu(x) and the Hankel functions of real x:
//   J_nu, Y_nu with nu in [0, 50] on x in [0.1, 50] and on [50, 1000];
//   nu in [100, 1000] with x = nu (0.9 .. 1.1) (the turning point);
//   nu in [200, 2000] with x = nu (0.1 .. 0.85) (below the turning point,
//   where the values lie within the double range);
//   nu in [100, 1000] with x = nu (1.1 .. 1.5) (the oscillatory side);
//   J0, J1, Y0, Y1 on [0.1, 50];
//   H1, H2 with nu in [0, 50] on [0.1, 50] (two values per point: the real
//   and imaginary parts), against Boost's cyl_hankel_1/2 and J + iY of each
//   peer;
//   runs of the 30 orders 0..29 at one x in [0.1, 50], against GSL's array
//   functions (and the single-order peers called 30 times).
// Complex points of the same moduli with arguments uniform in (-pi, pi].
// Peers: GSL, libstdc++, Boost.Math with its default policy and without the
// promotion of double to long double.
#include <cylfun/bessel.hpp>

#include <array>
#include <cmath>
#include <complex>

#if CYLFUN_BENCH_HAVE_GSL
#include <gsl/gsl_sf_bessel.h>
#endif
#if CYLFUN_BENCH_HAVE_BOOST
#include <boost/math/special_functions/bessel.hpp>
#include <boost/math/special_functions/hankel.hpp>
#endif

#include "harness.hpp"

namespace cylfun::bench {
namespace {

constexpr int run_length = 30;

// kind 0: J, 1: Y, 2: H1, 3: H2, for the run nu .. nu + n - 1.
template <int kind, int n>
std::array<std::complex<double>, n> values(std::complex<double> z, double nu) {
  std::array<std::complex<double>, n> y{};
  std::array<std::complex<double>, n> scratch{};
  int uc = 0, st = 0;
  if constexpr (kind == 0) cylfun::bessel_j(z, nu, 1, n, y, uc, st);
  if constexpr (kind == 1) cylfun::bessel_y(z, nu, 1, n, y, uc, scratch, st);
  if constexpr (kind >= 2) cylfun::hankel_h(z, nu, 1, kind - 1, n, y, uc, st);
  return y;
}

// The real parts (J, Y: one value; runs: n values) or, for H, the real and
// imaginary parts.
template <int kind, int n>
void write(const std::array<std::complex<double>, n>& y, std::span<double> out) {
  if constexpr (kind >= 2) {
    out[0] = y[0].real();
    out[1] = y[0].imag();
  } else {
    for (int k = 0; k < n; ++k) out[static_cast<std::size_t>(k)] = y[static_cast<std::size_t>(k)].real();
  }
}

template <int kind, int n = 1>
void cylfun_real(const Sample& p, std::span<double> out) {
  write<kind, n>(values<kind, n>(std::complex<double>(p.x, 0.0), n > 1 ? 0.0 : p.nu), out);
}

template <int kind, int n = 1>
void cylfun_complex(const Sample& p, std::span<double> out) {
  write<kind, n>(values<kind, n>(p.z, n > 1 ? 0.0 : p.nu), out);
}

// J + s i Y from a peer's J and Y (s = 1 for H1, -1 for H2).
template <int kind>
void write_hankel(double j, double y, std::span<double> out) {
  out[0] = j;
  out[1] = kind == 2 ? y : -y;
}

#if CYLFUN_BENCH_HAVE_GSL
using GslNu = int (*)(double, double, gsl_sf_result*);
using GslFixed = int (*)(double, gsl_sf_result*);
template <GslNu f>
void gsl(const Sample& p, std::span<double> out) {
  gsl_sf_result r;
  f(p.nu, p.x, &r);
  out[0] = r.val;
}
template <GslFixed f>
void gsl_fixed(const Sample& p, std::span<double> out) {
  gsl_sf_result r;
  f(p.x, &r);
  out[0] = r.val;
}
template <int kind>
void gsl_hankel(const Sample& p, std::span<double> out) {
  gsl_sf_result j, y;
  gsl_sf_bessel_Jnu_e(p.nu, p.x, &j);
  gsl_sf_bessel_Ynu_e(p.nu, p.x, &y);
  write_hankel<kind>(j.val, y.val, out);
}
template <bool y>
void gsl_run(const Sample& p, std::span<double> out) {
  if constexpr (y) {
    gsl_sf_bessel_Yn_array(0, run_length - 1, p.x, out.data());
  } else {
    gsl_sf_bessel_Jn_array(0, run_length - 1, p.x, out.data());
  }
}
#endif

template <bool y>
double std_value(double nu, double x) {
  return y ? std::cyl_neumann(nu, x) : std::cyl_bessel_j(nu, x);
}
template <bool y>
void std_nu(const Sample& p, std::span<double> out) {
  out[0] = std_value<y>(p.nu, p.x);
}
template <int kind>
void std_hankel(const Sample& p, std::span<double> out) {
  write_hankel<kind>(std::cyl_bessel_j(p.nu, p.x), std::cyl_neumann(p.nu, p.x), out);
}
template <bool y>
void std_run(const Sample& p, std::span<double> out) {
  for (int k = 0; k < run_length; ++k) out[static_cast<std::size_t>(k)] = std_value<y>(static_cast<double>(k), p.x);
}

#if CYLFUN_BENCH_HAVE_BOOST
using no_promotion = boost::math::policies::policy<boost::math::policies::promote_double<false>>;
template <bool y, bool promote, class Order>
double boost_value(Order nu, double x) {
  namespace bm = boost::math;
  if constexpr (promote) {
    return y ? bm::cyl_neumann(nu, x) : bm::cyl_bessel_j(nu, x);
  } else {
    return y ? bm::cyl_neumann(nu, x, no_promotion()) : bm::cyl_bessel_j(nu, x, no_promotion());
  }
}
template <bool y, bool promote>
void boost_nu(const Sample& p, std::span<double> out) {
  out[0] = boost_value<y, promote>(p.nu, p.x);
}
// Integer orders 0 and 1 (Boost's dedicated J0, J1, Y0, Y1).
template <bool y, bool promote, int order>
void boost_fixed(const Sample& p, std::span<double> out) {
  out[0] = boost_value<y, promote>(order, p.x);
}
template <int kind, bool promote>
void boost_hankel(const Sample& p, std::span<double> out) {
  namespace bm = boost::math;
  std::complex<double> h;
  if constexpr (promote) {
    h = kind == 2 ? bm::cyl_hankel_1(p.nu, p.x) : bm::cyl_hankel_2(p.nu, p.x);
  } else {
    h = kind == 2 ? bm::cyl_hankel_1(p.nu, p.x, no_promotion()) : bm::cyl_hankel_2(p.nu, p.x, no_promotion());
  }
  out[0] = h.real();
  out[1] = h.imag();
}
template <int kind, bool promote>
void boost_j_y(const Sample& p, std::span<double> out) {
  write_hankel<kind>(boost_value<false, promote>(p.nu, p.x), boost_value<true, promote>(p.nu, p.x), out);
}
template <bool y, bool promote>
void boost_run(const Sample& p, std::span<double> out) {
  for (int k = 0; k < run_length; ++k) out[static_cast<std::size_t>(k)] = boost_value<y, promote>(k, p.x);
}
#endif

// J (y false) or Y of order p.nu.
template <bool y>
Row nu_row(const std::string& name, const std::vector<Sample>& points) {
  Row r{name, points, 1, cylfun_real<y ? 1 : 0>, cylfun_complex<y ? 1 : 0>, {}};
#if CYLFUN_BENCH_HAVE_GSL
  r.peers.push_back({"GSL", gsl<y ? gsl_sf_bessel_Ynu_e : gsl_sf_bessel_Jnu_e>});
#endif
  r.peers.push_back({"libstdc++", std_nu<y>});
#if CYLFUN_BENCH_HAVE_BOOST
  r.peers.push_back({"Boost", boost_nu<y, true>});
  r.peers.push_back({"Boost (no promo)", boost_nu<y, false>});
#endif
  return r;
}

template <bool y, int order>
Row fixed_row(const std::string& name, const std::vector<Sample>& points) {
  Row r{name, points, 1, cylfun_real<y ? 1 : 0>, cylfun_complex<y ? 1 : 0>, {}};
#if CYLFUN_BENCH_HAVE_GSL
  constexpr GslFixed table[2][2] = {{gsl_sf_bessel_J0_e, gsl_sf_bessel_J1_e}, {gsl_sf_bessel_Y0_e, gsl_sf_bessel_Y1_e}};
  r.peers.push_back({"GSL", gsl_fixed<table[y][order]>});
#endif
  r.peers.push_back({"libstdc++", std_nu<y>});
#if CYLFUN_BENCH_HAVE_BOOST
  r.peers.push_back({"Boost", boost_fixed<y, true, order>});
  r.peers.push_back({"Boost (no promo)", boost_fixed<y, false, order>});
#endif
  return r;
}

template <int kind>
Row hankel_row(const std::string& name, const std::vector<Sample>& points) {
  Row r{name, points, 2, cylfun_real<kind>, cylfun_complex<kind>, {}};
#if CYLFUN_BENCH_HAVE_GSL
  r.peers.push_back({"GSL J+iY", gsl_hankel<kind>});
#endif
  r.peers.push_back({"libstdc++ J+iY", std_hankel<kind>});
#if CYLFUN_BENCH_HAVE_BOOST
  r.peers.push_back({"Boost", boost_hankel<kind, true>});
  r.peers.push_back({"Boost (no promo)", boost_hankel<kind, false>});
  r.peers.push_back({"Boost J+iY", boost_j_y<kind, true>});
  r.peers.push_back({"Boost J+iY (np)", boost_j_y<kind, false>});
#endif
  return r;
}

template <bool y>
Row run_row(const std::string& name, const std::vector<Sample>& points) {
  Row r{name, points, run_length, cylfun_real<y ? 1 : 0, run_length>, cylfun_complex<y ? 1 : 0, run_length>, {}};
#if CYLFUN_BENCH_HAVE_GSL
  r.peers.push_back({"GSL array", gsl_run<y>});
#endif
  r.peers.push_back({"libstdc++ x30", std_run<y>});
#if CYLFUN_BENCH_HAVE_BOOST
  r.peers.push_back({"Boost (np) x30", boost_run<y, false>});
#endif
  return r;
}

}  // namespace

std::vector<Row> bessel_jy_rows() {
  constexpr double pi = 3.141592653589793;
  const auto small = uniform_points(0.1, 50.0, 0.0, 50.0, pi, 60);
  const auto large = uniform_points(50.0, 1000.0, 0.0, 50.0, pi, 61);
  // x = nu f, f uniform in [0.9, 1.1]: scale the sample of f by its order.
  auto turning = uniform_points(0.9, 1.1, 100.0, 1000.0, pi, 62);
  for (Sample& p : turning) {
    p.x *= p.nu;
    p.z *= p.nu;
  }
  // x = nu f, f uniform in [0.1, 0.85], kept where J and Y stay within the
  // double range, nu (alpha - tanh alpha) <= 700 with x = nu sech(alpha)
  // (beyond it Y overflows and Boost's peers throw).
  std::vector<Sample> below;
  for (Sample p : uniform_points(0.1, 0.85, 200.0, 2000.0, pi, 65, false, 4096)) {
    const double alpha = std::acosh(1.0 / p.x);
    if (p.nu * (alpha - std::tanh(alpha)) > 700.0) continue;
    p.x *= p.nu;
    p.z *= p.nu;
    below.push_back(p);
  }
  // x = nu f, f uniform in [1.1, 1.5]: the oscillatory side short of
  // Hankel's expansion.
  auto beyond = uniform_points(1.1, 1.5, 100.0, 1000.0, pi, 66);
  for (Sample& p : beyond) {
    p.x *= p.nu;
    p.z *= p.nu;
  }
  const auto order0 = uniform_points(0.1, 50.0, 0.0, 0.0, pi, 63);
  const auto order1 = uniform_points(0.1, 50.0, 1.0, 1.0, pi, 64);
  std::vector<Row> rows;
  rows.push_back(nu_row<false>("J_nu, nu in [0, 50], x in [0.1, 50]", small));
  rows.push_back(nu_row<true>("Y_nu, nu in [0, 50], x in [0.1, 50]", small));
  rows.push_back(nu_row<false>("J_nu, nu in [0, 50], x in [50, 1000]", large));
  rows.push_back(nu_row<true>("Y_nu, nu in [0, 50], x in [50, 1000]", large));
  rows.push_back(nu_row<false>("J_nu, nu in [100, 1000], x/nu in [0.9, 1.1]", turning));
  rows.push_back(nu_row<true>("Y_nu, nu in [100, 1000], x/nu in [0.9, 1.1]", turning));
  rows.push_back(nu_row<false>("J_nu, nu in [200, 2000], x/nu in [0.1, 0.85]", below));
  rows.push_back(nu_row<true>("Y_nu, nu in [200, 2000], x/nu in [0.1, 0.85]", below));
  rows.push_back(nu_row<false>("J_nu, nu in [100, 1000], x/nu in [1.1, 1.5]", beyond));
  rows.push_back(nu_row<true>("Y_nu, nu in [100, 1000], x/nu in [1.1, 1.5]", beyond));
  rows.push_back(fixed_row<false, 0>("J0, x in [0.1, 50]", order0));
  rows.push_back(fixed_row<false, 1>("J1, x in [0.1, 50]", order1));
  rows.push_back(fixed_row<true, 0>("Y0, x in [0.1, 50]", order0));
  rows.push_back(fixed_row<true, 1>("Y1, x in [0.1, 50]", order1));
  rows.push_back(hankel_row<2>("H1_nu, nu in [0, 50], x in [0.1, 50]", small));
  rows.push_back(hankel_row<3>("H2_nu, nu in [0, 50], x in [0.1, 50]", small));
  rows.push_back(run_row<false>("J run 0..29, x in [0.1, 50]", small));
  rows.push_back(run_row<true>("Y run 0..29, x in [0.1, 50]", small));
  return rows;
}

}  // namespace cylfun::bench
