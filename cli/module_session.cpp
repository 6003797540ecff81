#include "module_session.hpp"

#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace cylfun_cli {

Array make_scalar(double v) {
  Array a(zx_create_numeric(1, 1, ZX_DOUBLE_CLASS, ZX_REAL));
  if (a) *ZXGETPR(a.get()) = v;
  return a;
}

ModuleSession::~ModuleSession() { zx_unload_module(module_); }

// The module's path: CYLFUN_MODULE when set and not empty; otherwise the
// module next to the executable (a build tree) when it is there, else the
// installed one, CYLFUN_MODULE_INSTALL_DIR relative to the executable's
// directory (bin/../lib/cylfun).
bool ModuleSession::open(std::string* error_message) {
  // A failure is reported on standard error, or handed to the caller.
  const auto fail = [error_message](const std::string& what) {
    if (error_message != nullptr) *error_message = what;
    else std::fprintf(stderr, "cylfun: %s\n", what.c_str());
    return false;
  };
  std::string path;
  const char* chosen = std::getenv("CYLFUN_MODULE");
  if (chosen != nullptr && *chosen != '\0') {
    path = chosen;
  } else {
    std::vector<char> buffer(PATH_MAX + 1);
    const ssize_t length = readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
    if (length <= 0 || static_cast<std::size_t>(length) >= buffer.size() - 1)
      return fail("cannot find the directory of the cylfun executable");
    std::string directory(buffer.data(), static_cast<std::size_t>(length));
    const std::size_t slash = directory.rfind('/');
    if (slash == std::string::npos) return fail("cannot find the directory of the cylfun executable");
    directory.resize(slash + 1);
    path = directory + CYLFUN_MODULE_NAME;
    if (access(path.c_str(), F_OK) != 0) {
      const std::string installed = directory + CYLFUN_MODULE_INSTALL_DIR + "/" + CYLFUN_MODULE_NAME;
      if (access(installed.c_str(), F_OK) == 0) path = installed;
    }
  }
  char error[1024] = {};
  module_ = zx_load_module(path.c_str(), error, sizeof error);
  if (module_ == nullptr) return fail(error);
  entry_ = zx_module_entry(module_);
  return true;
}

bool ModuleSession::call(zxArray* const* inputs, int input_count, Array& values, Array& flags, zxError& error) const {
  // Starting from null, an output the host leaves unset becomes an empty Array.
  zxArray* outputs[2] = {nullptr, nullptr};
  const int rc = zx_call(entry_, 2, outputs, input_count, inputs, &error);
  values.reset(outputs[0]);
  flags.reset(outputs[1]);
  return rc == 0;
}

}  // namespace cylfun_cli
