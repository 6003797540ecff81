// Module memory: ZXCALLOC700 hands out zero-filled blocks and records them
// with the call that asked, so that the host can release whatever a module
// leaves behind (on a host error, or when it forgets to free); ZXFREE
// releases a block and ignores any pointer the host did not hand out.
#include "host_state.hpp"

#include <cstdlib>
#include <new>

using namespace zemrith_host;

extern "C" {

void* ZXCALLOC700(zxSize count, zxSize size) {
  zxSize bytes = 0;
  if (__builtin_mul_overflow(count, size, &bytes) || bytes > max_area_bytes) {
    raise_if_in_call("Zemrith:host:callocTooLarge", "Requested memory block exceeds the maximum size.");
    return nullptr;
  }
  // A request for no bytes still gets a distinct block, so that every
  // successful return is a pointer ZXFREE accepts.
  void* block = std::calloc(bytes == 0 ? 1 : bytes, 1);
  if (block != nullptr) {
    Registry& r = registry();
    try {
      std::lock_guard<std::mutex> lock(r.mutex);
      CallFrame* frame = current_frame();
      r.blocks.emplace(block, frame);
      try {
        if (frame != nullptr) frame->blocks.insert(block);
      } catch (...) {
        r.blocks.erase(block);
        throw;
      }
    } catch (const std::bad_alloc&) {
      std::free(block);
      block = nullptr;
    }
  }
  if (block == nullptr) raise_if_in_call("Zemrith:host:outOfMemory", "Out of memory.");
  return block;
}

void ZXFREE(void* pointer) {
  if (pointer == nullptr) return;
  // Not a block of ours: ignore.
  if (!unregister(&Registry::blocks, &CallFrame::blocks, pointer)) return;
  std::free(pointer);
}

size_t zx_live_blocks(void) {
  Registry& r = registry();
  std::lock_guard<std::mutex> lock(r.mutex);
  return r.blocks.size();
}

size_t zx_reclaimed_blocks_last_call(void) {
  Registry& r = registry();
  std::lock_guard<std::mutex> lock(r.mutex);
  return r.reclaimed_last_call;
}

}  // extern "C"
