/*
 * Turns the FUNC field a user types into the numeric code handed to the module, and flag values
 * into words. One constant table backs both lookups, so the pointers they return stay valid for
 * the whole run and must not be freed. parse_function tries the names first and falls back to a
 * plain integer, which need not be in the table.
 */
#include "function_codes.hpp"

#include "numbers.hpp"

namespace cylfun_cli {

namespace {

// function_by_name returns fixed positions in this table, so inserting or moving a row means
// changing its indices too.
constexpr FunctionInfo functions[] = {
    {65, "Ai", "Airy function Ai(z) (nu = 0) or its derivative Ai'(z) (nu = 1)", "exp(zeta) Ai(z), zeta = (2/3) z^(3/2)", true},
    {66, "Bi", "Airy function Bi(z) (nu = 0) or its derivative Bi'(z) (nu = 1)", "exp(-|Re zeta|) Bi(z), zeta = (2/3) z^(3/2)",
     true},
    {72, "H1", "Hankel function of the first kind H1_nu(z)", "exp(-i z) H1_nu(z)", false},
    {73, "I", "modified Bessel function of the first kind I_nu(z)", "exp(-|Re z|) I_nu(z)", false},
    {74, "J", "Bessel function of the first kind J_nu(z)", "exp(-|Im z|) J_nu(z)", false},
    {75, "K", "modified Bessel function of the second kind K_nu(z)", "exp(z) K_nu(z)", false},
    {89, "Y", "Bessel function of the second kind Y_nu(z)", "exp(-|Im z|) Y_nu(z)", false},
    {144, "H2", "Hankel function of the second kind H2_nu(z)", "exp(i z) H2_nu(z)", false},
};

// ASCII letters folded to lower case (the names are ASCII, and no other byte
// may match one of their letters).
constexpr char fold(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

// The names are distinct regardless of case, so the name that matches in
// any case is also the one that matches exactly.  The table is indexed by
// its order above.
const FunctionInfo* function_by_name(std::string_view name) {
  if (name.size() == 1) {
    switch (fold(name[0])) {
      case 'i': return &functions[3];
      case 'j': return &functions[4];
      case 'k': return &functions[5];
      case 'y': return &functions[6];
      default: return nullptr;
    }
  }
  // Rejects empty and longer names, and keeps the read of name[1] below in bounds.
  if (name.size() != 2) return nullptr;
  const char first = fold(name[0]);
  const char second = fold(name[1]);
  if (second == 'i') {
    if (first == 'a') return &functions[0];
    if (first == 'b') return &functions[1];
  } else if (first == 'h') {
    if (second == '1') return &functions[2];
    if (second == '2') return &functions[7];
  }
  return nullptr;
}

// The int codes convert to double exactly, so 74.0 finds J, while 74.5 or NaN equals no row and
// gives nullptr.
const FunctionInfo* function_by_code(double code) {
  for (const FunctionInfo& f : functions)
    if (code == f.code) return &f;
  return nullptr;
}

std::optional<double> parse_function(std::string_view text) {
  if (const FunctionInfo* f = function_by_name(text)) return f->code;
  // A lone sign or an empty field leaves no digits after k and is rejected.
  std::size_t k = (!text.empty() && (text[0] == '+' || text[0] == '-')) ? 1 : 0;
  if (k == text.size()) return std::nullopt;
  // parse_real alone would also take "7e1", "0x4A" or "inf"; checking for digits first keeps codes
  // to plain decimal integers.
  for (std::size_t j = k; j < text.size(); ++j)
    if (text[j] < '0' || text[j] > '9') return std::nullopt;
  double code = 0.0;
  // The sign is still in text here, so "-5" yields -5.
  if (!parse_real(text, code)) return std::nullopt;
  return code;
}

const char* flag_meaning(double flag) {
  if (flag == 0) return "ok";
  if (flag == 1) return "input error";
  if (flag == 2) return "overflow";
  if (flag == 3) return "partial loss of significance";
  if (flag == 4) return "complete loss of significance";
  if (flag == 5) return "no convergence / NaN argument";
  return "unknown flag";
}

}  // namespace cylfun_cli
