// i_ratios: ratios of consecutive I by backward recurrence; formula and
// range in i_ratios.hpp.
#include "i_methods/i_ratios.hpp"

#include <algorithm>
#include <cmath>

namespace cylfun {

namespace {

// !(complex_modulus(p) <= bound), the decision of the forward test, taken on
// the squared modulus p_r^2 + p_i^2 against bound^2 (no division, no square
// root) wherever the two differ by more than their rounding errors (a few
// units in the last place; the band is 8 units of bound^2), and by
// complex_modulus itself inside that band, for a NaN, and where a square
// could leave the double range or lose its precision.  So it decides exactly
// as the modulus does.
bool modulus_not_at_most(complex p, double bound) noexcept {
  const double n2 = p.real() * p.real() + p.imag() * p.imag();
  const double b2 = bound * bound;
  if (b2 > 0x1p-900 && b2 < 0x1p900 && n2 < 0x1p1000 && std::fabs(n2 - b2) > 8.0 * machine_real(4) * b2) {
    return n2 > b2;
  }
  return !(complex_modulus(p) <= bound);
}

// Forward test recurrence p_(k+1) = p_(k-1) - t_k p_k, t_k = 2(a + k)/z, on
// the positive real axis: t and p are real (in the complex form their
// imaginary parts are zeros that never reach the real parts) and the moduli
// are |p|, the same values from real arithmetic.  gr = 2/z.  k receives the
// pass at which |p| has crossed the bound twice, m2 = |p_k| there; false when
// the cap of passes is hit.
bool forward_test_real(double gr, int a, double tolerance, int& k, double& m2) noexcept {
  double tr = static_cast<double>(a) * gr;
  double q2 = -tr;
  double q1 = 1.0;
  tr = tr + gr;
  const double t0 = std::sqrt(2.0 * std::fabs(q2) / tolerance);
  double test = t0;
  m2 = std::fabs(q2);
  double m1 = 0.0;
  bool second = false;
  k = 1;
  for (;;) {
    if (k >= ratio_pass_limit) return false;
    ++k;
    m1 = m2;
    const double qn = q1 - tr * q2;
    q1 = q2;
    q2 = qn;
    tr = tr + gr;
    m2 = std::fabs(q2);
    if (m1 <= test) continue;
    if (second) return true;
    const double ht = std::fabs(tr) / 2.0;
    const double lam = ht + std::sqrt(ht * ht - 1.0);
    const double grow = m2 / m1;
    const double rho = (grow < lam) ? grow : lam;
    test = t0 * std::sqrt(rho / (rho * rho - 1.0));
    second = true;
  }
}

// The same forward test off the positive real axis, g = 2/z.  The moduli
// |p_k| are formed only where they enter a value (the growth rate and the
// start of the backward recurrence); the test itself runs on squared moduli.
bool forward_test_complex(complex g, int a, double tolerance, int& k, double& m2) noexcept {
  complex t = static_cast<double>(a) * g;
  complex p2 = -t;
  complex p1(1.0, 0.0);
  t = t + g;
  const double t0 = std::sqrt(2.0 * complex_modulus(p2) / tolerance);
  double test = t0;
  bool second = false;
  m2 = 0.0;
  k = 1;
  for (;;) {
    if (k >= ratio_pass_limit) return false;
    ++k;
    const complex pn = p1 - t * p2;
    p1 = p2;
    p2 = pn;
    t = t + g;
    if (!modulus_not_at_most(p1, test)) continue;
    m2 = complex_modulus(p2);
    if (second) return true;
    // Sharpen the bound with the growth rate: the larger root lam of
    // x^2 - |t| x + 1 or the observed ratio, whichever is smaller.
    const double m1 = complex_modulus(p1);
    const double ht = complex_modulus(t) / 2.0;
    const double lam = ht + std::sqrt(ht * ht - 1.0);
    const double grow = m2 / m1;
    const double rho = (grow < lam) ? grow : lam;
    test = t0 * std::sqrt(rho / (rho * rho - 1.0));
    second = true;
  }
}

// The backward recurrence p_(v-1) = (2v/z) p_v + p_(v+1) from the order
// d + ks, d = nu + n - 1, with p = 0 above it and 1/m2 at it, and the lower
// ratios 1/r_k = 2(nu + k)/z + r_(k+1), on the positive real axis: every
// value is real and positive (in the complex form their imaginary parts are
// +0 throughout), the ratios real.  gr = 2/z.
void backward_real_axis(double gr, double nu, int n, int ks, double m2, double tolerance,
                        std::span<complex> ratio) noexcept {
  const double dd = nu + static_cast<double>(n - 1);
  double b1 = 1.0 / m2;
  double b2 = 0.0;
  int mm = ks;
  for (int i = 0; i < ks; ++i) {
    const double next = b1 * ((dd + static_cast<double>(mm)) * gr) + b2;
    b2 = b1;
    b1 = next;
    --mm;
    if (b1 > 0x1p500) {
      b1 = std::ldexp(b1, -500);
      b2 = std::ldexp(b2, -500);
    }
  }
  if (b1 == 0.0) {
    ratio[static_cast<std::size_t>(n - 1)] = complex(b2, 0.0) / complex(tolerance, tolerance);
  } else {
    ratio[static_cast<std::size_t>(n - 1)] = complex(b2 / b1, 0.0);
  }
  double rr = ratio[static_cast<std::size_t>(n - 1)].real();
  for (int kk = n - 1; kk >= 1; --kk) {
    const double t = nu * gr + static_cast<double>(kk) * gr + rr;
    rr = 1.0 / t;
    ratio[static_cast<std::size_t>(kk - 1)] = complex(rr, 0.0);
  }
}

// The same backward recurrence and lower ratios in complex double precision,
// g = 2/z: within 45 degrees of the real axis I is strongly minimal and the
// recurrence damps every rounding error.
void backward_double(complex g, double nu, int n, int ks, double m2, double tolerance,
                     std::span<complex> ratio) noexcept {
  const double dd = nu + static_cast<double>(n - 1);
  complex c1(1.0 / m2, 0.0);
  complex c2(0.0, 0.0);
  int mm = ks;
  for (int i = 0; i < ks; ++i) {
    const complex next = c1 * ((dd + static_cast<double>(mm)) * g) + c2;
    c2 = c1;
    c1 = next;
    --mm;
    // Over |z| or so steps below the order |z| the values grow like I
    // itself and would leave the double range; only the quotient c2 / c1
    // is wanted, so both are brought down together (exactly, by a power
    // of two).
    if (std::fabs(c1.real()) + std::fabs(c1.imag()) > 0x1p500) {
      c1 = complex(std::ldexp(c1.real(), -500), std::ldexp(c1.imag(), -500));
      c2 = complex(std::ldexp(c2.real(), -500), std::ldexp(c2.imag(), -500));
    }
  }
  if (c1.real() == 0.0 && c1.imag() == 0.0) c1 = complex(tolerance, tolerance);
  ratio[static_cast<std::size_t>(n - 1)] = c2 / c1;
  // 1/r_k = 2(nu + k)/z + r_(k+1), downward.
  for (int kk = n - 1; kk >= 1; --kk) {
    complex t = nu * g + static_cast<double>(kk) * g + ratio[static_cast<std::size_t>(kk)];
    if (t.real() == 0.0 && t.imag() == 0.0) t = complex(tolerance, tolerance);
    ratio[static_cast<std::size_t>(kk - 1)] = 1.0 / t;
  }
}

using extended = long double;

// (qr, qi) = (ar + i ai) / (br + i bi) in extended precision.
void quotient_extended(extended ar, extended ai, extended br, extended bi, extended& qr, extended& qi) noexcept {
  const extended den = br * br + bi * bi;
  qr = (ar * br + ai * bi) / den;
  qi = (ai * br - ar * bi) / den;
}

// The same backward recurrence and lower ratios in extended precision:
// near the imaginary axis, for orders below |z|, the recurrence neither
// damps nor amplifies, so an error repeated in every step (that of the
// rounded 2/z, or of the double order d + m) would add up over the |z| or so
// steps.  2/z and each order are formed in extended precision and only the
// ratios are rounded.
void backward_extended(complex z, double nu, int n, int ks, double m2, double tolerance,
                       std::span<complex> ratio) noexcept {
  const extended zr = z.real();
  const extended zi = z.imag();
  const extended zz = zr * zr + zi * zi;
  const extended gr = 2.0L * zr / zz;  // 2/z
  const extended gi = -2.0L * zi / zz;
  const extended d = static_cast<extended>(nu) + static_cast<extended>(n - 1);
  extended b1r = 1.0L / static_cast<extended>(m2), b1i = 0.0L;
  extended b2r = 0.0L, b2i = 0.0L;
  int m = ks;
  for (int i = 0; i < ks; ++i) {
    const extended v = d + static_cast<extended>(m);
    const extended cr = v * gr;
    const extended ci = v * gi;
    const extended nr = cr * b1r - ci * b1i + b2r;
    const extended ni = cr * b1i + ci * b1r + b2i;
    b2r = b1r;
    b2i = b1i;
    b1r = nr;
    b1i = ni;
    --m;
    // Keep the pair well inside the extended range (its squared modulus is
    // formed below); the quotient is unchanged by the common power of two.
    if (std::fabs(b1r) + std::fabs(b1i) > 0x1p2000L) {
      b1r = std::ldexp(b1r, -2000);
      b1i = std::ldexp(b1i, -2000);
      b2r = std::ldexp(b2r, -2000);
      b2i = std::ldexp(b2i, -2000);
    }
  }
  if (b1r == 0.0L && b1i == 0.0L) b1r = b1i = static_cast<extended>(tolerance);
  // r = b2 / b1 and, downward, 1/r_k = 2(nu + k)/z + r_(k+1).
  extended rr = 0.0L, ri = 0.0L;
  quotient_extended(b2r, b2i, b1r, b1i, rr, ri);
  ratio[static_cast<std::size_t>(n - 1)] = complex(static_cast<double>(rr), static_cast<double>(ri));
  for (int kk = n - 1; kk >= 1; --kk) {
    const extended v = static_cast<extended>(nu) + static_cast<extended>(kk);
    extended sr = v * gr + rr;
    extended si = v * gi + ri;
    if (sr == 0.0L && si == 0.0L) sr = si = static_cast<extended>(tolerance);
    quotient_extended(1.0L, 0.0L, sr, si, rr, ri);
    ratio[static_cast<std::size_t>(kk - 1)] = complex(static_cast<double>(rr), static_cast<double>(ri));
  }
}

}  // namespace

bool i_ratios(complex z, double nu, int n, std::span<complex> ratio, double tolerance) noexcept {
  // Integer parts must fit an int with room for the step counts below.  The
  // backward recurrence takes about |z| steps once |z| is above the top
  // order, so |z| is held below argument_limit.
  constexpr double int_room = 1073741824.0;  // 2^30
  z = complex(z.real() + 0.0, z.imag() + 0.0);  // a zero part of either sign as +0
  const double az = complex_modulus(z);
  if (!(az < ratio_argument_limit) || !(az > 0.0) || !(nu >= 0.0 && nu < int_room) || n < 1 ||
      n > 1073741824 - static_cast<int>(nu)) {
    return false;
  }
  const int i0 = static_cast<int>(nu);
  const int top = i0 + n - 1;
  const int mz = static_cast<int>(az);
  const int a = std::max(mz + 1, top);
  int shift = top - mz - 1;
  if (shift > 0) shift = 0;

  // The start index from the forward test recurrence run up from order a.
  const complex g = 2.0 / z;
  const bool real_axis = z.imag() == 0.0 && z.real() > 0.0;
  double m2 = 0.0;
  int k = 1;
  const bool found = real_axis ? forward_test_real(g.real(), a, tolerance, k, m2)
                               : forward_test_complex(g, a, tolerance, k, m2);
  if (!found) return false;
  const int ks = k + 1 - shift;

  // The backward recurrence in double precision within 45 degrees of the
  // real axis, in extended precision nearer the imaginary axis.
  if (std::fabs(z.real()) >= std::fabs(z.imag())) {
    if (real_axis) {
      backward_real_axis(g.real(), nu, n, ks, m2, tolerance, ratio);
    } else {
      backward_double(g, nu, n, ks, m2, tolerance, ratio);
    }
  } else {
    backward_extended(z, nu, n, ks, m2, tolerance, ratio);
  }
  return true;
}

}  // namespace cylfun
