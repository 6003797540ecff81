// The batch form.  The whole input is read and checked before anything runs,
// so a malformed line costs nothing but its report.  Then the lines with a
// COUNT of 1 that share code and SCALE go to the module together as one
// elementwise call (NU and Z as 1 x N rows), and a COUNT > 1 line is one
// sequence-mode call (NU the row nu, nu+1, ... by repeated addition of 1, Z a
// 1 x 1 complex).  Values are printed in input order.
//
// Parsing and printing cost more per line than the module does per element,
// so large inputs are parsed, and their values formatted, on several threads;
// the module itself is called from this thread only, one call at a time.
#include "batch.hpp"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

#include "function_codes.hpp"
#include "module_session.hpp"
#include "numbers.hpp"

namespace cylfun_cli {

namespace {

// Lines per window, and so elements per module call at most: bounds the
// memory of one call (the module's work arrays and the outputs) while keeping
// the number of calls small (16 for a million lines of one function).  At
// this size the buffers of one window are reused by the next instead of
// being mapped afresh.
constexpr std::size_t max_call_elements = std::size_t{1} << 16;
constexpr std::uint64_t max_count = 2147483647;
constexpr std::size_t max_reported_errors = 20;
// Work is split over threads only in pieces of at least this many lines.
constexpr std::size_t min_lines_per_thread = std::size_t{1} << 13;

// Concatenation by appending (sidesteps a false -Wrestrict of GCC 12 on
// literal + std::string).
std::string join(std::initializer_list<std::string_view> parts) {
  std::string out;
  for (std::string_view p : parts) out.append(p);
  return out;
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
  out += "'";
  return out;
}

unsigned thread_count(std::size_t lines) {
  const unsigned hardware = std::max(1u, std::min(8u, std::thread::hardware_concurrency()));
  return static_cast<unsigned>(std::clamp<std::size_t>(lines / min_lines_per_thread, 1, hardware));
}

// Runs body(0) ... body(parts - 1), part 0 on this thread and the others on
// threads of their own (on this thread too when no thread can be started).
// body must not throw.
template <class Body>
void in_parallel(unsigned parts, const Body& body) {
  std::vector<std::thread> threads;
  unsigned started = 1;
  try {
    threads.reserve(parts);
    for (; started < parts; ++started) threads.emplace_back([&body, started] { body(started); });
  } catch (const std::exception&) {
  }
  body(0);
  for (unsigned k = started; k < parts; ++k) body(k);
  for (std::thread& t : threads) t.join();
}

// One input line.  Lines are numerous, so an entry is small: code and SCALE
// live in a table of distinct pairs (key).  count 0 marks a line that asks
// for nothing (blank, comment, or malformed).
struct Entry {
  double nu;
  double re;
  double im;
  std::uint32_t key;
  std::uint32_t count;
};

struct KeyHash {
  std::size_t operator()(const std::pair<std::uint64_t, std::uint64_t>& k) const noexcept {
    return std::hash<std::uint64_t>{}(k.first * 0x9E3779B97F4A7C15ull ^ k.second);
  }
};
using KeyBits = std::pair<std::uint64_t, std::uint64_t>;

// Distinct (code, SCALE) pairs, bit for bit.
class KeyTable {
 public:
  std::vector<std::pair<double, double>> pairs;

  // The key of (code, scale), or false when there are too many.
  bool key_for(double code, double scale, std::uint32_t& key) {
    const KeyBits bits{std::bit_cast<std::uint64_t>(code), std::bit_cast<std::uint64_t>(scale)};
    // Consecutive lines mostly repeat the previous pair.
    if (have_last_ && bits == last_bits_) {
      key = last_key_;
      return true;
    }
    auto it = key_of_.find(bits);
    if (it == key_of_.end()) {
      if (pairs.size() >= UINT32_MAX) return false;
      it = key_of_.emplace(bits, static_cast<std::uint32_t>(pairs.size())).first;
      pairs.emplace_back(code, scale);
    }
    have_last_ = true;
    last_bits_ = bits;
    last_key_ = it->second;
    key = it->second;
    return true;
  }

 private:
  std::unordered_map<KeyBits, std::uint32_t, KeyHash> key_of_;
  bool have_last_ = false;
  KeyBits last_bits_{};
  std::uint32_t last_key_ = 0;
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

struct LineError {
  std::uint64_t line;
  std::string message;
};

// Parses a run of whole lines (each ending in a newline) into the entries of
// those lines, with keys of its own table and errors of its own.
class ChunkParser {
 public:
  KeyTable keys;
  std::vector<LineError> errors;  // the first max_reported_errors
  std::uint64_t error_count = 0;
  bool out_of_memory = false;

  // entries[k] receives line first_line + k.
  void parse(const char* p, const char* end, Entry* entries, std::uint64_t first_line) noexcept {
    try {
      std::uint64_t line = first_line;
      while (p < end) p = parse_line(p, line++, entries++);
    } catch (const std::bad_alloc&) {
      out_of_memory = true;
    }
  }

 private:
  [[gnu::cold, gnu::noinline]] void fail(std::uint64_t line, const std::string& what) {
    if (++error_count <= max_reported_errors) errors.push_back({line, what});
  }

  // Skips to the byte after the newline that ends the line at p.
  static const char* next_line(const char* p) {
    while (byte_class(p) != newline_byte) ++p;
    return p + 1;
  }

  // Parses the line starting at p into *e; returns the start of the next line.
  const char* parse_line(const char* p, std::uint64_t line, Entry* out) {
    *out = Entry{0, 0, 0, 0, 0};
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
    double scale = 0;
    const std::optional<double> code = parse_function(field(0));
    if (!code) {
      fail(line, join({"FUNC ", quoted(field(0)), " is neither a function name (Ai Bi H1 H2 I J K Y) nor an integer code"}));
      return rest;
    }
    static constexpr const char* names[] = {"FUNC", "NU", "RE", "IM", "SCALE"};
    double* const targets[] = {nullptr, &e.nu, &e.re, &e.im, &scale};
    for (int k = 1; k < std::min(n, 5); ++k) {
      const std::string_view f = field(k);
      // A one-digit order, the common case, needs no general number parser.
      if (k == 1 && f.size() == 1 && f[0] >= '0' && f[0] <= '9') {
        e.nu = f[0] - '0';
        continue;
      }
      if (!parse_real(f, *targets[k])) {
        fail(line, join({names[k], " ", quoted(f), " is not a number"}));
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
    if (!keys.key_for(*code, scale, e.key)) {
      fail(line, "too many distinct pairs of FUNC and SCALE");
      return rest;
    }
    *out = e;
    return rest;
  }
};

// The whole input, one entry per line (line k in entries[k - 1]).
struct Batch {
  // Every entry is written by the parser of its line, so the storage is
  // left uninitialised (and its pages are first touched by the parsing
  // threads, in parallel).
  std::unique_ptr<Entry[]> storage;
  std::size_t size = 0;
  std::vector<std::pair<double, double>> keys;  // (code, SCALE) of each key
  const Entry& operator[](std::size_t k) const { return storage[k]; }
};

// The whole input, ending in a newline (so that every line ends in one).
// A regular file that ends in a newline is mapped (its pages come straight
// from the page cache, which saves a copy and the zeroing of fresh memory);
// anything else is read into a buffer grown with realloc, which moves large
// blocks by remapping rather than copying, and is never zero-filled.
class InputText {
 public:
  InputText() = default;
  ~InputText() {
    if (mapped_) munmap(data_, size_);
    else std::free(data_);
  }
  InputText(const InputText&) = delete;
  InputText& operator=(const InputText&) = delete;

  const char* begin() const { return data_; }
  const char* end() const { return data_ + size_; }

  // False after reporting when reading fails or memory runs out.
  bool load(int fd, const char* name) {
    struct stat info {};
    std::size_t capacity = std::size_t{1} << 16;
    if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0) {
      const auto size = static_cast<std::size_t>(info.st_size);
      void* p = mmap(nullptr, size, PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd, 0);
      if (p != MAP_FAILED) {
        if (static_cast<const char*>(p)[size - 1] == '\n') {
          data_ = static_cast<char*>(p);
          size_ = size;
          mapped_ = true;
          return true;
        }
        munmap(p, size);
      }
      capacity = size + 2;
    }
    if (!grow(capacity, name)) return false;
    for (;;) {
      if (capacity - size_ < 2 && !grow(capacity *= 2, name)) return false;
      ssize_t got = 0;
      do got = ::read(fd, data_ + size_, capacity - size_ - 1);
      while (got < 0 && errno == EINTR);
      if (got < 0) {
        std::fprintf(stderr, "cylfun: cannot read %s: %s\n", name, std::strerror(errno));
        return false;
      }
      if (got == 0) break;
      size_ += static_cast<std::size_t>(got);
    }
    if (size_ == 0 || data_[size_ - 1] != '\n') data_[size_++] = '\n';  // room kept above
    return true;
  }

 private:
  bool grow(std::size_t capacity, const char* name) {
    void* p = std::realloc(data_, capacity);
    if (p == nullptr) {
      std::fprintf(stderr, "cylfun: out of memory reading %s\n", name);
      return false;
    }
    data_ = static_cast<char*>(p);
    return true;
  }

  char* data_ = nullptr;
  std::size_t size_ = 0;
  bool mapped_ = false;
};

// Parses text (ending in a newline) into batch, on several threads when it
// is large.  Returns the number of malformed lines, having reported the first
// of them in line order; -1 when memory ran out.
long long parse_input(const InputText& text, Batch& batch) {
  const char* const begin = text.begin();
  const char* const end = text.end();
  const auto length = static_cast<std::size_t>(end - begin);
  const std::size_t approx_lines = length / 24 + 1;
  const unsigned parts = thread_count(approx_lines);
  // Chunk boundaries just after a newline.
  std::vector<const char*> bounds{begin};
  for (unsigned k = 1; k < parts; ++k) {
    const char* cut = begin + length * k / parts;
    cut = std::max(cut, bounds.back());
    const void* nl = std::memchr(cut, '\n', static_cast<std::size_t>(end - cut));
    bounds.push_back(nl == nullptr ? end : static_cast<const char*>(nl) + 1);
  }
  bounds.push_back(end);
  std::vector<std::size_t> line_counts(parts, 0);
  in_parallel(parts, [&](unsigned k) {
    line_counts[k] = static_cast<std::size_t>(std::count(bounds[k], bounds[k + 1], '\n'));
  });
  std::vector<std::size_t> first_line(parts + 1, 0);
  for (unsigned k = 0; k < parts; ++k) first_line[k + 1] = first_line[k] + line_counts[k];
  batch.size = first_line[parts];
  batch.storage.reset(new Entry[batch.size]);

  std::vector<ChunkParser> parsers(parts);
  in_parallel(parts, [&](unsigned k) {
    parsers[k].parse(bounds[k], bounds[k + 1], batch.storage.get() + first_line[k], first_line[k] + 1);
  });
  long long errors = 0;
  for (const ChunkParser& p : parsers) {
    if (p.out_of_memory) return -1;
    errors += static_cast<long long>(p.error_count);
  }
  if (errors > 0) {
    std::size_t reported = 0;
    for (const ChunkParser& p : parsers)
      for (const LineError& e : p.errors)
        if (reported++ < max_reported_errors)
          std::fprintf(stderr, "cylfun: line %llu: %s\n", static_cast<unsigned long long>(e.line), e.message.c_str());
    return errors;
  }

  // One table of keys for the whole input; the chunks' keys are renumbered.
  KeyTable all;
  std::vector<std::vector<std::uint32_t>> renumber(parts);
  for (unsigned k = 0; k < parts; ++k) {
    for (const auto& [code, scale] : parsers[k].keys.pairs) {
      std::uint32_t key = 0;
      if (!all.key_for(code, scale, key)) return -1;
      renumber[k].push_back(key);
    }
  }
  in_parallel(parts, [&](unsigned k) {
    if (k == 0) return;  // chunk 0's keys come first and keep their numbers
    Entry* e = batch.storage.get() + first_line[k];
    Entry* const stop = batch.storage.get() + first_line[k + 1];
    for (; e < stop; ++e)
      if (e->count != 0) e->key = renumber[k][e->key];
  });
  batch.keys = std::move(all.pairs);
  return 0;
}

// Formats values as `RE IM FLAG` lines.
char* format_value(char* p, double re, double im, double flag) {
  p = format_shortest(p, re);
  *p++ = ' ';
  p = format_shortest(p, im);
  *p++ = ' ';
  p = format_flag(p, flag);
  *p++ = '\n';
  return p;
}
constexpr std::size_t max_value_text = 3 * 32 + 3;

class Output {
 public:
  Output() { buffer_.resize(capacity + max_value_text); }
  ~Output() { flush(); }
  Output(const Output&) = delete;
  Output& operator=(const Output&) = delete;

  void value(double re, double im, double flag) {
    used_ = static_cast<std::size_t>(format_value(buffer_.data() + used_, re, im, flag) - buffer_.data());
    if (used_ >= capacity) flush();
  }

  void write(const char* text, std::size_t size) {
    flush();
    if (size > 0 && std::fwrite(text, 1, size, stdout) != size) failed_ = true;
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
// fill(nu, z_re, z_im) writes the inputs straight into the host arrays;
// take(re, im, flags, n) reads the n = max(nu_count, z_count) values in the
// module's order (im may be NULL for a real output).  On failure message
// says why.
template <class Fill, class Take>
bool call_module(const ModuleSession& module, double code, double scale, std::size_t nu_count, std::size_t z_count,
                 const Fill& fill, const Take& take, std::string& message) {
  Array code_array = make_scalar(code);
  Array scale_array = make_scalar(scale);
  Array nu_array(zx_create_numeric(1, nu_count, ZX_DOUBLE_CLASS, ZX_REAL));
  Array z_array(zx_create_numeric(1, z_count, ZX_DOUBLE_CLASS, ZX_COMPLEX));
  if (!code_array || !scale_array || !nu_array || !z_array) {
    message = "out of memory";
    return false;
  }
  fill(ZXGETPR(nu_array.get()), ZXGETPR(z_array.get()), static_cast<double*>(ZXGETIMAGDATA(z_array.get())));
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
  take(ZXGETPR(values.get()), static_cast<const double*>(ZXGETIMAGDATA(values.get())), ZXGETPR(flags.get()),
       expected);
  return true;
}

void report(std::uint64_t first, std::uint64_t last, const std::string& what) {
  if (first == last)
    std::fprintf(stderr, "cylfun: line %llu: %s\n", static_cast<unsigned long long>(first), what.c_str());
  else
    std::fprintf(stderr, "cylfun: lines %llu to %llu: %s\n", static_cast<unsigned long long>(first),
                 static_cast<unsigned long long>(last), what.c_str());
}

// Text buffers of the formatting threads: uninitialised and only growing, so
// only the pages actually written are ever touched.
struct TextBuffer {
  std::unique_ptr<char[]> data;
  std::size_t capacity = 0;
  std::size_t length = 0;
};

// The formatting of one window on other threads, either while this thread
// makes the module calls of the next window, or at once (print_run).
class PendingPrint {
 public:
  PendingPrint() = default;
  ~PendingPrint() {
    for (std::thread& t : threads_) t.join();
  }
  PendingPrint(const PendingPrint&) = delete;
  PendingPrint& operator=(const PendingPrint&) = delete;

  // Starts formatting lines [begin, end) (none with COUNT > 1) in `parts`
  // pieces.  results must stay untouched until finish.
  void start(const Batch& entries, const std::vector<Result>& results, std::size_t w, std::size_t begin,
             std::size_t end, unsigned parts) {
    if (texts_.size() < parts) texts_.resize(parts);
    const std::size_t need = ((end - begin) / parts + 1) * max_value_text;
    for (unsigned k = 0; k < parts; ++k)
      if (texts_[k].capacity < need) {
        texts_[k].data.reset(new char[need]);
        texts_[k].capacity = need;
      }
    parts_ = parts;
    const auto body = [this, &entries, &results, w, begin, end, parts](unsigned k) {
      const std::size_t from = begin + (end - begin) * k / parts;
      const std::size_t to = begin + (end - begin) * (k + 1) / parts;
      char* const first = texts_[k].data.get();
      char* p = first;
      for (std::size_t i = from; i < to; ++i)
        if (entries[i].count == 1) {
          const Result& r = results[i - w];
          p = format_value(p, r.re, r.im, r.flag);
        }
      texts_[k].length = static_cast<std::size_t>(p - first);
    };
    unsigned started = 0;
    try {
      threads_.reserve(parts);
      for (; started < parts; ++started) threads_.emplace_back(body, started);
    } catch (const std::exception&) {
    }
    for (unsigned k = started; k < parts; ++k) body(k);  // no thread to be had
  }

  // Waits for the pieces and writes them out in order.
  void finish(Output& out) {
    for (std::thread& t : threads_) t.join();
    threads_.clear();
    for (unsigned k = 0; k < parts_; ++k) out.write(texts_[k].data.get(), texts_[k].length);
    parts_ = 0;
  }

 private:
  std::vector<std::thread> threads_;
  std::vector<TextBuffer> texts_;
  unsigned parts_ = 0;
};

// Prints the values of lines [begin, end) of the window (all with COUNT 1,
// or asking for nothing), formatting large runs on several threads.
void print_run(const Batch& entries, const std::vector<Result>& window_results, std::size_t w, std::size_t begin,
               std::size_t end, Output& out, PendingPrint& formatter) {
  const unsigned parts = thread_count(end - begin);
  if (parts == 1) {
    for (std::size_t i = begin; i < end; ++i)
      if (entries[i].count == 1) {
        const Result& r = window_results[i - w];
        out.value(r.re, r.im, r.flag);
      }
    return;
  }
  formatter.start(entries, window_results, w, begin, end, parts);
  formatter.finish(out);
}

// Evaluates the entries and prints their values in input order.  The lines
// are taken a window of max_call_elements lines at a time; within a window
// all lines with COUNT 1 and the same code and SCALE (bit for bit) form one
// elementwise call, so runs of one function and inputs that interleave a few
// functions alike cost a few calls.  A COUNT > 1 line is a sequence-mode call
// of its own, in calls of at most max_call_elements orders whose orders
// continue by repeated addition of 1.
bool evaluate(const ModuleSession& module, const Batch& batch, Output& out) {
  const Batch& entries = batch;
  // Two result buffers: one being formatted while the other is filled.
  std::vector<Result> result_buffers[2];
  int current = 0;
  PendingPrint pending;
  // bucket_of[key] is the key's bucket in the current window when
  // seen_in[key] names that window.
  std::vector<std::size_t> bucket_of(batch.keys.size(), 0);
  std::vector<std::size_t> seen_in(batch.keys.size(), SIZE_MAX);
  std::vector<std::vector<std::uint32_t>> buckets;
  std::vector<std::uint32_t> bucket_keys;
  std::string message;
  for (std::size_t w = 0; w < entries.size; w += max_call_elements) {
    const std::size_t end = std::min(entries.size, w + max_call_elements);
    std::vector<Result>& window_results = result_buffers[current];
    for (auto& b : buckets) b.clear();
    std::size_t bucket_count = 0;
    bucket_keys.clear();
    bool has_runs = false;  // a line with COUNT > 1
    for (std::size_t i = w; i < end; ++i) {
      const Entry& e = entries[i];
      has_runs = has_runs || e.count > 1;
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
      const auto fill = [&](double* nu_data, double* z_re, double* z_im) {
        for (std::size_t k = 0; k < n; ++k) {
          const Entry& e = entries[w + members[k]];
          nu_data[k] = e.nu;
          z_re[k] = e.re;
          z_im[k] = e.im;
        }
      };
      const auto take = [&](const double* re, const double* im, const double* flag, std::size_t count) {
        for (std::size_t k = 0; k < count; ++k) window_results[members[k]] = {re[k], im != nullptr ? im[k] : 0.0, flag[k]};
      };
      const auto [code, scale] = batch.keys[bucket_keys[b]];
      if (!call_module(module, code, scale, n, n, fill, take, message)) {
        pending.finish(out);
        out.flush();
        report(w + members.front() + 1, w + members.back() + 1, message);
        return false;
      }
    }
    pending.finish(out);  // the previous window's values come first
    if (out.failed()) return true;
    const unsigned parts = thread_count(end - w);
    if (!has_runs && parts > 1) {
      pending.start(entries, window_results, w, w, end, parts);
      current ^= 1;
      continue;
    }
    for (std::size_t i = w; i < end;) {
      // A run of lines with COUNT 1 (or none), then at most one COUNT > 1 line.
      std::size_t j = i;
      while (j < end && entries[j].count <= 1) ++j;
      print_run(entries, window_results, w, i, j, out, pending);
      if (j == end) break;
      const Entry& e = entries[j];
      const auto [code, scale] = batch.keys[e.key];
      double next = e.nu;
      for (std::uint64_t remaining = e.count; remaining > 0;) {
        const std::size_t k = static_cast<std::size_t>(std::min<std::uint64_t>(remaining, max_call_elements));
        const auto fill = [&](double* nu_data, double* z_re, double* z_im) {
          for (std::size_t m = 0; m < k; ++m) {
            nu_data[m] = next;
            next = next + 1.0;
          }
          z_re[0] = e.re;
          z_im[0] = e.im;
        };
        const auto take = [&](const double* re, const double* im, const double* flag, std::size_t count) {
          for (std::size_t m = 0; m < count; ++m) out.value(re[m], im != nullptr ? im[m] : 0.0, flag[m]);
        };
        if (!call_module(module, code, scale, k, 1, fill, take, message)) {
          out.flush();
          report(j + 1, j + 1, message);
          return false;
        }
        remaining -= k;
        if (out.failed()) return true;  // reported by the caller
      }
      i = j + 1;
    }
    if (out.failed()) return true;
  }
  pending.finish(out);
  return true;
}

}  // namespace

int run_batch(const char* path) {
  const bool from_stdin = path == nullptr || std::strcmp(path, "-") == 0;
  const char* name = from_stdin ? "standard input" : path;
  const int fd = from_stdin ? 0 : ::open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    std::fprintf(stderr, "cylfun: cannot open %s: %s\n", path, std::strerror(errno));
    return 1;
  }
  Batch batch;
  long long errors = 0;
  try {
    InputText text;
    const bool read_ok = text.load(fd, name);
    if (!from_stdin) ::close(fd);
    if (!read_ok) return 1;
    errors = parse_input(text, batch);
  } catch (const std::bad_alloc&) {
    errors = -1;
  }
  if (errors < 0) {
    std::fprintf(stderr, "cylfun: out of memory reading %s\n", name);
    return 1;
  }
  if (errors > 0) {
    if (errors > static_cast<long long>(max_reported_errors))
      std::fprintf(stderr, "cylfun: ... %lld malformed lines in all\n", errors);
    std::fprintf(stderr, "cylfun: nothing evaluated: the input has malformed lines\n");
    return 2;
  }

  ModuleSession module;
  if (!module.open()) return 1;
  Output out;
  try {
    if (!evaluate(module, batch, out)) return 1;
  } catch (const std::bad_alloc&) {
    out.flush();
    std::fprintf(stderr, "cylfun: out of memory\n");
    return 1;
  }
  if (!out.flush()) {
    std::fprintf(stderr, "cylfun: cannot write the results: %s\n", std::strerror(errno));
    return 1;
  }
  return 0;
}

}  // namespace cylfun_cli
