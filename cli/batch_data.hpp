// What the stages of the batch form hand each other: the input's lines as
// entries (after parsing), the values of a window's lines (after
// evaluation), and the sizes that bound a module call.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace cylfun_cli {

// Elements per module call at most: bounds the memory of one call (the
// module's work arrays and the outputs) while keeping the number of calls
// small.
inline constexpr std::size_t max_call_elements = std::size_t{1} << 16;
// The largest COUNT of a line.
inline constexpr std::uint64_t max_count = 2147483647;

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

// Large blocks that many threads fill at once: 2 MiB aligned, with the
// kernel asked for huge pages where it offers them (madvise), so that the
// first touch costs one fault per 2 MiB instead of one per 4 KiB page; the
// faults of small pages by several threads in the same 2 MiB serialise on
// the lock of its page table.  Left uninitialised; empty when memory runs
// out.
struct LargeBlockFree {
  void operator()(void* p) const noexcept;
};
template <class T>
using LargeArray = std::unique_ptr<T[], LargeBlockFree>;
void* allocate_large_block(std::size_t bytes) noexcept;
template <class T>
LargeArray<T> allocate_large(std::size_t count) noexcept {
  if (count > SIZE_MAX / sizeof(T)) return LargeArray<T>();
  return LargeArray<T>(static_cast<T*>(allocate_large_block(count * sizeof(T))));
}

// The whole input, one entry per line (line k in entries[k - 1]).
struct Batch {
  // Every entry is written by the parser of its line, so the storage is
  // left uninitialised (and its pages are first touched by the parsing
  // threads, in parallel).
  LargeArray<Entry> storage;
  std::size_t size = 0;
  std::vector<std::pair<double, double>> keys;  // (code, SCALE) of each key
  const Entry& operator[](std::size_t k) const { return storage[k]; }
};

// The value of a line with COUNT 1.
struct Result {
  double re;
  double im;
  double flag;
};

// Concatenation by appending (sidesteps a false -Wrestrict of GCC 12 on
// literal + std::string).
inline std::string join(std::initializer_list<std::string_view> parts) {
  std::string out;
  for (std::string_view p : parts) out.append(p);
  return out;
}

}  // namespace cylfun_cli
