// Planning the batch form's module calls: the input is cut into windows of
// consecutive lines, and within a window the lines with COUNT 1 that share
// code and SCALE (a key) form one elementwise call.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "batch_data.hpp"

namespace cylfun_cli {

// Lines per window for an input of `lines` lines evaluated on `threads`
// threads: about 1/8 of a thread's share, so that a window that takes
// longer than the others leaves its share to them, but at least min_window
// lines (or the whole input) and at most max_call_elements (a million lines
// of one function evaluated on one thread cost 16 calls).  The calls do not
// change the values: each element's depends on its own inputs only.
std::size_t window_lines(std::size_t lines, unsigned threads);

// The calls of one window: lines [begin, end); for each distinct key of its
// lines with COUNT 1 (in order of first appearance) one bucket, whose
// members (offsets into the window, in line order) are
// members[first[b]] ... members[first[b + 1] - 1]; and the lines with
// COUNT > 1, which are calls of their own (runs, as offsets in line order).
class WindowPlan {
 public:
  std::size_t begin = 0;
  std::size_t end = 0;
  std::vector<std::uint32_t> keys;
  std::vector<std::size_t> first;
  std::vector<std::uint32_t> members;
  std::vector<std::uint32_t> runs;

  // Room for windows of up to `window` lines, so that plan() allocates
  // nothing.  Throws std::bad_alloc when memory runs out.
  void reserve(std::size_t window);
  // Plans lines [begin, end) of batch (at most the reserved window).
  void plan(const Batch& batch, std::size_t window_begin, std::size_t window_end) noexcept;

 private:
  std::vector<std::uint32_t> bucket_of_line_;
  std::vector<std::size_t> place_;
  std::vector<std::uint64_t> sorted_;
};

}  // namespace cylfun_cli
