#include "numbers.hpp"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

namespace cylfun_cli {

bool parse_real(std::string_view text, double& value) {
  if (text.empty()) return false;
  // Fast path: std::from_chars reads the decimal forms and inf/nan exactly as
  // strtod does (correctly rounded) but takes no '+' and no hexadecimal.
  const char* first = text.data();
  const char* last = first + text.size();
  const char* start = first;
  if (*start == '+' && text.size() > 1 && start[1] != '-' && start[1] != '+') ++start;
  double v = 0.0;
  const auto [end, ec] = std::from_chars(start, last, v, std::chars_format::general);
  if (ec == std::errc() && end == last) {
    value = v;
    return true;
  }
  // Everything else (hexadecimal, out-of-range values) goes to strtod; it
  // must consume the whole field, which also rules out leading blanks and
  // embedded NUL bytes.
  if (static_cast<unsigned char>(*first) <= ' ') return false;
  const std::string copy(text);
  char* stop = nullptr;
  const double w = std::strtod(copy.c_str(), &stop);
  if (stop != copy.c_str() + copy.size()) return false;
  value = w;
  return true;
}

namespace {

// The signed coefficient of an imaginary part: "" and "+" mean 1, "-" -1.
bool parse_coefficient(std::string_view text, double& value) {
  if (text.empty() || text == "+") {
    value = 1.0;
    return true;
  }
  if (text == "-") {
    value = -1.0;
    return true;
  }
  return parse_real(text, value);
}

}  // namespace

bool parse_complex(std::string_view text, double& re, double& im, bool& has_imag) {
  if (text.empty()) return false;
  const char suffix = text.back();
  if (suffix != 'i' && suffix != 'j' && suffix != 'I' && suffix != 'J') {
    has_imag = false;
    im = 0.0;
    return parse_real(text, re);
  }
  // "inf" and "nan" end in letters too; a trailing i makes them imaginary
  // ("infi"), which is what the suffix rule says.
  text.remove_suffix(1);
  has_imag = true;
  // The imaginary part starts at the last sign that is neither the first
  // character nor the sign of an exponent.
  std::size_t split = std::string_view::npos;
  for (std::size_t k = text.size(); k-- > 1;) {
    if (text[k] != '+' && text[k] != '-') continue;
    const char before = text[k - 1];
    if (before == 'e' || before == 'E' || before == 'p' || before == 'P') continue;
    split = k;
    break;
  }
  if (split == std::string_view::npos) {
    re = 0.0;
    return parse_coefficient(text, im);
  }
  return parse_real(text.substr(0, split), re) && parse_coefficient(text.substr(split), im);
}

char* format_shortest(char* buffer, double x) {
  if (std::isnan(x)) {
    buffer[0] = 'n', buffer[1] = 'a', buffer[2] = 'n';
    return buffer + 3;
  }
  // The shortest digits come from the scientific form, which libstdc++
  // produces about twice as fast as the plain form; the plain form's choice
  // is then made here: fixed notation when it is no longer than scientific
  // (ties go to fixed).  Values whose fixed form would need zeros appended
  // to the digits (large integers, whose fixed form shows the exact value)
  // and non-finite values take the plain form directly.
  char sci[32];
  char* const sci_end = std::to_chars(sci, sci + sizeof sci, x, std::chars_format::scientific).ptr;
  const char* p = sci;
  const bool negative = *p == '-';
  if (negative) ++p;
  if (*p < '0' || *p > '9') return std::to_chars(buffer, buffer + 32, x).ptr;  // inf
  char digits[20];
  int n = 0;
  digits[n++] = *p++;
  if (*p == '.')
    for (++p; *p != 'e'; ++p) digits[n++] = *p;
  ++p;  // 'e'
  const bool exp_negative = *p == '-';
  ++p;
  int e = 0;
  for (; p < sci_end; ++p) e = e * 10 + (*p - '0');
  if (exp_negative) e = -e;

  const int sci_length = static_cast<int>(sci_end - sci) - (negative ? 1 : 0);
  int fixed_length = 0;
  if (e >= 0) {
    if (e >= n) return std::to_chars(buffer, buffer + 32, x).ptr;
    fixed_length = e == n - 1 ? n : n + 1;
  } else {
    fixed_length = n + 1 - e;
  }
  char* out = buffer;
  if (fixed_length > sci_length) {
    const auto length = static_cast<std::size_t>(sci_end - sci);
    std::memcpy(out, sci, length);
    return out + length;
  }
  if (negative) *out++ = '-';
  if (e >= 0) {
    std::memcpy(out, digits, static_cast<std::size_t>(e + 1));
    out += e + 1;
    if (e + 1 < n) {
      *out++ = '.';
      std::memcpy(out, digits + e + 1, static_cast<std::size_t>(n - e - 1));
      out += n - e - 1;
    }
  } else {
    *out++ = '0';
    *out++ = '.';
    for (int k = 0; k < -e - 1; ++k) *out++ = '0';
    std::memcpy(out, digits, static_cast<std::size_t>(n));
    out += n;
  }
  return out;
}

char* format_shortest(char* buffer, float x) {
  if (std::isnan(x)) {
    buffer[0] = 'n', buffer[1] = 'a', buffer[2] = 'n';
    return buffer + 3;
  }
  return std::to_chars(buffer, buffer + 32, x).ptr;
}

char* format_flag(char* buffer, double flag) {
  if (flag >= 0.0 && flag <= 9.0 && flag == std::trunc(flag) && !std::signbit(flag)) {
    *buffer = static_cast<char>('0' + static_cast<int>(flag));
    return buffer + 1;
  }
  if (std::fabs(flag) < 2147483648.0 && flag == std::trunc(flag))
    return std::to_chars(buffer, buffer + 32, static_cast<long>(flag)).ptr;
  return format_shortest(buffer, flag);
}

}  // namespace cylfun_cli
