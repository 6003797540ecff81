#include "function_codes.hpp"

#include <cctype>

#include "numbers.hpp"

namespace cylfun_cli {

namespace {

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

bool equal_ignoring_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t k = 0; k < a.size(); ++k)
    if (std::tolower(static_cast<unsigned char>(a[k])) != std::tolower(static_cast<unsigned char>(b[k]))) return false;
  return true;
}

}  // namespace

const FunctionInfo* function_by_name(std::string_view name) {
  for (const FunctionInfo& f : functions)
    if (name == f.name) return &f;
  for (const FunctionInfo& f : functions)
    if (equal_ignoring_case(name, f.name)) return &f;
  return nullptr;
}

const FunctionInfo* function_by_code(double code) {
  for (const FunctionInfo& f : functions)
    if (code == f.code) return &f;
  return nullptr;
}

std::optional<double> parse_function(std::string_view text) {
  if (const FunctionInfo* f = function_by_name(text)) return f->code;
  std::size_t k = (!text.empty() && (text[0] == '+' || text[0] == '-')) ? 1 : 0;
  if (k == text.size()) return std::nullopt;
  for (std::size_t j = k; j < text.size(); ++j)
    if (text[j] < '0' || text[j] > '9') return std::nullopt;
  double code = 0.0;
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
