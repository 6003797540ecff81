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

#include "uniform/debye_exponent_low.hpp"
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

  // What the exponent e lacks for small w = zr/o (debye_exponent_low):
  // K: a - b (+ zr scaled in the right half plane, - zr for the K term of
  // the continuation); I: b - a (- zr scaled).
  complex exponent_low(const Slot&, double o, complex e, int scaling, int rotation, bool k_term) const noexcept {
    complex add(0.0, 0.0);
    if (scaling == 2) add = (k_term && rotation == 0) ? shift : -shift;
    return debye_exponent_low(shift, o, e, k_term ? 1.0 : -1.0, add);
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
