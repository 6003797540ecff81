// airy_type_sums: the pieces of Olver's Airy-type expansion for large order;
// formula and range in airy_type_sums.hpp.  The expansion as summed here:
//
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
// B_s from Debye's polynomials u_k: the six groups A_1 .. A_6 and B_0 .. B_6
// summed as one double sum over (j, k), grouped by j so that each mu_j or
// lambda_j factor multiplies a partial sum of the u_k(t)/v^k of one parity.
#include "uniform/airy_type_sums.hpp"

#include <array>
#include <cmath>
#include <cstddef>

#include "uniform/airy_type_coef.hpp"
#include "uniform/sums_detail.hpp"

namespace cylfun {

namespace {

constexpr int series_terms = 30;
constexpr double two_thirds = 0.6666666666666666;
constexpr double half_pi = 1.5707963267948966;
constexpr double pi = 3.141592653589793;
constexpr double three_half_pi = 4.71238898038469;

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

// ln((1 + w)/x) - i pi/2 = ln((1 + w)/(i x)), w = sqrt(1 - x^2), for |x| > 1.5
// on the callers' branch.  There the quotient is 1 + u with
// u = (1 + 1/(w + i x))/(i x) (w - i x = 1/(w + i x)), small for large |x|,
// and the logarithm of the rounded quotient would carry an absolute error of
// an ulp of 1 which the order multiplies into the exponent; the quarter
// turn i pi/2 taken out, the phase v pi/2 it carries, rounded, would do the
// same.  Formed from u itself,
//   ln(1 + u) = (log1p(Re u (2 + Re u) + (Im u)^2) / 2, atan2(Im u, 1 + Re u)),
// while w and i x point into the same half plane (no cancellation in
// w + i x); otherwise from the quotient, which is then not near 1.
inline complex reduced_log(complex w, complex x) noexcept {
  const complex ix(-x.imag(), x.real());
  if (w.real() * ix.real() + w.imag() * ix.imag() >= 0.0) {
    const complex u = (1.0 + 1.0 / (w + ix)) / ix;
    const double ur = u.real();
    const double ui = u.imag();
    return complex(0.5 * std::log1p(ur * (2.0 + ur) + ui * ui), std::atan2(ui, 1.0 + ur));
  }
  return detail::principal_log((1.0 + w) / ix);
}

// Near the turning point (|w^2| <= 1/4): the powers w^(2k), their moduli
// |w^2|^k and the number of terms kn kept, the last where |w^2|^k drops
// below the tolerance; zeta/w^2 as their Taylor sum.
struct TurningPowers {
  Work<series_terms> p;
  std::array<double, series_terms> mag;
  int kn;
};

inline complex turning_powers(complex w2, double m2, double tolerance, TurningPowers& tp) noexcept {
  tp.p.set(0, complex(1.0, 0.0));
  tp.mag[0] = 1.0;
  complex s(zeta_coef[0], 0.0);
  tp.kn = 1;
  if (m2 >= tolerance) {
    tp.kn = series_terms;
    for (int k = 1; k < series_terms; ++k) {
      const auto ku = static_cast<std::size_t>(k);
      const complex pk = tp.p[ku - 1] * w2;
      tp.p.set(ku, pk);
      s += real_times(zeta_coef[ku], pk);
      tp.mag[ku] = tp.mag[ku - 1] * m2;
      if (tp.mag[ku] < tolerance) {
        tp.kn = k + 1;
        break;
      }
    }
  }
  return s;
}

// Near the turning point: B_0 at full length; then the correction groups
// A_1.., B_1.. over v^-2, v^-4, ..., each Taylor series in w^2 cut where
// |w^2|^k v^(-2i) drops below the tolerance.
inline void turning_sums(const TurningPowers& tp, double rv, double rf13, double tolerance,
                         complex& a_sum, complex& b_sum) noexcept {
  const double rv2 = rv * rv;
  const auto kn_u = static_cast<std::size_t>(tp.kn);
  complex b(0.0, 0.0);
  for (std::size_t k = 0; k < kn_u; ++k) b += real_times(b_coef[k], tp.p[k]);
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
          da += real_times(a_coef[base + k], tp.p[k]);
          if (tp.mag[k] < a_stop) break;
        }
        acc_a += real_times(vpow, da);
        if (vpow < tolerance) a_done = true;
      }
      if (!b_done) {
        complex db(0.0, 0.0);
        const std::size_t base = series_terms * i;
        for (std::size_t k = 0; k < kn_u; ++k) {
          db += real_times(b_coef[base + k], tp.p[k]);
          if (tp.mag[k] < a_stop) break;
        }
        acc_b += real_times(vpow, db);
        if (vpow < b_stop) b_done = true;
      }
      if (a_done && b_done) break;
    }
  }
  a_sum = acc_a + 1.0;
  b_sum = real_times(rv * rf13, acc_b);
}

// Away from the turning point: w and c = ln((1 + w)/x) on the branches the
// expansion needs in the callers' sector, log_part = v c (or v (c - i pi/2)
// for |x| > 1.5, see airy_type_log_reduced), both returned.
// Im x > 0: the continuation just across the real axis beyond the turning
// point (Re w^2 < 0, see airy_type_sums.hpp).  There w, c and zeta continue
// analytically from the sector: w = i sqrt(x^2 - 1) is minus the principal
// root, and zeta^(3/2) turns past -i, into the fourth quadrant (arg in
// (3 pi/2, 2 pi)); the sector's clamps, which hold rounding at its edges,
// do not apply.
struct FarLog {
  complex c;
  complex log_part;
};

inline FarLog far_log(complex x, complex w, bool across, double order) noexcept {
  // c = ln((1 + w)/x) with Im c in [0, pi/2] and Re c >= 0; for |x| > 1.5
  // the log part leaves out the quarter turn (see airy_type_log_reduced).
  const bool reduced = x.real() * x.real() + x.imag() * x.imag() > 2.25;  // airy_type_log_reduced
  if (reduced) {
    const complex d = reduced_log(w, x);
    const double dr = across ? d.real() : std::fmax(d.real(), 0.0);
    const double di = across ? d.imag() : std::fmin(std::fmax(d.imag(), -half_pi), 0.0);
    return {complex(dr, di + half_pi), real_times(order, complex(dr, di))};
  } else {
    complex c = detail::principal_log((1.0 + w) / x);
    if (!across) {
      double ci = c.imag();
      if (ci < 0.0) ci = 0.0;
      if (ci > half_pi) ci = half_pi;
      double cr = c.real();
      if (cr < 0.0) cr = 0.0;
      c = complex(cr, ci);
    }
    return {c, real_times(order, c)};
  }
}

// zeta from zeta^(3/2) = th: its modulus |th|^(2/3) and its argument two
// thirds of that of th, taken on the callers' branch (across: in
// [0, 2 pi), the continuation past the real axis).
inline complex far_zeta(complex th, bool across) noexcept {
  const double mth = complex_modulus(th);
  double phase;
  if (across) {
    phase = std::atan2(th.imag(), th.real());
    if (phase < 0.0) phase += 2.0 * pi;
  } else if (th.real() >= 0.0 && th.imag() < 0.0) {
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
  if (zi < 0.0 && !across) zi = 0.0;
  return complex(m * std::cos(phase), zi);
}

// Away from the turning point: A_1/v^2 + ... + A_6/v^12 and
// B_0/v + ... + B_6/v^13 from Debye's polynomials, t = 1/w, th = zeta^(3/2),
// rt = zeta^(1/2).
inline void far_sums(complex w, complex w2, complex th, complex rt, double rv, double rf13,
                     double tolerance, complex& a_sum, complex& b_sum) noexcept {
  const complex tf = rv / w;     // t/v
  const complex rz1 = rv / th;   // 1/(v zeta^(3/2))
  const complex lt = real_times(lambda_coef[1], rz1);
  const complex tt = 1.0 / w2;   // t^2
  const complex tu1 = (real_times(debye_coef[1], tt) + debye_coef[2]) * tf;  // u_1(t)/v
  complex acc_b = tu1 + lt;
  complex acc_a(0.0, 0.0);
  if (!(rv < tolerance)) {
    // tu_k = u_k(t)/v^k (k = 0..13), ca_j = mu_j rz1^j (j = 1..12) and
    // cb_i = lambda_i rz1^i (i = 1..13), each stored at its index.
    Work<14> tu;
    Work<13> ca;
    Work<14> cb;
    tu.set(0, complex(1.0, 0.0));
    tu.set(1, tu1);
    cb.set(1, lt);
    complex pz = rz1;
    complex pf = tf;
    const complex tt2 = tt * tt;
    std::size_t first = 3;  // u_2 starts at entry 3 of the table
    for (std::size_t k = 2; k <= 13; ++k) {
      // u_k(t) = t^k P_k(t^2), P_k by Horner's rule in t^2.
      const complex u = detail::debye_polynomial(first, k, tt, tt2);
      first += k + 1;
      pf *= tf;
      tu.set(k, pf * u);
      ca.set(k - 1, real_times(mu_coef[k - 1], pz));
      pz *= rz1;
      cb.set(k, real_times(lambda_coef[k], pz));
    }
    // A_1/v^2 + ... + A_6/v^12 is the sum of ca_j tu_k over j + k even in
    // 2..12 (ca_0 = 1), and the B sum, B_0/v + ... + B_6/v^13 without the
    // factor -zeta^(-1/2), that of cb_i tu_k over i + k odd in 1..13
    // (cb_0 = 1).  Grouped by j (or i), each factor multiplies a partial sum
    // of tu_k of one parity, s(m) = tu_m + tu_(m-2) + ...:
    //   A: s'(12) + sum_(j=1..12) ca_j s(12 - j),  B: s(13) + sum_(i=1..13) cb_i s(13 - i),
    // with s'(12) = s(12) - tu_0 summed without the 1.
    Work<14> ps;
    complex even = complex(0.0, 0.0);  // tu_2 + tu_4 + ... (no tu_0)
    complex odd = complex(0.0, 0.0);
    ps.set(0, complex(1.0, 0.0));
    for (std::size_t t = 1; t <= 13; ++t) {
      if (t % 2 == 1) {
        odd += tu[t];
        ps.set(t, odd);
      } else {
        even += tu[t];
        ps.set(t, 1.0 + even);
      }
    }
    // From the smallest factors up, in two accumulators each.
    complex a0 = even;
    complex a1(0.0, 0.0);
    complex b0 = odd;
    complex b1 = cb[13] * ps[0];
    for (std::size_t j = 12; j >= 2; j -= 2) {
      a0 += ca[j] * ps[12 - j];
      a1 += ca[j - 1] * ps[13 - j];
      b0 += cb[j] * ps[13 - j];
      b1 += cb[j - 1] * ps[14 - j];
    }
    acc_a = a0 + a1;
    acc_b = b0 + b1;
  }
  a_sum = acc_a + 1.0;
  b_sum = -(real_times(rf13, acc_b)) / rt;
}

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
  const double f13 = std::pow(order, 0.3333333333333333);
  const double f23 = f13 * f13;
  const double rf13 = 1.0 / f13;
  // w^2 = (1, 0) - x^2 as a full complex difference: a zero imaginary part
  // comes out +0 whatever the sign of the zero in x, so the square roots
  // below take the branch reached from the callers' sector.
  const complex w2 = complex(1.0, 0.0) - x * x;
  // The branch test |w^2| <= 1/4 on the squared modulus, with the modulus
  // itself formed only within a guard band about the switch (and wherever
  // the near branch needs it): both forms carry a few ulps of error, far
  // less than the band.
  const double n2 = w2.real() * w2.real() + w2.imag() * w2.imag();
  const bool surely_far = n2 > 0.0625 * (1.0 + 1e-12);
  const double m2 = surely_far ? 1.0 : complex_modulus(w2);

  if (!surely_far && m2 <= 0.25) {
    // Near the turning point: powers of w^2 and the Taylor series of zeta/w^2.
    TurningPowers tp;
    const complex s = turning_powers(w2, m2, tolerance, tp);
    const complex zeta = w2 * s;
    airy_arg = real_times(f23, zeta);
    const complex r = complex_sqrt(s);  // sqrt(zeta/w^2)
    root_part = real_times(order, complex_sqrt(w2));
    // log_part - root_part = (2/3) v zeta^(3/2) = (2/3) zeta sqrt(zeta/w^2) v w.
    log_part = (1.0 + real_times(two_thirds, zeta * r)) * root_part;
    prefactor = real_times(rf13, complex_sqrt(real_times(2.0, r)));
    if (params_only == 1) return;
    turning_sums(tp, rv, rf13, tolerance, a_sum, b_sum);
    return;
  }

  // Away from the turning point: zeta in closed form.
  const bool across = x.imag() > 0.0;
  complex w = complex_sqrt(w2);
  if (across) {
    w = -w;
  } else {
    if (w.real() < 0.0) w = complex(0.0, w.imag());
    if (w.imag() < 0.0) w = complex(w.real(), 0.0);
  }
  const FarLog fl = far_log(x, w, across, order);
  log_part = fl.log_part;
  const complex c = fl.c;
  const complex th = real_times(1.5, c - w);  // zeta^(3/2)
  root_part = real_times(order, w);
  const complex zeta = far_zeta(th, across);
  airy_arg = real_times(f23, zeta);
  const complex rt = th / zeta;  // zeta^(1/2)
  const complex q = rt / w;
  prefactor = real_times(rf13, complex_sqrt(real_times(2.0, q)));
  if (params_only == 1) return;
  far_sums(w, w2, th, rt, rv, rf13, tolerance, a_sum, b_sum);
}

}  // namespace cylfun
