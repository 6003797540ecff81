#!/usr/bin/env python3
"""Generate src/real_axis/bessel_jy_fits.hpp: the fits of J0, J1, Y0, Y1 of real x.

Forms (n = 0, 1):
  * 0 <= x < 50 (J) and 3 <= x < 50 (Y): intervals of width 1/2 with centre c;
    on each, f(x) = (x - z) q(x - c), z the zero of f nearest the interval
    (z = 0 for J1 on the first one) in two parts z_hi + z_lo, so that values
    near the zeros keep their relative accuracy; q a polynomial of degree
    N - 1 (Chebyshev interpolation at high precision, converted to powers of
    u = x - c).
  * 0 < x < 3, Y only: with z the first zero of Y_n,
        Y0(x) = (2/pi) ln(x/z) J0(x) + (x^2 - z^2) U(x^2),
        Y1(x) = (2/pi) ln(x/z) J1(x) + (x^2 - z^2) V(x^2) / x,
    U, V entire in x^2 (the log and pole of Y_n are all in the first term,
    and the rest vanishes at z), fitted as polynomials in s = x^2 - 9/2 for x^2 in [0, 9].
  * x >= 50: amplitude and phase, H(1)_n(x) = M e^(i theta),
        M = sqrt(2/(pi x)) m(t),  theta = x - (2n+1) pi/4 + g(t)/x,  t = 1/x^2,
    m and g fitted as polynomials in t on [0, 1/64].

Every polynomial is checked with its coefficients rounded to double, in
mpmath at 40 digits, over 40 points per interval; the script stops if a
interpolant's relative error exceeds 2^-60 (2^-57 for m, 2^-54 for g, which
enters the phase divided by x >= 50), or one
unit in the last place once rounded to double, if an interval's zero
is not a zero, or if a log-form identity fails at a test point.  Run from the
project root:

    python3 tools/gen_bessel_jy_fits.py > src/real_axis/bessel_jy_fits.hpp
"""
import concurrent.futures
import sys

import mpmath as mp

mp.mp.dps = 40

WIDTH = mp.mpf(1) / 2
X_FIT = 50  # start of the amplitude and phase form
X_LOG = 3  # end of the log form of Y
LOG_CENTRE = mp.mpf(X_LOG) ** 2 / 2  # the log form's polynomials are in x^2 - LOG_CENTRE
TOL = mp.mpf(2) ** -60
CHECKS = 40  # points per interval at which each fit is checked
TOL_ASYM = mp.mpf(2) ** -57
TOL_PHASE = mp.mpf(2) ** -54


def chebyshev_power(f, a, b, n):
    """Coefficients (ascending powers of u = x - (a+b)/2) of the polynomial
    interpolating f at the n Chebyshev points of [a, b]."""
    c = (a + b) / 2
    r = (b - a) / 2
    nodes = [mp.cos(mp.pi * (k + mp.mpf(1) / 2) / n) for k in range(n)]
    vals = [f(c + r * s) for s in nodes]
    cheb = []
    for j in range(n):
        s = sum(vals[k] * mp.cos(j * mp.pi * (k + mp.mpf(1) / 2) / n) for k in range(n))
        cheb.append(s * 2 / n)
    cheb[0] /= 2
    # T_j in powers of s, then s = u / r.
    t_prev, t_cur = [mp.mpf(1)], [mp.mpf(0), mp.mpf(1)]
    powers = [mp.mpf(0)] * n
    for j in range(n):
        tj = t_prev if j == 0 else t_cur if j == 1 else None
        if j >= 2:
            nxt = [mp.mpf(0)] * (j + 1)
            for i, v in enumerate(t_cur):
                nxt[i + 1] += 2 * v
            for i, v in enumerate(t_prev):
                nxt[i] -= v
            t_prev, t_cur = t_cur, nxt
            tj = t_cur
        for i, v in enumerate(tj):
            powers[i] += cheb[j] * v
    return [p / r ** i for i, p in enumerate(powers)]


def shift(coef, d):
    """p(u) in powers of v = u - d (u = v + d), by Taylor's shift."""
    out = [mp.mpf(0)] * len(coef)
    for i, a in enumerate(coef):
        for k in range(i + 1):
            out[k] += a * mp.binomial(i, k) * d ** (i - k)
    return out


def poly(coef, u):
    s = mp.mpf(0)
    for v in reversed(coef):
        s = s * u + mp.mpf(v)
    return s


def fit(f, a, b, n, tol, label, origin=None, dd=False):
    """The interpolant's error (before rounding) must be below tol, and with
    its coefficients rounded to double below two units in the last place."""
    exact = chebyshev_power(f, a, b, n)
    c = (a + b) / 2
    if origin is not None:  # powers of x - origin instead of x - centre
        exact = shift(exact, origin - c)
        c = origin
    coef = [float(v) for v in exact]
    low = float(exact[0] - mp.mpf(coef[0]))  # the constant term as a double-double
    worst = mp.mpf(0)
    rounded = mp.mpf(0)
    for i in range(CHECKS):
        x = a + (b - a) * (mp.mpf(i) + mp.mpf(1) / 3) / CHECKS
        ref = f(x)
        worst = max(worst, abs(poly(exact, x - c) - ref) / abs(ref))
        rounded = max(rounded, abs(poly(coef, x - c) + (mp.mpf(low) if dd else 0) - ref) / abs(ref))
    if worst > tol or rounded > mp.mpf(2) ** -52:
        sys.exit("%s: fit of degree %d on [%s, %s] has relative error %s (rounded %s)"
                 % (label, n - 1, a, b, mp.nstr(worst, 4), mp.nstr(rounded, 4)))
    if dd:
        return coef, low, worst
    return coef, worst


def split(v):
    hi = float(v)
    lo = float(v - mp.mpf(hi))
    return hi, lo


def zeros(kind, n, upto):
    out = [mp.mpf(0)] if (kind == "j" and n == 1) else []
    k = 1
    while True:
        z = mp.besseljzero(n, k) if kind == "j" else mp.besselyzero(n, k)
        out.append(z)
        if z > upto + 2:
            return out
        k += 1


def interval_table(kind, n, start, terms):
    f = (lambda x: mp.besselj(n, x)) if kind == "j" else (lambda x: mp.bessely(n, x))
    zs = zeros(kind, n, X_FIT)
    rows = []
    worst = mp.mpf(0)
    a = mp.mpf(start)
    while a < X_FIT:
        b = a + WIDTH
        c = (a + b) / 2
        z = min(zs, key=lambda v: abs(v - c))
        zhi, zlo = split(z)
        if z != 0 and abs(f(mp.mpf(zhi) + mp.mpf(zlo))) > mp.mpf(10) ** -30:
            sys.exit("%s%d: not a zero: %s" % (kind, n, z))
        zz = mp.mpf(zhi) + mp.mpf(zlo)

        def q(x, zz=zz):
            return f(x) / (x - zz)

        coef, low, w = fit(q, a, b, terms, TOL, "%s%d" % (kind, n), dd=True)
        worst = max(worst, w)
        rows.append((float(c), zhi, zlo, low, coef))
        a = b
    return rows, worst


def interval_table_job(args):
    mp.mp.dps = 40
    return interval_table(*args)


def log_form(n, terms):
    z = mp.besselyzero(n, 1)
    zhi, zlo = split(z)
    zz = mp.mpf(zhi) + mp.mpf(zlo)

    def rest(s):
        x = mp.sqrt(s)
        r = mp.bessely(n, x) - 2 / mp.pi * mp.log(x / zz) * mp.besselj(n, x)
        if n == 1:
            r *= x
        return r / (s - zz * zz)

    coef, low, w = fit(rest, mp.mpf(0), mp.mpf(X_LOG) ** 2, terms, TOL, "log form y%d" % n, dd=True)
    # The identity at a point near the zero and at a small x.
    for x in (zz * (1 + mp.mpf(10) ** -9), mp.mpf(10) ** -5, mp.mpf(2.75)):
        v = 2 / mp.pi * mp.log(x / zz) * mp.besselj(n, x) + (x * x - zz * zz) * poly(coef, x * x - LOG_CENTRE) / (x if n else 1)
        if abs(v - mp.bessely(n, x)) > 4 * mp.mpf(2) ** -53 * abs(mp.bessely(n, x)):
            sys.exit("log form of Y%d fails at %s" % (n, x))
    lz = split(mp.log(zz))
    return zhi, zlo, lz, coef, low, w


def asym(n, terms, phase_terms):
    def amp_phase(t):
        x = 1 / mp.sqrt(t)
        h = mp.besselj(n, x) + 1j * mp.bessely(n, x)
        m = abs(h) * mp.sqrt(mp.pi * x / 2)
        d = mp.arg(h * mp.expj(-(x - (2 * n + 1) * mp.pi / 4)))
        return m, d * x

    mcoef, wm = fit(lambda t: amp_phase(t)[0], mp.mpf(0), mp.mpf(1) / X_FIT ** 2, terms, TOL_ASYM, "m%d" % n, 0)
    # g enters the phase as g/x, x >= 50, |g| near 1/8 or 3/8: 2^-54 relative
    # is below 2^-60 absolute in theta.
    gcoef, wg = fit(lambda t: amp_phase(t)[1], mp.mpf(0), mp.mpf(1) / X_FIT ** 2, phase_terms, TOL_PHASE, "g%d" % n, 0)
    # The limits at t = 0 are those of Hankel's expansion: m = 1, g = (4n^2 - 1)/8.
    # g's constant term is taken as exactly (4n^2 - 1)/8 by the kernel (it
    # divides it by x in double-double): the fit's own must be that within
    # 2^-60.
    if abs(mcoef[0] - 1) > 1e-15 or abs(gcoef[0] - (4 * n * n - 1) / 8.0) > 2.0 ** -60:
        sys.exit("asymptotic limits of m%d, g%d wrong" % (n, n))
    return mcoef, gcoef, wm, wg


def write_array(out, name, coef, indent="    "):
    out.write("inline constexpr std::array<double, %d> %s{\n" % (len(coef), name))
    for v in coef:
        out.write("%s%s,\n" % (indent, v.hex()))
    out.write("};\n\n")


def write_intervals(out, name, rows, terms, first, worst):
    out.write("// %s: intervals [%s + k/2, %s + k/2 + 1/2), k = 0..%d; max relative error of q %s.\n"
              % (name, first, first, len(rows) - 1, mp.nstr(worst, 3)))
    out.write("inline constexpr std::array<Interval<%d>, %d> %s{{\n" % (terms - 1, len(rows), name))
    for c, zhi, zlo, low, coef in rows:
        out.write("    {%s, %s, %s, %s, %s,\n     {" % (float(c).hex(), zhi.hex(), zlo.hex(), coef[0].hex(), low.hex()))
        out.write(", ".join(v.hex() for v in coef[1:]))
        out.write("}},\n")
    out.write("}};\n\n")


J_TERMS = 11
Y_TERMS = 13
LOG_TERMS = 12
ASYM_TERMS = 6
PHASE_TERMS = 7


def main():
    # The four interval tables are independent: four processes (the results
    # do not depend on how the work is split).
    jobs = [("j", 0, 0, J_TERMS), ("j", 1, 0, J_TERMS), ("y", 0, X_LOG, Y_TERMS), ("y", 1, X_LOG, Y_TERMS)]
    with concurrent.futures.ProcessPoolExecutor(max_workers=4) as pool:
        tables = list(pool.map(interval_table_job, jobs))
    (j0, wj0), (j1, wj1), (y0, wy0), (y1, wy1) = tables
    l0 = log_form(0, LOG_TERMS)
    l1 = log_form(1, LOG_TERMS)
    m0, g0, wm0, wg0 = asym(0, ASYM_TERMS, PHASE_TERMS)
    m1, g1, wm1, wg1 = asym(1, ASYM_TERMS, PHASE_TERMS)
    out = sys.stdout
    out.write("// Generated by tools/gen_bessel_jy_fits.py; do not edit.\n//\n")
    out.write("// Fits of J0, J1, Y0, Y1 of real x (see the script for the forms).  Every\n")
    out.write("// coefficient is the double nearest the coefficient of the Chebyshev\n")
    out.write("// interpolant at 40 digits, in ascending powers.\n")
    out.write("#pragma once\n\n#include <array>\n#include <cstddef>\n\nnamespace cylfun::real_axis::detail {\n\n")
    out.write("// f(x) = ((x - zero_hi) - zero_lo) q(x - centre),\n")
    out.write("// q(u) = (q0_hi + q0_lo) + u (tail[0] + tail[1] u + ...).\n")
    out.write("template <std::size_t N>\nstruct Interval {\n  double centre;\n  double zero_hi;\n  double zero_lo;\n  double q0_hi;\n  double q0_lo;\n"
              "  std::array<double, N> tail;\n};\n\n")
    out.write("inline constexpr double interval_width = 0.5;\n")
    out.write("inline constexpr double fit_start = %d.0;  // amplitude and phase from here on\n" % X_FIT)
    out.write("inline constexpr double log_form_end = %d.0;  // log form of Y below\n" % X_LOG)
    out.write("inline constexpr double log_form_centre = %s;  // its polynomials in x^2 - centre\n\n" % float(LOG_CENTRE))
    write_intervals(out, "j0_intervals", j0, J_TERMS, 0, wj0)
    write_intervals(out, "j1_intervals", j1, J_TERMS, 0, wj1)
    write_intervals(out, "y0_intervals", y0, Y_TERMS, X_LOG, wy0)
    write_intervals(out, "y1_intervals", y1, Y_TERMS, X_LOG, wy1)
    for n, (zhi, zlo, lnz, coef, low, w) in enumerate((l0, l1)):
        out.write("// Log form of Y%d on (0, %d): first zero z = zero_hi + zero_lo, ln z in two\n" % (n, X_LOG))
        out.write("// parts, and the polynomial in s = x^2 - log_form_centre, its constant term\n")
        out.write("// in two parts: (rest0_hi + rest0_lo) + s (rest[0] + rest[1] s + ...) (max\n")
        out.write("// relative error %s).\n" % mp.nstr(w, 3))
        out.write("inline constexpr double y%d_zero_hi = %s;\n" % (n, zhi.hex()))
        out.write("inline constexpr double y%d_zero_lo = %s;\n" % (n, zlo.hex()))
        out.write("inline constexpr double y%d_log_zero_hi = %s;\n" % (n, lnz[0].hex()))
        out.write("inline constexpr double y%d_log_zero_lo = %s;\n" % (n, lnz[1].hex()))
        out.write("inline constexpr double y%d_rest0_hi = %s;\n" % (n, coef[0].hex()))
        out.write("inline constexpr double y%d_rest0_lo = %s;\n" % (n, low.hex()))
        write_array(out, "y%d_log_rest" % n, coef[1:])
    out.write("// Amplitude m(t) and phase g(t) = (4n^2 - 1)/8 + t (tail[0] + tail[1] t + ...),\n"
              "// t = 1/x^2 on [0, 1/%d] (max relative errors %s and %s).\n" % (X_FIT ** 2, mp.nstr(max(wm0, wm1), 3), mp.nstr(max(wg0, wg1), 3)))
    out.write("// (2n+1) pi/4 for n = 0, 1 in two parts (hi the double nearest).\n")
    for n in (0, 1):
        hi, lo = split((2 * n + 1) * mp.pi / 4)
        out.write("inline constexpr double phase_shift%d_hi = %s;\n" % (n, hi.hex()))
        out.write("inline constexpr double phase_shift%d_lo = %s;\n" % (n, lo.hex()))
    tp = split(2 / mp.pi)
    out.write("// 2/pi - two_over_pi (half_pi_parts.hpp has the double nearest 2/pi, %s).\n" % tp[0].hex())
    out.write("inline constexpr double two_over_pi_lo = %s;\n\n" % tp[1].hex())
    write_array(out, "amplitude0", m0)
    write_array(out, "phase0_tail", g0[1:])
    write_array(out, "amplitude1", m1)
    write_array(out, "phase1_tail", g1[1:])
    out.write("}  // namespace cylfun::real_axis::detail\n")


if __name__ == "__main__":
    main()
