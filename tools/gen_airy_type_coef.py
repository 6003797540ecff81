#!/usr/bin/env python3
"""Generate src/uniform/airy_type_coef.hpp, the tables of Olver's Airy-type
uniform expansion of Bessel functions of large order.

With x = z/v, w^2 = 1 - x^2, t = 1/w and (2/3) zeta^(3/2) = atanh(w) - w:

  lambda_coef(s+1) = lambda_s = (2s+1)(2s+3)...(6s-1) / (s! 144^s), lambda_0 = 1,
  mu_coef(s+1)     = mu_s = -((6s+1)/(6s-1)) lambda_s,              mu_0 = 1,
  zeta_coef        Taylor coefficients of zeta/w^2 in powers of w^2,
  a_coef           group s = 1..6: the first 30 Taylor coefficients in w^2 of
                   A_s(zeta) = sum_(j=0..2s) mu_j zeta^(-3j/2) u_(2s-j)(t),
  b_coef           group s+1 = 1..7: the same for
                   B_s(zeta) = -zeta^(-1/2) sum_(j=0..2s+1) lambda_j zeta^(-3j/2) u_(2s-j+1)(t),

with Debye's polynomials u_k.  A_s and B_s are analytic at the turning point
w = 0, although each of their terms has a pole there.  Writing
(2/3) zeta^(3/2) = w^3 H(w^2) / 3 with H(u) = 3 sum_k u^k/(2k + 3), H(0) = 1,
  zeta/w^2           = 2^(-2/3) H^(2/3),
  zeta^(-3j/2)       = 2^j w^(-3j) H^(-j),
  zeta^(-1/2)        = 2^(1/3) w^(-1) H^(-1/3),
so every series is a rational Laurent series in u = w^2 (times 2^(1/3) for B_s
and 2^(-2/3) for zeta/w^2).  The script forms them in exact rational
arithmetic, so the poles cancel exactly, multiplies by the power of 2 in
mpmath at 300 digits, and rounds each coefficient once to double.  It checks
every known entry before writing anything.
Run from the project root:

    python3 tools/gen_airy_type_coef.py > src/uniform/airy_type_coef.hpp
"""
import os
import sys
from fractions import Fraction

import mpmath

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from gen_debye_coef import debye_polynomials, format_table  # noqa: E402

mpmath.mp.dps = 300

TERMS = 30      # Taylor coefficients kept per series
GROUPS_A = 6    # A_1 .. A_6
GROUPS_B = 7    # B_0 .. B_6
LAMBDAS = 14    # lambda_0 .. lambda_13, mu_0 .. mu_13

EXPECTED = {
    "lambda_coef": [(2, 0.10416666666666667), (3, 0.08355034722222222), (14, 1791902.0077753437)],
    "mu_coef": [(2, -0.14583333333333334)],
    "zeta_coef": [(1, 0.6299605249474366), (2, 0.25198420997897464), (30, 0.01183382623984824)],
    "a_coef": [(1, -0.0044444444444444444), (2, -0.000922077922077922), (31, 0.000693735541354589)],
    "b_coef": [(1, 0.01799887214135533), (2, 0.005599649110643881), (31, -0.0014928295321342917)],
}


def lambdas_mus(count):
    lam = [Fraction(1)]
    mu = [Fraction(1)]
    for s in range(1, count):
        num = 1
        for k in range(2 * s + 1, 6 * s, 2):
            num *= k
        fact = 1
        for k in range(2, s + 1):
            fact *= k
        ls = Fraction(num, fact * 144 ** s)
        lam.append(ls)
        mu.append(-Fraction(6 * s + 1, 6 * s - 1) * ls)
    return lam, mu


def series_power(f, p, n):
    """First n coefficients of f^p for a power series f with f[0] = 1 and a
    rational exponent p (J. C. P. Miller's recurrence)."""
    g = [Fraction(1)] + [Fraction(0)] * (n - 1)
    for m in range(1, n):
        acc = Fraction(0)
        for k in range(1, min(m, len(f) - 1) + 1):
            acc += ((p + 1) * k - m) * f[k] * g[m - k]
        g[m] = acc / m
    return g


def mul(a, b, n):
    out = [Fraction(0)] * n
    for i, x in enumerate(a[:n]):
        if x == 0:
            continue
        for j in range(0, n - i):
            out[i + j] += x * b[j]
    return out


def main():
    polys = debye_polynomials(2 * GROUPS_B)  # u_0 .. u_13
    lam, mu = lambdas_mus(LAMBDAS)
    # Poles reach u^(-(3 * 13 + 1)/2) = u^-20; keep enough terms beyond.
    depth = TERMS + 21
    h = [3 * Fraction(1, 2 * k + 3) for k in range(depth)]
    h_pow = {}

    def hp(p):
        if p not in h_pow:
            h_pow[p] = series_power(h, p, depth)
        return h_pow[p]

    def laurent_add(acc, coef, series, shift):
        """acc[u^e] += coef * series[k] u^(k + shift)."""
        for k, c in enumerate(series):
            e = k + shift
            if e >= TERMS:
                break
            if c != 0:
                acc[e] = acc.get(e, Fraction(0)) + coef * c

    def u_of_inverse_w(k):
        """u_k(1/w) as {negative power of w: coefficient}."""
        return polys[k]

    a_groups = []
    for s in range(1, GROUPS_A + 1):
        acc = {}
        for j in range(0, 2 * s + 1):
            base = mu[j] * 2 ** j
            hs = hp(Fraction(-j))
            for p, c in u_of_inverse_w(2 * s - j).items():
                total = 3 * j + p  # power of 1/w
                assert total % 2 == 0
                laurent_add(acc, base * c, hs, -(total // 2))
        for e in acc:
            if e < 0 and acc[e] != 0:
                sys.exit("A_%d keeps a pole of order %d" % (s, -e))
        a_groups.append([acc.get(e, Fraction(0)) for e in range(TERMS)])

    b_groups = []
    for s in range(0, GROUPS_B):
        acc = {}
        for j in range(0, 2 * s + 2):
            base = -lam[j] * 2 ** j
            hs = mul(hp(Fraction(-1, 3)), hp(Fraction(-j)), depth)
            for p, c in u_of_inverse_w(2 * s + 1 - j).items():
                total = 1 + 3 * j + p
                assert total % 2 == 0
                laurent_add(acc, base * c, hs, -(total // 2))
        for e in acc:
            if e < 0 and acc[e] != 0:
                sys.exit("B_%d keeps a pole of order %d" % (s, -e))
        b_groups.append([acc.get(e, Fraction(0)) for e in range(TERMS)])

    cbrt2 = mpmath.cbrt(2)

    def to_double(q, factor=None):
        x = mpmath.mpf(q.numerator) / q.denominator
        if factor is not None:
            x *= factor
        return float(x)

    tables = {
        "lambda_coef": [float(x) for x in lam],
        "mu_coef": [float(x) for x in mu],
        "zeta_coef": [to_double(q, 1 / cbrt2 ** 2) for q in hp(Fraction(2, 3))[:TERMS]],
        "a_coef": [float(q) for g in a_groups for q in g],
        "b_coef": [to_double(q, cbrt2) for g in b_groups for q in g],
    }
    for name, expected in EXPECTED.items():
        for index, want in expected:
            got = tables[name][index - 1]
            if got != want:
                sys.exit("%s(%d) = %r disagrees with %r" % (name, index, got, want))

    lines = [
        "// Generated by tools/gen_airy_type_coef.py; do not edit.",
        "//",
        "// Tables of Olver's Airy-type expansion for large order, with x = z/v,",
        "// w^2 = 1 - x^2, t = 1/w, (2/3) zeta^(3/2) = atanh(w) - w:",
        "//   lambda_coef(s+1) = lambda_s, mu_coef(s+1) = mu_s   (s = 0..13),",
        "//   zeta_coef(k)   zeta = w^2 sum_k zeta_coef(k) (w^2)^(k-1),",
        "//   a_coef         group s = 1..6 (entries 30(s-1)+1 .. 30s): Taylor",
        "//                  coefficients in w^2 of A_s(zeta), from (w^2)^0 up,",
        "//   b_coef         group s+1 = 1..7: the same for B_s(zeta).",
        "// Formed in exact rational arithmetic (times 2^(1/3) for B_s and 2^(-2/3)",
        "// for zeta), each rounded once to double.  Entries are indexed from 0 here.",
        "#pragma once",
        "",
        "#include <array>",
        "",
        "namespace cylfun {",
        "",
    ]
    for name in ("lambda_coef", "mu_coef", "zeta_coef", "a_coef", "b_coef"):
        lines += format_table(name, tables[name])
        lines.append("")
    lines.append("}  // namespace cylfun")
    print("\n".join(lines))


if __name__ == "__main__":
    main()
