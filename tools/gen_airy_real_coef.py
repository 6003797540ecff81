#!/usr/bin/env python3
"""Generate src/real_axis/airy_real_coef.hpp, the fits of Ai, Ai', Bi, Bi' of real x.

|x| <= 2: each of Ai, Ai', Bi, Bi' on the sixteen intervals [-2 + j/4,
  -2 + (j+1)/4], j = 0..15, as a Chebyshev interpolant in u = x - c_j written
  in powers of u, f = p0 + u T(u), with p0 (the value at the centre, nearly)
  as a double-double: the routine adds the leading constant last to the
  smaller rest.

|x| > 2, t = |x|, zeta = (2/3) t^(3/2), d = t^(-3/2) in (0, 0.36):
    Ai(t)  = exp(-zeta) t^(-1/4) a(d),     Ai'(t) = -exp(-zeta) t^(1/4) a1(d),
    Bi(t)  = exp(+zeta) t^(-1/4) b(d),     Bi'(t) =  exp(+zeta) t^(1/4) b1(d),
    Ai(-t) = t^(-1/4) m(d) cos(psi),       Bi(-t) = -t^(-1/4) m(d) sin(psi),
    Ai'(-t) = t^(1/4) n(d) sin(psi1),      Bi'(-t) = t^(1/4) n(d) cos(psi1),
    psi = zeta - pi/4 + e(d),  psi1 = zeta - pi/4 + e1(d),
  m = M t^(1/4), n = N t^(-1/4) with the moduli M = sqrt(Ai^2 + Bi^2),
  N = sqrt(Ai'^2 + Bi'^2) at -t, and the phase corrections e, e1 -> 0 as
  t -> oo: psi and psi1 - pi/2 are the phases of Ai - i Bi and Ai' - i Bi'
  at -t, M and N their moduli.
  Each of a, a1, b, b1 is fitted on seven intervals of t: the half binades
  [2^k, 1.5 2^k), [1.5 2^k, 2^(k+1)) for k = 1..3 and [16, oo) (d in
  [0, 1/64]), as a Chebyshev interpolant in d written in powers of d - c, c
  the interval's centre in d; e, e1 likewise on nine intervals, the half
  binades for k = 1..4 and [32, oo).  The interval index of t is read off
  the exponent and the leading mantissa bit of t.
  The moduli of x < -2 on the nine intervals: M(-t) and N(-t) themselves on
  the eight below 32, in powers of t - c with c the interval's centre in t
  (t - c is exact), and m, n in powers of d - c on [32, oo);
  each with its leading coefficient as a double-double (head + low), which
  the routine adds last, so that the modulus comes as a double-double
  without the roundings of t^(-+1/4) and of a product below t = 16.  M and
  N are analytic in t save at the zeros of Ai(-t) -+ i Bi(-t) and of
  Ai'(-t) -+ i Bi'(-t), on the rays arg t = +-2 pi/3 (|t| >= 1.02).

Also: the Taylor coefficients of sin r and cos r on |r| <= 0.95 (pi/4 and the
phase corrections e, e1, which the routine adds after the reduction), and the
double-double constants 2/3 and pi/4.

Before it writes anything the script checks each fit's truncation error
against mpmath at points between the nodes (relative for the amplitudes,
absolute for the phase corrections) and evaluates every table in double
arithmetic by Horner's rule at random points of its interval, and it stops
when a bound is exceeded or a known value (Ai(0), the first zero of Ai)
differs.  Run from the project root:

    python3 tools/gen_airy_real_coef.py > src/real_axis/airy_real_coef.hpp
"""
import random
import sys

import mpmath as mp

mp.mp.dps = 40

INTERVALS = 7
LAST_D = mp.mpf(1) / 64  # t >= 16

# Coefficients per table: (name, count, relative?)
OUTER = [
    ("a", 14, True), ("a1", 14, True), ("b", 18, True), ("b1", 18, True),
]
# x < -2: nine intervals of t, the half binades from 2 to 32 and t >= 32; the
# moduli with MODULUS_COUNT coefficients (head included), the phase
# corrections with one fewer (the length of the moduli's tails).
NEGATIVE_INTERVALS = 9
MODULUS_COUNT = 17
INNER_INTERVALS = 16
INNER_COUNT = 12
SIN_TERMS = 9   # r (1 - r^2/3! + ... ), through r^17
COS_TERMS = 10  # through r^18
R_MAX = mp.mpf(0.95)


def interval_t(j, count=None):
    """[t_lo, t_hi) of interval j of count (t_hi = inf for the last)."""
    count = INTERVALS if count is None else count
    if j == count - 1:
        return mp.mpf(2) ** ((count + 1) // 2), mp.inf
    k, half = divmod(j, 2)
    k += 1  # from t = 2
    lo = mp.mpf(2) ** k * (mp.mpf(1.5) if half else 1)
    hi = mp.mpf(2) ** k * (2 if half else mp.mpf(1.5))
    return lo, hi


def interval_d(j, count=None):
    lo, hi = interval_t(j, count)
    d_lo = mp.mpf(0) if hi == mp.inf else hi ** mp.mpf(-1.5)
    return d_lo, lo ** mp.mpf(-1.5)


def outer_values(d):
    """The eight fitted functions of d."""
    t = d ** (-mp.mpf(2) / 3)
    zeta = mp.mpf(2) / 3 * t ** mp.mpf(1.5)
    q = t ** mp.mpf(0.25)
    ez = mp.exp(zeta)
    ai, ai1 = mp.airyai(t), mp.airyai(t, 1)
    bi, bi1 = mp.airybi(t), mp.airybi(t, 1)
    ain, ain1 = mp.airyai(-t), mp.airyai(-t, 1)
    bin0, bin1 = mp.airybi(-t), mp.airybi(-t, 1)
    big_m = mp.sqrt(ain ** 2 + bin0 ** 2)
    big_n = mp.sqrt(ain1 ** 2 + bin1 ** 2)
    e = mp.atan2(-bin0, ain) - (zeta - mp.pi / 4)
    e = e - 2 * mp.pi * mp.nint(e / (2 * mp.pi))
    e1 = mp.atan2(-bin1, ain1) - (zeta - 3 * mp.pi / 4)
    e1 = e1 - 2 * mp.pi * mp.nint(e1 / (2 * mp.pi))
    return {"a": ai * ez * q, "a1": -ai1 * ez / q, "b": bi / ez * q, "b1": bi1 / ez / q,
            "m": big_m * q, "n": big_n / q, "e": e, "e1": e1}


def chebyshev_to_powers(c, half_width):
    """sum c_i T_i(v / h) as sum p_k v^k."""
    n = len(c)
    # T_i in powers of u: T_0 = 1, T_1 = u, T_(i+1) = 2u T_i - T_(i-1).
    t_prev, t_cur = [mp.mpf(1)] + [mp.mpf(0)] * (n - 1), [mp.mpf(0), mp.mpf(1)] + [mp.mpf(0)] * (n - 2)
    p = [c[0] * v for v in t_prev]
    if n > 1:
        p = [p[k] + c[1] * t_cur[k] for k in range(n)]
    for i in range(2, n):
        t_next = [2 * (t_cur[k - 1] if k > 0 else 0) - t_prev[k] for k in range(n)]
        p = [p[k] + c[i] * t_next[k] for k in range(n)]
        t_prev, t_cur = t_cur, t_next
    return [p[k] / half_width ** k for k in range(n)]


def fit(f, lo, hi, n):
    """Chebyshev interpolant of f on [lo, hi] with n nodes: (powers of v - centre, centre)."""
    centre, h = (lo + hi) / 2, (hi - lo) / 2
    nodes = [mp.cos(mp.pi * (k + mp.mpf(0.5)) / n) for k in range(n)]
    vals = [f(centre + h * u) for u in nodes]
    c = [(2 if i else 1) * mp.fsum(vals[k] * mp.cos(mp.pi * i * (k + mp.mpf(0.5)) / n) for k in range(n)) / n
         for i in range(n)]
    return chebyshev_to_powers(c, h), centre


def horner(p, v):
    s = p[-1]
    for a in reversed(p[:-1]):
        s = s * v + a
    return s


def check(name, p_exact, p_double, centre, lo, hi, f, relative, exact_bound, double_bound, rng, floor=0):
    """Truncation and double-evaluation errors (relative to max(|f|, floor), or absolute)."""
    worst_exact = worst_double = mp.mpf(0)
    for i in range(60):
        v = lo + (hi - lo) * mp.mpf(rng.random()) if i > 1 else (lo if i == 0 else hi)
        ref = f(v)
        scale = max(abs(ref), floor) if relative else 1
        worst_exact = max(worst_exact, abs(horner(p_exact, v - centre) - ref) / scale)
        vd = float(v) - float(centre)
        got = horner(p_double, vd)
        ref_at_vd = f(mp.mpf(vd) + mp.mpf(float(centre)))
        worst_double = max(worst_double, abs(got - ref_at_vd) / (max(abs(ref_at_vd), floor) if relative else 1))
    if worst_exact > exact_bound or worst_double > double_bound:
        sys.exit("%s on [%s, %s]: truncation %s, in double %s" % (
            name, mp.nstr(lo, 6), mp.nstr(hi, 6), mp.nstr(worst_exact, 3), mp.nstr(worst_double, 3)))
    return worst_exact, worst_double


def hexlist(values, indent):
    return "".join("%s%s,  // %s\n" % (indent, float.hex(float(v)), repr(float(v))) for v in values)


def main():
    rng = random.Random(20270102)
    out = []
    w = out.append
    report = []

    if abs(mp.mpf(float(mp.airyai(0))) - mp.mpf(0.3550280538878172)) > 0:
        sys.exit("Ai(0) differs")
    # Known value: the first zero of Ai from the modulus and phase fits,
    # psi(a1) = -pi/2 (cos psi = 0).
    z1 = mp.airyaizero(1)
    vals = outer_values((-z1) ** mp.mpf(-1.5))
    zeta1 = mp.mpf(2) / 3 * (-z1) ** mp.mpf(1.5)
    if abs(mp.cos(zeta1 - mp.pi / 4 + vals["e"])) > mp.mpf(10) ** -30:
        sys.exit("the phase does not vanish at the first zero of Ai")

    # |x| <= 1.
    inner = {}
    airy = {"ai": lambda x: mp.airyai(x), "ai1": lambda x: mp.airyai(x, 1),
            "bi": lambda x: mp.airybi(x), "bi1": lambda x: mp.airybi(x, 1)}
    for fname, f in airy.items():
        heads, lows, tails = [], [], []
        for j in range(INNER_INTERVALS):
            lo, hi = mp.mpf(-2) + mp.mpf(j) / 4, mp.mpf(-2) + mp.mpf(j + 1) / 4
            p, centre = fit(f, lo, hi, INNER_COUNT)
            head = float(p[0])
            head_lo = float(p[0] - mp.mpf(head))
            pd = [head] + [float(c) for c in p[1:]]
            e_exact, e_double = check(fname, p, pd, centre, lo, hi, f, True, mp.mpf(2) ** -57, 2.5 * 2.0 ** -53, rng,
                                      floor=mp.mpf(0.1))
            report.append("%s inner %d: %s %s" % (fname, j, mp.nstr(e_exact, 3), mp.nstr(e_double, 3)))
            heads.append(head)
            lows.append(head_lo)
            tails.append(pd[1:])
        inner[fname] = (heads, lows, tails)

    # |x| > 1.
    outer = {name: [] for name, _, _ in OUTER}
    centres = []
    for j in range(INTERVALS):
        lo, hi = interval_d(j)
        cache = {}

        def values(d):
            key = mp.nstr(d, 35)
            if key not in cache:
                cache[key] = outer_values(d)
            return cache[key]

        centre = None
        for name, n, relative in OUTER:
            f = lambda v, name=name: values(v)[name]
            p, centre = fit(f, lo, hi, n)
            pd = [float(c) for c in p]
            # The phase corrections are carried to 2^-58 absolute; the
            # amplitudes to 2^-56 relative before rounding.
            exact_bound = mp.mpf(2) ** (-56 if relative else -58)
            double_bound = 2.0 * 2.0 ** -53 if relative else 2.0 ** -55
            check_lo = max(lo, mp.mpf(10) ** -9)  # d = 0 is t = oo
            e_exact, e_double = check(name, p, pd, centre, check_lo, hi, f, relative, exact_bound, double_bound, rng)
            report.append("%s interval %d: %s %s" % (name, j, mp.nstr(e_exact, 3), mp.nstr(e_double, 3)))
            outer[name].append(pd)
        centres.append(float(centre))

    # x < -2: the phase corrections e, e1 in d - c, and the moduli, M(-t),
    # N(-t) in t - c below t = 32, m, n in d - c beyond.
    moduli = {"m": ([], [], []), "n": ([], [], [])}
    modulus_centres = []
    phases = {"e": [], "e1": []}
    phase_centres = []
    for j in range(NEGATIVE_INTERVALS):
        lo, hi = interval_d(j, NEGATIVE_INTERVALS)
        for name in ("e", "e1"):
            f = lambda v, name=name: outer_values(v)[name]
            p, centre = fit(f, lo, hi, MODULUS_COUNT - 1)
            pd = [float(c) for c in p]
            # Carried to 2^-58 absolute.
            check_lo = max(lo, mp.mpf(10) ** -9)  # d = 0 is t = oo
            e_exact, e_double = check(name, p, pd, centre, check_lo, hi, f, False, mp.mpf(2) ** -58, 2.0 ** -55, rng)
            report.append("%s interval %d: %s %s" % (name, j, mp.nstr(e_exact, 3), mp.nstr(e_double, 3)))
            phases[name].append(pd)
        phase_centres.append(float(centre))
        far = j == NEGATIVE_INTERVALS - 1
        if not far:
            lo, hi = interval_t(j, NEGATIVE_INTERVALS)
        centre = None
        for name in ("m", "n"):
            if far:
                f = lambda v, name=name: outer_values(v)[name]
            elif name == "m":
                f = lambda v: mp.sqrt(mp.airyai(-v) ** 2 + mp.airybi(-v) ** 2)
            else:
                f = lambda v: mp.sqrt(mp.airyai(-v, 1) ** 2 + mp.airybi(-v, 1) ** 2)
            p, centre = fit(f, lo, hi, MODULUS_COUNT)
            head = float(p[0])
            pd = [head] + [float(c) for c in p[1:]]
            check_lo = max(lo, mp.mpf(10) ** -9)
            e_exact, e_double = check(name, p, pd, centre, check_lo, hi, f, True, mp.mpf(2) ** -58,
                                      2.0 * 2.0 ** -53, rng)
            report.append("%s modulus %d: %s %s" % (name, j, mp.nstr(e_exact, 3), mp.nstr(e_double, 3)))
            heads, lows, tails = moduli[name]
            heads.append(head)
            lows.append(float(p[0] - mp.mpf(head)))
            tails.append(pd[1:])
        modulus_centres.append(float(centre))
        if not far and (mp.mpf(float(centre)) != centre or 2 * centre < hi or centre > 2 * lo):
            sys.exit("t - c is not exact on [%s, %s)" % (lo, hi))

    # sin r = r + r^3 S(r^2), cos r = 1 + r^2 C(r^2): the Taylor coefficients
    # from the second on, for |r| <= R_MAX (pi/4 plus the largest phase
    # correction, which is added after the reduction).
    sin_c = [(-1) ** k / mp.factorial(2 * k + 1) for k in range(1, SIN_TERMS)]
    sin_c += [mp.mpf(0)] * (COS_TERMS - SIN_TERMS)  # both sums of one length
    cos_c = [(-1) ** k / mp.factorial(2 * k) for k in range(1, COS_TERMS)]
    r = R_MAX
    if r ** (2 * SIN_TERMS) / mp.factorial(2 * SIN_TERMS + 1) > mp.mpf(2) ** -57 or \
            r ** (2 * COS_TERMS) / mp.factorial(2 * COS_TERMS) > mp.mpf(2) ** -57:
        sys.exit("too few Taylor terms for sin, cos on |r| <= %s" % R_MAX)
    largest_correction = max(abs(v) for name in ("e", "e1") for tab in phases[name] for v in tab[:1])
    if mp.pi / 4 + 1.5 * largest_correction > R_MAX:
        sys.exit("a phase correction reaches beyond the range of the sine and cosine sums")

    two_thirds = mp.mpf(2) / 3
    tt_hi = float(two_thirds)
    tt_lo = float(two_thirds - mp.mpf(tt_hi))
    qp_hi = float(mp.pi / 4)
    qp_lo = float(mp.pi / 4 - mp.mpf(qp_hi))

    for line in report:
        sys.stderr.write(line + "\n")

    w("// Generated by tools/gen_airy_real_coef.py; do not edit.\n//\n")
    w("// Fits of Ai, Ai', Bi, Bi' of real x (see the script for the forms):\n")
    w("// on |x| <= 2 polynomials in x - c on sixteen intervals (%d coefficients),\n" % INNER_COUNT)
    w("// and for t = |x| > 2 the amplitudes a, a1, b, b1 (x > 2) on seven intervals\n")
    w("// of t, in powers of d - centre, d = t^(-3/2); for x < -2 on nine intervals of\n")
    w("// t the phase corrections e, e1 in d - centre and the moduli, M, N in\n")
    w("// t - centre below t = 32 and m, n in d - centre beyond; Taylor coefficients\n")
    w("// of sin r and cos r in r^2.\n")
    w("#pragma once\n\n#include <array>\n\nnamespace cylfun::real_axis::detail {\n\n")
    w("inline constexpr int airy_interval_count = %d;\n" % INTERVALS)
    w("inline constexpr int airy_negative_interval_count = %d;\n\n" % NEGATIVE_INTERVALS)
    w("// |x| <= 2, interval j = [-2 + j/4, -2 + (j+1)/4] with centre c_j:\n")
    w("// f = head_j + (low_j + u T_j(u)), u = x - c_j, T_j in powers of u.\n")
    for fname in ("ai", "ai1", "bi", "bi1"):
        heads, lows, tails = inner[fname]
        w("inline constexpr std::array<double, %d> airy_inner_%s_head{\n" % (INNER_INTERVALS, fname) + hexlist(heads, "    ") + "};\n")
        w("inline constexpr std::array<double, %d> airy_inner_%s_low{\n" % (INNER_INTERVALS, fname) + hexlist(lows, "    ") + "};\n")
        w("inline constexpr std::array<std::array<double, %d>, %d> airy_inner_%s{{\n" % (INNER_COUNT - 1, INNER_INTERVALS, fname))
        for tab in tails:
            w("    {{\n" + hexlist(tab, "        ") + "    }},\n")
        w("}};\n\n")
    w("// Centres of the intervals in d.\n")
    w("inline constexpr std::array<double, %d> airy_outer_centres{\n" % INTERVALS)
    w(hexlist(centres, "    "))
    w("};\n\n")
    for name, n, _ in OUTER:
        w("inline constexpr std::array<std::array<double, %d>, %d> airy_outer_%s{{\n" % (n, INTERVALS, name))
        for j, tab in enumerate(outer[name]):
            lo, hi = interval_t(j)
            w("    {{  // t in [%s, %s)\n" % (mp.nstr(lo, 3), "oo" if hi == mp.inf else mp.nstr(hi, 3)))
            w(hexlist(tab, "        ") + "    }},\n")
        w("}};\n\n")
    w("// x < -2, nine intervals of t (the half binades from 2 to 32 and t >= 32):\n")
    w("// the phase corrections e, e1 in powers of d - c_j (c_j in d).\n")
    w("inline constexpr std::array<double, %d> airy_negative_phase_centres{\n" % NEGATIVE_INTERVALS)
    w(hexlist(phase_centres, "    "))
    w("};\n")
    for name in ("e", "e1"):
        w("inline constexpr std::array<std::array<double, %d>, %d> airy_negative_%s{{\n" % (MODULUS_COUNT - 1, NEGATIVE_INTERVALS, name))
        for j, tab in enumerate(phases[name]):
            lo, hi = interval_t(j, NEGATIVE_INTERVALS)
            w("    {{  // t in [%s, %s)\n" % (mp.nstr(lo, 3), "oo" if hi == mp.inf else mp.nstr(hi, 3)))
            w(hexlist(tab, "        ") + "    }},\n")
        w("}};\n\n")
    w("// The moduli M(-t) (Ai, Bi) and N(-t) (Ai', Bi') = head_j + (low_j +\n")
    w("// w T_j(w)), w = t - c_j for t < 32 (j < %d), and m, n of t >= 32,\n" % (NEGATIVE_INTERVALS - 1))
    w("// M = t^(-1/4) m, N = t^(1/4) n, with w = d - c_j; c_j in t, and in d for the\n")
    w("// last interval.\n")
    w("inline constexpr std::array<double, %d> airy_negative_centres{\n" % NEGATIVE_INTERVALS)
    w(hexlist(modulus_centres, "    "))
    w("};\n")
    for name in ("m", "n"):
        heads, lows, tails = moduli[name]
        w("inline constexpr std::array<double, %d> airy_negative_%s_head{\n" % (NEGATIVE_INTERVALS, name) + hexlist(heads, "    ") + "};\n")
        w("inline constexpr std::array<double, %d> airy_negative_%s_low{\n" % (NEGATIVE_INTERVALS, name) + hexlist(lows, "    ") + "};\n")
        w("inline constexpr std::array<std::array<double, %d>, %d> airy_negative_%s{{\n" % (MODULUS_COUNT - 1, NEGATIVE_INTERVALS, name))
        for j, tab in enumerate(tails):
            lo, hi = interval_t(j, NEGATIVE_INTERVALS)
            w("    {{  // t in [%s, %s)\n" % (mp.nstr(lo, 3), "oo" if hi == mp.inf else mp.nstr(hi, 3)))
            w(hexlist(tab, "        ") + "    }},\n")
        w("}};\n\n")
    w("// sin r = r + r^3 S(r^2), cos r = 1 + r^2 C(r^2) on |r| <= %s: S, C (S padded\n" % mp.nstr(R_MAX, 3))
    w("// with zeros to the length of C).\n")
    w("inline constexpr std::array<double, %d> airy_sin_taylor{\n" % (COS_TERMS - 1) + hexlist(sin_c, "    ") + "};\n\n")
    w("inline constexpr std::array<double, %d> airy_cos_taylor{\n" % (COS_TERMS - 1) + hexlist(cos_c, "    ") + "};\n\n")
    w("// 2/3 = two_thirds_hi + two_thirds_lo.\n")
    w("inline constexpr double two_thirds_hi = %s;  // %s\n" % (float.hex(tt_hi), repr(tt_hi)))
    w("inline constexpr double two_thirds_lo = %s;  // %s\n" % (float.hex(tt_lo), repr(tt_lo)))
    w("// pi/4 = quarter_pi_hi + quarter_pi_lo.\n")
    w("inline constexpr double quarter_pi_hi = %s;  // %s\n" % (float.hex(qp_hi), repr(qp_hi)))
    w("inline constexpr double quarter_pi_lo = %s;  // %s\n\n" % (float.hex(qp_lo), repr(qp_lo)))
    w("}  // namespace cylfun::real_axis::detail\n")
    sys.stdout.write("".join(out))


if __name__ == "__main__":
    main()
