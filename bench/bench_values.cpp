// The value functions against the routines they wrap: ns per value of
// cyl_bessel_j, cyl_bessel_k, cyl_hankel_1 and airy_ai next to bessel_j,
// bessel_k, hankel_h with n = 1 and the six-argument airy_ai, on the same
// points: complex z (orders in [0, 10), |z| in [0.1, 20)) and real x in
// [0.05, 40) (the value functions' double overloads against the routines at
// x + 0i), where the routines are cheap and the cost around them shows most.
// A run of 30 orders of K (from orders in steps of 1/4) through
// cyl_bessel_k_orders next to bessel_k with n = 30.  The difference of a
// pair of rows is the cost of the element evaluation and the output rule
// around the routine.  Run with repetitions, interleaved, for pairs that saw
// the same machine:
//   bench_values --benchmark_repetitions=9 --benchmark_enable_random_interleaving=true
#include <benchmark/benchmark.h>
#include <cylfun/cylfun.hpp>

#include <cmath>
#include <random>
#include <vector>

namespace {

constexpr std::size_t count = 4096;

struct Point {
  double nu;
  cylfun::complex z;
};

std::vector<Point> points() {
  std::mt19937_64 rng(4242);
  std::uniform_real_distribution<double> u(0.0, 1.0);
  std::vector<Point> p(count);
  for (Point& q : p) q = {10.0 * u(rng), std::polar(0.1 + 19.9 * u(rng), 3.141592653589793 * (2.0 * u(rng) - 1.0))};
  return p;
}

// Real x in [0.05, 40) (as x + 0i), the same orders.
std::vector<Point> real_points() {
  std::vector<Point> p = points();
  std::mt19937_64 rng(4243);
  std::uniform_real_distribution<double> u(0.05, 40.0);
  for (Point& q : p) q.z = cylfun::complex(u(rng), 0.0);
  return p;
}

enum class Kind { j, k, h1, ai };

void per_value(benchmark::State& state, Kind kind, bool value_function, bool real) {
  const std::vector<Point> pts = real ? real_points() : points();
  for (auto _ : state) {
    for (const Point& p : pts) {
      cylfun::complex v;
      if (value_function && real) {
        const double x = p.z.real();
        switch (kind) {
          case Kind::j: v = cylfun::cyl_bessel_j(p.nu, x); break;
          case Kind::k: v = cylfun::cyl_bessel_k(p.nu, x); break;
          case Kind::h1: v = cylfun::cyl_hankel_1(p.nu, p.z); break;
          case Kind::ai: v = cylfun::airy_ai(x); break;
        }
      } else if (value_function) {
        switch (kind) {
          case Kind::j: v = cylfun::cyl_bessel_j(p.nu, p.z); break;
          case Kind::k: v = cylfun::cyl_bessel_k(p.nu, p.z); break;
          case Kind::h1: v = cylfun::cyl_hankel_1(p.nu, p.z); break;
          case Kind::ai: v = cylfun::airy_ai(p.z); break;
        }
      } else {
        int underflow_count = 0, status = 0;
        switch (kind) {
          case Kind::j: cylfun::bessel_j(p.z, p.nu, 1, 1, std::span<cylfun::complex>(&v, 1), underflow_count, status); break;
          case Kind::k: cylfun::bessel_k(p.z, p.nu, 1, 1, std::span<cylfun::complex>(&v, 1), underflow_count, status); break;
          case Kind::h1:
            cylfun::hankel_h(p.z, p.nu, 1, 1, 1, std::span<cylfun::complex>(&v, 1), underflow_count, status);
            break;
          case Kind::ai: cylfun::airy_ai(p.z, 0, 1, v, underflow_count, status); break;
        }
        benchmark::DoNotOptimize(status);
      }
      benchmark::DoNotOptimize(v);
    }
  }
  state.counters["ns_per_value"] = benchmark::Counter(
      static_cast<double>(count), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void k_run(benchmark::State& state, bool value_function) {
  // Orders in steps of 1/4, whose runs are spaced exactly 1 apart (one
  // pass, as the routine's).
  std::vector<Point> pts = points();
  for (Point& p : pts) p.nu = std::round(4.0 * p.nu) / 4.0;
  std::vector<cylfun::complex> out(30);
  std::vector<cylfun::Flag> flags(30);
  for (auto _ : state) {
    for (const Point& p : pts) {
      if (value_function) {
        cylfun::cyl_bessel_k_orders(p.nu, p.z, out, flags);
      } else {
        int underflow_count = 0, status = 0;
        cylfun::bessel_k(p.z, p.nu, 1, 30, out, underflow_count, status);
        benchmark::DoNotOptimize(status);
      }
      benchmark::DoNotOptimize(out.data());
    }
  }
  state.counters["ns_per_run"] = benchmark::Counter(
      static_cast<double>(count), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

}  // namespace

BENCHMARK_CAPTURE(per_value, J_routine, Kind::j, false, false);
BENCHMARK_CAPTURE(per_value, J_value_function, Kind::j, true, false);
BENCHMARK_CAPTURE(per_value, K_routine, Kind::k, false, false);
BENCHMARK_CAPTURE(per_value, K_value_function, Kind::k, true, false);
BENCHMARK_CAPTURE(per_value, H1_routine, Kind::h1, false, false);
BENCHMARK_CAPTURE(per_value, H1_value_function, Kind::h1, true, false);
BENCHMARK_CAPTURE(per_value, Ai_routine, Kind::ai, false, false);
BENCHMARK_CAPTURE(per_value, Ai_value_function, Kind::ai, true, false);
BENCHMARK_CAPTURE(per_value, J_real_routine, Kind::j, false, true);
BENCHMARK_CAPTURE(per_value, J_real_value_function, Kind::j, true, true);
BENCHMARK_CAPTURE(per_value, K_real_routine, Kind::k, false, true);
BENCHMARK_CAPTURE(per_value, K_real_value_function, Kind::k, true, true);
BENCHMARK_CAPTURE(per_value, Ai_real_routine, Kind::ai, false, true);
BENCHMARK_CAPTURE(per_value, Ai_real_value_function, Kind::ai, true, true);
BENCHMARK_CAPTURE(k_run, K_30_routine, false);
BENCHMARK_CAPTURE(k_run, K_30_orders, true);

BENCHMARK_MAIN();
