// Olver's uniform expansion of Bessel functions of large order v in terms of
// Airy functions, valid through the turning point z = v.  With x = z/v,
// w^2 = 1 - x^2, t = 1/w and (2/3) zeta^(3/2) = ln((1 + w)/x) - w:
//
//   J_v(z) ~ (4 zeta/w^2)^(1/4) (Ai(v^(2/3) zeta) / v^(1/3) sum_s A_s(zeta) / v^(2s)
//                               + Ai'(v^(2/3) zeta) / v^(5/3) sum_s B_s(zeta) / v^(2s)),
//
//   A_s = sum_(j=0..2s)   mu_j     zeta^(-3j/2) u_(2s-j)(t),
//   B_s = -zeta^(-1/2) sum_(j=0..2s+1) lambda_j zeta^(-3j/2) u_(2s-j+1)(t).
//
// Near the turning point (|w^2| <= 1/4) the terms of A_s and B_s cancel their
// poles; there zeta, A_s and B_s come from their Taylor series in w^2
// (generated tables).  Farther away zeta is formed in closed form and A_s,
// B_s from Debye's polynomials u_k.
#include "uniform/airy_type_sums.hpp"

#include <array>
#include <cmath>

#include "uniform/airy_type_coef.hpp"
#include "uniform/sums_detail.hpp"

namespace cylfun {

namespace {

constexpr int series_terms = 30;
constexpr double two_thirds = 0.6666666666666666;
constexpr double half_pi = 1.5707963267948966;
constexpr double pi = 3.141592653589793;
constexpr double three_half_pi = 4.71238898038469;

inline double sum_abs(complex c) noexcept { return std::fabs(c.real()) + std::fabs(c.imag()); }

// Work storage of N complex values left unfilled on entry (an array of
// std::complex would be zeroed on every call); each element is written
// before it is read.
template <std::size_t N>
struct Work {
  std::array<double, 2 * N> d;
  complex operator[](std::size_t i) const noexcept { return complex(d[2 * i], d[2 * i + 1]); }
  void set(std::size_t i, complex v) noexcept {
    d[2 * i] = v.real();
    d[2 * i + 1] = v.imag();
  }
};

}  // namespace

void airy_type_sums(complex z, double order, int params_only, double tolerance, complex& prefactor,
                    complex& airy_arg, complex& log_part, complex& root_part, complex& a_sum,
                    complex& b_sum) noexcept {
  const double rv = 1.0 / order;
  const double small = 1000.0 * machine_real(1);
  const double a = order * small;
  if (std::fabs(z.real()) <= a && std::fabs(z.imag()) <= a) {
    // x vanishes: finite limits far beyond every exponent test.
    log_part = complex(2.0 * std::fabs(std::log(small)) + order, 0.0);
    root_part = complex(order, 0.0);
    prefactor = complex(1.0, 0.0);
    airy_arg = complex(1.0, 0.0);
    return;
  }
  const complex x = real_times(rv, z);
  const double rv2 = rv * rv;
  const double f13 = std::pow(order, 0.3333333333333333);
  const double f23 = f13 * f13;
  const double rf13 = 1.0 / f13;
  // w^2 = (1, 0) - x^2 as a full complex difference: a zero imaginary part
  // comes out +0 whatever the sign of the zero in x, so the square roots
  // below take the branch reached from the callers' sector.
  const complex w2 = complex(1.0, 0.0) - x * x;
  const double m2 = complex_modulus(w2);

  if (m2 <= 0.25) {
    // Near the turning point: powers of w^2 and the Taylor series of zeta/w^2.
    Work<series_terms> p;
    std::array<double, series_terms> mag;
    p.set(0, complex(1.0, 0.0));
    mag[0] = 1.0;
    complex s(zeta_coef[0], 0.0);
    int kn = 1;
    if (m2 >= tolerance) {
      kn = series_terms;
      for (int k = 1; k < series_terms; ++k) {
        const auto ku = static_cast<std::size_t>(k);
        const complex pk = p[ku - 1] * w2;
        p.set(ku, pk);
        s += real_times(zeta_coef[ku], pk);
        mag[ku] = mag[ku - 1] * m2;
        if (mag[ku] < tolerance) {
          kn = k + 1;
          break;
        }
      }
    }
    const complex zeta = w2 * s;
    airy_arg = real_times(f23, zeta);
    const complex r = complex_sqrt(s);  // sqrt(zeta/w^2)
    root_part = real_times(order, complex_sqrt(w2));
    // log_part - root_part = (2/3) v zeta^(3/2) = (2/3) zeta sqrt(zeta/w^2) v w.
    log_part = (1.0 + real_times(two_thirds, zeta * r)) * root_part;
    prefactor = real_times(rf13, complex_sqrt(real_times(2.0, r)));
    if (params_only == 1) return;

    // B_0 at full length; then the correction groups A_1.., B_1.. over
    // v^-2, v^-4, ..., each series cut where |w^2|^k v^(-2i) drops below
    // the tolerance.
    const auto kn_u = static_cast<std::size_t>(kn);
    complex b(0.0, 0.0);
    for (std::size_t k = 0; k < kn_u; ++k) b += real_times(b_coef[k], p[k]);
    complex acc_a(0.0, 0.0);
    complex acc_b = b;
    const double b_stop = tolerance * complex_modulus(b);
    double a_stop = tolerance;
    double vpow = 1.0;
    bool a_done = false;
    bool b_done = false;
    if (rv2 >= tolerance) {
      for (std::size_t i = 1; i <= 6; ++i) {
        a_stop /= rv2;
        vpow *= rv2;
        if (!a_done) {
          complex da(0.0, 0.0);
          const std::size_t base = series_terms * (i - 1);
          for (std::size_t k = 0; k < kn_u; ++k) {
            da += real_times(a_coef[base + k], p[k]);
            if (mag[k] < a_stop) break;
          }
          acc_a += real_times(vpow, da);
          if (vpow < tolerance) a_done = true;
        }
        if (!b_done) {
          complex db(0.0, 0.0);
          const std::size_t base = series_terms * i;
          for (std::size_t k = 0; k < kn_u; ++k) {
            db += real_times(b_coef[base + k], p[k]);
            if (mag[k] < a_stop) break;
          }
          acc_b += real_times(vpow, db);
          if (vpow < b_stop) b_done = true;
        }
        if (a_done && b_done) break;
      }
    }
    a_sum = acc_a + 1.0;
    b_sum = real_times(rv * rf13, acc_b);
    return;
  }

  // Away from the turning point: zeta in closed form, kept on the branches
  // the expansion needs in the callers' sector.
  complex w = complex_sqrt(w2);
  if (w.real() < 0.0) w = complex(0.0, w.imag());
  if (w.imag() < 0.0) w = complex(w.real(), 0.0);
  complex c = detail::principal_log((1.0 + w) / x);
  double ci = c.imag();
  if (ci < 0.0) ci = 0.0;
  if (ci > half_pi) ci = half_pi;
  double cr = c.real();
  if (cr < 0.0) cr = 0.0;
  c = complex(cr, ci);
  const complex th = real_times(1.5, c - w);  // zeta^(3/2)
  log_part = real_times(order, c);
  root_part = real_times(order, w);
  const double mth = complex_modulus(th);
  double phase;
  if (th.real() >= 0.0 && th.imag() < 0.0) {
    phase = three_half_pi;
  } else if (th.real() == 0.0) {
    phase = half_pi;
  } else {
    phase = std::atan(th.imag() / th.real());
    if (th.real() < 0.0) phase += pi;
  }
  const double m = std::pow(mth, two_thirds);
  phase *= two_thirds;
  double zi = m * std::sin(phase);
  if (zi < 0.0) zi = 0.0;
  const complex zeta(m * std::cos(phase), zi);
  airy_arg = real_times(f23, zeta);
  const complex rt = th / zeta;  // zeta^(1/2)
  const complex q = rt / w;
  prefactor = real_times(rf13, complex_sqrt(real_times(2.0, q)));
  if (params_only == 1) return;

  // tu(k) = u_(k-1)(t)/v^(k-1); ca, cb the mu and lambda factors over
  // (v zeta^(3/2))^j.
  Work<14> tu;
  Work<14> ca;
  Work<14> cb;
  const complex tf = rv / w;     // t/v
  const complex rz1 = rv / th;   // 1/(v zeta^(3/2))
  const complex lt = real_times(lambda_coef[1], rz1);
  const complex tt = 1.0 / w2;   // t^2
  const complex tu1 = (real_times(debye_coef[1], tt) + debye_coef[2]) * tf;  // u_1(t)/v
  tu.set(1, tu1);
  complex acc_b = tu1 + lt;
  complex acc_a(0.0, 0.0);
  if (!(rv < tolerance)) {
    complex pz = rz1;
    complex pf = tf;
    tu.set(0, complex(1.0, 0.0));
    double vpow = 1.0;
    const double b_stop = tolerance * sum_abs(acc_b);
    const complex tt2 = tt * tt;
    std::size_t j2 = 0;
    std::size_t kd = 2;
    std::size_t first = 3;  // u_2 starts at entry 3 of the table
    bool a_done = false;
    bool b_done = false;
    for (std::size_t g = 2; g <= 12; g += 2) {
      const std::size_t g1 = g + 1;
      // P_g and P_(g+1) (u_k(t) = t^k P_k(t^2)), independent of each other.
      const complex ug = detail::debye_polynomial(first, g, tt, tt2);
      const complex ug1 = detail::debye_polynomial(first + g + 1, g1, tt, tt2);
      first += g + 1 + g1 + 1;
      for (const complex u : {ug, ug1}) {
        ++j2;
        ++kd;
        pf *= tf;
        tu.set(kd - 1, pf * u);  // u_(kd-1)(t)/v^(kd-1)
        ca.set(j2 - 1, real_times(mu_coef[j2], pz));
        pz *= rz1;
        cb.set(j2 - 1, real_times(lambda_coef[j2 + 1], pz));
      }
      vpow *= rv2;
      if (!a_done) {
        // Two partial sums side by side (g is even), halving the chain of adds.
        complex d0 = tu[g1 - 1];
        complex d1(0.0, 0.0);
        for (std::size_t j = 1; j <= g; j += 2) {
          d0 += ca[j - 1] * tu[g1 - j - 1];
          d1 += ca[j] * tu[g1 - j - 2];
        }
        const complex da = d0 + d1;
        acc_a += da;
        if (vpow < tolerance && sum_abs(acc_a) < tolerance) a_done = true;
      }
      if (!b_done) {
        complex d0 = tu[g + 1];
        complex d1 = tu[g1 - 1] * lt;
        for (std::size_t j = 1; j <= g; j += 2) {
          d0 += cb[j - 1] * tu[g1 - j - 1];
          d1 += cb[j] * tu[g1 - j - 2];
        }
        const complex db = d0 + d1;
        acc_b += db;
        if (vpow < b_stop && sum_abs(acc_b) < tolerance) b_done = true;
      }
      if (a_done && b_done) break;
    }
  }
  a_sum = acc_a + 1.0;
  b_sum = -(real_times(rf13, acc_b)) / rt;
}

}  // namespace cylfun
