// The batch form.  The whole input is read and checked before anything runs,
// so a malformed line costs nothing but its report.  Then the lines with a
// COUNT of 1 that share code and SCALE go to the module together as one
// elementwise call (NU and Z as 1 x N rows), and a COUNT > 1 line is one
// sequence-mode call (NU the row nu, nu+1, ... by repeated addition of 1, Z a
// 1 x 1 complex), so the cost per line is the module's cost per element plus
// parsing and printing.  Values are printed in input order.
#include "batch.hpp"

#include <sys/stat.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <string>
#include <unordered_map>
#include <utility>
#include <string_view>
#include <vector>

#include "function_codes.hpp"
#include "module_session.hpp"
#include "numbers.hpp"

namespace cylfun_cli {

namespace {

// Elements per module call: bounds the memory of one call (the module's work
// arrays and the outputs) while keeping the number of calls small.
constexpr std::size_t max_call_elements = std::size_t{1} << 20;
constexpr std::uint64_t max_count = 2147483647;
constexpr int max_reported_errors = 20;

struct Entry {
  double code;
  double nu;
  double re;
  double im;
  double scale;
  std::uint32_t count;
  std::uint64_t line;
};

bool read_all(std::FILE* f, std::string& text) {
  // A regular file is read in one piece into a buffer of its size; a pipe
  // grows the buffer as it goes.
  struct stat info {};
  if (fstat(fileno(f), &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0)
    text.reserve(static_cast<std::size_t>(info.st_size) + 1);
  std::size_t used = 0;
  for (;;) {
    if (text.size() - used < (1 << 16))
      text.resize(std::max<std::size_t>(text.capacity(), used + std::max<std::size_t>(used, 1 << 16)));
    const std::size_t want = text.size() - used;
    const std::size_t got = std::fread(text.data() + used, 1, want, f);
    used += got;
    if (got < want) break;  // end of input or an error
  }
  text.resize(used);
  return !std::ferror(f);
}

// A field for an error message: at most 40 characters, unprintable bytes
// escaped, so that no input can garble the terminal.
std::string quoted(std::string_view field) {
  std::string out = "'";
  std::size_t shown = 0;
  for (const char c : field) {
    if (++shown > 40) {
      out += "...";
      break;
    }
    const auto u = static_cast<unsigned char>(c);
    if (u >= 0x20 && u < 0x7f) {
      out += c;
    } else {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02x", u);
      out += hex;
    }
  }
  return out + "'";
}

// Concatenation by appending (sidesteps a false -Wrestrict of GCC 12 on
// literal + std::string).
std::string join(std::initializer_list<std::string_view> parts) {
  std::string out;
  for (std::string_view p : parts) out.append(p);
  return out;
}

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

class Parser {
 public:
  std::vector<Entry> entries;
  std::uint64_t error_count = 0;

  void parse(std::string_view text) {
    entries.reserve(static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) + 1);
    std::uint64_t line = 0;
    std::size_t pos = 0;
    while (pos < text.size()) {
      const std::size_t nl = text.find('\n', pos);
      const std::size_t end = nl == std::string_view::npos ? text.size() : nl;
      ++line;
      parse_line(text.substr(pos, end - pos), line);
      pos = end + 1;
    }
  }

 private:
  void fail(std::uint64_t line, const std::string& what) {
    if (++error_count <= max_reported_errors)
      std::fprintf(stderr, "cylfun: line %llu: %s\n", static_cast<unsigned long long>(line), what.c_str());
  }

  void parse_line(std::string_view s, std::uint64_t line) {
    std::size_t p = 0;
    while (p < s.size() && is_blank(s[p])) ++p;
    if (p == s.size() || s[p] == '#') return;
    std::string_view fields[7];
    int n = 0;
    for (;;) {
      const std::size_t start = p;
      while (p < s.size() && !is_blank(s[p]) && s[p] != ',') ++p;
      if (p == start) return fail(line, "empty field (two separators in a row, or a comma at the start or end)");
      if (n == 6) return fail(line, "too many fields; expected FUNC NU RE IM [SCALE [COUNT]]");
      fields[n++] = s.substr(start, p - start);
      while (p < s.size() && is_blank(s[p])) ++p;
      if (p == s.size()) break;
      if (s[p] == ',') {
        ++p;
        while (p < s.size() && is_blank(s[p])) ++p;
        if (p == s.size()) return fail(line, "empty field (two separators in a row, or a comma at the start or end)");
      }
    }
    if (n < 4) return fail(line, "too few fields; expected FUNC NU RE IM [SCALE [COUNT]]");

    Entry e{0, 0, 0, 0, 0, 1, line};
    const std::optional<double> code = parse_function(fields[0]);
    if (!code) return fail(line, join({"FUNC ", quoted(fields[0]), " is neither a function name (Ai Bi H1 H2 I J K Y) nor an integer code"}));
    e.code = *code;
    static constexpr const char* names[] = {"FUNC", "NU", "RE", "IM", "SCALE"};
    double* targets[] = {nullptr, &e.nu, &e.re, &e.im, &e.scale};
    for (int k = 1; k < std::min(n, 5); ++k)
      if (!parse_real(fields[k], *targets[k])) return fail(line, join({names[k], " ", quoted(fields[k]), " is not a number"}));
    if (n == 6) {
      const std::string_view c = fields[5];
      std::uint64_t count = 0;
      bool ok = !c.empty();
      std::size_t k = (ok && c[0] == '+') ? 1 : 0;
      ok = ok && k < c.size();
      for (; ok && k < c.size(); ++k) {
        ok = c[k] >= '0' && c[k] <= '9';
        if (ok) count = std::min<std::uint64_t>(count * 10 + static_cast<std::uint64_t>(c[k] - '0'), max_count + 1);
      }
      if (!ok || count < 1 || count > max_count)
        return fail(line, join({"COUNT ", quoted(c), " is not a whole number from 1 to 2147483647"}));
      e.count = static_cast<std::uint32_t>(count);
    }
    entries.push_back(e);
  }
};

class Output {
 public:
  ~Output() { flush(); }
  Output() { buffer_.resize(capacity + 128); }

  void value(double re, double im, double flag) {
    char* p = buffer_.data() + used_;
    p = format_shortest(p, re);
    *p++ = ' ';
    p = format_shortest(p, im);
    *p++ = ' ';
    p = format_flag(p, flag);
    *p++ = '\n';
    used_ = static_cast<std::size_t>(p - buffer_.data());
    if (used_ >= capacity) flush();
  }

  bool flush() {
    if (used_ > 0 && std::fwrite(buffer_.data(), 1, used_, stdout) != used_) failed_ = true;
    used_ = 0;
    if (std::fflush(stdout) != 0) failed_ = true;
    return !failed_;
  }
  bool failed() const { return failed_; }

 private:
  static constexpr std::size_t capacity = std::size_t{1} << 20;
  std::vector<char> buffer_;
  std::size_t used_ = 0;
  bool failed_ = false;
};

struct Result {
  double re;
  double im;
  double flag;
};

// One module call: code, NU (1 x nu_count), Z (1 x z_count, complex), SCALE.
// On success results holds max(nu_count, z_count) values in the module's
// order; on failure message says why.
bool call_module(const ModuleSession& module, double code, double scale, const double* nu, std::size_t nu_count,
                 const double* z_re, const double* z_im, std::size_t z_count, std::vector<Result>& results,
                 std::string& message) {
  Array code_array = make_scalar(code);
  Array scale_array = make_scalar(scale);
  Array nu_array(zx_create_numeric(1, nu_count, ZX_DOUBLE_CLASS, ZX_REAL));
  Array z_array(zx_create_numeric(1, z_count, ZX_DOUBLE_CLASS, ZX_COMPLEX));
  if (!code_array || !scale_array || !nu_array || !z_array) {
    message = "out of memory";
    return false;
  }
  std::memcpy(ZXGETPR(nu_array.get()), nu, nu_count * sizeof(double));
  std::memcpy(ZXGETPR(z_array.get()), z_re, z_count * sizeof(double));
  std::memcpy(ZXGETIMAGDATA(z_array.get()), z_im, z_count * sizeof(double));
  zxArray* inputs[] = {code_array.get(), nu_array.get(), z_array.get(), scale_array.get()};
  Array values;
  Array flags;
  zxError error{};
  if (!module.call(inputs, 4, values, flags, error)) {
    message = join({error.identifier, ": ", error.message});
    return false;
  }
  const std::size_t expected = std::max(nu_count, z_count);
  if (!values || !flags || ZXGETCLASSID(values.get()) != ZX_DOUBLE_CLASS ||
      ZXGETCLASSID(flags.get()) != ZX_DOUBLE_CLASS || ZXGETNUMBEROFELEMENTS700(values.get()) != expected ||
      ZXGETNUMBEROFELEMENTS700(flags.get()) != expected) {
    message = "the module returned outputs of an unexpected class or size";
    return false;
  }
  const double* vr = ZXGETPR(values.get());
  const double* vi = static_cast<const double*>(ZXGETIMAGDATA(values.get()));
  const double* f = ZXGETPR(flags.get());
  results.resize(expected);
  for (std::size_t k = 0; k < expected; ++k) results[k] = {vr[k], vi != nullptr ? vi[k] : 0.0, f[k]};
  return true;
}

void report(std::uint64_t first, std::uint64_t last, const std::string& what) {
  if (first == last)
    std::fprintf(stderr, "cylfun: line %llu: %s\n", static_cast<unsigned long long>(first), what.c_str());
  else
    std::fprintf(stderr, "cylfun: lines %llu to %llu: %s\n", static_cast<unsigned long long>(first),
                 static_cast<unsigned long long>(last), what.c_str());
}

struct KeyHash {
  std::size_t operator()(const std::pair<std::uint64_t, std::uint64_t>& k) const noexcept {
    return std::hash<std::uint64_t>{}(k.first * 0x9E3779B97F4A7C15ull ^ k.second);
  }
};

// Evaluates the entries and prints their values in input order.  The lines
// with COUNT 1 are taken a window of max_call_elements lines at a time;
// within a window all lines with the same code and SCALE (bit for bit) form
// one elementwise call, so runs of one function and inputs that interleave a
// few functions alike cost a few calls.  A COUNT > 1 line is a sequence-mode
// call of its own, in calls of at most max_call_elements orders whose orders
// continue by repeated addition of 1.
bool evaluate(const ModuleSession& module, const std::vector<Entry>& entries, Output& out) {
  std::vector<Result> window_results;
  std::vector<Result> results;
  std::vector<double> nu, z_re, z_im;
  std::unordered_map<std::pair<std::uint64_t, std::uint64_t>, std::size_t, KeyHash> bucket_of;
  std::vector<std::vector<std::uint32_t>> buckets;
  std::string message;
  for (std::size_t w = 0; w < entries.size(); w += max_call_elements) {
    const std::size_t end = std::min(entries.size(), w + max_call_elements);
    bucket_of.clear();
    buckets.clear();
    for (std::size_t i = w; i < end; ++i) {
      const Entry& e = entries[i];
      if (e.count != 1) continue;
      const auto key = std::make_pair(std::bit_cast<std::uint64_t>(e.code), std::bit_cast<std::uint64_t>(e.scale));
      const auto [it, fresh] = bucket_of.try_emplace(key, buckets.size());
      if (fresh) buckets.emplace_back();
      buckets[it->second].push_back(static_cast<std::uint32_t>(i - w));
    }
    window_results.resize(end - w);
    for (const std::vector<std::uint32_t>& members : buckets) {
      const std::size_t n = members.size();
      nu.resize(n);
      z_re.resize(n);
      z_im.resize(n);
      for (std::size_t k = 0; k < n; ++k) {
        const Entry& e = entries[w + members[k]];
        nu[k] = e.nu;
        z_re[k] = e.re;
        z_im[k] = e.im;
      }
      const Entry& first = entries[w + members.front()];
      if (!call_module(module, first.code, first.scale, nu.data(), n, z_re.data(), z_im.data(), n, results, message)) {
        out.flush();
        report(first.line, entries[w + members.back()].line, message);
        return false;
      }
      for (std::size_t k = 0; k < n; ++k) window_results[members[k]] = results[k];
    }
    for (std::size_t i = w; i < end; ++i) {
      const Entry& e = entries[i];
      if (e.count == 1) {
        const Result& r = window_results[i - w];
        out.value(r.re, r.im, r.flag);
        continue;
      }
      double next = e.nu;
      for (std::uint64_t remaining = e.count; remaining > 0;) {
        const std::size_t k = static_cast<std::size_t>(std::min<std::uint64_t>(remaining, max_call_elements));
        nu.resize(k);
        for (std::size_t m = 0; m < k; ++m) {
          nu[m] = next;
          next = next + 1.0;
        }
        if (!call_module(module, e.code, e.scale, nu.data(), k, &e.re, &e.im, 1, results, message)) {
          out.flush();
          report(e.line, e.line, message);
          return false;
        }
        for (const Result& r : results) out.value(r.re, r.im, r.flag);
        remaining -= k;
      }
      if (out.failed()) return true;  // reported by the caller
    }
    if (out.failed()) return true;
  }
  return true;
}

}  // namespace

int run_batch(const char* path) {
  std::string text;
  const bool from_stdin = path == nullptr || std::strcmp(path, "-") == 0;
  std::FILE* f = from_stdin ? stdin : std::fopen(path, "rb");
  if (f == nullptr) {
    std::fprintf(stderr, "cylfun: cannot open %s: %s\n", path, std::strerror(errno));
    return 1;
  }
  const bool read_ok = read_all(f, text);
  const int read_errno = errno;
  if (!from_stdin) std::fclose(f);
  if (!read_ok) {
    std::fprintf(stderr, "cylfun: cannot read %s: %s\n", from_stdin ? "standard input" : path, std::strerror(read_errno));
    return 1;
  }

  Parser parser;
  parser.parse(text);
  std::string().swap(text);
  if (parser.error_count > 0) {
    if (parser.error_count > max_reported_errors)
      std::fprintf(stderr, "cylfun: ... %llu malformed lines in all\n", static_cast<unsigned long long>(parser.error_count));
    std::fprintf(stderr, "cylfun: nothing evaluated: the input has malformed lines\n");
    return 2;
  }

  ModuleSession module;
  std::string message;
  if (!module.open(message)) {
    std::fprintf(stderr, "cylfun: %s\n", message.c_str());
    return 1;
  }
  Output out;
  if (!evaluate(module, parser.entries, out)) return 1;
  if (!out.flush()) {
    std::fprintf(stderr, "cylfun: cannot write the results: %s\n", std::strerror(errno));
    return 1;
  }
  return 0;
}

}  // namespace cylfun_cli
