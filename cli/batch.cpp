// The batch form.  The whole input is read and checked before anything runs,
// so a malformed line costs nothing but its report.  Then the lines with a
// COUNT of 1 that share code and SCALE go to the module together as one
// elementwise call (NU and Z as 1 x N rows).  A COUNT > 1 line whose orders
// nu, nu+1, ... (by repeated addition of 1) are spaced exactly 1 apart in
// double arithmetic is one sequence-mode call (NU that row, Z a 1 x 1
// complex); any other COUNT > 1 line is evaluated order by order, as one
// elementwise call of the orders nu + k (each rounded once) against a row of
// its z.  Values are printed in input order.
//
// Parsing and printing cost more per line than the module does per element,
// so large inputs are parsed, and their values formatted, on several threads;
// the module itself is called from this thread only, one call at a time.
#include "batch.hpp"

#include <fcntl.h>
#include <malloc.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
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
#include "worker_pool.hpp"

namespace cylfun_cli {

namespace {

// Lines per window, and so elements per module call at most: bounds the
// memory of one call (the module's work arrays and the outputs) while keeping
// the number of calls small (16 for a million lines of one function).  At
// this size the buffers of one window are reused by the next instead of
// being mapped afresh.
constexpr std::size_t max_call_elements = std::size_t{1} << 16;
// Inputs of more than one window take windows of about 1/12 of the input,
// but none below min_window lines, which keeps the memory of one window
// small.
constexpr std::size_t min_window = std::size_t{1} << 12;
constexpr std::size_t windows_per_input = 12;
constexpr std::size_t min_last_window = std::size_t{1} << 10;
// Memory one window line needs at most while it is evaluated and printed:
// its host inputs and outputs (48 bytes), the module's work arrays (64), two
// result buffers (48), its member index (4) and its text (up to 99).
constexpr std::size_t window_bytes_per_line = 280;
constexpr std::uint64_t max_count = 2147483647;
constexpr std::size_t max_reported_errors = 20;
// Work is split over threads only in pieces of at least this many lines, and
// over at most this many threads.
constexpr std::size_t min_lines_per_thread = std::size_t{1} << 12;
constexpr std::size_t min_lines_per_part = std::size_t{1} << 11;
constexpr unsigned max_threads = 16;

// Allocation for this process: large blocks come from the heap and freed
// memory stays with the process, so that the host arrays and the module's
// work arrays of one call reuse the pages of the previous call instead of
// mapping (and faulting in) fresh zeroed pages every time.  One arena: the
// worker threads allocate next to nothing.
void tune_allocator() {
  mallopt(M_MMAP_THRESHOLD, 32 << 20);
  mallopt(M_TRIM_THRESHOLD, 1 << 30);
  mallopt(M_ARENA_MAX, 1);
}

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

// Threads for an input of about `lines` lines: one per min_lines_per_thread
// lines, at most one per processor and never more than max_threads.
// Lines of a full window for an input of `lines` lines: an input that fits
// in one call is one window (one call per code and SCALE); larger ones are
// cut into about windows_per_input windows.
std::size_t full_window(std::size_t lines) {
  if (lines <= max_call_elements) return max_call_elements;
  return std::clamp((lines + windows_per_input - 1) / windows_per_input, min_window, max_call_elements);
}

unsigned thread_count(std::size_t lines) {
  const unsigned hardware = std::max(1u, std::min(max_threads, std::thread::hardware_concurrency()));
  return static_cast<unsigned>(std::clamp<std::size_t>(lines / min_lines_per_thread, 1, hardware));
}

// Pieces for a parallel phase over `lines` lines: a few per thread, so that
// a thread that is held up leaves its share to the others, but none smaller
// than min_lines_per_part.
unsigned part_count(std::size_t lines, const WorkerPool& pool) {
  if (pool.threads() == 1) return 1;
  return static_cast<unsigned>(std::clamp<std::size_t>(lines / min_lines_per_part, 1, 4 * std::size_t{pool.threads()}));
}

// Newlines in [p, end), eight bytes at a time: a byte of x ^ "\n\n..." is
// zero exactly where x holds a newline; the top bit of each such byte is set
// without carries between bytes, and the bytes of `lanes` count them (up to
// 255 words at a time) until they are added up.
std::size_t count_newlines(const char* p, const char* end) {
  constexpr std::uint64_t newlines = 0x0a0a0a0a0a0a0a0aull;
  constexpr std::uint64_t low7 = 0x7f7f7f7f7f7f7f7full;
  constexpr std::uint64_t ones = 0x0101010101010101ull;
  std::size_t count = 0;
  while (end - p >= 8) {
    std::uint64_t lanes = 0;
    const std::size_t words = std::min<std::size_t>(static_cast<std::size_t>(end - p) / 8, 255);
    for (std::size_t k = 0; k < words; ++k, p += 8) {
      std::uint64_t x = 0;
      std::memcpy(&x, p, 8);
      const std::uint64_t t = x ^ newlines;
      lanes += (~(((t & low7) + low7) | t | low7) >> 7) & ones;
    }
    lanes = (lanes & 0x00ff00ff00ff00ffull) + ((lanes >> 8) & 0x00ff00ff00ff00ffull);
    count += static_cast<std::size_t>((lanes * 0x0001000100010001ull) >> 48);
  }
  for (; p < end; ++p) count += *p == '\n';
  return count;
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

// For Ai and Bi, NU selects the function (0) or its derivative (1); the
// module would truncate any other value to a selector, or report an input
// error, which in the tool's own input is better caught as a malformed line.
inline bool is_airy_code(double code) { return code == 65 || code == 66; }
inline bool is_airy_selector(double nu) { return nu == 0 || nu == 1; }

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
    end_ = end;
    try {
      std::uint64_t line = first_line;
      while (p < end) p = parse_line(p, line++, entries++);
    } catch (const std::bad_alloc&) {
      out_of_memory = true;
    }
  }

 private:
  const char* end_ = nullptr;  // of the chunk being parsed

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
    if (const char* rest = parse_plain_line(p, out)) return rest;
    return parse_any_line(p, line, out);
  }

  // The common form `FUNC NU RE IM`, single spaces between the fields, read
  // in one pass: each number is read where it starts and must end at the
  // separator, which makes it the whole field, just as when the fields are
  // split first.  Returns nullptr, having stored nothing, for any other
  // form, which parse_any_line reads (and reports on).
  const char* parse_plain_line(const char* p, Entry* out) {
    const char* const func = p;
    while (byte_class(p) == field_byte) ++p;
    if (p == func || *p != ' ') return nullptr;
    const std::optional<double> code = parse_function(std::string_view(func, static_cast<std::size_t>(p - func)));
    if (!code) return nullptr;
    Entry e{0, 0, 0, 0, 1};
    double* const targets[] = {&e.nu, &e.re, &e.im};
    for (int k = 0; k < 3; ++k) {
      ++p;  // the space
      // A leading '+' and the forms std::from_chars does not read take the
      // general path.  The chunk ends in a newline, where the reading stops
      // at the latest.
      const auto [end, ec] = std::from_chars(p, end_, *targets[k], std::chars_format::general);
      if (ec != std::errc() || end == p || *end != (k < 2 ? ' ' : '\n')) return nullptr;
      p = end;
    }
    if (is_airy_code(*code) && !is_airy_selector(e.nu)) return nullptr;
    if (!keys.key_for(*code, 0.0, e.key)) return nullptr;
    *out = e;
    return p + 1;
  }

  // Parses the line starting at p into *e; returns the start of the next line.
  const char* parse_any_line(const char* p, std::uint64_t line, Entry* out) {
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
    if (n >= 5 && !(scale == 0 || scale == 1)) {
      fail(line, join({"SCALE ", quoted(field(4)), " is neither 0 (plain values) nor 1 (scaled values)"}));
      return rest;
    }
    if (is_airy_code(*code) && !is_airy_selector(e.nu)) {
      fail(line, join({"NU ", quoted(field(1)), " of ", function_by_code(*code)->name,
                       " is neither 0 (the function) nor 1 (its derivative)"}));
      return rest;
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

// Parses text (ending in a newline) into batch, on the pool's threads when
// it is large; while_parsing() runs on this thread meanwhile.  Returns the
// number of malformed lines, having reported the first of them in line
// order; -1 when memory ran out.
template <class WhileParsing>
long long parse_input(const InputText& text, Batch& batch, WorkerPool& pool, const WhileParsing& while_parsing) {
  const char* const begin = text.begin();
  const char* const end = text.end();
  const auto length = static_cast<std::size_t>(end - begin);
  const unsigned parts = part_count(length / 24 + 1, pool);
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
  pool.run(parts, [&](unsigned k) { line_counts[k] = count_newlines(bounds[k], bounds[k + 1]); });
  std::vector<std::size_t> first_line(parts + 1, 0);
  for (unsigned k = 0; k < parts; ++k) first_line[k + 1] = first_line[k] + line_counts[k];
  batch.size = first_line[parts];
  batch.storage.reset(new Entry[batch.size]);

  // Fresh memory costs a page fault per page on first touch, which is much
  // cheaper spread over the parsing threads than taken one by one by the
  // thread that calls the module.  So the memory that the evaluation will
  // allocate (the host arrays and the module's work arrays included) is
  // touched here, alongside the parsing, and handed back to the allocator,
  // which keeps it for the allocations to come.
  const std::size_t spare_bytes =
      std::min(batch.size, full_window(batch.size)) * window_bytes_per_line;
  constexpr std::size_t spare_piece = std::size_t{1} << 18;
  const auto spare_pieces = static_cast<unsigned>(parts > 1 ? (spare_bytes + spare_piece - 1) / spare_piece : 0);
  std::unique_ptr<char[]> spare(spare_pieces > 0 ? new (std::nothrow) char[spare_bytes] : nullptr);
  std::vector<ChunkParser> parsers(parts);
  const auto parse = [&](unsigned k) {
    if (k < parts) {
      parsers[k].parse(bounds[k], bounds[k + 1], batch.storage.get() + first_line[k], first_line[k] + 1);
      return;
    }
    const std::size_t from = std::size_t{k - parts} * spare_piece;
    const std::size_t to = std::min(spare_bytes, from + spare_piece);
    for (std::size_t b = from; b < to; b += 4096) spare[b] = 0;
  };
  pool.start(parts + (spare ? spare_pieces : 0), parse);
  while_parsing();
  pool.wait();
  spare.reset();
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

  // One table of keys for the whole input; the chunks' keys are renumbered,
  // those of chunks whose numbering is already that of the whole (chunk 0's
  // always is, and usually every chunk's) excepted.
  KeyTable all;
  std::vector<std::vector<std::uint32_t>> renumber(parts);
  std::vector<unsigned> to_renumber;
  for (unsigned k = 0; k < parts; ++k) {
    bool same = true;
    for (const auto& [code, scale] : parsers[k].keys.pairs) {
      std::uint32_t key = 0;
      if (!all.key_for(code, scale, key)) return -1;
      same = same && key == renumber[k].size();
      renumber[k].push_back(key);
    }
    if (!same) to_renumber.push_back(k);
  }
  pool.run(static_cast<unsigned>(to_renumber.size()), [&](unsigned j) {
    const unsigned k = to_renumber[j];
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

// Whether the orders nu, nu + 1, ..., nu + count - 1, made by repeated
// addition of 1, pass the module's test for a run of orders: every
// difference of neighbours exactly 1 in double arithmetic.  Integers and
// halves do; most decimal fractions do not once a sum crosses a power of
// two (0.2, 1.2, 2.2: a bit of 0.2 is lost on the way to 2.2), nor does an
// order beyond 2^53 or a non-finite one.
bool exactly_spaced(double nu, std::uint64_t count) {
  double previous = nu;
  for (std::uint64_t k = 1; k < count; ++k) {
    const double current = previous + 1.0;
    if (!(current - previous == 1.0)) return false;
    previous = current;
  }
  return true;
}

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

// The formatting of one window in pieces, run as parts of a pool job: while
// this thread makes the module calls of the next window, or at once
// (print_run).
class PendingPrint {
 public:
  PendingPrint() = default;
  PendingPrint(const PendingPrint&) = delete;
  PendingPrint& operator=(const PendingPrint&) = delete;

  // Sets up the formatting of lines [begin, end) (none with COUNT > 1) in
  // `parts` pieces; results[i - w] holds the value of line i.  results must
  // stay untouched until the pieces have run.
  void prepare(const Batch& entries, const Result* results, std::size_t w, std::size_t begin, std::size_t end,
               unsigned parts) {
    if (texts_.size() < parts) texts_.resize(parts);
    const std::size_t need = ((end - begin) / parts + 1) * max_value_text;
    for (unsigned k = 0; k < parts; ++k)
      if (texts_[k].capacity < need) {
        texts_[k].data.reset(new char[need]);
        texts_[k].capacity = need;
      }
    entries_ = &entries;
    results_ = results;
    w_ = w;
    begin_ = begin;
    end_ = end;
    parts_ = parts;
  }

  unsigned parts() const { return parts_; }

  // Formats piece k.
  void piece(unsigned k) const {
    const std::size_t from = begin_ + (end_ - begin_) * k / parts_;
    const std::size_t to = begin_ + (end_ - begin_) * (k + 1) / parts_;
    char* const first = texts_[k].data.get();
    char* p = first;
    const Batch& e = *entries_;
    for (std::size_t i = from; i < to; ++i)
      if (e[i].count == 1) {
        const Result& r = results_[i - w_];
        p = format_value(p, r.re, r.im, r.flag);
      }
    texts_[k].length = static_cast<std::size_t>(p - first);
  }

  // Writes the formatted pieces out in order, once they have all run.
  void finish(Output& out) {
    for (unsigned k = 0; k < parts_; ++k) out.write(texts_[k].data.get(), texts_[k].length);
    parts_ = 0;
  }

 private:
  mutable std::vector<TextBuffer> texts_;
  const Batch* entries_ = nullptr;
  const Result* results_ = nullptr;
  std::size_t w_ = 0;
  std::size_t begin_ = 0;
  std::size_t end_ = 0;
  unsigned parts_ = 0;
};

// Prints the values of lines [begin, end) of the window (all with COUNT 1,
// or asking for nothing), formatting large runs on several threads.
void print_run(const Batch& entries, const Result* window_results, std::size_t w, std::size_t begin, std::size_t end,
               Output& out, PendingPrint& formatter, WorkerPool& pool) {
  const unsigned parts = part_count(end - begin, pool);
  if (parts == 1) {
    for (std::size_t i = begin; i < end; ++i)
      if (entries[i].count == 1) {
        const Result& r = window_results[i - w];
        out.value(r.re, r.im, r.flag);
      }
    return;
  }
  formatter.prepare(entries, window_results, w, begin, end, parts);
  pool.run(parts, [&formatter](unsigned k) { formatter.piece(k); });
  formatter.finish(out);
}

// Lines in the window that starts with `remaining` lines to go: full windows
// while more than two remain, then halves of what is left down to
// min_last_window lines, so that the formatting that cannot overlap a module
// call (that of the last window) is short.  An input that fits in one
// window stays whole.
std::size_t window_size(std::size_t remaining, std::size_t window, bool first) {
  if (first && remaining <= window) return remaining;
  if (remaining > 2 * window) return window;
  if (remaining > 2 * min_last_window) return remaining / 2;
  return remaining;
}

// The calls of one window: lines [begin, end), and for each distinct key of
// its lines with COUNT 1 (in order of first appearance) one bucket, whose
// members (offsets into the window, in line order) are
// members[first[b]] ... members[first[b + 1] - 1].
struct WindowPlan {
  std::size_t begin = 0;
  std::size_t end = 0;
  bool has_runs = false;  // a line with COUNT > 1
  std::vector<std::uint32_t> keys;
  std::vector<std::size_t> first;
  std::unique_ptr<std::uint32_t[]> members;
};

// Sorts the lines of windows into buckets, by counting: sizes first, then
// places.  bucket_of[key] is the key's bucket in the window being planned
// when seen_in[key] names that window.
class Planner {
 public:
  Planner(const Batch& batch, std::size_t window)
      : batch_(batch), window_(window), bucket_of_(batch.keys.size(), 0), seen_in_(batch.keys.size(), SIZE_MAX) {
    place_.reserve(window + 1);
  }

  // Gives plan room for any window, so that planning allocates nothing (it
  // runs on the workers, where nothing may throw).
  void reserve(WindowPlan& plan) const {
    plan.members.reset(new std::uint32_t[window_]);
    plan.keys.reserve(window_);
    plan.first.reserve(window_ + 1);
  }

  // Plans lines [begin, end) (at most `window` of them) into plan, which
  // has been given room by reserve().
  void plan(std::size_t begin, std::size_t end, WindowPlan& plan) noexcept {
    plan.begin = begin;
    plan.end = end;
    plan.keys.clear();
    plan.first.assign(1, 0);
    plan.has_runs = false;
    for (std::size_t i = begin; i < end; ++i) {
      const Entry& e = batch_[i];
      plan.has_runs = plan.has_runs || e.count > 1;
      if (e.count != 1) continue;
      if (seen_in_[e.key] != begin) {
        seen_in_[e.key] = begin;
        bucket_of_[e.key] = static_cast<std::uint32_t>(plan.keys.size());
        plan.keys.push_back(e.key);
        plan.first.push_back(0);
      }
      ++plan.first[bucket_of_[e.key] + 1];
    }
    const std::size_t buckets = plan.keys.size();
    for (std::size_t b = 0; b < buckets; ++b) plan.first[b + 1] += plan.first[b];
    std::uint32_t* const members = plan.members.get();
    if (buckets == 1) {
      std::size_t m = 0;
      for (std::size_t i = begin; i < end; ++i)
        if (batch_[i].count == 1) members[m++] = static_cast<std::uint32_t>(i - begin);
    } else if (buckets > 1) {
      place_.assign(plan.first.begin(), plan.first.end() - 1);
      for (std::size_t i = begin; i < end; ++i)
        if (batch_[i].count == 1) members[place_[bucket_of_[batch_[i].key]]++] = static_cast<std::uint32_t>(i - begin);
    }
  }

 private:
  const Batch& batch_;
  std::size_t window_;
  std::vector<std::uint32_t> bucket_of_;
  std::vector<std::size_t> seen_in_;
  std::vector<std::size_t> place_;
};

// Evaluates the entries and prints their values in input order.  The lines
// are taken a window of at most max_call_elements lines at a time; within a
// window all lines with COUNT 1 and the same code and SCALE (bit for bit)
// form one elementwise call, so runs of one function and inputs that
// interleave a few functions alike cost a few calls.  A COUNT > 1 line is a
// call of its own, in calls of at most max_call_elements orders: sequence
// mode when its orders are exactly spaced (they continue by repeated
// addition of 1 across calls), elementwise otherwise.
//
// This thread makes the module calls and little else: while it calls the
// module for one window, the pool formats the values of the previous window
// and plans the buckets of the next.
bool evaluate(const ModuleSession& module, const Batch& batch, Output& out, WorkerPool& pool) {
  const Batch& entries = batch;
  if (entries.size == 0) return true;
  const std::size_t window = full_window(entries.size);
  const std::size_t buffer_size = std::min(entries.size, window);
  // Two result buffers: one being formatted while the other is filled.
  // Each element is written (by the module's values) before it is read.
  std::unique_ptr<Result[]> result_buffers[2] = {std::unique_ptr<Result[]>(new Result[buffer_size]),
                                                 std::unique_ptr<Result[]>(new Result[buffer_size])};
  PendingPrint pending;
  Planner planner(batch, buffer_size);
  WindowPlan plans[2];
  planner.reserve(plans[0]);
  planner.reserve(plans[1]);
  int current = 0;
  planner.plan(0, window_size(entries.size, window, true), plans[0]);
  // Waits for the job of the current window however its iteration ends.
  struct JobDone {
    WorkerPool& pool;
    ~JobDone() { pool.wait(); }
  };
  std::string message;
  for (;;) {
    const WindowPlan& plan = plans[current];
    const std::size_t w = plan.begin;
    const std::size_t end = plan.end;
    Result* const window_results = result_buffers[current].get();
    const bool has_next = end < entries.size;
    WindowPlan& next_plan = plans[current ^ 1];
    const std::size_t next_end = has_next ? end + window_size(entries.size - end, window, false) : end;
    const unsigned plan_parts = has_next ? 1 : 0;
    const auto job = [&](unsigned k) {
      if (k < plan_parts) planner.plan(end, next_end, next_plan);
      else pending.piece(k - plan_parts);
    };
    // Formats the previous window and plans the next.
    pool.start(plan_parts + pending.parts(), job);
    const JobDone job_done{pool};

    for (std::size_t b = 0; b < plan.keys.size(); ++b) {
      const std::uint32_t* const member = plan.members.get() + plan.first[b];
      const std::size_t n = plan.first[b + 1] - plan.first[b];
      const auto fill = [&](double* nu_data, double* z_re, double* z_im) {
        for (std::size_t k = 0; k < n; ++k) {
          const Entry& e = entries[w + member[k]];
          nu_data[k] = e.nu;
          z_re[k] = e.re;
          z_im[k] = e.im;
        }
      };
      const auto take = [&](const double* re, const double* im, const double* flag, std::size_t count) {
        for (std::size_t k = 0; k < count; ++k) window_results[member[k]] = {re[k], im != nullptr ? im[k] : 0.0, flag[k]};
      };
      const auto [code, scale] = batch.keys[plan.keys[b]];
      if (!call_module(module, code, scale, n, n, fill, take, message)) {
        pool.wait();
        pending.finish(out);
        out.flush();
        report(w + member[0] + 1, w + member[n - 1] + 1, message);
        return false;
      }
    }
    pool.wait();
    pending.finish(out);  // the previous window's values come first
    if (out.failed()) return true;
    const unsigned parts = part_count(end - w, pool);
    if (!plan.has_runs && parts > 1) {
      pending.prepare(entries, window_results, w, w, end, parts);
    } else {
      for (std::size_t i = w; i < end;) {
        // A run of lines with COUNT 1 (or none), then at most one COUNT > 1 line.
        std::size_t j = i;
        while (j < end && entries[j].count <= 1) ++j;
        print_run(entries, window_results, w, i, j, out, pending, pool);
        if (j == end) break;
        const Entry& e = entries[j];
        const auto [code, scale] = batch.keys[e.key];
        // Exactly spaced orders go to sequence-mode calls (one z, a row of
        // orders); any others, order by order to elementwise calls (a row
        // of orders nu + k, each rounded once, paired with a row of the
        // same z).
        const bool sequence = exactly_spaced(e.nu, e.count);
        double next = e.nu;
        std::uint64_t done = 0;
        for (std::uint64_t remaining = e.count; remaining > 0;) {
          const std::size_t k = static_cast<std::size_t>(std::min<std::uint64_t>(remaining, max_call_elements));
          const std::size_t z_count = sequence ? 1 : k;
          const auto fill = [&](double* nu_data, double* z_re, double* z_im) {
            for (std::size_t m = 0; m < k; ++m) {
              if (sequence) {
                nu_data[m] = next;
                next = next + 1.0;
              } else {
                nu_data[m] = e.nu + static_cast<double>(done + m);
              }
            }
            for (std::size_t m = 0; m < z_count; ++m) {
              z_re[m] = e.re;
              z_im[m] = e.im;
            }
          };
          const auto take = [&](const double* re, const double* im, const double* flag, std::size_t count) {
            for (std::size_t m = 0; m < count; ++m) out.value(re[m], im != nullptr ? im[m] : 0.0, flag[m]);
          };
          if (!call_module(module, code, scale, k, z_count, fill, take, message)) {
            out.flush();
            report(j + 1, j + 1, message);
            return false;
          }
          remaining -= k;
          done += k;
          if (out.failed()) return true;  // reported by the caller
        }
        i = j + 1;
      }
      if (out.failed()) return true;
    }
    if (!has_next) break;
    current ^= 1;
  }
  // The last window's values.
  pool.run(pending.parts(), [&pending](unsigned k) { pending.piece(k); });
  pending.finish(out);
  return true;
}

}  // namespace

int run_batch(const char* path) {
  tune_allocator();
  const bool from_stdin = path == nullptr || std::strcmp(path, "-") == 0;
  const char* name = from_stdin ? "standard input" : path;
  const int fd = from_stdin ? 0 : ::open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    std::fprintf(stderr, "cylfun: cannot open %s: %s\n", path, std::strerror(errno));
    return 1;
  }
  // The input stays mapped to the end: unmapping it while the workers run
  // would cost every processor a flush of its address translations.
  InputText text;
  // The workers start while the input is read, sized by the input's length
  // when it is known at once.
  struct stat info {};
  const bool sized = fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
  std::optional<WorkerPool> pool;
  if (sized) pool.emplace(thread_count(static_cast<std::size_t>(info.st_size) / 24 + 1) - 1);
  ModuleSession module;
  bool module_open = false;
  std::string module_error;
  Batch batch;
  long long errors = 0;
  try {
    const bool read_ok = text.load(fd, name);
    if (!from_stdin) ::close(fd);
    if (!read_ok) return 1;
    if (!pool) pool.emplace(thread_count(static_cast<std::size_t>(text.end() - text.begin()) / 24 + 1) - 1);
    // The module is loaded while the input is parsed; a failure to load it
    // is reported only once the input has proved well formed.
    errors = parse_input(text, batch, *pool, [&] {
      try {
        module_open = module.open(&module_error);
      } catch (const std::bad_alloc&) {
        module_error = "out of memory loading the module";
      }
    });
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
  if (!module_open) {
    std::fprintf(stderr, "cylfun: %s\n", module_error.c_str());
    return 1;
  }

  Output out;
  try {
    if (!evaluate(module, batch, out, *pool)) return 1;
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
