// Evaluating the batch form's lines through the module: the buckets of a
// window (lines with COUNT 1, one elementwise call per key) and the lines
// with COUNT > 1 (runs of orders).  The module and the host stand-in may be
// called from several threads at once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "batch_data.hpp"
#include "batch_output.hpp"
#include "batch_plan.hpp"
#include "module_session.hpp"

namespace cylfun_cli {

// A failed module call: the first and last line it served and why.
struct CallFailure {
  std::uint64_t first_line = 0;
  std::uint64_t last_line = 0;
  std::string message;
};

// Evaluates the buckets of plan; results[i - plan.begin] receives the value
// of line i (0-based) for every line with COUNT 1.  False on the first
// failed call (in bucket order), described in failure.
bool evaluate_window(const ModuleSession& module, const Batch& batch, const WindowPlan& plan, Result* results,
                     CallFailure& failure);

// Evaluates line i (0-based, COUNT > 1) in calls of at most
// max_call_elements orders and writes its values to out as they come:
// sequence-mode calls when its orders are exactly spaced (they continue by
// repeated addition of 1 across calls), elementwise calls of the orders
// nu + k (each rounded once) otherwise.  False on a failed call, described
// in failure (the values of the calls before it written); stops early,
// returning true, when out has failed.
bool evaluate_run(const ModuleSession& module, const Batch& batch, std::size_t i, Output& out, CallFailure& failure);

}  // namespace cylfun_cli
