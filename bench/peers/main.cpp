// bench_peers: cylfun next to the real-argument peers, row by row (see
// harness.hpp for the rules of the timing).
//
//   bench_peers [--filter TEXT] [--repetitions N] [--min-ms M]
//
// --filter keeps the rows whose name contains TEXT; each measurement of one
// contender over the row's points lasts at least M milliseconds (default 2),
// repeated N times (default 9, at least 7).
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#if CYLFUN_BENCH_HAVE_GSL
#include <gsl/gsl_errno.h>
#endif

#include "harness.hpp"

namespace cylfun::bench {

namespace {

volatile double sink;

// Time per point, in ns, of `passes` passes over the row's points.
double time_passes(const Row& row, Evaluate f, int passes, std::vector<double>& out) {
  const auto t0 = std::chrono::steady_clock::now();
  double acc = 0.0;
  for (int k = 0; k < passes; ++k) {
    for (const Sample& p : row.points) {
      f(p, out);
      acc += out[0];
    }
  }
  const auto t1 = std::chrono::steady_clock::now();
  sink = acc;
  return std::chrono::duration<double, std::nano>(t1 - t0).count() /
         (static_cast<double>(passes) * static_cast<double>(row.points.size()));
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const std::size_t n = v.size();
  return n % 2 ? v[n / 2] : 0.5 * (v[n / 2 - 1] + v[n / 2]);
}

// Share of the values where the peer differs from cylfun by more than the
// row's agreement tolerance, relative (both infinite with the same sign, or
// both NaN, agree); worst receives the largest relative difference.
double disagreement(const Row& row, Evaluate peer, double& worst) {
  std::vector<double> a(static_cast<std::size_t>(row.width)), b(a.size());
  std::size_t bad = 0;
  worst = 0.0;
  for (const Sample& p : row.points) {
    row.cylfun(p, a);
    peer(p, b);
    for (std::size_t j = 0; j < a.size(); ++j) {
      if (a[j] == b[j] || (std::isnan(a[j]) && std::isnan(b[j]))) continue;
      const double scale = std::max(std::fabs(a[j]), 1e-300);
      const double difference = std::fabs(a[j] - b[j]) / scale;
      if (!(difference <= worst)) worst = difference;
      if (!(difference <= row.agreement)) ++bad;
    }
  }
  return static_cast<double>(bad) / static_cast<double>(row.points.size() * a.size());
}

struct Timed {
  std::string name;
  double ns = 0.0;
  bool agrees = true;
  double disagree_share = 0.0;
  double worst = 0.0;  // largest relative difference from cylfun
};

void run_row(const Row& row, int repetitions, double min_ms) {
  struct Entry {
    std::string name;
    Evaluate f;
    int passes = 1;
    std::vector<double> times;
  };
  std::vector<Entry> entries;
  entries.push_back({"cylfun", row.cylfun, 1, {}});
  if (row.cylfun_complex != nullptr) entries.push_back({"cylfun complex", row.cylfun_complex, 1, {}});
  for (const auto& c : row.peers) entries.push_back({c.name, c.f, 1, {}});
  std::vector<double> out(static_cast<std::size_t>(row.width));
  // Warm-up and calibration: enough passes for min_ms per measurement.
  for (auto& e : entries) {
    const double ns = time_passes(row, e.f, 1, out);
    const double pass_ms = ns * static_cast<double>(row.points.size()) * 1e-6;
    e.passes = std::max(1, static_cast<int>(std::ceil(min_ms / std::max(pass_ms, 1e-6))));
  }
  const std::size_t m = entries.size();
  for (int r = 0; r < repetitions; ++r) {
    for (std::size_t k = 0; k < m; ++k) {
      auto& e = entries[(k + static_cast<std::size_t>(r)) % m];
      e.times.push_back(time_passes(row, e.f, e.passes, out));
    }
  }
  const double own = median(entries[0].times);
  const double complex_ns = row.cylfun_complex != nullptr ? median(entries[1].times) : -1.0;
  std::vector<Timed> peers;
  const std::size_t first_peer = row.cylfun_complex != nullptr ? 2 : 1;
  for (std::size_t k = first_peer; k < m; ++k) {
    Timed t{entries[k].name, median(entries[k].times)};
    t.disagree_share = disagreement(row, entries[k].f, t.worst);
    t.agrees = t.disagree_share <= 0.01;
    peers.push_back(t);
  }
  const Timed* best = nullptr;
  for (const auto& t : peers)
    if (t.agrees && (best == nullptr || t.ns < best->ns)) best = &t;
  std::printf("%-34s %9.1f", row.name.c_str(), own);
  if (best != nullptr) {
    std::printf(" %8.2f  %-16s %9.1f", own / best->ns, best->name.c_str(), best->ns);
  } else {
    std::printf(" %8s  %-16s %9s", "-", "(no peer)", "-");
  }
  if (complex_ns > 0.0) {
    std::printf(" %9.1f %7.2f", complex_ns, complex_ns / own);
  } else {
    std::printf(" %9s %7s", "-", "-");
  }
  std::printf("  ");
  for (const auto& t : peers) {
    std::printf(" %s %.1f%s", t.name.c_str(), t.ns, t.agrees ? "" : "*");
    if (!t.agrees) std::printf("(%.1f%% differ)", 100.0 * t.disagree_share);
    // Rows with their own tolerance: the peer's largest relative difference.
    if (row.agreement != 1e-8) std::printf("[max %.1e]", t.worst);
  }
  std::printf("\n");
  std::fflush(stdout);
}

}  // namespace
}  // namespace cylfun::bench

int main(int argc, char** argv) {
  using namespace cylfun::bench;
#if CYLFUN_BENCH_HAVE_GSL
  gsl_set_error_handler_off();
#endif
  std::string filter;
  int repetitions = 9;
  double min_ms = 2.0;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--filter") == 0 && i + 1 < argc) {
      filter = argv[++i];
    } else if (std::strcmp(argv[i], "--repetitions") == 0 && i + 1 < argc) {
      repetitions = std::max(7, std::atoi(argv[++i]));
    } else if (std::strcmp(argv[i], "--min-ms") == 0 && i + 1 < argc) {
      min_ms = std::max(0.1, std::atof(argv[++i]));
    } else {
      std::fprintf(stderr, "usage: bench_peers [--filter TEXT] [--repetitions N] [--min-ms M]\n");
      return 2;
    }
  }
  std::vector<Row> rows;
  for (auto family : {airy_rows, bessel_ik_rows, bessel_jy_rows, more_function_rows})
    for (auto& row : family())
      if (filter.empty() || row.name.find(filter) != std::string::npos) rows.push_back(std::move(row));
#if !CYLFUN_BENCH_HAVE_GSL
  std::printf("GSL not found when configured: no GSL peers\n");
#endif
#if !CYLFUN_BENCH_HAVE_BOOST
  std::printf("Boost.Math not found when configured: no Boost peers\n");
#endif
  std::printf("median ns per point over %d repetitions; * marks a peer that disagrees with cylfun (left out of "
              "fastest)\n",
              repetitions);
  std::printf("%-34s %9s %8s  %-16s %9s %9s %7s   %s\n", "row", "cylfun", "ratio", "fastest peer", "peer ns",
              "complex", "c/real", "all peers (ns)");
  for (const auto& row : rows) run_row(row, repetitions, min_ms);
  return 0;
}
