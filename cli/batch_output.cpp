/*
 * Formats value lines and gathers text in one buffer before standard output; text that does not
 * fit goes out directly after a flush, which keeps the order, and a failed write stays recorded.
 */
#include "batch_output.hpp"

#include <algorithm>
#include <cstdio>

#include "numbers.hpp"

namespace cylfun_cli {

char* format_value(char* p, double re, double im, double flag) {
  p = format_shortest(p, re);
  *p++ = ' ';
  p = format_shortest(p, im);
  *p++ = ' ';
  p = format_flag(p, flag);
  *p++ = '\n';
  return p;
}

void TextBuffer::reserve(std::size_t capacity) {
  if (capacity <= capacity_) return;
  // Freed before allocating, so old and new blocks never coexist; the zero capacity stays true if
  // new throws.
  data_.reset();
  capacity_ = 0;
  data_.reset(new char[capacity]);
  capacity_ = capacity;
}

// The spare max_value_text bytes let value() format a line before checking for room, even when
// used_ equals capacity.
Output::Output() { buffer_.resize(capacity + max_value_text); }

Output::~Output() { flush(); }

void Output::value(double re, double im, double flag) {
  used_ = static_cast<std::size_t>(format_value(buffer_.data() + used_, re, im, flag) - buffer_.data());
  if (used_ >= capacity) flush();
}

void Output::write(const char* text, std::size_t size) {
  if (used_ + size <= capacity) {
    std::copy(text, text + size, buffer_.data() + used_);
    used_ += size;
    return;
  }
  flush();
  if (size > 0 && std::fwrite(text, 1, size, stdout) != size) failed_ = true;
}

bool Output::flush() {
  if (used_ > 0 && std::fwrite(buffer_.data(), 1, used_, stdout) != used_) failed_ = true;
  used_ = 0;
  if (std::fflush(stdout) != 0) failed_ = true;
  return !failed_;
}

}  // namespace cylfun_cli
