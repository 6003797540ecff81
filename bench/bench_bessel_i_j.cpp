// bessel_j, bessel_i and airy_bi through the C++ API.
//
// - peer_*: median ns per call over random real points, nu in [0, 100],
//   z in [0.1, 100], next to libstdc++'s real-argument std::cyl_bessel_j and
//   std::cyl_bessel_i on the same points (both timed one call at a time with
//   the same clock, so the clock's own cost is in both figures); counter
//   ratio = ours / peer.
// - branch/*: mean ns per call over random complex points that take one
//   branch of the I selector (through bessel_i, Re z >= 0).
// - run30: ns per member for runs of 30 orders and ns per single call at the
//   same points; counter ratio = (time of a run of 30) / (time of one call).
// - airy_bi: median ns per call over random z in the disc |z| <= 100.
#include <benchmark/benchmark.h>
#include <cylfun/airy.hpp>
#include <cylfun/bessel.hpp>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <random>
#include <vector>

namespace {

using cylfun::complex;
constexpr double pi = 3.141592653589793;
constexpr std::size_t count = 4000;

struct Point {
  complex z;
  double nu;
};

double median(std::vector<double> v) {
  std::nth_element(v.begin(), v.begin() + static_cast<long>(v.size() / 2), v.end());
  return v[v.size() / 2];
}

std::vector<Point> real_points() {
  std::mt19937_64 rng(2024);
  std::uniform_real_distribution<double> u(0.0, 1.0);
  std::vector<Point> p(count);
  for (auto& q : p) q = {complex(0.1 + 99.9 * u(rng), 0.0), 100.0 * u(rng)};
  return p;
}

template <class F>
double time_one(F&& f) {
  const auto t0 = std::chrono::steady_clock::now();
  f();
  const auto t1 = std::chrono::steady_clock::now();
  return std::chrono::duration<double, std::nano>(t1 - t0).count();
}

// Median of ours and of the peer over the same real points.
void peer(benchmark::State& state, bool j) {
  const auto pts = real_points();
  std::vector<double> ours(pts.size()), theirs(pts.size());
  for (auto _ : state) {
    for (std::size_t k = 0; k < pts.size(); ++k) {
      const Point& p = pts[k];
      std::array<complex, 1> y{};
      int uc = 0, st = 0;
      ours[k] = time_one([&] {
        if (j) {
          cylfun::bessel_j(p.z, p.nu, 1, 1, y, uc, st);
        } else {
          cylfun::bessel_i(p.z, p.nu, 1, 1, y, uc, st);
        }
        benchmark::DoNotOptimize(y.data());
      });
      double v = 0.0;
      theirs[k] = time_one([&] {
        v = j ? std::cyl_bessel_j(p.nu, p.z.real()) : std::cyl_bessel_i(p.nu, p.z.real());
        benchmark::DoNotOptimize(v);
      });
    }
  }
  const double a = median(ours), b = median(theirs);
  state.counters["ours_median_ns"] = a;
  state.counters["peer_median_ns"] = b;
  state.counters["ratio"] = a / b;
}

// Random points of one selector branch (asym_radius about 21.8,
// uniform_order about 85.9), Re z >= 0.
enum Branch { series, miller, large_argument, wronskian, uniform };

std::vector<Point> branch_points(Branch b) {
  std::mt19937_64 rng(99 + static_cast<int>(b));
  std::uniform_real_distribution<double> u(0.0, 1.0);
  std::vector<Point> p;
  while (p.size() < count) {
    const double t = pi * (u(rng) - 0.5);
    Point q{};
    switch (b) {
      case series: q = {std::polar(0.1 + 1.9 * u(rng), t), 30.0 * u(rng)}; break;
      case miller: q = {std::polar(3.0 + 18.0 * u(rng), t), u(rng)}; break;
      case large_argument: q = {std::polar(25.0 + 975.0 * u(rng), t), u(rng)}; break;
      case wronskian: {
        const double r = 22.5 + 60.0 * u(rng);
        q = {std::polar(r, t), std::sqrt(2.0 * r) + 1.0 + (85.0 - std::sqrt(2.0 * r) - 1.0) * u(rng)};
        if (r * r / 4.0 <= q.nu + 1.0) continue;
        break;
      }
      case uniform: {
        const double nu = 90.0 + 910.0 * u(rng);
        q = {std::polar(std::sqrt(4.0 * (nu + 1.0)) + 2.0 * nu * u(rng), t), nu};
        break;
      }
    }
    p.push_back(q);
  }
  return p;
}

void branch(benchmark::State& state, Branch b) {
  const auto pts = branch_points(b);
  std::array<complex, 1> y{};
  int uc = 0, st = 0;
  for (auto _ : state) {
    for (const Point& p : pts) {
      cylfun::bessel_i(p.z, p.nu, 2, 1, y, uc, st);
      benchmark::DoNotOptimize(y.data());
    }
  }
  state.SetItemsProcessed(static_cast<long>(state.iterations() * pts.size()));
  state.counters["ns_per_call"] =
      benchmark::Counter(static_cast<double>(state.iterations() * pts.size()),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// Runs of 30 against single calls, on complex points nu in [0, 100],
// 0.1 <= |z| <= 100 in the upper half plane (J) or right half plane (I).
void run30(benchmark::State& state, bool j) {
  std::mt19937_64 rng(31);
  std::uniform_real_distribution<double> u(0.0, 1.0);
  std::vector<Point> pts(1000);
  for (auto& q : pts) q = {std::polar(0.1 + 99.9 * u(rng), pi * (u(rng) - 0.5)), 100.0 * u(rng)};
  std::array<complex, 30> y{};
  int uc = 0, st = 0;
  const auto call = [&](const Point& p, int n) {
    const std::span<complex> out(y.data(), static_cast<std::size_t>(n));
    if (j) {
      cylfun::bessel_j(p.z, p.nu, 2, n, out, uc, st);
    } else {
      cylfun::bessel_i(p.z, p.nu, 2, n, out, uc, st);
    }
    benchmark::DoNotOptimize(y.data());
  };
  double single = 0.0, run = 0.0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    for (const Point& p : pts) call(p, 1);
    const auto t1 = std::chrono::steady_clock::now();
    for (const Point& p : pts) call(p, 30);
    const auto t2 = std::chrono::steady_clock::now();
    single += std::chrono::duration<double, std::nano>(t1 - t0).count();
    run += std::chrono::duration<double, std::nano>(t2 - t1).count();
  }
  const double calls = static_cast<double>(state.iterations()) * static_cast<double>(pts.size());
  state.counters["single_ns"] = single / calls;
  state.counters["run30_ns_per_member"] = run / calls / 30.0;
  state.counters["ratio"] = run / single;
}

void airy_bi_median(benchmark::State& state) {
  std::mt19937_64 rng(4242);
  std::uniform_real_distribution<double> u(0.0, 1.0);
  std::vector<complex> pts(count);
  for (auto& p : pts) p = std::polar(100.0 * std::sqrt(u(rng)), pi * (2.0 * u(rng) - 1.0));
  std::vector<double> ns(pts.size());
  for (auto _ : state) {
    for (std::size_t k = 0; k < pts.size(); ++k) {
      complex v;
      int st = 0;
      ns[k] = time_one([&] {
        cylfun::airy_bi(pts[k], 0, 1, v, st);
        benchmark::DoNotOptimize(v);
      });
    }
  }
  state.counters["median_ns_incl_clock"] = median(ns);
}

}  // namespace

BENCHMARK_CAPTURE(peer, bessel_j_vs_cyl_bessel_j, true)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(peer, bessel_i_vs_cyl_bessel_i, false)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(branch, series, series)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(branch, miller, miller)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(branch, large_argument, large_argument)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(branch, wronskian, wronskian)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(branch, uniform, uniform)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(run30, bessel_j, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(run30, bessel_i, false)->Unit(benchmark::kMillisecond);
BENCHMARK(airy_bi_median)->Unit(benchmark::kMillisecond)->Iterations(3);

BENCHMARK_MAIN();
