// The module as the tool sees it: loaded once (from beside the tool, from
// its installed place, or from CYLFUN_MODULE), called through the host with
// host arrays that are released automatically.
#pragma once

#include <zemrith/zx.h>

#include <memory>
#include <string>

namespace cylfun_cli {

struct ArrayDeleter {
  void operator()(zxArray* a) const noexcept { zx_destroy(a); }
};
using Array = std::unique_ptr<zxArray, ArrayDeleter>;

// A 1 x 1 real double array holding v (nullptr when memory runs out).
Array make_scalar(double v);

class ModuleSession {
 public:
  ModuleSession() = default;
  ~ModuleSession();
  ModuleSession(const ModuleSession&) = delete;
  ModuleSession& operator=(const ModuleSession&) = delete;

  // Loads the module named by the environment variable CYLFUN_MODULE, or
  // else the one that sits next to the running executable, or else the one
  // installed with it (../lib/cylfun relative to the executable's
  // directory); no search path is consulted.  On failure returns false,
  // having reported why on standard error, or, when error_message is given,
  // having stored the report there instead.
  bool open(std::string* error_message = nullptr);

  // Calls the entry point with two outputs.  Returns true on success; on a
  // host error returns false and fills error.
  bool call(zxArray* const* inputs, int input_count, Array& values, Array& flags, zxError& error) const;

 private:
  zxModule* module_ = nullptr;
  zxEntryPoint entry_ = nullptr;
};

}  // namespace cylfun_cli
