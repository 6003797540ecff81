// Internal state of the host stand-in: the array record, the bookkeeping of
// arrays and memory blocks, and the frame of the module call in progress.
#pragma once

#include <zemrith/zx.h>

#include <cstddef>
#include <mutex>
#include <unordered_map>
#include <unordered_set>

struct zxArray {
  zxClassID class_id;
  zxSize m;
  zxSize n;
  bool is_complex;
  bool is_sparse;
  void* real;    // m*n elements (full) or nzmax doubles (sparse); NULL when empty
  void* imag;    // as real, or NULL for a real array
  zxSize nzmax;  // sparse only
  zxSize* ir;    // sparse only: row index of each stored value (nzmax entries)
  zxSize* jc;    // sparse only: start of each column in ir/real (n + 1 entries)
};

namespace zemrith_host {

// Largest single data area the host hands out (1 TiB).  Requests beyond it
// fail with the host's out-of-memory error instead of reaching the allocator.
inline constexpr zxSize max_area_bytes = zxSize{1} << 40;

// What one module call has obtained from the host and not yet released.
struct CallFrame {
  std::unordered_set<void*> blocks;
  std::unordered_set<zxArray*> arrays;
  bool error_raised = false;
  zxError error{};
  CallFrame* outer = nullptr;
};

// Every live array and ZXCALLOC700 block, with the call frame that owns it
// (nullptr: owned by the host program).  Guarded by mutex.
struct Registry {
  std::mutex mutex;
  std::unordered_map<zxArray*, CallFrame*> arrays;
  std::unordered_map<void*, CallFrame*> blocks;
  std::size_t reclaimed_last_call = 0;
};

Registry& registry();

// Removes a live array or block from the registry and from the frame that
// owns it.  False when it is not registered (not ours, or already released).
template <typename Key>
bool unregister(std::unordered_map<Key*, CallFrame*> Registry::*table, std::unordered_set<Key*> CallFrame::*owned,
                Key* item) {
  Registry& r = registry();
  std::lock_guard<std::mutex> lock(r.mutex);
  auto& entries = r.*table;
  auto it = entries.find(item);
  if (it == entries.end()) return false;
  if (it->second != nullptr) (it->second->*owned).erase(item);
  entries.erase(it);
  return true;
}

// The module call running on this thread, or nullptr.
CallFrame*& current_frame();

// Thrown by ZGWERRMSGIDANDTXT and caught by zx_call; never seen by a host
// program.
struct HostError {};

// Inside a module call: records the error in the frame and throws HostError.
// Outside a call there is nobody to hand the error to: returns, and the
// operation that failed reports failure to its host-program caller instead.
void raise_if_in_call(const char* identifier, const char* message);

// Element size in bytes of a class (0 for a class the host does not know).
std::size_t element_size(zxClassID class_id);

// Creates an array owned by the current frame (or the host program when no
// call runs).  Returns nullptr, after raise_if_in_call, when the sizes
// overflow, exceed max_area_bytes or memory runs out.
zxArray* create_array(zxSize m, zxSize n, zxClassID class_id, int complexity, bool sparse, zxSize nzmax);

// Releases the storage of an array that is no longer registered.
void free_array_storage(zxArray* a);

// Deep copy, owned by the host program; nullptr when memory runs out.
zxArray* duplicate_array(const zxArray* a);

}  // namespace zemrith_host
