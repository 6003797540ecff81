// k_uniform_debye: the Debye-type variant of k_uniform; formula and range in
// k_uniform.hpp.  The expansion as evaluated here:
//
// K_nu(z), ..., K_(nu+n-1)(z) by Debye's uniform expansion at zr = z or -z:
//   K_o(zr) ~ sqrt(pi/2) sqrt(t/o) exp(o ln((1 + sqrt s)/w) - o sqrt s)
//             sum_k (-1)^k u_k(t)/o^k,    w = zr/o, s = 1 + w^2, t = 1/sqrt s,
// and, for the continuation to Re z < 0, I_o(zr) from the same terms summed
// without the alternating signs.  The passes are those of
// k_uniform_passes.hpp.
#include <array>
#include <cmath>
#include <complex>

#include "uniform/debye_sums.hpp"
#include "uniform/k_uniform.hpp"
#include "uniform/k_uniform_passes.hpp"

namespace cylfun {

namespace {

class DebyeExpansion {
 public:
  struct Slot {
    int term_count = 0;
    complex p{};
    complex a{};
    complex b{};
    complex s{};
    std::array<complex, 16> terms{};
  };

  DebyeExpansion(complex zr, double tolerance) noexcept : shift(zr), tolerance_(tolerance) {}

  const complex shift;

  void k_params(Slot& s, double o, bool params_only) const noexcept {
    s.term_count = 0;
    debye_sums(shift, o, 2, params_only ? 1 : 0, tolerance_, s.term_count, s.p, s.a, s.b, s.s,
               std::span<complex, 16>(s.terms));
  }

  // With reuse the terms stored for K at the same order are summed again for
  // I; log and root part stay those of that call.
  void i_params(Slot& s, double o, bool reuse) const noexcept {
    if (!reuse) s.term_count = 0;
    debye_sums(shift, o, 1, 0, tolerance_, s.term_count, s.p, s.a, s.b, s.s, std::span<complex, 16>(s.terms));
  }

  complex scaled_gap(const Slot& s, double o) const noexcept {
    return k_uniform_detail::debye_scaled_gap(s.a, s.b, shift, o);
  }

  // Small w = zr/o (|w| < 1/4): the exponent, of size o (ln(2/|w|) - 1),
  // far above the order that the value's own conditioning allows for
  // (|z K'/K| is about o there), rounds to a relative error of about
  // ln(2/|w|) ulps of the value.  The exponent is formed again in extended
  // precision,
  //   K: o ln((1 + r)/w) - o r (+ zr scaled in the right half plane, - zr
  //      for the K term of the continuation),
  //   I: o r - o ln((1 + r)/w) (- zr scaled),
  // and what the double e lacks returned, for the factor 1 + lo.  There
  // (1 + r)/w is large: neither the logarithm nor the differences cancel.
  complex exponent_low(const Slot&, double o, complex e, int scaling, int rotation, bool k_term) const noexcept {
    const double zz = shift.real() * shift.real() + shift.imag() * shift.imag();
    if (!(zz < 0.0625 * o * o)) return complex(0.0, 0.0);
    using lcomplex = std::complex<long double>;
    const long double ol = o;
    const lcomplex zl(shift.real(), shift.imag());
    const lcomplex w = zl / ol;
    const lcomplex r = std::sqrt(1.0L + w * w);
    lcomplex x = ol * std::log((1.0L + r) / w) - ol * r;
    if (!k_term) x = -x;
    if (scaling == 2) x += (k_term && rotation == 0) ? zl : -zl;
    const lcomplex d = x - lcomplex(e.real(), e.imag());
    return complex(static_cast<double>(d.real()), static_cast<double>(d.imag()));
  }

  static double refinement(const Slot& s) noexcept { return std::log(complex_modulus(s.p)); }

  static complex k_core(const Slot& s) noexcept { return s.p * s.s; }
  complex i_core(const Slot& s) const noexcept { return csgn_ * s.p * s.s; }
  static complex finish(complex v) noexcept { return v; }

  void start_i(double sgn, double, double, int) noexcept { csgn_ = complex(0.0, sgn); }
  static void next_k() noexcept {}
  static void next_i() noexcept {}

 private:
  double tolerance_;
  complex csgn_{};
};

}  // namespace

void k_uniform_debye(complex z, double nu, int scaling, int rotation, int n, std::span<complex> y,
                     int& underflow_count, double tolerance, double exp_limit, double exp_scale_limit) noexcept {
  complex zr = z.real() < 0.0 ? -z : z;
  zr = complex(zr.real() + 0.0, zr.imag() + 0.0);
  DebyeExpansion ex(zr, tolerance);
  k_uniform_detail::run(ex, zr, nu, scaling, rotation, n, y, underflow_count, tolerance, exp_limit, exp_scale_limit);
}

}  // namespace cylfun
