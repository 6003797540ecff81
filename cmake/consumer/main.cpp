// A program built against the installed cylfun: value functions (complex
// and real, negative orders, z = 0, scaled forms, runs with their flags) and
// a routine for runs of orders.  With the argument "input" it prints its evaluations
// as lines of `cylfun batch` input; without, their values as `cylfun batch`
// prints them, so that the two can be compared bit for bit.
#include <cylfun/cylfun.hpp>

#include <charconv>
#include <cmath>
#include <complex>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

struct Point {
  const char* function;  // as cylfun batch names it
  double nu;
  std::complex<double> z;
  int scale;
  int count;
};

const Point points[] = {
    {"J", 0.5, {3, 4}, 0, 1},    {"J", -0.7, {2, 1}, 1, 1},  {"Y", -2.5, {0, 0}, 0, 1}, {"Y", 1.25, {-3, 0.5}, 0, 1},
    {"I", -1.2, {0, 1.5}, 0, 1}, {"I", 0.1, {30, 0}, 1, 1},  {"K", 1.0, {2.5, 0}, 0, 1}, {"K", -4.4, {-1, 3}, 1, 1},
    {"K", 0.0, {0, 0}, 0, 1},    {"H1", 0.35, {1.7, 0.6}, 0, 1}, {"H2", -1.5, {2, -1}, 1, 1},
    {"Ai", 0, {0.5, 0.25}, 0, 1}, {"Ai", 1, {-3.3, 0}, 1, 1}, {"Bi", 0, {2, -1}, 0, 1}, {"Bi", 1, {4, 0}, 1, 1},
    {"K", 0.0, {2, 0}, 0, 5},    {"J", -2.5, {1.5, -0.5}, 1, 6}, {"H1", 3.0, {0.5, 0.5}, 0, 4},
};

std::string text(double x) {
  if (std::isnan(x)) return "nan";
  char buffer[32];
  return std::string(buffer, std::to_chars(buffer, buffer + sizeof buffer, x).ptr);
}

void print(std::complex<double> v, cylfun::Flag flag) {
  std::printf("%s %s %d\n", text(v.real()).c_str(), text(v.imag()).c_str(), static_cast<int>(flag));
}

std::complex<double> value(const Point& p, cylfun::Flag& flag) {
  using cylfun::Scaling;
  const Scaling s = p.scale ? Scaling::scaled : Scaling::plain;
  const std::string f = p.function;
  if (f == "J") return cylfun::cyl_bessel_j(p.nu, p.z, s, flag);
  if (f == "Y") return cylfun::cyl_neumann(p.nu, p.z, s, flag);
  if (f == "I") return cylfun::cyl_bessel_i(p.nu, p.z, s, flag);
  if (f == "K") return cylfun::cyl_bessel_k(p.nu, p.z, s, flag);
  if (f == "H1") return cylfun::cyl_hankel_1(p.nu, p.z, s, flag);
  if (f == "H2") return cylfun::cyl_hankel_2(p.nu, p.z, s, flag);
  if (f == "Ai") return p.nu == 0 ? cylfun::airy_ai(p.z, s, flag) : cylfun::airy_ai_prime(p.z, s, flag);
  return p.nu == 0 ? cylfun::airy_bi(p.z, s, flag) : cylfun::airy_bi_prime(p.z, s, flag);
}

void run(const Point& p, std::vector<std::complex<double>>& out, std::vector<cylfun::Flag>& flags) {
  using cylfun::Scaling;
  const Scaling s = p.scale ? Scaling::scaled : Scaling::plain;
  const std::string f = p.function;
  if (f == "J") cylfun::cyl_bessel_j_orders(p.nu, p.z, s, out, flags);
  if (f == "K") cylfun::cyl_bessel_k_orders(p.nu, p.z, s, out, flags);
  if (f == "H1") cylfun::cyl_hankel_1_orders(p.nu, p.z, s, out, flags);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && std::strcmp(argv[1], "input") == 0) {
    for (const Point& p : points)
      std::printf("%s %s %s %s %d %d\n", p.function, text(p.nu).c_str(), text(p.z.real()).c_str(),
                  text(p.z.imag()).c_str(), p.scale, p.count);
    return 0;
  }
  for (const Point& p : points) {
    if (p.count == 1) {
      cylfun::Flag flag{};
      print(value(p, flag), flag);
      continue;
    }
    std::vector<std::complex<double>> out(static_cast<std::size_t>(p.count));
    std::vector<cylfun::Flag> flags(out.size());
    run(p, out, flags);
    for (std::size_t k = 0; k < out.size(); ++k) print(out[k], flags[k]);
  }
  // A real overload and a routine for runs of orders.
  if (!(std::fabs(cylfun::cyl_bessel_k(1.0, 2.5) - 0.07389081634774707) < 1e-16)) return 1;
  std::complex<double> ai;
  int underflow_count = 0, status = 0;
  cylfun::airy_ai({0.5, 0.25}, 0, 1, ai, underflow_count, status);
  return status;
}
