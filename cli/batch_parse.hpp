// Parsing the batch input into entries, on the pool's threads when it is
// large, with every malformed line reported in line order.
#pragma once

#include <cstddef>
#include <functional>

#include "batch_data.hpp"
#include "batch_input.hpp"
#include "worker_pool.hpp"

namespace cylfun_cli {

// Parses text (ending in a newline) into batch; while_parsing() runs on this
// thread meanwhile.  Returns the number of malformed lines, having reported
// the first of them in line order on standard error; -1 when memory ran out.
long long parse_input(const InputText& text, Batch& batch, WorkerPool& pool, const std::function<void()>& while_parsing);

}  // namespace cylfun_cli
