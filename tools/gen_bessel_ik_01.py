#!/usr/bin/env python3
"""Generate src/real_axis/bessel_ik01_coefficients.hpp.

Polynomial fits for I0, I1, K0, K1 of real x > 0, each on an interval of a
variable u mapped linearly onto s in [-1, 1] (onto [0, 1] for an interval
that starts at 0):

  small x, u = x^2 in [0, 16] (x <= 4):
      I0(x) = A0(u),   I1(x) = x A1(u);
  small x, u = x^2 in [0, 1] (x <= 1):
      K0(x) = B0(u) - ln(x) I0(x),
      K1(x) = 1/x + ln(x) I1(x) + x B1(u)
      (B0 and B1 are entire in u: the ascending series of K less its
      logarithmic part; every term of B0 is positive);
  large x, u = t = 1/x:
      I0, I1 (x > 4):  sqrt(x) exp(-x) I(x) = C(t) on t in [1/8, 1/4],
                       [1/16, 1/8], [0, 1/16];
      K0, K1 (x > 1):  sqrt(x) exp(x) K(x) = D(t) on t in [1/2, 1],
                       [1/8, 1/2], [0, 1/8];
      at t = 0 the limits 1/sqrt(2 pi) and sqrt(pi/2).

Each polynomial is Chebyshev's interpolant of the function in s (mpmath at
40 digits), converted to ascending powers of s and rounded to double; its
degree is the smallest whose interpolant is within 2^-57 relative of the
function at 601 points of the interval (ends included), and the rounded
coefficients must stay within 2^-53.  The
script stops if no degree up to 30 reaches that, or if a known value
differs.  Run from the project root:

    python3 tools/gen_bessel_ik_01.py > src/real_axis/bessel_ik01_coefficients.hpp
"""
import sys

import mpmath

mpmath.mp.dps = 40

TARGET = mpmath.mpf(2) ** -57
MAX_TERMS = 30


def i0(x):
    return mpmath.besseli(0, x)


def i1(x):
    return mpmath.besseli(1, x)


def k0(x):
    return mpmath.besselk(0, x)


def k1(x):
    return mpmath.besselk(1, x)


def a0(u):
    return i0(mpmath.sqrt(u))


def a1(u):
    if u == 0:
        return mpmath.mpf(1) / 2
    x = mpmath.sqrt(u)
    return i1(x) / x


def b0(u):
    # sum_k (u/4)^k / (k!)^2 (H_k - gamma + ln 2): the series of K0 + ln(x) I0.
    q = u / 4
    s = mpmath.mpf(0)
    term = mpmath.mpf(1)
    h = mpmath.mpf(0)
    k = 0
    while True:
        add = term * (h - mpmath.euler + mpmath.log(2))
        s += add
        if k > 5 and abs(term) < mpmath.mpf(10) ** -50:
            return s
        k += 1
        h += mpmath.mpf(1) / k
        term *= q / (k * k)


def b1(u):
    # (K1 - 1/x - ln(x) I1) / x from the ascending series:
    # K1 = 1/x + ln(x/2) I1 - (x/4) sum_k (u/4)^k (psi(k+1) + psi(k+2)) / (k! (k+1)!).
    q = u / 4
    s = mpmath.mpf(0)
    term = mpmath.mpf(1)  # q^k / (k! (k+1)!)
    k = 0
    while True:
        i1_part = term / 2  # I1/x = sum q^k / (2 k! (k+1)!)
        s += -mpmath.log(2) * i1_part - term * (mpmath.digamma(k + 1) + mpmath.digamma(k + 2)) / 4
        if k > 5 and abs(term) < mpmath.mpf(10) ** -50:
            return s
        k += 1
        term *= q / (k * (k + 1))


def large(f, sign, limit):
    def g(t):
        if t == 0:
            return limit
        x = 1 / t
        return mpmath.sqrt(x) * mpmath.exp(sign * x) * f(x)
    return g


INV_SQRT_2PI = 1 / mpmath.sqrt(2 * mpmath.pi)
SQRT_HALF_PI = mpmath.sqrt(mpmath.pi / 2)

FITS = [
    # name, function of u, interval of u, comment
    ("i0_small", a0, (0, 16), "I0(x) = A0(u), u = x^2 in [0, 16]"),
    ("i1_small", a1, (0, 16), "I1(x) = x A1(u), u = x^2 in [0, 16]"),
    ("k0_small", b0, (0, 1), "K0(x) = B0(u) - ln(x) I0(x), u = x^2 in [0, 1]"),
    ("k1_small", b1, (0, 1), "K1(x) = 1/x + ln(x) I1(x) + x B1(u), u = x^2 in [0, 1]"),
]
for name, f in (("i0", i0), ("i1", i1)):
    for k, (a, b) in enumerate(((mpmath.mpf(1) / 8, mpmath.mpf(1) / 4), (mpmath.mpf(1) / 16, mpmath.mpf(1) / 8),
                                (0, mpmath.mpf(1) / 16))):
        FITS.append(("%s_large_%d" % (name, k), large(f, -1, INV_SQRT_2PI), (a, b),
                     "sqrt(x) exp(-x) %s(x), t = 1/x in [%s, %s]" % (name.upper(), a, b)))
for name, f in (("k0", k0), ("k1", k1)):
    # Few intervals: most arguments take the last one, so the branches
    # predict well.
    bounds = ((mpmath.mpf(1) / 2, 1), (mpmath.mpf(1) / 8, mpmath.mpf(1) / 2), (0, mpmath.mpf(1) / 8))
    for k, (a, b) in enumerate(bounds):
        FITS.append(("%s_large_%d" % (name, k), large(f, 1, SQRT_HALF_PI), (a, b),
                     "sqrt(x) exp(x) %s(x), t = 1/x in [%s, %s]" % (name.upper(), a, b)))


def fit(f, interval):
    a, b = (mpmath.mpf(v) for v in interval)
    # Intervals from 0 map onto s in [0, 1] (mid 0): the ascending series
    # keep coefficients of one sign there, and the evaluation its condition 1.
    mid = (a + b) / 2 if a != 0 else mpmath.mpf(0)
    half = (b - a) / 2 if a != 0 else b
    lo = -1 if a != 0 else 0

    def fs(s):
        return f(mid + half * s)

    samples = [mpmath.mpf(lo) + mpmath.mpf(1 - lo) * j / 600 for j in range(601)]
    exact = [fs(s) for s in samples]
    for n in range(4, MAX_TERMS + 1):
        poly, _ = mpmath.chebyfit(fs, [lo, 1], n, error=True)
        exact_coeffs = list(reversed(poly))
        coeffs = [float(c) for c in exact_coeffs]
        worst = mpmath.mpf(0)
        rounded = mpmath.mpf(0)
        for s, e in zip(samples, exact):
            worst = max(worst, abs(mpmath.polyval(poly, s) - e) / abs(e))
            p = mpmath.mpf(0)
            for c in reversed(coeffs):
                p = p * s + mpmath.mpf(c)
            rounded = max(rounded, abs(p - e) / abs(e))
        if worst < TARGET:
            if rounded > mpmath.mpf(2) ** -53:
                sys.exit("rounded coefficients beyond 2^-53 on an interval %s" % (interval,))
            return float(mid), float(1 / half), coeffs, rounded
    sys.exit("no fit within 2^-57 for an interval %s" % (interval,))


def write(out, fits, script, table_header=None):
    """Writes the header of the fits; table_header names the header that
    defines Fit (none: this one does)."""
    out.write("// Generated by tools/%s; do not edit.\n" % script)
    out.write("//\n")
    out.write("// Fits on intervals: p(s) = c[0] + c[1] s + ..., with\n")
    out.write("// s = (u - mid) * inv_half in [-1, 1] ([0, 1], mid 0, from u = 0); each interpolant within 2^-57 of its\n")
    out.write("// function; the error quoted is that of the rounded coefficients.\n")
    out.write("#pragma once\n\n#include <array>\n\n")
    if table_header:
        out.write('#include "%s"\n\n' % table_header)
    out.write("namespace cylfun::real_axis::detail {\n")
    if not table_header:
        out.write("\ntemplate <std::size_t N>\nstruct Fit {\n  double mid;\n  double inv_half;\n"
                  "  std::array<double, N> c;\n};\n")
    for name, f, interval, comment in fits:
        mid, inv_half, coeffs, worst = fit(f, interval)
        out.write("\n// %s (%d terms, relative error %s)\n" % (comment, len(coeffs), mpmath.nstr(worst, 3)))
        out.write("inline constexpr Fit<%d> %s{\n    %s, %s,\n    {{\n" % (len(coeffs), name, mid.hex(), inv_half.hex()))
        for c in coeffs:
            out.write("        %s,  // %r\n" % (c.hex(), c))
        out.write("    }}};\n")
    out.write("\n}  // namespace cylfun::real_axis::detail\n")


def main():
    # Known values: I0(1), and the series of K0 and K1 at x = 1/2 against mpmath's K.
    if abs(a0(1) - mpmath.mpf("1.2660658777520083355982446252147175376076703113549622")) > mpmath.mpf(10) ** -35:
        sys.exit("I0(1) differs")
    x = mpmath.mpf(1) / 2
    if abs(b1(x * x) * x + 1 / x + mpmath.log(x) * i1(x) - k1(x)) > mpmath.mpf(10) ** -35:
        sys.exit("the series of K1 differs")
    if abs(b0(x * x) - mpmath.log(x) * i0(x) - k0(x)) > mpmath.mpf(10) ** -35:
        sys.exit("the series of K0 differs")
    write(sys.stdout, FITS, "gen_bessel_ik_01.py")


if __name__ == "__main__":
    main()
