// cylfun batch evaluates its windows on every processor it may run on: the
// output must be the same, byte for byte and in input order, on one
// processor and on all of them, with runs of orders and host errors among
// the lines.
#include <gtest/gtest.h>
#include <sched.h>

#include <random>
#include <string>

#include "run_tool.hpp"

namespace {

// Runs the tool with this process's affinity narrowed to `cpus` processors
// (the child inherits it), then restores it.
cylfun_test::RunResult run_on(unsigned cpus, const std::vector<std::string>& args, const std::string& input) {
  cpu_set_t all;
  CPU_ZERO(&all);
  EXPECT_EQ(sched_getaffinity(0, sizeof all, &all), 0);
  cpu_set_t some;
  CPU_ZERO(&some);
  unsigned taken = 0;
  for (int c = 0; c < CPU_SETSIZE && taken < cpus; ++c)
    if (CPU_ISSET(c, &all)) {
      CPU_SET(c, &some);
      ++taken;
    }
  EXPECT_EQ(sched_setaffinity(0, sizeof some, &some), 0);
  auto r = cylfun_test::tool(args, input);
  EXPECT_EQ(sched_setaffinity(0, sizeof all, &all), 0);
  return r;
}

TEST(ToolBatchParallel, OutputIsTheSameOnOneProcessorAndOnAll) {
  std::mt19937_64 rng(2027);
  const char* const functions[] = {"J", "Y", "I", "K", "H1", "H2", "Ai", "Bi"};
  std::uniform_real_distribution<double> order(-20.0, 40.0), part(-30.0, 30.0), unit(0.0, 1.0);
  std::string input;
  for (int k = 0; k < 120000; ++k) {
    const std::string f = functions[rng() % 8];
    const bool airy = f == "Ai" || f == "Bi";
    const std::string nu = airy ? std::to_string(rng() % 2) : std::to_string(order(rng));
    input += f + " " + nu + " " + std::to_string(part(rng)) + " " + std::to_string(part(rng) * unit(rng));
    if (k % 5 == 0) input += " 1";
    if (k % 997 == 0) input += std::string(k % 5 == 0 ? "" : " 0") + " 7";  // a run of orders
    input += "\n";
    if (k % 40000 == 0) input += "# a comment\n\n";
  }
  const auto one = run_on(1, {"batch"}, input);
  const auto all = run_on(64, {"batch"}, input);
  ASSERT_EQ(one.status, 0) << one.err;
  ASSERT_EQ(all.status, 0) << all.err;
  EXPECT_GT(one.out.size(), 120000u * 10u);
  EXPECT_TRUE(one.out == all.out) << "the outputs differ";
}

}  // namespace
