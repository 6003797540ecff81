// The batch form.  The whole input is read and checked before anything runs,
// so a malformed line costs nothing but its report.  Then the lines with a
// COUNT of 1 that share code and SCALE go to the module together as one
// elementwise call (NU and Z as 1 x N rows), and a COUNT > 1 line is one
// sequence-mode call (NU the row nu, nu+1, ... by repeated addition of 1, Z a
// 1 x 1 complex), so the cost per line is the module's cost per element plus
// parsing and printing.  Values are printed in input order.
#include "batch.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <string.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cerrno>
#include <climits>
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
// arrays and the outputs) while keeping the number of calls small (16 for a
// million lines of one function).  At this size the buffers of one window
// are reused by the next instead of being mapped afresh each time.
constexpr std::size_t max_call_elements = std::size_t{1} << 16;
constexpr std::uint64_t max_count = 2147483647;
constexpr int max_reported_errors = 20;

// One evaluation line.  Lines are numerous, so an entry is kept small: the
// code and SCALE live in a table of distinct pairs (key), and line numbers
// only where they jump (Batch::line_of).
struct Entry {
  double nu;
  double re;
  double im;
  std::uint32_t key;
  std::uint32_t count;
};

struct Batch {
  std::vector<Entry> entries;
  std::vector<std::pair<double, double>> keys;                 // (code, SCALE) of each key
  std::vector<std::pair<std::size_t, std::uint64_t>> jumps;  // (entry, its line) where lines skip

  std::uint64_t line_of(std::size_t entry) const {
    auto it = std::upper_bound(jumps.begin(), jumps.end(), entry,
                               [](std::size_t e, const auto& jump) { return e < jump.first; });
    --it;  // jumps starts with entry 0
    return it->second + (entry - it->first);
  }
};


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

struct KeyHash {
  std::size_t operator()(const std::pair<std::uint64_t, std::uint64_t>& k) const noexcept {
    return std::hash<std::uint64_t>{}(k.first * 0x9E3779B97F4A7C15ull ^ k.second);
  }
};

// Byte classes of the batch format: field bytes, blanks (space, tab, CR),
// the comma, and the end of a line.
enum ByteClass : unsigned char { field_byte = 0, blank_byte = 1, comma_byte = 2, newline_byte = 3 };

constexpr std::array<unsigned char, 256> byte_classes = [] {
  std::array<unsigned char, 256> t{};
  t[' '] = t['\t'] = t['\r'] = blank_byte;
  t[','] = comma_byte;
  t['\n'] = newline_byte;
  return t;
}();

inline unsigned char byte_class(const char* p) { return byte_classes[static_cast<unsigned char>(*p)]; }

// Reads the input a block at a time and turns every line into an Entry, or
// into a report on standard error.  Nothing is evaluated while reading.
class Parser {
 public:
  Batch batch;
  std::uint64_t error_count = 0;

  // Returns false (after reporting) when the input cannot be read.
  bool parse(int fd, const char* name) {
    // Room for the lines of a regular file (at least 8 bytes each), within
    // reason; growth takes over beyond.
    struct stat info {};
    if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0)
      batch.entries.reserve(std::min<std::size_t>(static_cast<std::size_t>(info.st_size) / 8 + 1, std::size_t{1} << 22));
    std::vector<char> buffer(block + 1);
    std::size_t held = 0;  // bytes of an unfinished line at the front
    for (;;) {
      if (buffer.size() - held < block + 1) buffer.resize(held + block + 1);
      ssize_t got = 0;
      do got = ::read(fd, buffer.data() + held, block);
      while (got < 0 && errno == EINTR);
      if (got < 0) {
        std::fprintf(stderr, "cylfun: cannot read %s: %s\n", name, std::strerror(errno));
        return false;
      }
      const std::size_t size = held + static_cast<std::size_t>(got);
      if (got == 0) {
        // The last line may lack its newline.
        if (size > 0) {
          buffer[size] = '\n';
          parse_lines(buffer.data(), buffer.data() + size + 1);
        }
        return true;
      }
      const char* last_newline = static_cast<const char*>(memrchr(buffer.data(), '\n', size));
      if (last_newline == nullptr) {
        held = size;  // a line longer than a block: keep reading
        continue;
      }
      const char* end = last_newline + 1;
      parse_lines(buffer.data(), end);
      held = static_cast<std::size_t>(buffer.data() + size - end);
      std::memmove(buffer.data(), end, held);
    }
  }

 private:
  static constexpr std::size_t block = std::size_t{1} << 20;

  // Lines in [p, end), the last one ending in a newline.
  void parse_lines(const char* p, const char* end) {
    while (p < end) p = parse_line(p, ++line_);
  }

  [[gnu::cold, gnu::noinline]] void fail(std::uint64_t line, const std::string& what) {
    if (++error_count <= max_reported_errors)
      std::fprintf(stderr, "cylfun: line %llu: %s\n", static_cast<unsigned long long>(line), what.c_str());
  }

  // Skips to the byte after the newline that ends the line at p.
  static const char* next_line(const char* p) {
    while (byte_class(p) != newline_byte) ++p;
    return p + 1;
  }

  // Parses the line starting at p; returns the start of the next line.
  const char* parse_line(const char* p, std::uint64_t line) {
    while (byte_class(p) == blank_byte) ++p;
    if (byte_class(p) == newline_byte) return p + 1;
    if (*p == '#') return next_line(p);
    const char* first[6];
    const char* last[6];
    int n = 0;
    for (;;) {
      const char* start = p;
      while (byte_class(p) == field_byte) ++p;
      if (p == start) {
        fail(line, "empty field (two separators in a row, or a comma at the start or end)");
        return next_line(p);
      }
      if (n == 6) {
        fail(line, "too many fields; expected FUNC NU RE IM [SCALE [COUNT]]");
        return next_line(p);
      }
      first[n] = start;
      last[n] = p;
      ++n;
      while (byte_class(p) == blank_byte) ++p;
      if (byte_class(p) == comma_byte) {
        ++p;
        while (byte_class(p) == blank_byte) ++p;
        if (byte_class(p) == newline_byte) {
          fail(line, "empty field (two separators in a row, or a comma at the start or end)");
          return p + 1;
        }
      }
      if (byte_class(p) == newline_byte) break;
    }
    const char* const rest = p + 1;
    const auto field = [&](int k) { return std::string_view(first[k], static_cast<std::size_t>(last[k] - first[k])); };
    if (n < 4) {
      fail(line, "too few fields; expected FUNC NU RE IM [SCALE [COUNT]]");
      return rest;
    }

    Entry e{0, 0, 0, 0, 1};
    // A one-digit order, the common case, needs no general number parser.
    const std::string_view nu_field = field(1);
    double code_scale[2] = {0, 0};
    static constexpr const char* names[] = {"FUNC", "NU", "RE", "IM", "SCALE"};
    double* const targets[] = {nullptr, &e.nu, &e.re, &e.im, &code_scale[1]};
    const std::optional<double> code = parse_function(field(0));
    if (!code) {
      fail(line, join({"FUNC ", quoted(field(0)), " is neither a function name (Ai Bi H1 H2 I J K Y) nor an integer code"}));
      return rest;
    }
    code_scale[0] = *code;
    for (int k = 1; k < std::min(n, 5); ++k) {
      if (k == 1 && nu_field.size() == 1 && nu_field[0] >= '0' && nu_field[0] <= '9') {
        e.nu = nu_field[0] - '0';
        continue;
      }
      if (!parse_real(field(k), *targets[k])) {
        fail(line, join({names[k], " ", quoted(field(k)), " is not a number"}));
        return rest;
      }
    }
    if (n == 6) {
      const std::string_view c = field(5);
      std::uint64_t count = 0;
      std::size_t k = c[0] == '+' ? 1 : 0;
      bool ok = k < c.size();
      for (; ok && k < c.size(); ++k) {
        ok = c[k] >= '0' && c[k] <= '9';
        if (ok) count = std::min<std::uint64_t>(count * 10 + static_cast<std::uint64_t>(c[k] - '0'), max_count + 1);
      }
      if (!ok || count < 1 || count > max_count) {
        fail(line, join({"COUNT ", quoted(c), " is not a whole number from 1 to 2147483647"}));
        return rest;
      }
      e.count = static_cast<std::uint32_t>(count);
    }
    if (!key_for(code_scale[0], code_scale[1], e.key)) {
      fail(line, "too many distinct pairs of FUNC and SCALE");
      return rest;
    }
    const std::size_t index = batch.entries.size();
    if (batch.jumps.empty() || batch.jumps.back().second + (index - batch.jumps.back().first) != line)
      batch.jumps.emplace_back(index, line);
    batch.entries.push_back(e);
    return rest;
  }

  // The key of (code, scale), bit for bit: consecutive lines mostly repeat
  // the previous pair, so that is tried first.
  bool key_for(double code, double scale, std::uint32_t& key) {
    const auto bits = std::make_pair(std::bit_cast<std::uint64_t>(code), std::bit_cast<std::uint64_t>(scale));
    if (have_last_ && bits == last_bits_) {
      key = last_key_;
      return true;
    }
    auto it = key_of_.find(bits);
    if (it == key_of_.end()) {
      if (batch.keys.size() >= UINT32_MAX) return false;
      it = key_of_.emplace(bits, static_cast<std::uint32_t>(batch.keys.size())).first;
      batch.keys.emplace_back(code, scale);
    }
    have_last_ = true;
    last_bits_ = bits;
    last_key_ = it->second;
    key = it->second;
    return true;
  }

  std::unordered_map<std::pair<std::uint64_t, std::uint64_t>, std::uint32_t, KeyHash> key_of_;
  bool have_last_ = false;
  std::pair<std::uint64_t, std::uint64_t> last_bits_{};
  std::uint32_t last_key_ = 0;
  std::uint64_t line_ = 0;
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
  static constexpr std::size_t capacity = std::size_t{1} << 16;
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


// Evaluates the entries and prints their values in input order.  The lines
// with COUNT 1 are taken a window of max_call_elements lines at a time;
// within a window all lines with the same code and SCALE (bit for bit) form
// one elementwise call, so runs of one function and inputs that interleave a
// few functions alike cost a few calls.  A COUNT > 1 line is a sequence-mode
// call of its own, in calls of at most max_call_elements orders whose orders
// continue by repeated addition of 1.
bool evaluate(const ModuleSession& module, const Batch& batch, Output& out) {
  const std::vector<Entry>& entries = batch.entries;
  std::vector<Result> window_results;
  std::vector<Result> results;
  std::vector<double> nu, z_re, z_im;
  // bucket_of[key] is the key's bucket in the current window when
  // seen_in[key] names that window.
  std::vector<std::size_t> bucket_of(batch.keys.size(), 0);
  std::vector<std::size_t> seen_in(batch.keys.size(), SIZE_MAX);
  std::vector<std::vector<std::uint32_t>> buckets;
  std::vector<std::uint32_t> bucket_keys;
  std::string message;
  for (std::size_t w = 0; w < entries.size(); w += max_call_elements) {
    const std::size_t end = std::min(entries.size(), w + max_call_elements);
    for (auto& b : buckets) b.clear();
    std::size_t bucket_count = 0;
    bucket_keys.clear();
    for (std::size_t i = w; i < end; ++i) {
      const Entry& e = entries[i];
      if (e.count != 1) continue;
      if (seen_in[e.key] != w) {
        seen_in[e.key] = w;
        bucket_of[e.key] = bucket_count++;
        if (buckets.size() < bucket_count) buckets.emplace_back();
        bucket_keys.push_back(e.key);
      }
      buckets[bucket_of[e.key]].push_back(static_cast<std::uint32_t>(i - w));
    }
    window_results.resize(end - w);
    for (std::size_t b = 0; b < bucket_count; ++b) {
      const std::vector<std::uint32_t>& members = buckets[b];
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
      const auto [code, scale] = batch.keys[bucket_keys[b]];
      if (!call_module(module, code, scale, nu.data(), n, z_re.data(), z_im.data(), n, results, message)) {
        out.flush();
        report(batch.line_of(w + members.front()), batch.line_of(w + members.back()), message);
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
      const auto [code, scale] = batch.keys[e.key];
      double next = e.nu;
      for (std::uint64_t remaining = e.count; remaining > 0;) {
        const std::size_t k = static_cast<std::size_t>(std::min<std::uint64_t>(remaining, max_call_elements));
        nu.resize(k);
        for (std::size_t m = 0; m < k; ++m) {
          nu[m] = next;
          next = next + 1.0;
        }
        if (!call_module(module, code, scale, nu.data(), k, &e.re, &e.im, 1, results, message)) {
          out.flush();
          report(batch.line_of(i), batch.line_of(i), message);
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
  const bool from_stdin = path == nullptr || std::strcmp(path, "-") == 0;
  const int fd = from_stdin ? 0 : ::open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    std::fprintf(stderr, "cylfun: cannot open %s: %s\n", path, std::strerror(errno));
    return 1;
  }
  Parser parser;
  const bool read_ok = parser.parse(fd, from_stdin ? "standard input" : path);
  if (!from_stdin) ::close(fd);
  if (!read_ok) return 1;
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
  if (!evaluate(module, parser.batch, out)) return 1;
  if (!out.flush()) {
    std::fprintf(stderr, "cylfun: cannot write the results: %s\n", std::strerror(errno));
    return 1;
  }
  return 0;
}

}  // namespace cylfun_cli
