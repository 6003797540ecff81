// Rows of the functions built on the value functions (more_functions.hpp),
// of real x next to the real-argument peers:
//   j_n, y_n with n in [0, 20] on x in [0.1, 50]; exp(-x) i_n and exp(x) k_n
//   (GSL's scaled forms) with n in [0, 20] on x in [0.1, 50];
//   runs j_0 .. j_20 and y_0 .. y_20 at one x in [0.1, 50], against GSL's
//   arrays (and the single-order peers called 21 times);
//   J'_nu, Y'_nu, I'_nu, K'_nu with nu in [0, 20] on x in [0.1, 50];
//   the zeros j_(nu,k), y_(nu,k) with nu in [0, 20], k in [1, 20], and
//   j_(n,k) of integer orders n in [0, 20];
//   the zeros a_k, a'_k, b_k of Ai, Ai', Bi with k in [1, 100].
// Complex points of the same moduli with arguments uniform in (-pi, pi]
// for the functions (not for the zeros, which have none).  Peers: GSL,
// libstdc++ (std::sph_bessel, std::sph_neumann), Boost.Math with its
// default policy and without the promotion of double to long double.
#include <cylfun/more_functions.hpp>

#include <array>
#include <cmath>
#include <complex>

#include "harness.hpp"

namespace cylfun::bench {
namespace {

constexpr int run_length = 21;

// The integer order or index a sample carries in nu (or x, for the zeros).
unsigned order_of(double v) { return static_cast<unsigned>(v); }

// --- spherical functions: kind 0 j, 1 y, 2 i (scaled), 3 k (scaled) ---------
template <int kind>
std::complex<double> spherical(unsigned n, std::complex<double> z) {
  if constexpr (kind == 0) return cylfun::sph_bessel(n, z);
  if constexpr (kind == 1) return cylfun::sph_neumann(n, z);
  if constexpr (kind == 2) return cylfun::sph_bessel_i(n, z, cylfun::Scaling::scaled);
  if constexpr (kind == 3) return cylfun::sph_bessel_k(n, z, cylfun::Scaling::scaled);
  return {};
}

template <int kind>
double spherical_real(unsigned n, double x) {
  if constexpr (kind == 0) return cylfun::sph_bessel(n, x);
  if constexpr (kind == 1) return cylfun::sph_neumann(n, x);
  if constexpr (kind == 2) return cylfun::sph_bessel_i(n, x, cylfun::Scaling::scaled);
  if constexpr (kind == 3) return cylfun::sph_bessel_k(n, x, cylfun::Scaling::scaled);
  return 0.0;
}

template <int kind>
void cylfun_spherical(const Sample& p, std::span<double> out) {
  out[0] = spherical_real<kind>(order_of(p.nu), p.x);
}

template <int kind>
void cylfun_spherical_complex(const Sample& p, std::span<double> out) {
  out[0] = spherical<kind>(order_of(p.nu), p.z).real();
}

template <bool y>
void std_spherical(const Sample& p, std::span<double> out) {
  out[0] = y ? std::sph_neumann(order_of(p.nu), p.x) : std::sph_bessel(order_of(p.nu), p.x);
}

// Runs of the orders 0 .. run_length - 1 at x.
template <bool y>
void cylfun_run(const Sample& p, std::span<double> out) {
  std::array<std::complex<double>, run_length> v;
  if constexpr (y) {
    cylfun::sph_neumann_orders(0, std::complex<double>(p.x, 0.0), v);
  } else {
    cylfun::sph_bessel_orders(0, std::complex<double>(p.x, 0.0), v);
  }
  for (std::size_t k = 0; k < v.size(); ++k) out[k] = v[k].real();
}

template <bool y>
void cylfun_run_complex(const Sample& p, std::span<double> out) {
  std::array<std::complex<double>, run_length> v;
  if constexpr (y) {
    cylfun::sph_neumann_orders(0, p.z, v);
  } else {
    cylfun::sph_bessel_orders(0, p.z, v);
  }
  for (std::size_t k = 0; k < v.size(); ++k) out[k] = v[k].real();
}

template <bool y>
void std_run(const Sample& p, std::span<double> out) {
  for (unsigned k = 0; k < run_length; ++k) out[k] = y ? std::sph_neumann(k, p.x) : std::sph_bessel(k, p.x);
}

#if CYLFUN_BENCH_HAVE_GSL
using GslSpherical = int (*)(int, double, gsl_sf_result*);
template <GslSpherical f>
void gsl_spherical(const Sample& p, std::span<double> out) {
  gsl_sf_result r;
  f(static_cast<int>(order_of(p.nu)), p.x, &r);
  out[0] = r.val;
}

template <bool y>
void gsl_run(const Sample& p, std::span<double> out) {
  if constexpr (y) {
    gsl_sf_bessel_yl_array(run_length - 1, p.x, out.data());
  } else {
    gsl_sf_bessel_jl_array(run_length - 1, p.x, out.data());
  }
}

template <bool y>
void gsl_single_run(const Sample& p, std::span<double> out) {
  for (int k = 0; k < run_length; ++k) out[static_cast<std::size_t>(k)] = y ? gsl_sf_bessel_yl(k, p.x) : gsl_sf_bessel_jl(k, p.x);
}
#endif

#if CYLFUN_BENCH_HAVE_BOOST
template <bool y, bool promote>
void boost_spherical(const Sample& p, std::span<double> out) {
  namespace bm = boost::math;
  const unsigned n = order_of(p.nu);
  if constexpr (promote) {
    out[0] = y ? bm::sph_neumann(n, p.x) : bm::sph_bessel(n, p.x);
  } else {
    out[0] = y ? bm::sph_neumann(n, p.x, no_promotion()) : bm::sph_bessel(n, p.x, no_promotion());
  }
}

template <bool y>
void boost_run(const Sample& p, std::span<double> out) {
  namespace bm = boost::math;
  for (unsigned k = 0; k < run_length; ++k) {
    out[k] = y ? bm::sph_neumann(k, p.x, no_promotion()) : bm::sph_bessel(k, p.x, no_promotion());
  }
}
#endif

// --- derivatives: kind 0 J', 1 Y', 2 I', 3 K' ----------------------------------
template <int kind>
void cylfun_prime(const Sample& p, std::span<double> out) {
  if constexpr (kind == 0) out[0] = cylfun::cyl_bessel_j_prime(p.nu, p.x);
  if constexpr (kind == 1) out[0] = cylfun::cyl_neumann_prime(p.nu, p.x);
  if constexpr (kind == 2) out[0] = cylfun::cyl_bessel_i_prime(p.nu, p.x);
  if constexpr (kind == 3) out[0] = cylfun::cyl_bessel_k_prime(p.nu, p.x);
}

template <int kind>
void cylfun_prime_complex(const Sample& p, std::span<double> out) {
  if constexpr (kind == 0) out[0] = cylfun::cyl_bessel_j_prime(p.nu, p.z).real();
  if constexpr (kind == 1) out[0] = cylfun::cyl_neumann_prime(p.nu, p.z).real();
  if constexpr (kind == 2) out[0] = cylfun::cyl_bessel_i_prime(p.nu, p.z).real();
  if constexpr (kind == 3) out[0] = cylfun::cyl_bessel_k_prime(p.nu, p.z).real();
}

#if CYLFUN_BENCH_HAVE_BOOST
template <int kind, class... Policy>
double boost_prime_value(double nu, double x, Policy... pol) {
  namespace bm = boost::math;
  if constexpr (kind == 0) return bm::cyl_bessel_j_prime(nu, x, pol...);
  if constexpr (kind == 1) return bm::cyl_neumann_prime(nu, x, pol...);
  if constexpr (kind == 2) return bm::cyl_bessel_i_prime(nu, x, pol...);
  return bm::cyl_bessel_k_prime(nu, x, pol...);
}

template <int kind, bool promote>
void boost_prime(const Sample& p, std::span<double> out) {
  if constexpr (promote) {
    out[0] = boost_prime_value<kind>(p.nu, p.x);
  } else {
    out[0] = boost_prime_value<kind>(p.nu, p.x, no_promotion());
  }
}
#endif

// --- zeros of J and Y: the index k in x --------------------------------------
template <bool y>
void cylfun_bessel_zero(const Sample& p, std::span<double> out) {
  out[0] = y ? cylfun::cyl_neumann_zero(p.nu, order_of(p.x)) : cylfun::cyl_bessel_j_zero(p.nu, order_of(p.x));
}

#if CYLFUN_BENCH_HAVE_GSL
void gsl_j_zero(const Sample& p, std::span<double> out) {
  gsl_sf_result r;
  gsl_sf_bessel_zero_Jnu_e(p.nu, order_of(p.x), &r);
  out[0] = r.val;
}
#endif

#if CYLFUN_BENCH_HAVE_BOOST
template <bool y, bool promote>
void boost_bessel_zero(const Sample& p, std::span<double> out) {
  namespace bm = boost::math;
  const int k = static_cast<int>(order_of(p.x));
  if constexpr (promote) {
    out[0] = y ? bm::cyl_neumann_zero(p.nu, k) : bm::cyl_bessel_j_zero(p.nu, k);
  } else {
    out[0] = y ? bm::cyl_neumann_zero(p.nu, k, no_promotion()) : bm::cyl_bessel_j_zero(p.nu, k, no_promotion());
  }
}
#endif

// --- zeros of the Airy functions: kind 0 a_k, 1 a'_k, 2 b_k --------------------
template <int kind>
void cylfun_airy_zero(const Sample& p, std::span<double> out) {
  const unsigned k = order_of(p.x);
  if constexpr (kind == 0) out[0] = cylfun::airy_ai_zero(k);
  if constexpr (kind == 1) out[0] = cylfun::airy_ai_prime_zero(k);
  if constexpr (kind == 2) out[0] = cylfun::airy_bi_zero(k);
}

#if CYLFUN_BENCH_HAVE_GSL
using GslAiryZero = int (*)(unsigned, gsl_sf_result*);
template <GslAiryZero f>
void gsl_airy_zero(const Sample& p, std::span<double> out) {
  gsl_sf_result r;
  f(order_of(p.x), &r);
  out[0] = r.val;
}
#endif

#if CYLFUN_BENCH_HAVE_BOOST
template <int kind, bool promote>
void boost_airy_zero(const Sample& p, std::span<double> out) {
  namespace bm = boost::math;
  const int k = static_cast<int>(order_of(p.x));
  if constexpr (promote) {
    out[0] = kind == 0 ? bm::airy_ai_zero<double>(k) : bm::airy_bi_zero<double>(k);
  } else {
    out[0] = kind == 0 ? bm::airy_ai_zero<double>(k, no_promotion()) : bm::airy_bi_zero<double>(k, no_promotion());
  }
}
#endif

// --- rows -------------------------------------------------------------------
// A zero in double precision is meant to be the nearest double or next to it
// (ours are, against Arb): a peer agrees on a zero within 1e-13 relative
// (about 450 ulps, room for the last bits of a peer's iteration), not
// within the 1e-8 of the function rows, which would count a zero wrong in
// the ninth digit as agreeing.
constexpr double zero_agreement = 1e-13;

template <int kind>
Row spherical_row(const std::string& name, const std::vector<Sample>& points) {
  Row r{name, points, 1, cylfun_spherical<kind>, cylfun_spherical_complex<kind>, {}};
  if constexpr (kind <= 1) {
#if CYLFUN_BENCH_HAVE_GSL
    r.peers.push_back({"GSL", gsl_spherical<kind == 0 ? gsl_sf_bessel_jl_e : gsl_sf_bessel_yl_e>});
#endif
    r.peers.push_back({"libstdc++", std_spherical<kind == 1>});
#if CYLFUN_BENCH_HAVE_BOOST
    r.peers.push_back({"Boost", boost_spherical<kind == 1, true>});
    r.peers.push_back({"Boost (no promo)", boost_spherical<kind == 1, false>});
#endif
  } else {
#if CYLFUN_BENCH_HAVE_GSL
    r.peers.push_back({"GSL scaled", gsl_spherical<kind == 2 ? gsl_sf_bessel_il_scaled_e : gsl_sf_bessel_kl_scaled_e>});
#endif
  }
  return r;
}

template <bool y>
Row spherical_run_row(const std::string& name, const std::vector<Sample>& points) {
  Row r{name, points, run_length, cylfun_run<y>, cylfun_run_complex<y>, {}};
#if CYLFUN_BENCH_HAVE_GSL
  r.peers.push_back({"GSL array", gsl_run<y>});
  r.peers.push_back({"GSL x21", gsl_single_run<y>});
#endif
  r.peers.push_back({"libstdc++ x21", std_run<y>});
#if CYLFUN_BENCH_HAVE_BOOST
  r.peers.push_back({"Boost (np) x21", boost_run<y>});
#endif
  return r;
}

template <int kind>
Row prime_row(const std::string& name, const std::vector<Sample>& points) {
  Row r{name, points, 1, cylfun_prime<kind>, cylfun_prime_complex<kind>, {}};
#if CYLFUN_BENCH_HAVE_BOOST
  r.peers.push_back({"Boost", boost_prime<kind, true>});
  r.peers.push_back({"Boost (no promo)", boost_prime<kind, false>});
#endif
  return r;
}

template <bool y>
Row bessel_zero_row(const std::string& name, const std::vector<Sample>& points) {
  Row r{name, points, 1, cylfun_bessel_zero<y>, nullptr, {}, zero_agreement};
#if CYLFUN_BENCH_HAVE_GSL
  if constexpr (!y) r.peers.push_back({"GSL", gsl_j_zero});
#endif
#if CYLFUN_BENCH_HAVE_BOOST
  r.peers.push_back({"Boost", boost_bessel_zero<y, true>});
  r.peers.push_back({"Boost (no promo)", boost_bessel_zero<y, false>});
#endif
  return r;
}

template <int kind>
Row airy_zero_row(const std::string& name, const std::vector<Sample>& points) {
  Row r{name, points, 1, cylfun_airy_zero<kind>, nullptr, {}, zero_agreement};
#if CYLFUN_BENCH_HAVE_GSL
  constexpr GslAiryZero table[3] = {gsl_sf_airy_zero_Ai_e, gsl_sf_airy_zero_Ai_deriv_e, gsl_sf_airy_zero_Bi_e};
  r.peers.push_back({"GSL", gsl_airy_zero<table[kind]>});
#endif
#if CYLFUN_BENCH_HAVE_BOOST
  if constexpr (kind != 1) {
    r.peers.push_back({"Boost", boost_airy_zero<kind, true>});
    r.peers.push_back({"Boost (no promo)", boost_airy_zero<kind, false>});
  }
#endif
  return r;
}

}  // namespace

std::vector<Row> more_function_rows() {
  constexpr double pi = 3.141592653589793;
  // Integer orders n = floor(nu), nu uniform in [0, 21).
  const auto spherical_points = uniform_points(0.1, 50.0, 0.0, 20.999, pi, 70);
  const auto derivative_points = uniform_points(0.1, 50.0, 0.0, 20.0, pi, 71);
  // The zeros: the index k = floor(x), x uniform in [1, 21) (or [1, 101)).
  const auto zero_points = uniform_points(1.0, 20.999, 0.0, 20.0, 0.0, 72);
  auto integer_zero_points = uniform_points(1.0, 20.999, 0.0, 20.999, 0.0, 73);
  for (Sample& p : integer_zero_points) p.nu = std::floor(p.nu);
  const auto airy_zero_points = uniform_points(1.0, 100.999, 0.0, 0.0, 0.0, 74);
  std::vector<Row> rows;
  rows.push_back(spherical_row<0>("j_n, n in [0, 20], x in [0.1, 50]", spherical_points));
  rows.push_back(spherical_row<1>("y_n, n in [0, 20], x in [0.1, 50]", spherical_points));
  rows.push_back(spherical_row<2>("i_n scaled, n in [0, 20], x in [0.1, 50]", spherical_points));
  rows.push_back(spherical_row<3>("k_n scaled, n in [0, 20], x in [0.1, 50]", spherical_points));
  rows.push_back(spherical_run_row<false>("j run 0..20, x in [0.1, 50]", spherical_points));
  rows.push_back(spherical_run_row<true>("y run 0..20, x in [0.1, 50]", spherical_points));
  rows.push_back(prime_row<0>("J'_nu, nu in [0, 20], x in [0.1, 50]", derivative_points));
  rows.push_back(prime_row<1>("Y'_nu, nu in [0, 20], x in [0.1, 50]", derivative_points));
  rows.push_back(prime_row<2>("I'_nu, nu in [0, 20], x in [0.1, 50]", derivative_points));
  rows.push_back(prime_row<3>("K'_nu, nu in [0, 20], x in [0.1, 50]", derivative_points));
  rows.push_back(bessel_zero_row<false>("j_(nu,k), nu in [0, 20], k in [1, 20]", zero_points));
  rows.push_back(bessel_zero_row<false>("j_(n,k), n in [0, 20], k in [1, 20]", integer_zero_points));
  rows.push_back(bessel_zero_row<true>("y_(nu,k), nu in [0, 20], k in [1, 20]", zero_points));
  rows.push_back(airy_zero_row<0>("a_k, k in [1, 100]", airy_zero_points));
  rows.push_back(airy_zero_row<1>("a'_k, k in [1, 100]", airy_zero_points));
  rows.push_back(airy_zero_row<2>("b_k, k in [1, 100]", airy_zero_points));
  return rows;
}

}  // namespace cylfun::bench
