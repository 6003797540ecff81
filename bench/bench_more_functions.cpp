// Spherical Bessel functions, derivatives and zeros through the C++ API,
// next to the real-argument peers on the same real points: libstdc++
// (std::sph_bessel, std::sph_neumann), GSL (gsl_sf_bessel_jl, _yl, the
// array gsl_sf_bessel_jl_array, gsl_sf_bessel_zero_Jnu, gsl_sf_airy_zero_Ai)
// and Boost.Math (sph_bessel, sph_neumann, cyl_bessel_j_prime,
// cyl_bessel_j_zero, airy_ai_zero; default policy and without the promotion
// of double, "nopromo").  GSL and Boost are optional: their benchmarks exist
// only when the bench preset found them.
//
// Every benchmark of a family evaluates the same 4096 pre-generated points
// per iteration; items_per_second counts points, so the ratio of two rows'
// times per point compares them directly.  The /complex rows take cylfun at
// complex points of the same moduli (argument uniform in (-pi, pi]).
#include <benchmark/benchmark.h>
#include <cylfun/more_functions.hpp>

#include <cmath>
#include <complex>
#include <random>
#include <vector>

#if CYLFUN_BENCH_HAVE_GSL
#include <gsl/gsl_errno.h>
#include <gsl/gsl_sf_airy.h>
#include <gsl/gsl_sf_bessel.h>
#endif
#if CYLFUN_BENCH_HAVE_BOOST
#include <boost/math/special_functions/airy.hpp>
#include <boost/math/special_functions/bessel.hpp>
#include <boost/math/special_functions/bessel_prime.hpp>
#endif

namespace {

constexpr std::size_t count = 4096;

struct Point {
  unsigned n;  // integer order or index
  double nu;   // real order
  double x;
  std::complex<double> z;  // |z| = x
};

// n in [0, n_max], nu in [0, nu_max], x in [a, b], fixed seed.
std::vector<Point> points(unsigned n_max, double nu_max, double a, double b, unsigned seed) {
  std::mt19937_64 rng(seed);
  std::uniform_real_distribution<double> u(0.0, 1.0);
  std::uniform_int_distribution<unsigned> un(0, n_max);
  std::vector<Point> p(count);
  for (auto& q : p) {
    q.n = un(rng);
    q.nu = nu_max * u(rng);
    q.x = a + (b - a) * u(rng);
    const double t = 3.141592653589793 * (2.0 * u(rng) - 1.0);
    q.z = std::polar(q.x, t);
  }
  return p;
}

const std::vector<Point>& spherical_points() {
  static const std::vector<Point> p = points(20, 0.0, 0.1, 50.0, 11);
  return p;
}
const std::vector<Point>& derivative_points() {
  static const std::vector<Point> p = points(0, 20.0, 0.1, 50.0, 12);
  return p;
}
const std::vector<Point>& zero_points() {
  static const std::vector<Point> p = points(19, 20.0, 0.0, 0.0, 13);
  return p;
}
const std::vector<Point>& airy_zero_points() {
  static const std::vector<Point> p = points(99, 0.0, 0.0, 0.0, 14);
  return p;
}

// Runs f over the points per iteration; inputs through a volatile read.
template <class F>
void run(benchmark::State& state, const std::vector<Point>& pts, F f) {
  for (auto _ : state) {
    double acc = 0.0;
    for (const Point& p : pts) {
      volatile double x = p.x;
      volatile double nu = p.nu;
      volatile unsigned n = p.n;
      acc += f(p, n, nu, x);
    }
    benchmark::DoNotOptimize(acc);
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(pts.size()));
}

// --- j_n(x) -----------------------------------------------------------------
void sph_bessel_cylfun(benchmark::State& s) {
  run(s, spherical_points(), [](const Point&, unsigned n, double, double x) { return cylfun::sph_bessel(n, x); });
}
void sph_bessel_cylfun_complex(benchmark::State& s) {
  run(s, spherical_points(), [](const Point& p, unsigned n, double, double) {
    return cylfun::sph_bessel(n, p.z).real();
  });
}
void sph_bessel_std(benchmark::State& s) {
  run(s, spherical_points(), [](const Point&, unsigned n, double, double x) { return std::sph_bessel(n, x); });
}
BENCHMARK(sph_bessel_cylfun);
BENCHMARK(sph_bessel_cylfun_complex);
BENCHMARK(sph_bessel_std);

// --- y_n(x) -----------------------------------------------------------------
void sph_neumann_cylfun(benchmark::State& s) {
  run(s, spherical_points(), [](const Point&, unsigned n, double, double x) { return cylfun::sph_neumann(n, x); });
}
void sph_neumann_std(benchmark::State& s) {
  run(s, spherical_points(), [](const Point&, unsigned n, double, double x) { return std::sph_neumann(n, x); });
}
BENCHMARK(sph_neumann_cylfun);
BENCHMARK(sph_neumann_std);

// --- runs j_0 .. j_20 at x --------------------------------------------------
void sph_bessel_run21_cylfun(benchmark::State& s) {
  run(s, spherical_points(), [](const Point&, unsigned, double, double x) {
    std::complex<double> out[21];
    cylfun::sph_bessel_orders(0, std::complex<double>(x, 0.0), out);
    return out[20].real();
  });
}
BENCHMARK(sph_bessel_run21_cylfun);

// --- J'_nu(x) ---------------------------------------------------------------
void cyl_bessel_j_prime_cylfun(benchmark::State& s) {
  run(s, derivative_points(), [](const Point&, unsigned, double nu, double x) {
    return cylfun::cyl_bessel_j_prime(nu, x);
  });
}
void cyl_bessel_j_prime_cylfun_complex(benchmark::State& s) {
  run(s, derivative_points(), [](const Point& p, unsigned, double nu, double) {
    return cylfun::cyl_bessel_j_prime(nu, p.z).real();
  });
}
BENCHMARK(cyl_bessel_j_prime_cylfun);
BENCHMARK(cyl_bessel_j_prime_cylfun_complex);

// --- j_(nu,k), nu in [0, 20], k in [1, 20] ---------------------------------
void cyl_bessel_j_zero_cylfun(benchmark::State& s) {
  run(s, zero_points(), [](const Point&, unsigned n, double nu, double) {
    return cylfun::cyl_bessel_j_zero(nu, n + 1);
  });
}
BENCHMARK(cyl_bessel_j_zero_cylfun);

// --- a_k, k in [1, 100] -----------------------------------------------------
void airy_ai_zero_cylfun(benchmark::State& s) {
  run(s, airy_zero_points(), [](const Point&, unsigned n, double, double) { return cylfun::airy_ai_zero(n + 1); });
}
BENCHMARK(airy_ai_zero_cylfun);

#if CYLFUN_BENCH_HAVE_GSL
void sph_bessel_gsl(benchmark::State& s) {
  run(s, spherical_points(), [](const Point&, unsigned n, double, double x) {
    return gsl_sf_bessel_jl(static_cast<int>(n), x);
  });
}
void sph_neumann_gsl(benchmark::State& s) {
  run(s, spherical_points(), [](const Point&, unsigned n, double, double x) {
    return gsl_sf_bessel_yl(static_cast<int>(n), x);
  });
}
void sph_bessel_run21_gsl(benchmark::State& s) {
  run(s, spherical_points(), [](const Point&, unsigned, double, double x) {
    double out[21];
    gsl_sf_bessel_jl_array(20, x, out);
    return out[20];
  });
}
void cyl_bessel_j_zero_gsl(benchmark::State& s) {
  run(s, zero_points(), [](const Point&, unsigned n, double nu, double) { return gsl_sf_bessel_zero_Jnu(nu, n + 1); });
}
void airy_ai_zero_gsl(benchmark::State& s) {
  run(s, airy_zero_points(), [](const Point&, unsigned n, double, double) { return gsl_sf_airy_zero_Ai(n + 1); });
}
BENCHMARK(sph_bessel_gsl);
BENCHMARK(sph_neumann_gsl);
BENCHMARK(sph_bessel_run21_gsl);
BENCHMARK(cyl_bessel_j_zero_gsl);
BENCHMARK(airy_ai_zero_gsl);
#endif

#if CYLFUN_BENCH_HAVE_BOOST
using no_promotion = boost::math::policies::policy<boost::math::policies::promote_double<false>>;
void sph_bessel_boost_nopromo(benchmark::State& s) {
  run(s, spherical_points(), [](const Point&, unsigned n, double, double x) {
    return boost::math::sph_bessel(n, x, no_promotion());
  });
}
void sph_neumann_boost_nopromo(benchmark::State& s) {
  run(s, spherical_points(), [](const Point&, unsigned n, double, double x) {
    return boost::math::sph_neumann(n, x, no_promotion());
  });
}
void cyl_bessel_j_prime_boost_nopromo(benchmark::State& s) {
  run(s, derivative_points(), [](const Point&, unsigned, double nu, double x) {
    return boost::math::cyl_bessel_j_prime(nu, x, no_promotion());
  });
}
void cyl_bessel_j_prime_boost(benchmark::State& s) {
  run(s, derivative_points(), [](const Point&, unsigned, double nu, double x) {
    return boost::math::cyl_bessel_j_prime(nu, x);
  });
}
void cyl_bessel_j_zero_boost_nopromo(benchmark::State& s) {
  run(s, zero_points(), [](const Point&, unsigned n, double nu, double) {
    return boost::math::cyl_bessel_j_zero(nu, static_cast<int>(n) + 1, no_promotion());
  });
}
void airy_ai_zero_boost_nopromo(benchmark::State& s) {
  run(s, airy_zero_points(), [](const Point&, unsigned n, double, double) {
    return boost::math::airy_ai_zero<double>(static_cast<int>(n) + 1, no_promotion());
  });
}
BENCHMARK(sph_bessel_boost_nopromo);
BENCHMARK(sph_neumann_boost_nopromo);
BENCHMARK(cyl_bessel_j_prime_boost_nopromo);
BENCHMARK(cyl_bessel_j_prime_boost);
BENCHMARK(cyl_bessel_j_zero_boost_nopromo);
BENCHMARK(airy_ai_zero_boost_nopromo);
#endif

}  // namespace

int main(int argc, char** argv) {
#if CYLFUN_BENCH_HAVE_GSL
  gsl_set_error_handler_off();
#endif
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
