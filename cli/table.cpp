// The human form: NU and Z are written as numbers or lists (a matrix written
// row by row), handed to the module as arrays of exactly that shape, and the
// values come back as a table with one line per value.
#include "table.hpp"

#include <cmath>
#include <cstdio>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string_view>
#include <utility>
#include <vector>

#include "function_codes.hpp"
#include "gateway/order_spacing.hpp"
#include "module_session.hpp"
#include "numbers.hpp"

namespace cylfun_cli {

namespace {

// The largest table the human form prints; larger jobs belong to batch.
constexpr std::size_t max_table_values = 1000000;

struct Matrix {
  std::size_t rows = 0;
  std::size_t cols = 0;
  std::vector<double> re;  // row by row, as written
  std::vector<double> im;
  bool complex = false;
  // The whole list is one range a:b (or a:1:b) starting at range_start.
  bool unit_range = false;
  double range_start = 0;
  std::size_t size() const { return re.size(); }
};

// Concatenation by appending (sidesteps a false -Wrestrict of GCC 12 on
// literal + std::string).
std::string join(std::initializer_list<std::string_view> parts) {
  std::string out;
  for (std::string_view p : parts) out.append(p);
  return out;
}

bool is_separator(char c) { return c == ',' || c == ' ' || c == '\t'; }

// Appends the elements of one list item: a complex number, a:b (a, a+1, ...
// up to b, by repeated addition of 1) or a:s:b (a + k s up to b).
bool append_item(std::string_view item, Matrix& m, std::string& error) {
  const std::size_t colon = item.find(':');
  if (colon == std::string_view::npos) {
    double re = 0, im = 0;
    bool has_imag = false;
    if (!parse_complex(item, re, im, has_imag)) {
      error = join({"'", item, "' is not a number (write complex numbers as 3+4i)"});
      return false;
    }
    m.re.push_back(re);
    m.im.push_back(im);
    m.complex = m.complex || has_imag;
    m.unit_range = false;
    return true;
  }
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  for (std::size_t k = 0; k <= item.size(); ++k)
    if (k == item.size() || item[k] == ':') {
      parts.push_back(item.substr(start, k - start));
      start = k + 1;
    }
  double a = 0, s = 1, b = 0;
  const bool ok = (parts.size() == 2 && parse_real(parts[0], a) && parse_real(parts[1], b)) ||
                  (parts.size() == 3 && parse_real(parts[0], a) && parse_real(parts[1], s) && parse_real(parts[2], b));
  if (!ok || !std::isfinite(a) || !std::isfinite(s) || !std::isfinite(b) || s == 0) {
    error = join({"'", item, "' is not a range a:b or a:step:b of finite real numbers with a nonzero step"});
    return false;
  }
  const double steps = (b - a) / s;
  if (steps < 0) return true;  // an empty range
  if (!(steps < static_cast<double>(max_table_values))) {
    error = join({"the range '", item, "' has too many elements"});
    return false;
  }
  // A little slack so that 0:0.1:1 ends at 1 despite rounding.
  const auto count = static_cast<std::size_t>(std::floor(steps * (1 + 1e-12) + 1e-12)) + 1;
  if (s == 1 && m.size() == 0) {
    m.unit_range = true;
    m.range_start = a;
  } else {
    m.unit_range = false;
  }
  double x = a;
  for (std::size_t k = 0; k < count; ++k) {
    m.re.push_back(s == 1 ? x : a + static_cast<double>(k) * s);
    m.im.push_back(0.0);
    x = x + 1.0;
  }
  return true;
}

// Rows separated by ';', elements by ',' or blanks, optional [ ].
bool parse_matrix(std::string_view text, Matrix& m, std::string& error) {
  while (!text.empty() && is_separator(text.front()) && text.front() != ',') text.remove_prefix(1);
  while (!text.empty() && is_separator(text.back()) && text.back() != ',') text.remove_suffix(1);
  if (text.size() >= 2 && text.front() == '[' && text.back() == ']') text = text.substr(1, text.size() - 2);
  std::size_t row_start = 0;
  bool blank = true;
  for (const char c : text) blank = blank && (c == ' ' || c == '\t');
  if (blank) return true;  // an empty list: 0 x 0
  for (std::size_t k = 0; k <= text.size(); ++k) {
    if (k < text.size() && text[k] != ';') continue;
    const std::string_view row = text.substr(row_start, k - row_start);
    row_start = k + 1;
    const std::size_t before = m.size();
    std::size_t p = 0;
    while (p < row.size()) {
      while (p < row.size() && (row[p] == ' ' || row[p] == '\t')) ++p;
      if (p == row.size()) break;
      const std::size_t s = p;
      while (p < row.size() && !is_separator(row[p])) ++p;
      if (p == s) {
        error = join({"empty element in '", text, "'"});
        return false;
      }
      if (!append_item(row.substr(s, p - s), m, error)) return false;
      if (m.size() > max_table_values) {
        error = "too many elements (use cylfun batch for large jobs)";
        return false;
      }
      while (p < row.size() && (row[p] == ' ' || row[p] == '\t')) ++p;
      if (p < row.size() && row[p] == ',') {
        ++p;
        std::size_t q = p;
        while (q < row.size() && (row[q] == ' ' || row[q] == '\t')) ++q;
        if (q == row.size() || row[q] == ',') {
          error = join({"empty element in '", text, "'"});
          return false;
        }
      }
    }
    const std::size_t length = m.size() - before;
    if (m.rows == 0) {
      m.cols = length;
    } else if (length != m.cols) {
      error = join({"the rows of '", text, "' have different lengths"});
      return false;
    }
    ++m.rows;
  }
  if (m.cols == 0) m.rows = 0;  // only empty ranges
  return true;
}

// The host array of m, column-major, double or single.
Array to_array(const Matrix& m, bool single) {
  Array a(zx_create_numeric(m.rows, m.cols, single ? ZX_SINGLE_CLASS : ZX_DOUBLE_CLASS, m.complex ? ZX_COMPLEX : ZX_REAL));
  if (!a) return a;
  for (std::size_t i = 0; i < m.rows; ++i)
    for (std::size_t j = 0; j < m.cols; ++j) {
      const std::size_t from = i * m.cols + j;
      const std::size_t to = j * m.rows + i;
      if (single) {
        static_cast<float*>(ZXGETDATA(a.get()))[to] = static_cast<float>(m.re[from]);
        if (m.complex) static_cast<float*>(ZXGETIMAGDATA(a.get()))[to] = static_cast<float>(m.im[from]);
      } else {
        static_cast<double*>(ZXGETDATA(a.get()))[to] = m.re[from];
        if (m.complex) static_cast<double*>(ZXGETIMAGDATA(a.get()))[to] = m.im[from];
      }
    }
  return a;
}

// Element k (column-major) of a real or complex, double or single array.
void element(const zxArray* a, std::size_t k, double& re, double& im) {
  const bool single = ZXISSINGLE(a) != 0;
  const void* r = ZXGETDATA(a);
  const void* i = ZXGETIMAGDATA(a);
  re = single ? static_cast<const float*>(r)[k] : static_cast<const double*>(r)[k];
  im = i == nullptr ? 0.0 : (single ? static_cast<const float*>(i)[k] : static_cast<const double*>(i)[k]);
}

std::string real_text(double x, bool single) {
  char buffer[32];
  const char* end = single ? format_shortest(buffer, static_cast<float>(x)) : format_shortest(buffer, x);
  return std::string(static_cast<const char*>(buffer), end);
}

// re+imi with the sign of the imaginary part (-0 included) written once.
std::string complex_text(double re, double im, bool single) {
  std::string text = real_text(re, single);
  std::string imag = real_text(im, single);
  if (imag[0] != '-') text += '+';
  return text + imag + "i";
}

void print_row(const std::vector<std::string>& cells, const std::vector<std::size_t>& widths) {
  std::string line = " ";
  for (std::size_t c = 0; c < cells.size(); ++c) {
    line += ' ';
    line += cells[c];
    if (c + 1 < cells.size()) line.append(widths[c] - cells[c].size() + 2, ' ');
  }
  std::puts(line.c_str());
}

}  // namespace

int run_table(const TableRequest& request) {
  const std::optional<double> code = parse_function(request.function);
  if (!code) {
    std::fprintf(stderr, "cylfun: '%s' is neither a function name (Ai Bi H1 H2 I J K Y) nor an integer code\n",
                 request.function.c_str());
    return 2;
  }
  Matrix nu;
  Matrix z;
  std::string error;
  if (!parse_matrix(request.nu, nu, error)) {
    std::fprintf(stderr, "cylfun: NU: %s\n", error.c_str());
    return 2;
  }
  if (!parse_matrix(request.z, z, error)) {
    std::fprintf(stderr, "cylfun: Z: %s\n", error.c_str());
    return 2;
  }
  // The module's own shape rule, used here only to bound the table.
  bool sequence = nu.size() > 1 && ((nu.rows == 1 && z.cols == 1) || (nu.cols == 1 && z.rows == 1));
  const FunctionInfo* info = function_by_code(*code);
  // An order range a:b whose members, made by repeated addition of 1, are
  // not spaced exactly 1 apart in double arithmetic (0.2:2.2 loses a bit of
  // 0.2 on the way to 2.2) cannot be one run of orders: its orders become
  // a + k, each rounded once, evaluated one by one.
  // With --single the module sees the orders rounded to single.
  const auto as_sent = [&](double x) { return request.single ? static_cast<double>(static_cast<float>(x)) : x; };
  bool order_by_order = false;
  if (sequence && (nu.unit_range || z.size() == 1)) {
    order_by_order = !cylfun::gateway::unit_spaced(nu.size(), [&](std::uint64_t k) { return as_sent(nu.re[k]); });
    if (order_by_order && nu.unit_range)
      for (std::size_t k = 0; k < nu.size(); ++k) nu.re[k] = nu.range_start + static_cast<double>(k);
  }
  // Element by element, NU pairs with Z; a NU with more elements than Z
  // would leave its surplus orders unevaluated, so it is refused, unless Z
  // is a single z, which then serves every order of NU (a matrix of orders
  // gives a matrix of values).
  if (!sequence && nu.size() > 1 && z.size() > 1 && nu.size() > z.size()) {
    std::fprintf(stderr,
                 "cylfun: NU has %zu elements but Z has %zu: NU pairs with Z element by element, so it needs as many "
                 "elements as Z (or one), unless it is a row of orders against a column of Z\n",
                 nu.size(), z.size());
    return 2;
  }
  if (!sequence && nu.size() > 1 && z.size() == 1) {
    Matrix grid_z;
    grid_z.rows = nu.rows;
    grid_z.cols = nu.cols;
    grid_z.complex = z.complex;
    grid_z.re.assign(nu.size(), z.re[0]);
    grid_z.im.assign(nu.size(), z.im[0]);
    z = std::move(grid_z);
  }
  if (sequence && ((info != nullptr && info->airy) || order_by_order) && z.size() <= max_table_values / nu.size()) {
    // For Ai and Bi, NU selects the function or its derivative; a run of
    // "orders" would only fill the columns after the first with zeros.  Each
    // z gets each selector instead, and each order of a range that is not
    // exactly spaced its own call: NU and Z become the matching grids
    // (one row per z, one column per order) and pair element by element.
    Matrix grid_nu;
    Matrix grid_z;
    grid_nu.rows = grid_z.rows = z.size();
    grid_nu.cols = grid_z.cols = nu.size();
    grid_nu.complex = nu.complex;
    grid_z.complex = z.complex;
    for (std::size_t i = 0; i < z.size(); ++i)
      for (std::size_t j = 0; j < nu.size(); ++j) {
        grid_nu.re.push_back(nu.re[j]);
        grid_nu.im.push_back(nu.im[j]);
        grid_z.re.push_back(z.re[i]);
        grid_z.im.push_back(z.im[i]);
      }
    nu = std::move(grid_nu);
    z = std::move(grid_z);
    sequence = false;
  }
  const std::size_t expected = sequence ? nu.size() * z.size() : z.size();
  if (sequence && nu.size() != 0 && z.size() > max_table_values / nu.size()) {
    std::fprintf(stderr, "cylfun: too many values for a table (use cylfun batch for large jobs)\n");
    return 2;
  }

  ModuleSession module;
  if (!module.open()) return 1;
  Array code_array = make_scalar(*code);
  Array nu_array = to_array(nu, request.single);
  Array z_array = to_array(z, request.single);
  Array scale_array = make_scalar(1.0);
  if (!code_array || !nu_array || !z_array || !scale_array) {
    std::fprintf(stderr, "cylfun: out of memory\n");
    return 1;
  }
  zxArray* inputs[] = {code_array.get(), nu_array.get(), z_array.get(), scale_array.get()};
  Array values;
  Array flags;
  zxError host_error{};
  if (!module.call(inputs, request.scaled ? 4 : 3, values, flags, host_error)) {
    std::fprintf(stderr, "cylfun: %s: %s\n", host_error.identifier, host_error.message);
    return 1;
  }

  if (info == nullptr)
    std::printf("code %s: not a function code of the module (its values are 0)\n", real_text(*code, false).c_str());
  else if (request.scaled)
    std::printf("%s, exponentially scaled: %s\n", info->description, info->scaled_as);
  else
    std::printf("%s\n", info->description);

  const std::size_t count = ZXGETNUMBEROFELEMENTS700(values.get());
  if (count == 0) {
    std::printf("  (no values: NU or Z is empty)\n");
    return 0;
  }
  if (count != expected || ZXGETNUMBEROFELEMENTS700(flags.get()) != count) {
    std::fprintf(stderr, "cylfun: the module returned outputs of an unexpected size\n");
    return 1;
  }

  // Host arrays of NU and Z in the order the module reads them.
  const bool single_out = ZXISSINGLE(values.get()) != 0;
  const std::size_t rows = ZXGETM700(values.get());
  std::vector<std::vector<std::string>> table;
  table.push_back({"nu", "z", "value", "flag"});
  for (std::size_t k = 0; k < count; ++k) {
    const std::size_t zi = sequence ? k % rows : k;
    const std::size_t ni = sequence ? k / rows : (nu.size() == 1 ? 0 : zi);
    double nre = 0, nim = 0, zre = 0, zim = 0, vre = 0, vim = 0, fre = 0, fim = 0;
    element(nu_array.get(), ni < nu.size() ? ni : 0, nre, nim);
    element(z_array.get(), zi, zre, zim);
    element(values.get(), k, vre, vim);
    element(flags.get(), k, fre, fim);
    std::string order = nu.complex ? complex_text(nre, nim, request.single) : real_text(nre, request.single);
    if (info != nullptr && info->airy) {
      const double id = std::trunc(nre);
      if (id == 0) order += join({" (", info->name, ")"});
      if (id == 1) order += join({" (", info->name, "')"});
    }
    char flag_text[32];
    *format_flag(flag_text, fre) = '\0';
    table.push_back({order, z.complex ? complex_text(zre, zim, request.single) : real_text(zre, request.single),
                     complex_text(vre, vim, single_out), join({flag_text, " ", flag_meaning(fre)})});
  }
  std::vector<std::size_t> widths(4, 0);
  for (const auto& row : table)
    for (std::size_t c = 0; c < row.size(); ++c) widths[c] = std::max(widths[c], row[c].size());
  for (const auto& row : table) print_row(row, widths);
  if (std::fflush(stdout) != 0) {
    std::fprintf(stderr, "cylfun: cannot write the results\n");
    return 1;
  }
  return 0;
}

}  // namespace cylfun_cli
