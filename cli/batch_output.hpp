// Writing the batch form's values: `RE IM FLAG` lines, each part in the
// shortest form that reads back to the same double, through one buffer on
// standard output.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

namespace cylfun_cli {

// Characters of one value line at most.
inline constexpr std::size_t max_value_text = 3 * 32 + 3;

// Formats one value line at p; returns its end.
char* format_value(char* p, double re, double im, double flag);

// A text buffer that only grows, left uninitialised, so that only the pages
// actually written are ever touched.
class TextBuffer {
 public:
  // Room for at least capacity characters; keeps nothing of the old text.
  // Throws std::bad_alloc when memory runs out.
  void reserve(std::size_t capacity);
  char* data() const { return data_.get(); }

 private:
  std::unique_ptr<char[]> data_;
  std::size_t capacity_ = 0;
};

class Output {
 public:
  Output();
  ~Output();
  Output(const Output&) = delete;
  Output& operator=(const Output&) = delete;

  void value(double re, double im, double flag);
  // Text already formatted, written after what the buffer holds.
  void write(const char* text, std::size_t size);
  bool flush();
  bool failed() const { return failed_; }

 private:
  static constexpr std::size_t capacity = std::size_t{1} << 16;
  std::vector<char> buffer_;
  std::size_t used_ = 0;
  bool failed_ = false;
};

}  // namespace cylfun_cli
