// The batch format: `FUNC NU RE IM [SCALE [COUNT]]`, fields separated by
// blanks or commas, blank lines and # comments skipped.  Chunks of whole
// lines are parsed in parallel, each with a table of its own (code, SCALE)
// keys, which are renumbered into one table afterwards.
#include "batch_parse.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <unordered_map>
#include <utility>
#include <vector>

#include "function_codes.hpp"
#include "numbers.hpp"

namespace cylfun_cli {

namespace {

constexpr std::size_t max_reported_errors = 20;
// Work is split over threads only in pieces of at least this many lines.
constexpr std::size_t min_lines_per_part = std::size_t{1} << 11;

// Pieces for a parallel phase over `lines` lines: a few per thread, so that
// a thread that is held up leaves its share to the others, but none smaller
// than min_lines_per_part.
unsigned part_count(std::size_t lines, const WorkerPool& pool) {
  if (pool.threads() == 1) return 1;
  return static_cast<unsigned>(std::clamp<std::size_t>(lines / min_lines_per_part, 1, 4 * std::size_t{pool.threads()}));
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

}  // namespace

long long parse_input(const InputText& text, Batch& batch, WorkerPool& pool, const std::function<void()>& while_parsing) {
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
  batch.storage = allocate_large<Entry>(batch.size);
  if (!batch.storage && batch.size > 0) throw std::bad_alloc();

  std::vector<ChunkParser> parsers(parts);
  const auto parse = [&](unsigned k) {
    parsers[k].parse(bounds[k], bounds[k + 1], batch.storage.get() + first_line[k], first_line[k] + 1);
  };
  pool.start(parts, parse);
  while_parsing();
  pool.wait();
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
    if (errors > static_cast<long long>(max_reported_errors))
      std::fprintf(stderr, "cylfun: ... %lld malformed lines in all\n", errors);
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

}  // namespace cylfun_cli
