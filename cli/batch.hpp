#pragma once

namespace cylfun_cli {

// cylfun batch [FILE]: evaluates one line `FUNC NU RE IM [SCALE [COUNT]]` at a
// time and prints `RE IM FLAG` per value.  path nullptr or "-" reads standard
// input.  Returns the exit status: 0, 1 (host error, unreadable input,
// failed output), 2 (malformed input, nothing printed).
int run_batch(const char* path);

}  // namespace cylfun_cli
