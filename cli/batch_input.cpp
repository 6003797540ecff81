#include "batch_input.hpp"

#include "batch_data.hpp"

#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace cylfun_cli {

InputText::~InputText() {
  if (mapped_) munmap(data_, size_);
  else std::free(data_);
}

bool InputText::load(int fd, const char* name) {
  struct stat info {};
  std::size_t capacity = std::size_t{1} << 16;
  if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0) {
    const auto size = static_cast<std::size_t>(info.st_size);
    // Mapped without populating it up front: the threads that count and
    // parse the lines map their own parts as they read them, in parallel.
    void* p = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
    if (p != MAP_FAILED) {
      if (static_cast<const char*>(p)[size - 1] == '\n') {
        data_ = static_cast<char*>(p);
        size_ = size;
        mapped_ = true;
        return true;
      }
      munmap(p, size);
    }
    capacity = size + 2;
  }
  if (!grow(capacity, name)) return false;
  for (;;) {
    if (capacity - size_ < 2 && !grow(capacity *= 2, name)) return false;
    ssize_t got = 0;
    do got = ::read(fd, data_ + size_, capacity - size_ - 1);
    while (got < 0 && errno == EINTR);
    if (got < 0) {
      std::fprintf(stderr, "cylfun: cannot read %s: %s\n", name, std::strerror(errno));
      return false;
    }
    if (got == 0) break;
    size_ += static_cast<std::size_t>(got);
  }
  if (size_ == 0 || data_[size_ - 1] != '\n') data_[size_++] = '\n';  // room kept above
  return true;
}

bool InputText::grow(std::size_t capacity, const char* name) {
  void* p = std::realloc(data_, capacity);
  if (p == nullptr) {
    std::fprintf(stderr, "cylfun: out of memory reading %s\n", name);
    return false;
  }
  data_ = static_cast<char*>(p);
  return true;
}

// Newlines in [p, end), eight bytes at a time: a byte of x ^ "\n\n..." is
// zero exactly where x holds a newline; the top bit of each such byte is set
// without carries between bytes, and the bytes of `lanes` count them (up to
// 255 words at a time) until they are added up.
std::size_t count_newlines(const char* p, const char* end) {
  constexpr std::uint64_t newlines = 0x0a0a0a0a0a0a0a0aull;
  constexpr std::uint64_t low7 = 0x7f7f7f7f7f7f7f7full;
  constexpr std::uint64_t ones = 0x0101010101010101ull;
  std::size_t count = 0;
  while (end - p >= 8) {
    std::uint64_t lanes = 0;
    const std::size_t words = std::min<std::size_t>(static_cast<std::size_t>(end - p) / 8, 255);
    for (std::size_t k = 0; k < words; ++k, p += 8) {
      std::uint64_t x = 0;
      std::memcpy(&x, p, 8);
      const std::uint64_t t = x ^ newlines;
      lanes += (~(((t & low7) + low7) | t | low7) >> 7) & ones;
    }
    lanes = (lanes & 0x00ff00ff00ff00ffull) + ((lanes >> 8) & 0x00ff00ff00ff00ffull);
    count += static_cast<std::size_t>((lanes * 0x0001000100010001ull) >> 48);
  }
  for (; p < end; ++p) count += *p == '\n';
  return count;
}

void* allocate_large_block(std::size_t bytes) noexcept {
  constexpr std::size_t huge_page = std::size_t{1} << 21;
  if (bytes == 0) bytes = 1;
  if (bytes > SIZE_MAX - huge_page) return nullptr;
  const std::size_t rounded = (bytes + huge_page - 1) / huge_page * huge_page;
  void* p = std::aligned_alloc(huge_page, rounded);
  // Advice only: where huge pages are not to be had, small ones serve.
  if (p != nullptr) madvise(p, rounded, MADV_HUGEPAGE);
  return p;
}

void LargeBlockFree::operator()(void* p) const noexcept { std::free(p); }

}  // namespace cylfun_cli
