// Single values of cylfun next to the real-argument routines of GSL,
// libstdc++ and Boost.Math, on the same pre-generated real points, in one
// program:
//   Ai on [-1, 1], [-10, 10], [-100, 100]; Ai' on [-10, 10];
//   I_nu(x) and K_nu(x), nu uniform in [0, 50], x uniform in [0.1, 50].
// Every cylfun row is also timed at complex points of the same moduli (Ai:
// argument uniform in (-pi, pi]; I and K: in the right half plane).
//
// I_nu comes from bessel_i once that routine computes values; until then
// from the I method that the region tests of the I selector choose (power
// series, Miller's algorithm, the large-argument expansion or the ratios
// normalised by the Wronskian).  K_nu likewise from bessel_k or else
// k_right_half_plane.
//
// Each benchmark reports ns_per_point (time per iteration over all points
// divided by their number).  After the runs a table prints, row by row, the
// median over the repetitions of cylfun, of each peer, the ratio
// cylfun / fastest peer and the ratio complex / real for cylfun.  Peers that
// were not found when the program was configured are named and skipped.
#include <benchmark/benchmark.h>
#include <cylfun/airy.hpp>
#include <cylfun/bessel.hpp>

#include "i_methods/i_large_argument.hpp"
#include "i_methods/i_miller.hpp"
#include "i_methods/i_power_series.hpp"
#include "i_methods/i_wronskian.hpp"
#include "k_methods/k_right_half_plane.hpp"

#if CYLFUN_BENCH_HAVE_GSL
#include <gsl/gsl_errno.h>
#include <gsl/gsl_mode.h>
#include <gsl/gsl_sf_airy.h>
#include <gsl/gsl_sf_bessel.h>
#endif
#if CYLFUN_BENCH_HAVE_BOOST
#include <boost/math/special_functions/airy.hpp>
#include <boost/math/special_functions/bessel.hpp>
#endif

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

using cylfun::complex;
constexpr double pi = 3.141592653589793;
constexpr std::size_t count = 4096;

struct Point {
  double nu;
  double x;
  complex z;  // same modulus as x, complex argument
};

// Airy points: x uniform in [-r, r], z = |x| e^(i t), t uniform in (-pi, pi].
std::vector<Point> airy_points(double r) {
  std::mt19937_64 rng(20261224);
  std::uniform_real_distribution<double> u(0.0, 1.0);
  std::vector<Point> p(count);
  for (auto& q : p) {
    q.nu = 0.0;
    q.x = r * (2.0 * u(rng) - 1.0);
    q.z = std::polar(std::fabs(q.x), pi * (2.0 * u(rng) - 1.0));
  }
  return p;
}

// Bessel points: nu in [0, 50], x in [0.1, 50], z = x e^(i t), |t| < pi/2.
std::vector<Point> bessel_points() {
  std::mt19937_64 rng(5050);
  std::uniform_real_distribution<double> u(0.0, 1.0);
  std::vector<Point> p(count);
  for (auto& q : p) {
    q.nu = 50.0 * u(rng);
    q.x = 0.1 + 49.9 * u(rng);
    q.z = std::polar(q.x, pi * (u(rng) - 0.5));
  }
  return p;
}

const std::vector<Point>& points(int set) {
  static const std::array<std::vector<Point>, 4> sets{airy_points(1.0), airy_points(10.0), airy_points(100.0),
                                                      bessel_points()};
  return sets[static_cast<std::size_t>(set)];
}

// Whether bessel_i / bessel_k compute values yet (the placeholders report
// status 5 for everything).
bool library_has(bool k) {
  std::array<complex, 1> y{};
  int uc = 0, st = 0;
  if (k) {
    cylfun::bessel_k(complex(1.0, 0.0), 0.5, 1, 1, y, uc, st);
  } else {
    cylfun::bessel_i(complex(1.0, 0.0), 0.5, 1, 1, y, uc, st);
  }
  return st == 0;
}

// I_nu(z) by the method the region tests of the I selector choose for one
// order with d = nu below the order of the uniform expansions.
complex i_by_region(complex z, double nu) {
  constexpr cylfun::WorkLimits lim = cylfun::work_limits();
  std::array<complex, 2> y{};
  std::array<complex, 2> k_pair{};
  const std::span<complex> out(y.data(), 1);
  int c = 0;
  const double r = cylfun::complex_modulus(z);
  if (r <= 2.0 || r * r / 4.0 <= nu + 1.0) {
    cylfun::i_power_series(z, nu, 1, 1, out, c, lim.tolerance, lim.exp_limit, lim.exp_scale_limit);
  } else if (r < lim.asym_radius) {
    cylfun::i_miller(z, nu, 1, 1, out, c, lim.tolerance);
  } else if (nu <= 1.0 || 2.0 * r >= nu * nu) {
    cylfun::i_large_argument(z, nu, 1, 1, out, c, lim.asym_radius, lim.tolerance, lim.exp_limit,
                             lim.exp_scale_limit);
  } else {
    cylfun::i_wronskian(z, nu, 1, 1, out, c, k_pair, lim.tolerance, lim.exp_limit, lim.exp_scale_limit);
  }
  return y[0];
}

complex cylfun_i(complex z, double nu) {
  static const bool direct = library_has(false);
  if (!direct) return i_by_region(z, nu);
  std::array<complex, 1> y{};
  int uc = 0, st = 0;
  cylfun::bessel_i(z, nu, 1, 1, y, uc, st);
  return y[0];
}

complex cylfun_k(complex z, double nu) {
  static const bool direct = library_has(true);
  std::array<complex, 1> y{};
  int uc = 0, st = 0;
  if (direct) {
    cylfun::bessel_k(z, nu, 1, 1, y, uc, st);
  } else {
    constexpr cylfun::WorkLimits lim = cylfun::work_limits();
    cylfun::k_right_half_plane(z, nu, 1, 1, y, uc, lim.tolerance, lim.exp_limit, lim.exp_scale_limit);
  }
  return y[0];
}

complex cylfun_ai(complex z, int id) {
  complex v;
  int uc = 0, st = 0;
  cylfun::airy_ai(z, id, 1, v, uc, st);
  return v;
}

enum Row { ai_1 = 0, ai_10 = 1, aip_10 = 2, ai_100 = 3, i_row = 4, k_row = 5 };
constexpr std::array<const char*, 6> row_names{"Ai,  x in [-1, 1]",     "Ai,  x in [-10, 10]",
                                               "Ai', x in [-10, 10]",   "Ai,  x in [-100, 100]",
                                               "I_nu(x), nu in [0, 50]", "K_nu(x), nu in [0, 50]"};
int set_of(Row row) { return row == ai_1 ? 0 : row == ai_100 ? 2 : row <= aip_10 ? 1 : 3; }

void report(benchmark::State& state) {
  state.counters["ns_per_point"] = benchmark::Counter(
      static_cast<double>(count), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void cylfun_real(benchmark::State& state, Row row) {
  const auto& p = points(set_of(row));
  for (auto _ : state) {
    for (const auto& q : p) {
      const complex x(q.x + 0.0, 0.0);
      complex v;
      switch (row) {
        case i_row: v = cylfun_i(x, q.nu); break;
        case k_row: v = cylfun_k(x, q.nu); break;
        case aip_10: v = cylfun_ai(x, 1); break;
        default: v = cylfun_ai(x, 0); break;
      }
      benchmark::DoNotOptimize(v);
    }
  }
  report(state);
}

void cylfun_complex(benchmark::State& state, Row row) {
  const auto& p = points(set_of(row));
  for (auto _ : state) {
    for (const auto& q : p) {
      complex v;
      switch (row) {
        case i_row: v = cylfun_i(q.z, q.nu); break;
        case k_row: v = cylfun_k(q.z, q.nu); break;
        case aip_10: v = cylfun_ai(q.z, 1); break;
        default: v = cylfun_ai(q.z, 0); break;
      }
      benchmark::DoNotOptimize(v);
    }
  }
  report(state);
}

// A real-argument peer f(nu, x) over the real points of a row.
template <class F>
void peer(benchmark::State& state, Row row, F f) {
  const auto& p = points(set_of(row));
  for (auto _ : state) {
    for (const auto& q : p) {
      const double v = f(q.nu, q.x);
      benchmark::DoNotOptimize(v);
    }
  }
  report(state);
}

#if CYLFUN_BENCH_HAVE_GSL
double gsl_ai(double, double x) {
  gsl_sf_result r;
  gsl_sf_airy_Ai_e(x, GSL_PREC_DOUBLE, &r);
  return r.val;
}
double gsl_aip(double, double x) {
  gsl_sf_result r;
  gsl_sf_airy_Ai_deriv_e(x, GSL_PREC_DOUBLE, &r);
  return r.val;
}
double gsl_i(double nu, double x) {
  gsl_sf_result r;
  gsl_sf_bessel_Inu_e(nu, x, &r);
  return r.val;
}
double gsl_k(double nu, double x) {
  gsl_sf_result r;
  gsl_sf_bessel_Knu_e(nu, x, &r);
  return r.val;
}
#endif

double std_i(double nu, double x) { return std::cyl_bessel_i(nu, x); }
double std_k(double nu, double x) { return std::cyl_bessel_k(nu, x); }

#if CYLFUN_BENCH_HAVE_BOOST
double boost_ai(double, double x) { return boost::math::airy_ai(x); }
double boost_aip(double, double x) { return boost::math::airy_ai_prime(x); }
double boost_i(double nu, double x) { return boost::math::cyl_bessel_i(nu, x); }
double boost_k(double nu, double x) { return boost::math::cyl_bessel_k(nu, x); }
#endif

using PeerFn = double (*)(double, double);
struct PeerEntry {
  Row row;
  const char* name;
  PeerFn f;
};

std::vector<PeerEntry> peers() {
  std::vector<PeerEntry> v;
#if CYLFUN_BENCH_HAVE_GSL
  for (Row r : {ai_1, ai_10, ai_100}) v.push_back({r, "GSL", gsl_ai});
  v.push_back({aip_10, "GSL", gsl_aip});
  v.push_back({i_row, "GSL", gsl_i});
  v.push_back({k_row, "GSL", gsl_k});
#endif
  v.push_back({i_row, "libstdc++", std_i});
  v.push_back({k_row, "libstdc++", std_k});
#if CYLFUN_BENCH_HAVE_BOOST
  for (Row r : {ai_1, ai_10, ai_100}) v.push_back({r, "Boost", boost_ai});
  v.push_back({aip_10, "Boost", boost_aip});
  v.push_back({i_row, "Boost", boost_i});
  v.push_back({k_row, "Boost", boost_k});
#endif
  return v;
}

// Collects the median ns_per_point of every benchmark while printing as usual.
class TableReporter : public benchmark::ConsoleReporter {
 public:
  std::map<std::string, double> median;
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const auto& run : runs) {
      if (run.aggregate_name != "median") continue;
      const auto it = run.counters.find("ns_per_point");
      if (it != run.counters.end()) median[run.run_name.function_name] = it->second.value * 1e9;
    }
  }
};

}  // namespace

int main(int argc, char** argv) {
#if CYLFUN_BENCH_HAVE_GSL
  gsl_set_error_handler_off();
#endif
  const int repetitions = 7;
  for (int r = 0; r < 6; ++r) {
    const Row row = static_cast<Row>(r);
    const std::string tag = "row" + std::to_string(r);
    benchmark::RegisterBenchmark((tag + "/cylfun_real").c_str(), cylfun_real, row)
        ->Repetitions(repetitions)
        ->MinTime(0.05);
    benchmark::RegisterBenchmark((tag + "/cylfun_complex").c_str(), cylfun_complex, row)
        ->Repetitions(repetitions)
        ->MinTime(0.05);
  }
  for (const auto& e : peers()) {
    const std::string tag = "row" + std::to_string(static_cast<int>(e.row));
    const PeerFn f = e.f;
    benchmark::RegisterBenchmark((tag + "/" + e.name).c_str(),
                                 [f](benchmark::State& s, Row row) { peer(s, row, f); }, e.row)
        ->Repetitions(repetitions)
        ->MinTime(0.05);
  }
  benchmark::Initialize(&argc, argv);
  TableReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);

  std::printf("\nI rows by %s, K rows by %s\n", library_has(false) ? "bessel_i" : "the I method the regions choose",
              library_has(true) ? "bessel_k" : "k_right_half_plane");
#if !CYLFUN_BENCH_HAVE_GSL
  std::printf("GSL not found when configured: GSL peer rows skipped (Ai, Ai', I, K)\n");
#endif
#if !CYLFUN_BENCH_HAVE_BOOST
  std::printf("Boost.Math not found when configured: Boost peer rows skipped (Ai, Ai', I, K)\n");
#endif
  std::printf("libstdc++ has no Airy functions: no libstdc++ peer for the Ai and Ai' rows\n");
  std::printf("\nmedian ns per point over %d repetitions\n", repetitions);
  std::printf("%-24s %9s %9s %9s %9s %9s %12s %14s\n", "row", "cylfun", "GSL", "libstdc++", "Boost", "complex",
              "cylfun/peer", "complex/real");
  const auto get = [&](const std::string& key) {
    const auto it = reporter.median.find(key);
    return it == reporter.median.end() ? -1.0 : it->second;
  };
  for (int r = 0; r < 6; ++r) {
    const std::string tag = "row" + std::to_string(r) + "/";
    const double c = get(tag + "cylfun_real");
    const double cc = get(tag + "cylfun_complex");
    const double g = get(tag + "GSL");
    const double s = get(tag + "libstdc++");
    const double b = get(tag + "Boost");
    double best = -1.0;
    for (double v : {g, s, b})
      if (v > 0.0 && (best < 0.0 || v < best)) best = v;
    const auto cell = [](double v) {
      static char buf[4][16];
      static int k = 0;
      char* out = buf[k++ % 4];
      if (v < 0.0) {
        std::snprintf(out, 16, "%9s", "-");
      } else {
        std::snprintf(out, 16, "%9.1f", v);
      }
      return out;
    };
    std::printf("%-24s %s %s %s %s", row_names[static_cast<std::size_t>(r)], cell(c), cell(g), cell(s), cell(b));
    std::printf(" %9.1f %12.2f %14.2f\n", cc, (c > 0.0 && best > 0.0) ? c / best : 0.0, c > 0.0 ? cc / c : 0.0);
  }
  benchmark::Shutdown();
  return 0;
}
