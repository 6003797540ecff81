// Every public routine of a run of orders checks the caller's spans against
// n before it writes: a span shorter than n (empty included), or a scratch
// span for Y shorter than n, is an input error (status 1, count 0) and
// nothing is written, inside the span or beyond it.
#include <cylfun/bessel.hpp>

#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <span>
#include <string>
#include <vector>

namespace cylfun {
namespace {

using Routine = std::function<void(int n, std::span<complex> y, std::span<complex> scratch, int& count, int& status)>;

struct Named {
  const char* name;
  Routine call;
};

const complex z(0.5, 0.25);
const double nu = 0.37;

const Named routines[] = {
    {"bessel_i", [](int n, std::span<complex> y, std::span<complex>, int& c, int& s) { bessel_i(z, nu, 1, n, y, c, s); }},
    {"bessel_j", [](int n, std::span<complex> y, std::span<complex>, int& c, int& s) { bessel_j(z, nu, 2, n, y, c, s); }},
    {"bessel_k", [](int n, std::span<complex> y, std::span<complex>, int& c, int& s) { bessel_k(z, nu, 1, n, y, c, s); }},
    {"hankel_h 1",
     [](int n, std::span<complex> y, std::span<complex>, int& c, int& s) { hankel_h(z, nu, 1, 1, n, y, c, s); }},
    {"hankel_h 2",
     [](int n, std::span<complex> y, std::span<complex>, int& c, int& s) { hankel_h(z, nu, 2, 2, n, y, c, s); }},
    {"bessel_y",
     [](int n, std::span<complex> y, std::span<complex> w, int& c, int& s) { bessel_y(z, nu, 1, n, y, c, w, s); }},
};

const complex poison(-7.0, -7.0);

// n = 5 asked of a span of 2 (the buffer behind it holds 5, so that a write
// past the span shows in any build), and n = 3 of an empty span with no
// storage at all (data() null).
TEST(RunStorage, ShortSpansAreInputErrorsAndNothingIsWritten) {
  for (const Named& r : routines) {
    for (const int held : {2, 0}) {
      const int n = held == 2 ? 5 : 3;
      std::vector<complex> buffer(5, poison);
      std::vector<complex> scratch(5, poison);
      int count = 99;
      int status = 99;
      const std::span<complex> y = held == 2 ? std::span<complex>(buffer).first(2) : std::span<complex>();
      r.call(n, y, scratch, count, status);
      EXPECT_EQ(status, 1) << r.name << " span of " << held << ", n " << n;
      EXPECT_EQ(count, 0) << r.name;
      for (const complex v : buffer) EXPECT_EQ(v, poison) << r.name << ": written";
      for (const complex v : scratch) EXPECT_EQ(v, poison) << r.name << ": scratch written";
      // A span of exactly n is accepted.
      std::vector<complex> exact(static_cast<std::size_t>(n), poison);
      r.call(n, exact, scratch, count, status);
      EXPECT_EQ(status, 0) << r.name << " span of " << n;
    }
  }
}

// bessel_y with a scratch span shorter than n, off the real axis (where
// both Hankel functions are needed) and on it (where one is): status 1 in
// both, nothing written.
TEST(RunStorage, ShortScratchForYIsAnInputError) {
  for (const complex w : {complex(0.5, 0.25), complex(0.5, 0.0), complex(-0.5, 0.0)}) {
    std::vector<complex> y(4, poison);
    std::vector<complex> scratch(4, poison);
    int count = 99;
    int status = 99;
    bessel_y(w, nu, 1, 4, y, count, std::span<complex>(scratch).first(3), status);
    EXPECT_EQ(status, 1) << w;
    EXPECT_EQ(count, 0) << w;
    for (const complex v : y) EXPECT_EQ(v, poison) << w;
    for (const complex v : scratch) EXPECT_EQ(v, poison) << w;
  }
}

}  // namespace
}  // namespace cylfun
