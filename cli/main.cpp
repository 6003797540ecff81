// cylfun: evaluates Bessel-type functions through the cylfung module, either
// as a readable table (cylfun FUNC NU Z) or line by line for programs
// (cylfun batch [FILE]).
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "batch.hpp"
#include "table.hpp"

namespace {

// Raw string literals, so the \n in the printf example is shown as a backslash and an n, and the
// first )" in the text ends the literal. That happens on purpose around CYLFUN_MODULE_INSTALL_DIR,
// which must expand to a string literal: the compiler joins the three pieces, and the directory
// appears inside one pair of parentheses. The COUNT limit and the rules for SCALE and for NU of Ai
// and Bi repeat what the batch parser checks, so change both together.
const char* const help_text = R"(cylfun - Bessel, Hankel and Airy functions of complex argument

Usage:
  cylfun FUNC NU Z [--scaled] [--single]
  cylfun batch [FILE]
  cylfun --help | --version

FUNC is a function name or code:
  Ai  65   Airy Ai(z); NU = 0 the function, NU = 1 its derivative Ai'(z)
  Bi  66   Airy Bi(z); NU = 0 the function, NU = 1 its derivative Bi'(z)
  J   74   Bessel function of the first kind J_nu(z)
  Y   89   Bessel function of the second kind Y_nu(z)
  I   73   modified Bessel function of the first kind I_nu(z)
  K   75   modified Bessel function of the second kind K_nu(z)
  H1  72   Hankel function of the first kind H1_nu(z)
  H2  144  Hankel function of the second kind H2_nu(z)
Names are case-insensitive.  Any other integer is passed to the module as
is (it computes nothing for it: the values are 0).

TABLE FORM
  cylfun J 0.5 3+4i             J of order 0.5 at z = 3 + 4i
  cylfun Ai 0,1 0.5 --scaled    exp(zeta) Ai(0.5) and exp(zeta) Ai'(0.5)
  cylfun K 0:3 2.5              K of orders 0, 1, 2, 3 at z = 2.5
  cylfun J 0,1,2 '1;2;3'        J of orders 0, 1, 2 at each of z = 1, 2, 3
  cylfun Y 0.5,1.5 1,2i         Y_0.5(1) and Y_1.5(2i), element by element

NU (real orders) and Z (arguments) are numbers or lists.  A complex number
is written 3+4i, -2i, i, 1e-3-2.5e2i (j works for i; no blanks inside);
inf and nan are accepted.  A list separates elements with commas (or
blanks, inside quotes) and rows with semicolons, so 1,2,3 is a row, '1;2;3'
a column and '1,2;3,4' a 2 x 2 matrix (quote lists with ; or blanks for the
shell).  a:b is the row a, a+1, ..., up to b; a:s:b steps by s.

How NU and Z pair up (the module's own rule):
  - NU a single number: that order for every z.
  - NU a row and Z a column, or NU a column and Z a row or a single z (for
    example NU = 0:3 and one z): the whole run of orders for each z, which
    is much faster than separate orders.  The orders must then be spaced
    exactly 1 apart in double arithmetic; a range a:b whose members are not
    (most decimal fractions: 0.2:2.2 loses a bit of 0.2 on the way to 2.2)
    is evaluated order by order instead, at the orders a + k.  With a
    single z, any other list of orders (0,2,5, 0:0.5:2, 0:-1:-3) is
    evaluated order by order too, one value per order.
  - Otherwise NU and Z pair element by element (as many elements; a single
    z serves every order of a matrix NU).  A NU with more elements than Z
    is refused: its surplus orders would have no z.
For Ai and Bi, NU holds selectors (0 the function, 1 the derivative), not
orders: a list of selectors with a list or a single z gives each z each
selector (cylfun Ai 0,1 0.5 prints Ai and Ai').
The table has one line per value: the order (for Ai and Bi the selector,
with the function it picks), z, the value as re+imi, and the flag.

Options:
  -s, --scaled   exponentially scaled values:
                   Ai: exp(zeta) Ai(z)   Bi: exp(-|Re zeta|) Bi(z),
                       zeta = (2/3) z^(3/2)
                   J: exp(-|Im z|) J_nu(z)   Y: exp(-|Im z|) Y_nu(z)
                   I: exp(-|Re z|) I_nu(z)   K: exp(z) K_nu(z)
                   H1: exp(-i z) H1_nu(z)    H2: exp(i z) H2_nu(z)
      --single   pass NU and Z in single precision (values come back single)
  -h, --help     this text
      --version  the version

Flags (one per value):
  0  ok
  1  input error (value NaN)
  2  overflow (value +inf)
  3  partial loss of significance: half or more of the digits may be lost
  4  complete loss of significance: the value may have no correct digit
  5  no convergence, a NaN or infinite part of z, or a NaN or infinite
     order of J, Y, I, K, H1, H2 (value NaN)

BATCH FORM
  cylfun batch [FILE]           reads FILE, or standard input without FILE or
                                with FILE -
One evaluation a line:
  FUNC NU RE IM [SCALE [COUNT]]
Fields are separated by blanks or commas (one comma at most between two
fields); blank lines and lines starting with # are skipped.  FUNC is a name
or an integer code as above.  NU, RE, IM and SCALE are numbers as C's strtod
reads them (nan and inf included); z = RE + IM i.  SCALE is 0 (the
default) for plain values or 1 for exponentially scaled ones; for Ai and
Bi, NU is 0 (the function) or 1 (its derivative).  Any other SCALE, or
NU of Ai or Bi, makes the line malformed.
COUNT (default 1, at most 2147483647) asks for the orders NU, NU+1, ...,
NU+COUNT-1 at that z: one run of orders when NU, NU+1, ... (by repeated
addition of 1) are spaced exactly 1 apart in double arithmetic (integers,
halves, most binary fractions), otherwise order by order at the orders
NU + k (each rounded once).
For every value, in input order, one line is printed:
  RE IM FLAG
the parts in the shortest form that reads back to the same double (-0
keeps its sign; inf, -inf, nan), FLAG an integer as above.  Example:
  $ printf 'Ai 0 0.5 0\nJ 0 1 0 0 3\n' | cylfun batch
The whole input is checked before anything is evaluated: malformed lines
are reported with their line numbers and cylfun exits with status 2
without printing a value.

Environment:
  CYLFUN_MODULE   the module file to load; by default the one beside this
                  program, or else the one installed with it
                  ()" CYLFUN_MODULE_INSTALL_DIR R"( from this program's directory)

Batch mode evaluates on every processor it may run on (taskset narrows
them); the output is the same however many there are.

Exit status: 0 success (whatever the flags), 1 an error raised by the module
(its identifier and message are shown), unreadable input or failed output,
2 a usage error or malformed input.
)";

// Only prints, on standard error so that standard output carries no text a reading program could
// take for a value; the caller must return 2 itself. The message goes through %s, so a percent
// sign in an argument is printed as it stands.
void usage_error(const char* what) {
  std::fprintf(stderr, "cylfun: %s\nUsage: cylfun FUNC NU Z [--scaled] [--single]\n       cylfun batch [FILE]\n"
                       "Try 'cylfun --help' for more.\n", what);
}

}  // namespace

// Sorts the arguments into options and operands in one pass, then picks the form from the first
// operand. Options may therefore stand before, between or after the operands: cylfun --scaled J 0
// 1 and cylfun J 0 1 --scaled give the same call.
int main(int argc, char** argv) {
  std::vector<std::string> positional;
  bool scaled = false;
  bool single = false;
  bool options_done = false;
  for (int k = 1; k < argc; ++k) {
    const std::string arg = argv[k];
    if (!options_done) {
      // After the first -- each argument is an operand, so cylfun batch -- --data names the file
      // --data. A second -- is itself an operand.
      if (arg == "--") {
        options_done = true;
        continue;
      }
      // Acts as soon as it is reached: later arguments are not looked at, but an unknown option
      // before it has already ended the run with status 2.
      if (arg == "-h" || arg == "--help") {
        std::fputs(help_text, stdout);
        // The text may still sit in stdio's buffer; flushing here lets a failed write show in the
        // exit status.
        return std::fflush(stdout) == 0 ? 0 : 1;
      }
      if (arg == "--version") {
        std::printf("cylfun %s\n", CYLFUN_VERSION);
        return 0;
      }
      // Only recorded here, since the operand that decides whether the option is allowed may come
      // later.
      if (arg == "-s" || arg == "--scaled") {
        scaled = true;
        continue;
      }
      if (arg == "--single") {
        single = true;
        continue;
      }
      // Only a double dash marks an unknown option. An operand with a single dash must pass, as in
      // the order -1, the argument -2i or the file name - for standard input; so a mistyped -x
      // also becomes an operand.
      if (arg.size() > 1 && arg[0] == '-' && arg[1] == '-') {
        usage_error(("unknown option " + arg).c_str());
        return 2;
      }
    }
    positional.push_back(arg);
  }
  // Reached by a bare cylfun and by options alone, such as cylfun --scaled; it also guards
  // positional[0] below.
  if (positional.empty()) {
    usage_error("nothing to evaluate");
    return 2;
  }
  if (positional[0] == "batch") {
    // Refused rather than ignored: run_batch is not told of these options, so the user would get
    // values other than those asked for.
    if (scaled || single) {
      usage_error("batch takes no options (SCALE is a field of each line)");
      return 2;
    }
    // The word batch counts as an operand too, so two operands mean one FILE.
    if (positional.size() > 2) {
      usage_error("batch takes at most one FILE");
      return 2;
    }
    // A null pointer stands for no FILE, while - is passed on as written. The pointer refers to a
    // string in positional, which outlives the call.
    return cylfun_cli::run_batch(positional.size() == 2 ? positional[1].c_str() : nullptr);
  }
  // A list must arrive as one argument: cylfun J 0 1 2 has four operands and is refused, while
  // cylfun J 0 '1 2' has three.
  if (positional.size() != 3) {
    usage_error("expected FUNC NU Z");
    return 2;
  }
  // The operands go on as unparsed text. The order of the values matters: scaled and single are
  // both bool, so swapping them would still compile.
  return cylfun_cli::run_table({positional[0], positional[1], positional[2], scaled, single});
}
