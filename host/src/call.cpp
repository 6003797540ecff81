// Loading a module and calling its entry point.  A call runs inside a frame
// that records every block and array the module obtains; ZGWERRMSGIDANDTXT
// records the error in the frame and unwinds to zx_call, which releases all
// of it and hands the identifier and message to the host program.
#include "host_state.hpp"

#include <cxxabi.h>
#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <new>
#include <vector>

namespace zemrith_host {

Registry& registry() {
  static Registry r;
  return r;
}

CallFrame*& current_frame() {
  thread_local CallFrame* frame = nullptr;
  return frame;
}

namespace {

void copy_text(char* destination, std::size_t capacity, const char* text) {
  std::snprintf(destination, capacity, "%s", text == nullptr ? "" : text);
}

void set_error(zxError* error, const char* identifier, const char* message) {
  if (error == nullptr) return;
  copy_text(error->identifier, sizeof error->identifier, identifier);
  copy_text(error->message, sizeof error->message, message);
}

void record_error(CallFrame& frame, const char* identifier, const char* message) {
  if (frame.error_raised) return;  // the first error of a call is the one reported
  frame.error_raised = true;
  set_error(&frame.error, identifier, message);
}

// Makes frame the current call of this thread for its lifetime.
class FrameScope {
 public:
  explicit FrameScope(CallFrame& frame) : frame_(frame) {
    frame_.outer = current_frame();
    current_frame() = &frame_;
  }
  ~FrameScope() { current_frame() = frame_.outer; }
  FrameScope(const FrameScope&) = delete;
  FrameScope& operator=(const FrameScope&) = delete;

 private:
  CallFrame& frame_;
};

// Releases every block and array still owned by frame; returns the number of
// blocks released.
std::size_t release_frame(CallFrame& frame) {
  std::vector<void*> blocks;
  std::vector<zxArray*> arrays;
  Registry& r = registry();
  {
    std::lock_guard<std::mutex> lock(r.mutex);
    for (void* b : frame.blocks) r.blocks.erase(b);
    for (zxArray* a : frame.arrays) r.arrays.erase(a);
    blocks.assign(frame.blocks.begin(), frame.blocks.end());
    arrays.assign(frame.arrays.begin(), frame.arrays.end());
    frame.blocks.clear();
    frame.arrays.clear();
  }
  for (void* b : blocks) std::free(b);
  for (zxArray* a : arrays) free_array_storage(a);
  return blocks.size();
}

bool is_live_array(const zxArray* a) {
  Registry& r = registry();
  std::lock_guard<std::mutex> lock(r.mutex);
  return r.arrays.count(const_cast<zxArray*>(a)) != 0;
}

// Hands an array the module placed in an output slot to the host program:
// an array created in this call changes owner; anything else that is a live
// host array (an input passed through, an array already handed out) is
// copied, so that the caller owns each output exactly once.  Returns nullptr
// when the slot holds no live array or the copy fails.
zxArray* adopt_output(CallFrame& frame, zxArray* a) {
  if (a == nullptr) return nullptr;
  Registry& r = registry();
  {
    std::lock_guard<std::mutex> lock(r.mutex);
    auto it = r.arrays.find(a);
    if (it == r.arrays.end()) return nullptr;
    if (it->second == &frame) {
      it->second = nullptr;
      frame.arrays.erase(a);
      return a;
    }
  }
  return duplicate_array(a);
}

}  // namespace

void raise_if_in_call(const char* identifier, const char* message) {
  CallFrame* frame = current_frame();
  if (frame == nullptr) return;
  record_error(*frame, identifier, message);
  throw HostError{};
}

}  // namespace zemrith_host

using namespace zemrith_host;

extern "C" {

void ZGWERRMSGIDANDTXT(const char* identifier, const char* message) {
  CallFrame* frame = current_frame();
  if (frame == nullptr) {
    // Outside a module call there is no caller to receive the error.
    std::fprintf(stderr, "Zemrith host: error raised outside a module call: %s: %s\n",
                 identifier == nullptr ? "" : identifier, message == nullptr ? "" : message);
    std::abort();
  }
  record_error(*frame, identifier, message);
  throw HostError{};
}

struct zxModule {
  void* handle;
  zxEntryPoint entry;
};

zxModule* zx_load_module(const char* path, char* error, size_t error_size) {
  auto report = [&](const char* what, const char* detail) {
    if (error != nullptr && error_size > 0)
      std::snprintf(error, error_size, "%s%s%s", what, detail != nullptr ? ": " : "", detail != nullptr ? detail : "");
  };
  if (path == nullptr || *path == '\0') {
    report("no module path given", nullptr);
    return nullptr;
  }
  void* handle = dlopen(path, RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    report("cannot load module", dlerror());
    return nullptr;
  }
  dlerror();
  void* symbol = dlsym(handle, "ZGWFUNCTION");
  if (symbol == nullptr) {
    report("module does not export ZGWFUNCTION", path);
    dlclose(handle);
    return nullptr;
  }
  auto* module = new (std::nothrow) zxModule{handle, reinterpret_cast<zxEntryPoint>(symbol)};
  if (module == nullptr) {
    report("out of memory", nullptr);
    dlclose(handle);
  }
  return module;
}

void zx_unload_module(zxModule* module) {
  if (module == nullptr) return;
  dlclose(module->handle);
  delete module;
}

zxEntryPoint zx_module_entry(const zxModule* module) { return module == nullptr ? nullptr : module->entry; }

int zx_call(zxEntryPoint entry, int output_count, zxArray** outputs, int input_count, zxArray* const* inputs,
            zxError* error) {
  if (error != nullptr) set_error(error, "", "");
  const int slots = output_count > 0 ? output_count : 1;
  if (outputs != nullptr && output_count > 0)
    for (int k = 0; k < output_count; ++k) outputs[k] = nullptr;
  else if (outputs != nullptr && output_count == 0)
    outputs[0] = nullptr;

  if (entry == nullptr || output_count < 0 || input_count < 0 || (output_count > 0 && outputs == nullptr) ||
      (input_count > 0 && inputs == nullptr)) {
    set_error(error, "Zemrith:host:badCall", "Invalid call: entry point, counts or argument lists.");
    return 1;
  }
  for (int k = 0; k < input_count; ++k) {
    if (!is_live_array(inputs[k])) {
      set_error(error, "Zemrith:host:badInput", "Every input must be a live host array.");
      return 1;
    }
  }

  CallFrame frame;
  std::vector<zxArray*> module_outputs;
  std::vector<zxArray*> module_inputs;
  try {
    module_outputs.assign(static_cast<std::size_t>(slots), nullptr);
    module_inputs.assign(inputs, inputs + input_count);
  } catch (const std::bad_alloc&) {
    set_error(error, "Zemrith:host:outOfMemory", "Out of memory.");
    return 1;
  }

  {
    FrameScope scope(frame);
    const int oc = output_count;
    const int ic = input_count;
    try {
      entry(&oc, module_outputs.data(), &ic, module_inputs.data());
    } catch (const HostError&) {
      // recorded in the frame by ZGWERRMSGIDANDTXT
    } catch (abi::__forced_unwind&) {
      release_frame(frame);
      throw;
    } catch (const std::bad_alloc&) {
      record_error(frame, "Zemrith:host:outOfMemory", "Out of memory.");
    } catch (...) {
      record_error(frame, "Zemrith:host:moduleException", "The module let a C++ exception escape.");
    }
  }

  std::vector<zxArray*> results(static_cast<std::size_t>(slots), nullptr);
  if (!frame.error_raised) {
    // Hand back the requested outputs (output 1 also when none was requested
    // and the caller passed a slot for it).
    const int handed = output_count > 0 ? output_count : (outputs != nullptr ? 1 : 0);
    for (int k = 0; k < handed; ++k) {
      results[k] = adopt_output(frame, module_outputs[k]);
      if (results[k] == nullptr && output_count > 0) {
        record_error(frame, "Zemrith:host:unassignedOutput", "One or more output arguments not assigned.");
        break;
      }
    }
  }
  if (frame.error_raised) {
    for (zxArray*& a : results) {
      zx_destroy(a);
      a = nullptr;
    }
    release_frame(frame);
    set_error(error, frame.error.identifier, frame.error.message);
    return 1;
  }

  const std::size_t reclaimed = release_frame(frame);
  {
    Registry& r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    r.reclaimed_last_call = reclaimed;
  }
  if (output_count > 0)
    for (int k = 0; k < output_count; ++k) outputs[k] = results[k];
  else if (outputs != nullptr)
    outputs[0] = results[0];
  return 0;
}

}  // extern "C"
