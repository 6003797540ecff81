// Accuracy and robustness sweep of the module's per-element path against Arb.
//
//   bessel_sweep FUNC [key=value ...]
//
// FUNC: J, Y, I, K, H1, H2, Bi (or the function code 74, 89, 73, 75, 72,
// 144, 66).  Keys (defaults in brackets):
//   count=N      points drawn [2000]
//   seed=S       random seed [1]
//   scale=0|1|2  plain, scaled, or both [2]
//   mode=M       where z lies [broad]:
//                  broad   |z| log-uniform on [rmin, rmax], every direction
//                  turning |z| within a few nu^(1/3) of the order
//                  axes    within a few ulps of (or on) the real and imaginary
//                          axes and the cut, +0 and -0 parts compared
//   orders=O     [mixed]: mixed (integers, halves, non-dyadic), int, half,
//                frac (non-dyadic only), neg (mixed, in [-numax, 0))
//   numax=X      largest order magnitude [1000]
//   rmin=R rmax=R  radius range [1e-4, 3000] (Bi: rmax 300)
//   run=L        run length: 1 single orders, L > 1 runs of 2..L orders [1]
//   worst=N      worst cases printed [12]
//
//   module=PATH  the module to load [the one built with the tool]
//
//   bessel_sweep audit [count=N] [seed=S] [codes=J,Y,I,K,H1,H2,Ai,Bi] [module=PATH]
//   bessel_sweep points [module=PATH] < lines "code nu re im scale [run]"
//
// The audit draws count points [300] per code and region, both scalings,
// and prints per code, region and scaling the 50th and 99th percentile and
// the largest error, with the input of the largest in the entry point's
// form (code, order, Re z, Im z, scaling selector).  Its yardstick is that
// of the value returned, g = s f: ulps of max(|g|, |z g'|) for the analytic
// scale factors of K, H1, H2 and Ai, s max(|f|, |z f'|) for the real ones.  Regions of the Bessel codes:
//   small     |z| in [1e-4, 1], orders to 30
//   moderate  |z| in [1, 40] in every direction, orders to 40
//   large     |z| in [40, 3000], orders to 60
//   orders    orders 86 to 1000, |z| in [1, 3000]
//   turning   orders 20 to 1000, |z| within 4 nu^(1/3) of nu
//   switch    orders 86 to 400, |z| in [max(3 nu, 500), 10000]
//   axes      within a few ulps of (or on) the real and imaginary axes and
//             the cut, |z| in [1e-3, 3000], orders to 200
//   negative  orders in [-200, 0), |z| in [1e-3, 3000]
//   runs      runs of 2 to 8 orders from [0, 200], |z| in [1e-3, 3000]
// and of Ai and Bi (derivatives too): disc |z| <= 1, ring |z| in [1, 3],
// outer |z| in [3, 200], negative within 0.1 rad of the negative axis,
// |z| in [1, 200].  Members with a flag other than 0 are counted apart;
// a NaN with flag 0 counts as an infinite error.
//
// Each point is one call of ZGWFUNCTION through the host stand-in (the way
// the host loads the module), timed.  The error of member j is measured in
// ulps of max(|f|, |z f'|) of Arb's value at the order nu + j formed in
// Arb's arithmetic.  A value whose difference from Arb lies below the
// routines' underflow bound (about 1e-289) counts as exact (underflow to 0
// is what the routines do); a reference beyond the double range expects flag 2.
// Printed: the share within 8 and 16 ulps, the count beyond 1024 ulps, NaN
// values, flag mismatches, the worst errors with their inputs and the
// slowest calls.
#include <zemrith/zx.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <complex>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>
#include <limits>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "arb_reference.hpp"
#include "../tests/uniform/value_yardstick.hpp"

namespace {

using complex = std::complex<double>;
using cylfun::testing::BesselFamily;
using cylfun::testing::Reference;

struct ArrayDeleter {
  void operator()(zxArray* a) const { zx_destroy(a); }
};
using Array = std::unique_ptr<zxArray, ArrayDeleter>;

Array real_row(const std::vector<double>& v) {
  Array a(zx_create_numeric(1, v.size(), ZX_DOUBLE_CLASS, ZX_REAL));
  std::memcpy(ZXGETDATA(a.get()), v.data(), v.size() * sizeof(double));
  return a;
}

Array complex_scalar(complex z) {
  Array a(zx_create_numeric(1, 1, ZX_DOUBLE_CLASS, ZX_COMPLEX));
  static_cast<double*>(ZXGETDATA(a.get()))[0] = z.real();
  static_cast<double*>(ZXGETIMAGDATA(a.get()))[0] = z.imag();
  return a;
}

struct Call {
  bool ok = false;
  std::vector<complex> values;
  std::vector<int> flags;
  double seconds = 0.0;
};

// One call: code, the orders nu, nu+1, ... (a row; a scalar for a single
// order), one z, scale 0 or 1.
Call call_module(zxEntryPoint entry, int code, double nu, int run, complex z, int scale) {
  std::vector<double> orders(static_cast<std::size_t>(run));
  double o = nu;
  for (int j = 0; j < run; ++j) {
    orders[static_cast<std::size_t>(j)] = o;
    o += 1.0;
  }
  Array a_code = real_row({static_cast<double>(code)});
  Array a_nu = real_row(orders);
  Array a_z = complex_scalar(z);
  Array a_scale = real_row({static_cast<double>(scale)});
  zxArray* in[4] = {a_code.get(), a_nu.get(), a_z.get(), a_scale.get()};
  zxArray* out[3] = {nullptr, nullptr, nullptr};
  zxError err{};
  const auto t0 = std::chrono::steady_clock::now();
  const int rc = zx_call(entry, 2, out, 4, in, &err);
  const auto t1 = std::chrono::steady_clock::now();
  Call c;
  c.seconds = std::chrono::duration<double>(t1 - t0).count();
  c.ok = rc == 0;
  if (!c.ok) {
    std::printf("host error %s: %s (nu %.17g, run %d, z %.17g%+.17gi)\n", err.identifier, err.message, nu, run,
                z.real(), z.imag());
    return c;
  }
  Array values(out[0]), flags(out[1]);
  const std::size_t n = ZXGETNUMBEROFELEMENTS700(values.get());
  const double* re = static_cast<const double*>(ZXGETDATA(values.get()));
  const double* im = static_cast<const double*>(ZXGETIMAGDATA(values.get()));
  const double* fl = static_cast<const double*>(ZXGETDATA(flags.get()));
  for (std::size_t k = 0; k < n; ++k) {
    c.values.emplace_back(re[k], im != nullptr ? im[k] : 0.0);
    c.flags.push_back(static_cast<int>(fl[k]));
  }
  return c;
}

// The module at path (the option module=, else the one built with the
// tool), or null after a message.
zxModule* load_module(const std::string& path) {
  char error[512] = {0};
  zxModule* module = zx_load_module(path.c_str(), error, sizeof error);
  if (module == nullptr) std::fprintf(stderr, "cannot load the module: %s\n", error);
  return module;
}

bool same_bits(const std::vector<complex>& a, const std::vector<complex>& b) {
  if (a.size() != b.size()) return false;
  return std::memcmp(a.data(), b.data(), a.size() * sizeof(complex)) == 0;
}

struct Function {
  const char* name;
  int code;
  BesselFamily family;
  bool airy;
};

const Function kFunctions[] = {
    {"J", 74, BesselFamily::J, false},   {"Y", 89, BesselFamily::Y, false},
    {"I", 73, BesselFamily::I, false},   {"K", 75, BesselFamily::K, false},
    {"H1", 72, BesselFamily::H1, false}, {"H2", 144, BesselFamily::H2, false},
    {"Bi", 66, BesselFamily::I, true},
};

struct Case {
  double error;
  double nu;
  int member, run;
  complex z, got, want;
  int flag;
};


// ---------------------------------------------------------------------------
// The audit.

struct Region {
  const char* name;
  bool airy;
};

const Region kRegions[] = {{"small", false},  {"moderate", false}, {"large", false},
                           {"orders", false}, {"turning", false},  {"switch", false},
                           {"axes", false},   {"negative", false}, {"runs", false},
                           {"disc", true},    {"ring", true},      {"outer", true},
                           {"negaxis", true}};

double percentile(std::vector<double> v, double q) {
  if (v.empty()) return 0.0;
  std::sort(v.begin(), v.end());
  const std::size_t k = std::min(v.size() - 1, static_cast<std::size_t>(q * static_cast<double>(v.size() - 1) + 0.5));
  return v[k];
}

int run_audit(const std::map<std::string, std::string>& opt) {
  auto get = [&](const char* key, const char* def) {
    const auto it = opt.find(key);
    return it != opt.end() ? it->second : std::string(def);
  };
  const int count = std::atoi(get("count", "300").c_str());
  const unsigned long seed = std::strtoul(get("seed", "1").c_str(), nullptr, 10);
  // The codes asked for, each between commas.
  std::string codes(",");
  codes += get("codes", "J,Y,I,K,H1,H2,Ai,Bi");
  codes += ',';
  zxModule* module = load_module(get("module", CYLFUN_MODULE_PATH));
  if (module == nullptr) return 1;
  const zxEntryPoint entry = zx_module_entry(module);
  const double pi = 3.141592653589793;
  struct Code {
    const char* name;
    int code;
    BesselFamily family;
  };
  const Code kCodes[] = {{"J", 74, BesselFamily::J},  {"Y", 89, BesselFamily::Y},   {"I", 73, BesselFamily::I},
                         {"K", 75, BesselFamily::K},  {"H1", 72, BesselFamily::H1}, {"H2", 144, BesselFamily::H2},
                         {"Ai", 65, BesselFamily::I}, {"Bi", 66, BesselFamily::I}};
  std::printf("%-3s %-9s %-6s %6s %7s %7s %9s  %s\n", "fn", "region", "scale", "n", "p50", "p99", "max",
              "worst input (code nu re im scale)");
  for (const Code& fc : kCodes) {
    char key[8];
    std::snprintf(key, sizeof key, ",%s,", fc.name);
    if (codes.find(key) == std::string::npos) continue;
    const bool airy = fc.code == 65 || fc.code == 66;
    for (const Region& region : kRegions) {
      if (region.airy != airy) continue;
      const std::string rn = region.name;
      std::mt19937_64 rng(seed * 1000003ul + static_cast<unsigned long>(fc.code) * 131ul +
                          std::hash<std::string>{}(rn) % 100000ul);
      std::uniform_real_distribution<double> u(0.0, 1.0);
      auto log_uniform = [&](double a, double b) { return a * std::pow(b / a, u(rng)); };
      auto order_to = [&](double top) {
        const double mag = top * u(rng);
        const double p = u(rng);
        if (p < 0.3) return std::floor(mag);
        if (p < 0.45) return std::floor(mag) + 0.5;
        return mag + 0.1 + 0.8 * u(rng) * std::fmin(1.0, top);  // almost surely not dyadic
      };
      struct P {
        double nu;
        int run;
        complex z;
      };
      std::vector<P> pts;
      for (int k = 0; k < count; ++k) {
        P p{0.0, 1, complex(0.0, 0.0)};
        const double theta = pi * (2.0 * u(rng) - 1.0);
        if (airy) {
          p.nu = u(rng) < 0.5 ? 0.0 : 1.0;
          double r = 1.0;
          double th = theta;
          if (rn == "disc") r = std::sqrt(u(rng));
          if (rn == "ring") r = 1.0 + 2.0 * u(rng);
          if (rn == "outer") r = log_uniform(3.0, 200.0);
          if (rn == "negaxis") {
            r = log_uniform(1.0, 200.0);
            th = (u(rng) < 0.5 ? 1.0 : -1.0) * (pi - 0.1 * u(rng));
          }
          p.z = std::polar(r, th);
        } else if (rn == "small") {
          p.nu = order_to(30.0);
          p.z = std::polar(log_uniform(1e-4, 1.0), theta);
        } else if (rn == "moderate") {
          p.nu = order_to(40.0);
          p.z = std::polar(log_uniform(1.0, 40.0), theta);
        } else if (rn == "large") {
          p.nu = order_to(60.0);
          p.z = std::polar(log_uniform(40.0, 3000.0), theta);
        } else if (rn == "orders") {
          p.nu = 86.0 + order_to(914.0);
          p.z = std::polar(log_uniform(1.0, 3000.0), theta);
        } else if (rn == "turning") {
          p.nu = 20.0 + order_to(980.0);
          p.z = std::polar(p.nu + (2.0 * u(rng) - 1.0) * 4.0 * std::cbrt(p.nu), theta);
        } else if (rn == "switch") {
          p.nu = 86.0 + order_to(314.0);
          p.z = std::polar(log_uniform(std::fmax(3.0 * p.nu, 500.0), 10000.0), theta);
        } else if (rn == "axes") {
          p.nu = order_to(200.0);
          const double r = log_uniform(1e-3, 3000.0);
          const double axis = pi / 2.0 * std::floor(5.0 * u(rng) - 2.0);
          const double eps = u(rng) < 0.4 ? 0.0 : (2.0 * u(rng) - 1.0) * std::ldexp(1.0, -52 + static_cast<int>(30 * u(rng)));
          p.z = std::polar(r, axis + eps);
          if (eps == 0.0) {
            if (std::fabs(p.z.real()) < 1e-12 * r) p.z.real(0.0);
            if (std::fabs(p.z.imag()) < 1e-12 * r) p.z.imag(0.0);
          }
        } else if (rn == "negative") {
          p.nu = -order_to(200.0);
          if (p.nu == 0.0) p.nu = -0.25;
          p.z = std::polar(log_uniform(1e-3, 3000.0), theta);
        } else {  // runs
          p.nu = std::ldexp(std::round(std::ldexp(order_to(200.0), 30)), -30);
          p.run = 2 + static_cast<int>(u(rng) * 7.0);
          p.z = std::polar(log_uniform(1e-3, 3000.0), theta);
        }
        pts.push_back(p);
      }
      for (int scale = 0; scale <= 1; ++scale) {
        std::vector<double> errors;
        long flagged = 0, noref = 0;
        double worst = -1.0;
        P worst_p{};
        int worst_j = 0;
        for (const P& p : pts) {
          const Call c = call_module(entry, fc.code, p.nu, p.run, p.z, scale);
          if (!c.ok) {
            ++noref;
            continue;
          }
          for (int j = 0; j < p.run; ++j) {
            const complex got = c.values[static_cast<std::size_t>(j)];
            const int flag = c.flags[static_cast<std::size_t>(j)];
            const bool nan = std::isnan(got.real()) || std::isnan(got.imag());
            if (flag != 0) {
              ++flagged;
              continue;
            }
            const Reference ref = airy ? cylfun::testing::ref_airy_value_yardstick(fc.code == 65, static_cast<int>(p.nu), p.z, scale == 1)
                                       : cylfun::testing::ref_value_yardstick(fc.family, p.nu, j, p.z, scale == 1);
            if (!std::isfinite(ref.value.real()) || !std::isfinite(ref.value.imag()) || !(ref.magnitude > 0.0) ||
                !std::isfinite(ref.magnitude)) {
              ++noref;
              continue;
            }
            double e = nan ? std::numeric_limits<double>::infinity() : 0.0;
            // Below the routines' underflow bound a difference counts as exact.
            if (!nan && std::abs(got - ref.value) > 1e-289) e = cylfun::testing::ulp_error(got, ref);
            errors.push_back(e);
            if (e > worst) {
              worst = e;
              worst_p = p;
              worst_j = j;
            }
          }
        }
        std::printf("%-3s %-9s %-6s %6zu %7.2f %7.2f %9.2f  %d %.17g %.17g %.17g %d", fc.name, region.name,
                    scale ? "scaled" : "plain", errors.size(), percentile(errors, 0.5), percentile(errors, 0.99),
                    errors.empty() ? 0.0 : worst, fc.code, worst_p.nu + worst_j, worst_p.z.real(), worst_p.z.imag(),
                    scale);
        if (worst_p.run > 1) std::printf(" (member %d of a run of %d from %.17g)", worst_j + 1, worst_p.run, worst_p.nu);
        if (flagged > 0) std::printf("  [%ld flagged]", flagged);
        if (noref > 0) std::printf("  [%ld without reference]", noref);
        std::printf("\n");
        std::fflush(stdout);
      }
    }
  }
  zx_unload_module(module);
  return 0;
}

// The key=value arguments from argv[2] on; false (after a message) for one
// without '='.
bool parse_options(int argc, char** argv, std::map<std::string, std::string>& opt) {
  for (int k = 2; k < argc; ++k) {
    const char* eq = std::strchr(argv[k], '=');
    if (eq == nullptr) {
      std::fprintf(stderr, "expected key=value: %s\n", argv[k]);
      return false;
    }
    opt[std::string(argv[k], static_cast<std::size_t>(eq - argv[k]))] = eq + 1;
  }
  return true;
}

// The points mode: one line of standard input per call, in the entry
// point's form "code nu re im scale [run]" (# starts a comment); prints each
// member's error in ulps of the audit's yardstick and its flag.
int run_points(const std::map<std::string, std::string>& opt) {
  const auto it = opt.find("module");
  zxModule* module = load_module(it != opt.end() ? it->second : std::string(CYLFUN_MODULE_PATH));
  if (module == nullptr) return 1;
  const zxEntryPoint entry = zx_module_entry(module);
  char line[512];
  while (std::fgets(line, sizeof line, stdin) != nullptr) {
    if (line[0] == '#' || line[0] == '\n') continue;
    int code = 0, scale = 0, run = 1;
    double nu = 0.0, re = 0.0, im = 0.0;
    const int got_fields = std::sscanf(line, "%d %lf %lf %lf %d %d", &code, &nu, &re, &im, &scale, &run);
    if (got_fields < 5 || run < 1 || run > 10000) {
      std::fprintf(stderr, "malformed line: %s", line);
      continue;
    }
    const bool airy = code == 65 || code == 66;
    BesselFamily family = BesselFamily::I;
    for (const auto& f : kFunctions) {
      if (f.code == code && !f.airy) family = f.family;
    }
    const complex z(re, im);
    const Call c = call_module(entry, code, nu, airy ? 1 : run, z, scale);
    if (!c.ok) continue;
    for (std::size_t j = 0; j < c.values.size(); ++j) {
      const complex v = c.values[j];
      const Reference ref = airy ? cylfun::testing::ref_airy_value_yardstick(code == 65, static_cast<int>(nu), z, scale == 1)
                                 : cylfun::testing::ref_value_yardstick(family, nu, static_cast<int>(j), z, scale == 1);
      double e = std::numeric_limits<double>::quiet_NaN();
      if (std::isfinite(ref.magnitude) && ref.magnitude > 0.0) {
        e = std::abs(v - ref.value) > 1e-289 ? cylfun::testing::ulp_error(v, ref) : 0.0;
      }
      std::printf("%d %.17g %.17g %.17g %d  member %zu: %8.2f ulps  flag %d\n", code, nu + static_cast<double>(j), re,
                  im, scale, j, e, c.flags[j]);
    }
  }
  zx_unload_module(module);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 2 && std::strcmp(argv[1], "audit") == 0) {
    std::map<std::string, std::string> opt;
    if (!parse_options(argc, argv, opt)) return 2;
    return run_audit(opt);
  }
  if (argc >= 2 && std::strcmp(argv[1], "points") == 0) {
    std::map<std::string, std::string> opt;
    if (!parse_options(argc, argv, opt)) return 2;
    return run_points(opt);
  }
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s J|Y|I|K|H1|H2|Bi|audit [key=value ...] (see the source head)\n", argv[0]);
    return 2;
  }
  const Function* fn = nullptr;
  for (const auto& f : kFunctions) {
    if (strcasecmp(argv[1], f.name) == 0 || std::atoi(argv[1]) == f.code) fn = &f;
  }
  if (fn == nullptr) {
    std::fprintf(stderr, "unknown function %s\n", argv[1]);
    return 2;
  }
  std::map<std::string, std::string> opt;
  if (!parse_options(argc, argv, opt)) return 2;
  auto num = [&](const char* key, double def) { return opt.count(key) ? std::strtod(opt[key].c_str(), nullptr) : def; };
  auto str = [&](const char* key, const char* def) { return opt.count(key) ? opt[key] : std::string(def); };
  const int count = static_cast<int>(num("count", 2000));
  const unsigned long seed = static_cast<unsigned long>(num("seed", 1));
  const int scale_choice = static_cast<int>(num("scale", 2));
  const std::string mode = str("mode", "broad");
  const std::string orders = str("orders", "mixed");
  const double numax = num("numax", 1000.0);
  const double rmin = num("rmin", 1e-4);
  const double rmax = num("rmax", fn->airy ? 300.0 : 3000.0);
  const int max_run = fn->airy ? 1 : std::max(1, static_cast<int>(num("run", 1)));
  const std::size_t n_worst = static_cast<std::size_t>(num("worst", 12));

  zxModule* module = load_module(str("module", CYLFUN_MODULE_PATH));
  if (module == nullptr) return 1;
  const zxEntryPoint entry = zx_module_entry(module);

  std::mt19937_64 rng(seed);
  std::uniform_real_distribution<double> u(0.0, 1.0);
  const double pi = 3.141592653589793;

  auto draw_order = [&]() -> double {
    if (fn->airy) return u(rng) < 0.5 ? 0.0 : 1.0;
    const double mag = u(rng) < 0.3 ? numax * u(rng) * u(rng) * u(rng) : numax * u(rng);
    std::string kind = orders;
    if (kind == "mixed" || kind == "neg") {
      const double p = u(rng);
      kind = p < 0.35 ? "int" : p < 0.5 ? "half" : "frac";
    }
    double nu = mag;
    if (kind == "int") nu = std::floor(mag);
    if (kind == "half") nu = std::floor(mag) + 0.5;
    if (kind == "frac") nu = mag + 0.1 + 0.8 * u(rng);  // almost surely not dyadic
    if (orders == "neg") nu = -std::min(nu, numax);
    return nu;
  };
  auto draw_z = [&](double nu, complex& z) {
    const double theta = pi * (2.0 * u(rng) - 1.0);
    if (mode == "turning") {
      const double a = std::max(std::fabs(nu), 1.0);
      const double r = a + (2.0 * u(rng) - 1.0) * 4.0 * std::cbrt(a);
      z = std::polar(std::clamp(r, rmin, rmax), theta);
    } else if (mode == "axes") {
      const double r = rmin * std::pow(rmax / rmin, u(rng));
      const double axis = pi / 2.0 * std::floor(5.0 * u(rng) - 2.0);  // -pi, -pi/2, 0, pi/2, pi
      const double p = u(rng);
      const double eps = p < 0.4 ? 0.0 : (2.0 * u(rng) - 1.0) * std::ldexp(1.0, -52 + static_cast<int>(30 * u(rng)));
      z = std::polar(r, axis + eps);
      // Exactly on an axis when eps is 0: snap the tiny part to a zero.
      if (eps == 0.0) {
        if (std::fabs(z.real()) < 1e-12 * r) z.real(0.0);
        if (std::fabs(z.imag()) < 1e-12 * r) z.imag(0.0);
      }
    } else {
      z = std::polar(rmin * std::pow(rmax / rmin, u(rng)), theta);
    }
  };

  struct Point {
    double nu;
    int run;
    complex z;
  };
  std::vector<Point> points;
  for (int k = 0; k < count; ++k) {
    Point p;
    p.nu = draw_order();
    p.run = max_run == 1 ? 1 : 2 + static_cast<int>(u(rng) * (max_run - 1));
    // A run needs orders exactly 1 apart in double arithmetic: keep 30
    // fraction bits (still not a short binary fraction).
    if (p.run > 1) p.nu = std::ldexp(std::round(std::ldexp(p.nu, 30)), -30);
    draw_z(p.nu, p.z);
    points.push_back(p);
  }

  const double dbl_max = std::numeric_limits<double>::max();
  // The routines set members to zero below 1000 x (smallest normal) /
  // tolerance, about 1e-289: a difference below that counts as exact.
  const double tiny = 1e3 * std::numeric_limits<double>::min() / std::numeric_limits<double>::epsilon() * 4.0;
  int total_bad = 0;
  for (int scale = 0; scale <= 1; ++scale) {
    if (scale_choice != 2 && scale != scale_choice) continue;
    long members = 0, w8 = 0, w16 = 0, beyond1024 = 0, nans = 0, zero_sign = 0, real_axis = 0;
    std::map<std::string, long> mismatches;
    std::map<int, long> flag_counts;
    std::vector<Case> worst, mism_cases;
    std::vector<std::pair<double, Point>> slow;
    for (const Point& p : points) {
      const Call c = call_module(entry, fn->code, p.nu, p.run, p.z, scale);
      if (!c.ok) {
        ++mismatches["host error"];
        continue;
      }
      slow.push_back({c.seconds, p});
      // Zero parts of either sign give bitwise the same output.
      if (p.z.real() == 0.0 || p.z.imag() == 0.0) {
        complex flipped(p.z.real() == 0.0 ? -p.z.real() : p.z.real(), p.z.imag() == 0.0 ? -p.z.imag() : p.z.imag());
        const Call c2 = call_module(entry, fn->code, p.nu, p.run, flipped, scale);
        if (!same_bits(c.values, c2.values) || c.flags != c2.flags) {
          ++zero_sign;
          std::printf("  sign of zero matters: nu %.17g run %d z %.17g%+.17gi\n", p.nu, p.run, p.z.real(), p.z.imag());
        }
      }
      for (int j = 0; j < p.run; ++j) {
        const complex got = c.values[static_cast<std::size_t>(j)];
        const int flag = c.flags[static_cast<std::size_t>(j)];
        ++flag_counts[flag];
        if (std::isnan(got.real()) || std::isnan(got.imag())) ++nans;
        // Real on the positive real axis (Bi: the whole real axis).
        const bool real_valued = !(fn->family == BesselFamily::H1 || fn->family == BesselFamily::H2) &&
                                 p.z.imag() == 0.0 && (p.z.real() > 0.0 || fn->airy);
        if (real_valued && flag == 0 && got.imag() != 0.0) {
          ++real_axis;
          std::printf("  imaginary part not 0 on the real axis: nu %.17g+%d z %.17g\n", p.nu, j, p.z.real());
        }
        const Reference ref = fn->airy ? cylfun::testing::ref_airy_bi(p.z, static_cast<int>(p.nu), scale == 1)
                                       : cylfun::testing::ref_bessel_family(fn->family, p.nu, j, p.z, scale == 1);
        const double ref_abs = std::abs(ref.value);
        const bool ref_overflows = !(ref_abs <= dbl_max);
        Case cs{0.0, p.nu, j, p.run, p.z, got, ref.value, flag};
        auto mismatch = [&](const char* what) {
          ++mismatches[what];
          if (mism_cases.size() < 40) {
            cs.error = -1.0;
            mism_cases.push_back(cs);
            std::printf("  %s: nu %.17g+%d (run %d) z %.17g%+.17gi got %.6g%+.6gi flag %d, Arb %.6g%+.6gi\n", what,
                        p.nu, j, p.run, p.z.real(), p.z.imag(), got.real(), got.imag(), flag, ref.value.real(),
                        ref.value.imag());
          }
        };
        if (flag == 2) {
          // A run carries one flag; some member must lie near or past the
          // double range for it to be honest.
          bool any_large = false;
          for (int i = 0; i < p.run && !any_large; ++i) {
            const Reference r = fn->airy ? ref : cylfun::testing::ref_bessel_family(fn->family, p.nu, i, p.z, scale == 1);
            any_large = !(std::abs(r.value) <= 1e300);
          }
          if (!any_large && j == 0) mismatch("overflow flag, no member near the double range");
          continue;
        }
        if (flag != 0) {
          if (flag == 5 || flag == 1 || flag == 4) mismatch("failure flag");
          if (flag == 3) ++mismatches["flag 3 (partial loss)"];
          if (flag != 3) continue;
        }
        if (ref_overflows) {
          if (!(std::isinf(got.real()) || std::isinf(got.imag()))) mismatch("reference overflows, flag 0");
          continue;
        }
        double e = 0.0;
        const double diff = std::abs(got - ref.value);
        if (std::isnan(diff)) {
          e = std::numeric_limits<double>::infinity();
        } else if (diff > tiny) {
          e = cylfun::testing::ulp_error(got, ref);
        }
        ++members;
        w8 += e <= 8.0;
        w16 += e <= 16.0;
        beyond1024 += e > 1024.0;
        cs.error = e;
        if (worst.size() < n_worst || e > worst.back().error) {
          worst.push_back(cs);
          std::sort(worst.begin(), worst.end(), [](const Case& a, const Case& b) { return a.error > b.error; });
          if (worst.size() > n_worst) worst.pop_back();
        }
      }
    }
    std::printf("%s %s mode %s orders %s run %d seed %lu: %ld members, %.3f%% <= 8 ulps, %.3f%% <= 16 ulps, %ld > 1024, "
                "%ld NaN, %ld zero-sign, %ld real-axis\n",
                fn->name, scale ? "scaled" : "plain", mode.c_str(), orders.c_str(), max_run, seed, members,
                100.0 * w8 / std::max(members, 1L), 100.0 * w16 / std::max(members, 1L), beyond1024, nans, zero_sign,
                real_axis);
    std::printf("  flags:");
    for (const auto& [f, n] : flag_counts) std::printf(" %d:%ld", f, n);
    std::printf("\n");
    for (const auto& [what, n] : mismatches) std::printf("  %s: %ld\n", what.c_str(), n);
    std::printf("  worst:\n");
    for (const Case& cs : worst) {
      std::printf("    %10.1f ulps  nu %.17g+%d (run %d) z %.17g%+.17gi got %.17g%+.17gi Arb %.17g%+.17gi\n", cs.error,
                  cs.nu, cs.member, cs.run, cs.z.real(), cs.z.imag(), cs.got.real(), cs.got.imag(), cs.want.real(),
                  cs.want.imag());
    }
    std::sort(slow.begin(), slow.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    std::printf("  slowest:\n");
    for (std::size_t k = 0; k < std::min<std::size_t>(3, slow.size()); ++k) {
      std::printf("    %.3g s  nu %.17g run %d z %.17g%+.17gi\n", slow[k].first, slow[k].second.nu, slow[k].second.run,
                  slow[k].second.z.real(), slow[k].second.z.imag());
    }
    const bool bad = beyond1024 > 0 || nans > 0 || zero_sign > 0 || real_axis > 0 || (members > 0 && w16 < 0.99 * members);
    total_bad += bad;
  }
  zx_unload_module(module);
  return total_bad > 0 ? 1 : 0;
}
