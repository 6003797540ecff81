// Buckets by counting: sizes first, then places.  A window's keys are found
// in a short list of the keys seen so far (most inputs hold a few functions,
// and consecutive lines mostly repeat the previous key); a window with more
// than max_listed_keys distinct keys is bucketed by sorting its (key, line)
// pairs instead, with the buckets then put in order of first appearance.
#include "batch_plan.hpp"

#include <algorithm>

namespace cylfun_cli {

namespace {

constexpr std::size_t min_window = std::size_t{1} << 12;
constexpr std::size_t windows_per_thread = 8;
constexpr std::size_t max_listed_keys = 64;

}  // namespace

std::size_t window_lines(std::size_t lines, unsigned threads) {
  if (lines <= min_window) return std::max<std::size_t>(lines, 1);
  const std::size_t windows = windows_per_thread * threads;
  return std::clamp((lines + windows - 1) / windows, min_window, max_call_elements);
}

void WindowPlan::reserve(std::size_t window) {
  keys.reserve(window);
  first.reserve(window + 1);
  members.reserve(window);
  runs.reserve(window);
  bucket_of_line_.reserve(window);
  place_.reserve(window + 1);
  sorted_.reserve(window);
}

void WindowPlan::plan(const Batch& batch, std::size_t window_begin, std::size_t window_end) noexcept {
  begin = window_begin;
  end = window_end;
  keys.clear();
  first.assign(1, 0);
  members.clear();
  runs.clear();
  bucket_of_line_.clear();
  bool listed = true;
  std::uint32_t last_key = 0;
  std::uint32_t last_bucket = UINT32_MAX;
  for (std::size_t i = begin; i < end; ++i) {
    const Entry& e = batch[i];
    if (e.count != 1) {
      bucket_of_line_.push_back(UINT32_MAX);
      continue;
    }
    if (last_bucket == UINT32_MAX || e.key != last_key) {
      auto found = static_cast<std::size_t>(std::find(keys.begin(), keys.end(), e.key) - keys.begin());
      if (found == keys.size()) {
        if (keys.size() == max_listed_keys) {
          listed = false;
          break;
        }
        keys.push_back(e.key);
        first.push_back(0);
      }
      last_key = e.key;
      last_bucket = static_cast<std::uint32_t>(found);
    }
    bucket_of_line_.push_back(last_bucket);
    ++first[last_bucket + 1];
  }
  for (std::size_t i = begin; i < end; ++i)
    if (batch[i].count > 1) runs.push_back(static_cast<std::uint32_t>(i - begin));

  if (listed) {
    const std::size_t buckets = keys.size();
    for (std::size_t b = 0; b < buckets; ++b) first[b + 1] += first[b];
    members.resize(first[buckets]);
    place_.assign(first.begin(), first.end() - 1);
    for (std::size_t k = 0; k < bucket_of_line_.size(); ++k)
      if (bucket_of_line_[k] != UINT32_MAX) members[place_[bucket_of_line_[k]]++] = static_cast<std::uint32_t>(k);
    return;
  }

  // Many keys: sort (key, offset) pairs, which leaves each key's lines in
  // line order, then order the buckets by their first line.
  keys.clear();
  first.assign(1, 0);
  sorted_.clear();
  for (std::size_t i = begin; i < end; ++i)
    if (batch[i].count == 1) sorted_.push_back(std::uint64_t{batch[i].key} << 32 | (i - begin));
  std::sort(sorted_.begin(), sorted_.end());
  // Bucket starts in sorted order, as (first offset, start) pairs, reusing
  // place_ for the starts.
  place_.clear();
  for (std::size_t k = 0; k < sorted_.size(); ++k)
    if (k == 0 || (sorted_[k] >> 32) != (sorted_[k - 1] >> 32)) place_.push_back(k);
  std::vector<std::uint32_t>& order = bucket_of_line_;  // bucket numbers, by first line
  order.clear();
  for (std::size_t b = 0; b < place_.size(); ++b) order.push_back(static_cast<std::uint32_t>(b));
  std::sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
    return static_cast<std::uint32_t>(sorted_[place_[a]]) < static_cast<std::uint32_t>(sorted_[place_[b]]);
  });
  members.clear();
  for (const std::uint32_t b : order) {
    const std::size_t from = place_[b];
    const std::size_t to = b + 1 < place_.size() ? place_[b + 1] : sorted_.size();
    keys.push_back(static_cast<std::uint32_t>(sorted_[from] >> 32));
    for (std::size_t k = from; k < to; ++k) members.push_back(static_cast<std::uint32_t>(sorted_[k]));
    first.push_back(members.size());
  }
}

}  // namespace cylfun_cli
