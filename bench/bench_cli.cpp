// `cylfun batch` end to end: ns per line for 10^5 lines of Ai and Bi (and
// their derivatives) with |z| <= 1, written to a temporary file; each
// iteration is one whole run of the tool (start-up, reading, parsing, module
// calls, printing to /dev/null).  The 10^6-line run shows the cost per line
// once the start-up is spread thin; the random 10^6 lines mix every function
// (orders in [-10, 10] with six decimals, |z| = 30 u^2 in every direction,
// either scaling), where the evaluation weighs most.  For the scaling with
// the processors, run it under taskset, one processor against all:
//   taskset -c 0 bench_cli; taskset -c 0-14 bench_cli
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <complex>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

extern char** environ;

namespace {


// Lines "FUNC NU RE IM" with z uniform in the unit disc; interleaved = true
// alternates Ai and Bi and the selector from line to line.
std::string write_input(bool interleaved, std::size_t lines) {
  std::mt19937_64 rng(2024);
  std::uniform_real_distribution<double> u(0.0, 1.0);
  const auto path = std::filesystem::temp_directory_path() /
                    (std::string("cylfun-bench-") + (interleaved ? "mixed-" : "ai-") + std::to_string(getpid()));
  std::ofstream out(path);
  char buffer[128];
  for (std::size_t k = 0; k < lines; ++k) {
    const std::complex<double> z = std::polar(std::sqrt(u(rng)), 2.0 * 3.141592653589793 * u(rng));
    const char* f = interleaved && k % 2 ? "Bi" : "Ai";
    const int id = interleaved ? static_cast<int>(k / 2 % 2) : 0;
    std::snprintf(buffer, sizeof buffer, "%s %d %.17g %.17g\n", f, id, z.real(), z.imag());
    out << buffer;
  }
  return path.string();
}

// Lines "FUNC NU RE IM SCALE" of every function, random as described above.
std::string write_random_input(std::size_t lines) {
  std::mt19937_64 rng(2027);
  std::uniform_real_distribution<double> u(0.0, 1.0);
  const auto path = std::filesystem::temp_directory_path() / ("cylfun-bench-random-" + std::to_string(getpid()));
  std::ofstream out(path);
  static constexpr const char* functions[] = {"J", "Y", "I", "K", "H1", "H2", "Ai", "Bi"};
  char buffer[160];
  for (std::size_t k = 0; k < lines; ++k) {
    const auto f = static_cast<std::size_t>(8.0 * u(rng)) % 8;
    const bool airy = f >= 6;
    const double nu = airy ? (u(rng) < 0.5 ? 0.0 : 1.0) : std::round((20.0 * u(rng) - 10.0) * 1e6) / 1e6;
    const double r = u(rng);
    const std::complex<double> z = std::polar(30.0 * r * r, 3.141592653589793 * (2.0 * u(rng) - 1.0));
    std::snprintf(buffer, sizeof buffer, "%s %.6f %.17g %.17g %d\n", functions[f], nu, z.real(), z.imag(),
                  u(rng) < 0.5 ? 0 : 1);
    out << buffer;
  }
  return path.string();
}

int run_batch(const std::string& input) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  char tool[] = CYLFUN_CLI_PATH;
  char mode[] = "batch";
  std::string file = input;
  char* argv[] = {tool, mode, file.data(), nullptr};
  pid_t pid = 0;
  int status = -1;
  if (posix_spawn(&pid, tool, &actions, nullptr, argv, environ) == 0) waitpid(pid, &status, 0);
  posix_spawn_file_actions_destroy(&actions);
  return status;
}

void run_lines(benchmark::State& state, const std::string& input, std::size_t lines) {
  for (auto _ : state) {
    if (run_batch(input) != 0) {
      state.SkipWithError("cylfun batch failed");
      break;
    }
  }
  std::filesystem::remove(input);
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * lines));
  state.counters["per_line"] = benchmark::Counter(static_cast<double>(state.iterations() * lines),
                                                  benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void batch(benchmark::State& state, bool interleaved, std::size_t lines) {
  run_lines(state, write_input(interleaved, lines), lines);
}

void batch_random(benchmark::State& state, std::size_t lines) { run_lines(state, write_random_input(lines), lines); }

BENCHMARK_CAPTURE(batch, airy_ai, false, 100000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(batch, airy_mixed, true, 100000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(batch, airy_mixed_1e6, true, 1000000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(batch_random, every_function_1e6, 1000000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
