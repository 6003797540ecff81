#!/usr/bin/env python3
"""Time per value of the derivatives, spherical Bessel and Kelvin functions
and zeros of complex (or real, for the zeros) arguments, cylfun's ufuncs
against mpmath at its default 15 digits, on the same points:

    PYTHONPATH=build/release/python /usr/bin/python3 python/bench/bench_more_functions_mpmath.py

cylfun runs over 10^5 points (the best of 5 passes), mpmath over the first
200 of them; the columns give us per value and the ratio mpmath / cylfun."""
import time

import mpmath
import numpy as np

import cylfun


def best_of(repeats, f):
    times = []
    for _ in range(repeats):
        t0 = time.perf_counter()
        f()
        times.append(time.perf_counter() - t0)
    return min(times)


def complex_points(n, seed, r_max=50.0):
    rng = np.random.default_rng(seed)
    r = 0.1 * (r_max / 0.1) ** rng.random(n)
    t = np.pi * (2.0 * rng.random(n) - 1.0)
    return r * np.exp(1j * t)


def row(name, ours, theirs, n_ours, n_theirs):
    t_ours = best_of(5, ours) / n_ours * 1e6
    t_theirs = best_of(1, theirs) / n_theirs * 1e6
    print("%-44s %10.3f %12.1f %10.0f" % (name, t_ours, t_theirs, t_theirs / t_ours))


def main():
    n, m = 100000, 200
    rng = np.random.default_rng(5)
    z = complex_points(n, 1)
    nu = np.round(20.0 * rng.random(n), 3)
    order = rng.integers(0, 21, n)
    k = rng.integers(1, 21, n)
    print("%-44s %10s %12s %10s" % ("function (complex z unless said)", "cylfun us", "mpmath us", "ratio"))
    row("jvp(nu, z), nu in [0, 20]", lambda: cylfun.jvp(nu, z),
        lambda: [mpmath.besselj(nu[i], z[i], derivative=1) for i in range(m)], n, m)
    row("kvp(nu, z), nu in [0, 20]", lambda: cylfun.kvp(nu, z),
        lambda: [mpmath.diff(lambda t: mpmath.besselk(nu[i], t), z[i]) for i in range(m)], n, m)
    row("spherical_jn(n, z), n in [0, 20]", lambda: cylfun.spherical_jn(order, z),
        lambda: [mpmath.sqrt(mpmath.pi / (2 * z[i])) * mpmath.besselj(order[i] + 0.5, z[i]) for i in range(m)], n, m)
    row("spherical_yn(n, z), n in [0, 20]", lambda: cylfun.spherical_yn(order, z),
        lambda: [mpmath.sqrt(mpmath.pi / (2 * z[i])) * mpmath.bessely(order[i] + 0.5, z[i]) for i in range(m)], n, m)
    row("spherical_kn(n, z), n in [0, 20]", lambda: cylfun.spherical_kn(order, z),
        lambda: [mpmath.sqrt(mpmath.pi / (2 * z[i])) * mpmath.besselk(order[i] + 0.5, z[i]) for i in range(m)], n, m)
    row("ber(z)", lambda: cylfun.ber(z), lambda: [mpmath.ber(0, z[i]) for i in range(m)], n, m)
    row("kei(z)", lambda: cylfun.kei(z), lambda: [mpmath.kei(0, z[i]) for i in range(m)], n, m)
    zero_orders = np.round(20.0 * rng.random(m), 3)
    row("jn_zeros(nu, 20), nu in [0, 20] (per zero)",
        lambda: [cylfun.jn_zeros(v, 20) for v in zero_orders],
        lambda: [mpmath.besseljzero(zero_orders[i], int(k[i])) for i in range(m // 4)], 20 * m, m // 4)
    row("ai_zeros(100) (per zero)", lambda: cylfun.ai_zeros(100),
        lambda: [mpmath.airyaizero(int(j)) for j in range(1, 101)], 100, 100)


if __name__ == "__main__":
    main()
