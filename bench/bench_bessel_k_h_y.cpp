// K, the Hankel functions and Y: ns per call through the C++ API on random
// points of each branch (Temme's series, Miller's recurrence, the
// large-argument method, the continuation to the left half plane, the
// uniform expansions), per member for runs of 30 orders, and per element
// through ZGWFUNCTION.  The real-argument peers of libstdc++,
// std::cyl_bessel_k and std::cyl_neumann, run on the same real points
// (orders in [0, 100], z in [0.1, 100]).
#include <benchmark/benchmark.h>
#include <cylfun/bessel.hpp>

#include <cmath>
#include <random>
#include <vector>

#include "allocation_counter.hpp"
#include "module_loader.hpp"

using cylfun_bench::allocations;

namespace {

using cylfun::complex;

constexpr std::size_t point_count = 4096;

struct Point {
  double nu;
  complex z;
};

// Random orders in [nu_lo, nu_hi] and z with |z| in [r_lo, r_hi] (log
// uniform) and arg z in [a_lo, a_hi].
std::vector<Point> points(double nu_lo, double nu_hi, double r_lo, double r_hi, double a_lo, double a_hi,
                          unsigned seed) {
  std::mt19937_64 rng(seed);
  std::uniform_real_distribution<double> u(0.0, 1.0);
  std::vector<Point> p(point_count);
  for (auto& q : p) {
    q.nu = nu_lo + (nu_hi - nu_lo) * u(rng);
    const double r = r_lo * std::pow(r_hi / r_lo, u(rng));
    const double a = a_lo + (a_hi - a_lo) * u(rng);
    q.z = (a == 0.0) ? complex(r, 0.0) : std::polar(r, a);
  }
  return p;
}

// Real points of the peer comparison: nu in [0, 100], x in [0.1, 100].
const std::vector<Point>& real_points() {
  static const std::vector<Point> p = points(0.0, 100.0, 0.1, 100.0, 0.0, 0.0, 7);
  return p;
}

enum class Fn { K, H1, Y };

void call(Fn f, const Point& p, int n, std::span<complex> y, std::span<complex> scratch) {
  int count = 0, status = 0;
  switch (f) {
    case Fn::K: cylfun::bessel_k(p.z, p.nu, 1, n, y, count, status); break;
    case Fn::H1: cylfun::hankel_h(p.z, p.nu, 1, 1, n, y, count, status); break;
    case Fn::Y: cylfun::bessel_y(p.z, p.nu, 1, n, y, count, scratch, status); break;
  }
  benchmark::DoNotOptimize(y.data());
  benchmark::DoNotOptimize(status);
}

void api(benchmark::State& state, Fn f, const std::vector<Point>& pts, int n) {
  std::vector<complex> y(static_cast<std::size_t>(n)), scratch(static_cast<std::size_t>(n));
  const long before = allocations.load();
  std::size_t k = 0;
  for (auto _ : state) {
    call(f, pts[k], n, y, scratch);
    k = (k + 1) % pts.size();
  }
  cylfun_bench::report_per_member(state, before, n);
}

// The branches: name, orders, |z| range, arg range.
struct Branch {
  const char* name;
  double nu_lo, nu_hi, r_lo, r_hi, a_lo, a_hi;
};
constexpr Branch branches[] = {
    {"series", 0.0, 20.0, 0.05, 2.0, -1.5, 1.5},
    {"miller", 0.0, 20.0, 2.0, 21.0, -1.5, 1.5},
    {"large_argument", 0.0, 20.0, 22.0, 1000.0, -1.5, 1.5},
    {"continuation", 0.0, 20.0, 0.5, 50.0, 1.7, 3.1},
    {"uniform", 90.0, 1000.0, 10.0, 1000.0, -3.1, 3.1},
};

void BM_RealPoints(benchmark::State& state) {
  api(state, static_cast<Fn>(state.range(0)), real_points(), 1);
}
BENCHMARK(BM_RealPoints)->ArgName("fn_K0_H1_Y2")->DenseRange(0, 2);

// Single K values at orders in [0, 50] and |z| in [0.1, 50], where the
// overflow pre-test's box of moderate runs lets the screen be skipped: real
// points and points of the same moduli with |arg z| < 1.5.
// state.range(0): 0 real, 1 complex.
void BM_ModerateSingleK(benchmark::State& state) {
  static const std::vector<Point> real = points(0.0, 50.0, 0.1, 50.0, 0.0, 0.0, 17);
  static const std::vector<Point> cplx = points(0.0, 50.0, 0.1, 50.0, -1.5, 1.5, 17);
  api(state, Fn::K, state.range(0) == 0 ? real : cplx, 1);
}
BENCHMARK(BM_ModerateSingleK)->ArgName("complex")->Arg(0)->Arg(1);

void BM_PeerCylBesselK(benchmark::State& state) {
  const auto& pts = real_points();
  std::size_t k = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(std::cyl_bessel_k(pts[k].nu, pts[k].z.real()));
    k = (k + 1) % pts.size();
  }
}
BENCHMARK(BM_PeerCylBesselK);

void BM_PeerCylNeumann(benchmark::State& state) {
  const auto& pts = real_points();
  std::size_t k = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(std::cyl_neumann(pts[k].nu, pts[k].z.real()));
    k = (k + 1) % pts.size();
  }
}
BENCHMARK(BM_PeerCylNeumann);

// state.range(0): branch; state.range(1): function; state.range(2): n.
void BM_Branch(benchmark::State& state) {
  const Branch& b = branches[state.range(0)];
  const auto pts = points(b.nu_lo, b.nu_hi, b.r_lo, b.r_hi, b.a_lo, b.a_hi, 11 + static_cast<unsigned>(state.range(0)));
  state.SetLabel(b.name);
  api(state, static_cast<Fn>(state.range(1)), pts, static_cast<int>(state.range(2)));
}
BENCHMARK(BM_Branch)->ArgNames({"branch", "fn", "n"})->ArgsProduct({{0, 1, 2, 3, 4}, {0, 1, 2}, {1, 30}});

// Through the entry point: one order (20.3) for 10^5 points with |z| in
// [0.5, 50], every direction; compare with BM_ApiAtGatewayPoints.
const std::vector<complex>& gateway_points() {
  static const std::vector<complex> p = [] {
    std::mt19937_64 rng(5);
    std::uniform_real_distribution<double> u(0.0, 1.0);
    std::vector<complex> z(100000);
    for (auto& q : z) q = std::polar(0.5 * std::pow(100.0, u(rng)), 6.283185307179586 * u(rng) - 3.141592653589793);
    return z;
  }();
  return p;
}

constexpr double gateway_order = 20.3;

void BM_Gateway(benchmark::State& state) {
  const double code = static_cast<double>(state.range(0));
  cylfun_bench::run_gateway(state, code, gateway_order, gateway_points());
}
BENCHMARK(BM_Gateway)->ArgName("code")->Arg(75)->Arg(72)->Arg(89);

void BM_ApiAtGatewayPoints(benchmark::State& state) {
  const Fn f = static_cast<Fn>(state.range(0));
  const auto& pts = gateway_points();
  std::vector<complex> y(1), scratch(1);
  for (auto _ : state) {
    for (const complex& z : pts) call(f, Point{gateway_order, z}, 1, y, scratch);
  }
  state.counters["ns_per_element"] = benchmark::Counter(
      static_cast<double>(pts.size()), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ApiAtGatewayPoints)->ArgName("fn_K0_H1_Y2")->DenseRange(0, 2);

}  // namespace

BENCHMARK_MAIN();
