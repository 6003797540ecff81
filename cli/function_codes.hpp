// Function names and codes as the module knows them.
#pragma once

#include <optional>
#include <string_view>

namespace cylfun_cli {

struct FunctionInfo {
  int code;
  const char* name;         // as written on the command line
  const char* description;  // "Bessel function of the first kind J_nu(z)"
  const char* scaled_as;    // "exp(-|Im z|) J_nu(z)"
  bool airy;
};

// Ai, Bi, H1, H2, I, J, K, Y in any letter case.
const FunctionInfo* function_by_name(std::string_view name);
const FunctionInfo* function_by_code(double code);

// A field that is a name or an integer code, as the code value the module
// receives; nullopt when it is neither.
std::optional<double> parse_function(std::string_view text);

// Meaning of a flag value in words.
const char* flag_meaning(double flag);

}  // namespace cylfun_cli
