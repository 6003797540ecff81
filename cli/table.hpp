#pragma once

#include <string>

namespace cylfun_cli {

struct TableRequest {
  std::string function;
  std::string nu;
  std::string z;
  bool scaled = false;
  bool single = false;
};

// cylfun FUNC NU Z [--scaled] [--single]: one module call, printed as a table
// of order, z, value and the flag's meaning.  Returns the exit status: 0,
// 1 (host error), 2 (unreadable arguments).
int run_table(const TableRequest& request);

}  // namespace cylfun_cli
