// log_gamma_extended: ln Gamma in extended precision; formula and range in
// log_gamma_extended.hpp.
#include "foundation/log_gamma_extended.hpp"

#include <array>
#include <bit>
#include <cstdint>
#include <cmath>
#include <cstddef>
#include <limits>

#include "foundation/log_gamma_taylor.hpp"

namespace cylfun {

using extended = long double;

namespace detail {

namespace {

// The sum from t^3 on, by Estrin's scheme for a short dependent chain.
inline double taylor_tail(const double* a, double s) noexcept {
  const double s2 = s * s;
  const double s4 = s2 * s2;
  const double lo = (a[0] + a[1] * s) + s2 * (a[2] + a[3] * s);
  const double hi = (a[4] + a[5] * s) + s2 * (a[6] + a[7] * s);
  return lo + s4 * hi;
}

// The index of the centre nearest to f, from the double value of f (a
// conversion that needs no change of the x87 rounding mode); rounding f to
// double moves |t| past 1/64 by at most a unit of f, which neither the
// remainder nor Sterbenz's lemma feels.
inline int centre_index(double f) noexcept { return static_cast<int>(f * log_gamma_taylor_centres + 0.5); }

inline extended lead_terms(const LogGammaTaylor& p, extended t, double tail) noexcept {
  return p.lead[0] + t * (p.lead[1] + t * (p.lead[2] + t * static_cast<extended>(tail)));
}

}  // namespace

// ln Gamma(1 + c + t) = a_0 + a_1 t + a_2 t^2 + sum_{k=3..10} a_k t^k about the
// centre c = j/32 nearest to f (0 <= f <= 2), |t| <= 1/64.  t = f - c is exact: f itself
// for j = 0, and by Sterbenz's lemma (c/2 <= f <= 2c) for j >= 1.  The terms
// from t^3 on add up to less than 2e-6 and are summed in double precision
// (Estrin's scheme, for a short dependent chain); the first three in
// extended precision.
long double log_gamma_one_plus_taylor(long double f) noexcept {
  const int j = centre_index(static_cast<double>(f));
  const LogGammaTaylor& p = log_gamma_taylor[static_cast<std::size_t>(j)];
  const extended t = f - static_cast<extended>(j) * (1.0L / log_gamma_taylor_centres);
  return lead_terms(p, t, taylor_tail(p.tail, static_cast<double>(t)));
}

// For a double f, t = f - c is exact in double already and the tail needs
// no conversion.
double log_gamma_one_plus_rounded(double f) noexcept {
  const int j = centre_index(f);
  const LogGammaTaylor& p = log_gamma_taylor[static_cast<std::size_t>(j)];
  const double t = f - static_cast<double>(j) * (1.0 / log_gamma_taylor_centres);
  return static_cast<double>(lead_terms(p, t, taylor_tail(p.tail, t)));
}

}  // namespace detail

namespace {

// ln p in extended precision for p > 0, without the library's extended
// logarithm (which costs as much as the rest of ln Gamma): p = 2^e m with e
// from the exponent of the double nearest p and m in about [1, 2); c = 1 +
// i/64 nearest m, r = (m - c)/c (m - c exact by Sterbenz's lemma, |r| <=
// 1/128), and
//   ln p = e ln 2 + ln c + r - r^2/2 + sum_{k=3..10} (-1)^(k+1) r^k / k,
// the sum from r^3 on (below 2e-7) in double precision, the remainder after
// r^10 below 1e-22; e * ln2_head is exact.  About half a unit of the last
// place, like the library's logarithm.  Values outside [2^-1000, 2^1000]
// go to the library.
extended log_extended(extended p) noexcept {
  const double hi = static_cast<double>(p);
  if (!(hi >= 0x1p-1000 && hi <= 0x1p1000)) return std::log(p);
  const int e = static_cast<int>((std::bit_cast<std::uint64_t>(hi) >> 52) & 0x7ff) - 1023;
  const double scale = std::bit_cast<double>(static_cast<std::uint64_t>(1023 - e) << 52);
  const extended m = p * static_cast<extended>(scale);
  const int i = static_cast<int>((static_cast<double>(m) - 1.0) * detail::log_table_steps + 0.5);
  const detail::LogTableEntry& c = detail::log_table[static_cast<std::size_t>(i)];
  const extended r = (m - (1.0L + static_cast<extended>(i) * (1.0L / detail::log_table_steps))) * c.inverse;
  const double s = static_cast<double>(r);
  const double s2 = s * s;
  const double s4 = s2 * s2;
  const double* a = detail::log1p_tail.data();
  const double tail = ((a[0] + a[1] * s) + s2 * (a[2] + a[3] * s)) + s4 * ((a[4] + a[5] * s) + s2 * (a[6] + a[7] * s));
  const extended log1p = r - 0.5L * r * r + (r * r * r) * static_cast<extended>(tail);
  const extended ee = static_cast<extended>(e);
  return ee * detail::ln2_head + (c.log + (log1p + ee * detail::ln2_rest));
}

}  // namespace

// ln Gamma(x), x > 0, in extended precision.
//  - x < 1: ln Gamma(x) = ln Gamma(1 + x) - ln x.
//  - 1 <= x < 3: ln Gamma(1 + f), f = x - 1 exact (no logarithm, and no
//    cancellation against one at the zero x = 2).
//  - 3 <= x < 16: with m = floor(x), g = x - m + 1 in [1, 2) (exact),
//    Gamma(x) = Gamma(1 + g) (x-1)(x-2)...(x-m+2); each factor x - i is
//    exact, the product is formed in two interleaved halves (a short
//    dependent chain), and one logarithm is taken of it (log_extended).
//  - x >= 16: Stirling's series
//      ln Gamma(x) = (x - 1/2) ln x - x + ln(2 pi)/2 + sum_k B_2k / (2k (2k-1) x^(2k-1)),
//    ten terms (remainder below 1e-24); beyond the first term, 1/(12 x), the
//    terms add up to less than 7e-7 and are summed in double precision.
long double log_gamma_extended(long double x) noexcept {
  if (!(x > 0.0L)) return std::numeric_limits<extended>::quiet_NaN();
  if (x < 1.0L) return detail::log_gamma_one_plus_taylor(x) - std::log(x);
  if (x < 3.0L) return detail::log_gamma_one_plus_taylor(x - 1.0L);
  if (x < 16.0L) {
    // floor(x) from the double value of x, one lower if that rounded up.
    int m = static_cast<int>(static_cast<double>(x));
    if (static_cast<extended>(m) > x) --m;
    extended even = x - 1.0L;
    extended odd = 1.0L;
    int i = 2;
    for (; i + 2 < m; i += 2) {
      odd *= x - static_cast<extended>(i);
      even *= x - static_cast<extended>(i + 1);
    }
    if (i + 1 < m) odd *= x - static_cast<extended>(i);
    return detail::log_gamma_one_plus_taylor(x - static_cast<extended>(m - 1)) + log_extended(even * odd);
  }
  static constexpr std::array<double, 9> stirling_rest{
      -1.0 / 360.0,          1.0 / 1260.0,       -1.0 / 1680.0,          1.0 / 1188.0,         -691.0 / 360360.0,
      1.0 / 156.0,           -3617.0 / 122400.0, 43867.0 / 244188.0,     -174611.0 / 125400.0};
  constexpr extended half_ln_two_pi = 0.918938533204672741780329736405617639861L;
  const extended inv = 1.0L / x;
  const double inv2 = static_cast<double>(inv * inv);
  double rest = 0.0;
  for (std::size_t k = stirling_rest.size(); k-- > 0;) rest = rest * inv2 + stirling_rest[k];
  const extended sum = inv * (1.0L / 12.0L + static_cast<extended>(rest * inv2));
  return (x - 0.5L) * std::log(x) - x + half_ln_two_pi + sum;
}

}  // namespace cylfun
