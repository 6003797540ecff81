// Reading and writing numbers as the tool's users write and read them.
#pragma once

#include <cstddef>
#include <string_view>

namespace cylfun_cli {

// A whole field as strtod reads it in the C locale (decimal or hexadecimal,
// inf, infinity, nan, nan(...), an optional sign); false unless the entire
// field is one number.  Out-of-range values give what strtod gives (+-inf,
// a subnormal or zero).
bool parse_real(std::string_view text, double& value);

// A complex number written as a real part, an imaginary part with suffix i
// or j, or both: 3, -2i, 3+4i, 1e-3-2.5e2i, i, -i, 2-0i.  has_imag tells
// whether an imaginary part was written.
bool parse_complex(std::string_view text, double& re, double& im, bool& has_imag);

// Writes the shortest decimal form that reads back to the same value
// (-0 keeps its sign; inf, -inf; "nan" for every NaN).  buffer needs 32
// bytes; returns the end of the text.
char* format_shortest(char* buffer, double x);
char* format_shortest(char* buffer, float x);

// The flag as an integer; anything that is not a small integer (which a
// well-behaved module never returns) in the shortest form.
char* format_flag(char* buffer, double flag);

}  // namespace cylfun_cli
