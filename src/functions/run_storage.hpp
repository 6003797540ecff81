// The storage check every public routine of a run of orders makes before it
// writes: the caller's span must hold the n members asked for.
#pragma once

#include <cstddef>
#include <span>

#include "foundation/foundation.hpp"

namespace cylfun::detail {

// True when n >= 1 and the span holds at least n values.  A routine given
// less (a short or empty span) reports status 1 and writes nothing.
inline bool holds_run(std::span<const complex> y, int n) noexcept {
  return n >= 1 && y.size() >= static_cast<std::size_t>(n);
}

}  // namespace cylfun::detail
