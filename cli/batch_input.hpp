// Reading the batch input: the whole text at once, ending in a newline, and
// counting its lines.
#pragma once

#include <cstddef>

namespace cylfun_cli {

// The whole input, ending in a newline (so that every line ends in one).
// A regular file that ends in a newline is mapped (its pages come straight
// from the page cache, which saves a copy and the zeroing of fresh memory);
// anything else is read into a buffer grown with realloc, which moves large
// blocks by remapping rather than copying, and is never zero-filled.
class InputText {
 public:
  InputText() = default;
  ~InputText();
  InputText(const InputText&) = delete;
  InputText& operator=(const InputText&) = delete;

  const char* begin() const { return data_; }
  const char* end() const { return data_ + size_; }

  // False after reporting when reading fails or memory runs out.
  bool load(int fd, const char* name);

 private:
  bool grow(std::size_t capacity, const char* name);

  char* data_ = nullptr;
  std::size_t size_ = 0;
  bool mapped_ = false;
};

// Newlines in [p, end).
std::size_t count_newlines(const char* p, const char* end);

}  // namespace cylfun_cli
