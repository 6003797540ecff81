// Side-by-side timing of cylfun and the real-argument routines of GSL,
// libstdc++ and Boost.Math.
//
// A row is a set of pre-generated points (4096 by default) and its
// contenders: cylfun on the real points, cylfun on complex points of the same
// moduli (for the complex / real ratio; not a peer), and the peers.  Every
// contender of a row is timed in the same repetition on the same points, the
// order of the contenders rotated from one repetition to the next; each
// reported time is the median over the repetitions (at least 7) of the time
// per point.  Before timing, every peer's values are compared with cylfun's:
// a peer that differs by more than 1e-8 relative at more than 1% of the
// values (or by more than the row's own agreement tolerance, for rows whose
// values have a tighter target) is marked and left out of "fastest peer".
#pragma once

#include <complex>
#include <span>
#include <string>
#include <vector>

// The peers' headers, for every rows file.
#if CYLFUN_BENCH_HAVE_GSL
#include <gsl/gsl_mode.h>
#include <gsl/gsl_sf_airy.h>
#include <gsl/gsl_sf_bessel.h>
#endif
#if CYLFUN_BENCH_HAVE_BOOST
#include <boost/math/special_functions/airy.hpp>
#include <boost/math/special_functions/bessel.hpp>
#include <boost/math/special_functions/bessel_prime.hpp>
#include <boost/math/special_functions/hankel.hpp>
#endif

namespace cylfun::bench {

#if CYLFUN_BENCH_HAVE_BOOST
// Boost.Math without the promotion of double to long double.
using no_promotion = boost::math::policies::policy<boost::math::policies::promote_double<false>>;
#endif

struct Sample {
  double nu;               // order (unused by the Airy rows)
  double x;                // the real point
  std::complex<double> z;  // a complex point of the same modulus
};

// One contender evaluates a sample into out (one value, or a run of orders
// for the rows whose width is above 1).
using Evaluate = void (*)(const Sample& p, std::span<double> out);

struct Contender {
  std::string name;
  Evaluate f;
};

struct Row {
  std::string name;
  std::vector<Sample> points;
  int width = 1;            // values per point (runs of orders: the run's length)
  Evaluate cylfun;          // on p.x
  Evaluate cylfun_complex;  // on p.z (real parts of the values); may be null
  std::vector<Contender> peers;
  double agreement = 1e-8;  // relative difference up to which a peer agrees
};

// The rows of each function family, in bench/peers/rows_*.cpp.
std::vector<Row> airy_rows();
std::vector<Row> bessel_ik_rows();
std::vector<Row> bessel_jy_rows();
std::vector<Row> more_function_rows();

// Points: n samples with x uniform in [a, b] (or log-uniform when log is
// set, a > 0), nu uniform in [nu_a, nu_b], and z = |x| e^(i t), t uniform
// in (-t_max, t_max].  Fixed seeds: the same points in every run.
std::vector<Sample> uniform_points(double a, double b, double nu_a, double nu_b, double t_max, unsigned seed,
                                   bool log = false, std::size_t n = 4096);

}  // namespace cylfun::bench
