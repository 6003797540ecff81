#!/usr/bin/env python3
"""ns per element of cylfun.jv, cylfun.kv, cylfun.airyai and cylfun.airy on
NumPy arrays of 10^6 points, complex and real, against C++ loops over the
same points in the same run: the routine of runs with one order (bessel_j(z,
nu, 1, 1, ...), airy_ai(z, ...); one call per element,
no per-element rules; real x passed as x + 0i) and the value functions
(cyl_bessel_j(nu, z), airy_ai(z), ..., the double overloads for real x),
and Dask on 2 local worker processes against one process for 10^7 points.
The C++ reference loops are built with the benchmarks:

    cmake --preset bench && cmake --build --preset bench -j
    PYTHONPATH=build/bench/python /usr/bin/python3 python/bench/bench_python.py [--no-dask]

Targets: ufunc at most 1.05x the C++ API for jv, kv and airyai; Dask at most
0.7x one process.  "ratio" is ufunc / routine, "vs value fn" ufunc / value
functions; the column "element" shows how much of the ratio to the routine
the per-element evaluation of the module's entry point (which the ufuncs and
the value functions call) takes by itself.  Every time is the median of the
repeats, which alternate the four loops; the spread of the ratio over the
repeats follows in brackets."""
import argparse
import os
import pathlib
import statistics
import sys
import time

import numpy as np

import cylfun

# The reference loop lies beside the package in the benchmark build.
sys.path.insert(0, str(pathlib.Path(cylfun.__file__).resolve().parents[1] / "bench"))
import _cpp_api_timer  # noqa: E402


def best_of(repeats, f):
    times = []
    for _ in range(repeats):
        t0 = time.perf_counter()
        f()
        times.append(time.perf_counter() - t0)
    return min(times)


def points(n, seed=7):
    rng = np.random.default_rng(seed)
    return rng.uniform(-20, 20, n) + 1j * rng.uniform(-20, 20, n)


def real_points(n, seed=8):
    # The positive axis, where every one of these functions is real.
    return np.random.default_rng(seed).uniform(0.05, 40, n)


def ufuncs(n, repeats):
    z, x = points(n), real_points(n)
    cpp_out = np.empty(n, dtype=np.complex128)
    rows = []
    for kind, arg in [("complex", z), ("real", x)]:
        out = np.empty(n, dtype=arg.dtype)
        outs = tuple(np.empty(n, dtype=arg.dtype) for _ in range(4))
        for name, nu in [("jv", 0.5), ("kv", 0.5), ("airyai", 0.0), ("airy", 0.0)]:
            ufunc = getattr(cylfun, name)
            call = (lambda a=arg, f=ufunc, o=outs: f(a, out=o)) if name == "airy" else \
                (lambda a=arg, f=ufunc, o=out: f(a, out=o)) if name.startswith("airy") else \
                (lambda a=arg, f=ufunc, o=out, v=nu: f(v, a, out=o))
            rows.append((name, kind, call,
                         lambda a=arg, n=name, v=nu: _cpp_api_timer.time(n, v, a, cpp_out),
                         lambda a=arg, n=name, v=nu: _cpp_api_timer.time_value(n, v, a, cpp_out),
                         lambda a=arg, n=name, v=nu: _cpp_api_timer.time_element(n, v, a, cpp_out)))
    print(f"{'function':10s} {'z':8s} {'ufunc ns/el':>12s} {'routine ns/el':>14s} {'value fn ns/el':>15s} "
          f"{'ratio':>18s} {'vs value fn':>18s} {'element':>8s}")
    for name, kind, ufunc, cpp, value, element in rows:
        ufunc()  # warm up
        # Alternate the four so that all see the same state of the machine.
        t_ufunc, t_cpp, t_value, t_element = [], [], [], []
        for _ in range(repeats):
            t_ufunc.append(best_of(1, ufunc))
            t_cpp.append(cpp())
            t_value.append(value())
            t_element.append(element())
        r_cpp = sorted(u / c for u, c in zip(t_ufunc, t_cpp))
        r_value = sorted(u / c for u, c in zip(t_ufunc, t_value))
        m_ufunc, m_cpp, m_value, m_element = (statistics.median(t) for t in (t_ufunc, t_cpp, t_value, t_element))
        print(f"{name:10s} {kind:8s} {1e9 * m_ufunc / n:12.1f} {1e9 * m_cpp / n:14.1f} {1e9 * m_value / n:15.1f} "
              f"{m_ufunc / m_cpp:6.3f} [{r_cpp[0]:.2f}-{r_cpp[-1]:.2f}] {m_ufunc / m_value:6.3f} "
              f"[{r_value[0]:.2f}-{r_value[-1]:.2f}] {m_element / m_cpp:8.3f}")


def dask_scaling(n, repeats):
    import dask.array as da
    import distributed

    z = points(n)
    package_root = os.path.dirname(os.path.dirname(cylfun.__file__))
    os.environ["PYTHONPATH"] = os.pathsep.join(filter(None, [package_root, os.environ.get("PYTHONPATH")]))
    one = best_of(repeats, lambda: cylfun.airyai(z))
    with distributed.LocalCluster(n_workers=2, threads_per_worker=1, processes=True, dashboard_address=None,
                                  silence_logs=40) as cluster, distributed.Client(cluster) as client:
        # The points live on the workers already: the time is the computation
        # and the return of the results.
        dz = client.persist(da.from_array(z, chunks=n // 16))
        distributed.wait(dz, timeout=300)

        runs = iter(range(10**6))

        def run():
            # A new name each time: Dask would otherwise hand back the last result.
            f = client.compute(da.map_blocks(cylfun.airyai, dz, dtype=np.complex128,
                                             name=f"cylfun-airyai-{next(runs)}"))
            distributed.wait(f, timeout=300)
            return f.result()

        run()
        two = best_of(repeats, run)
    print(f"dask airyai, {n} points: one process {one:.3f} s, 2 workers {two:.3f} s, ratio {two / one:.2f}")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--points", type=int, default=10**6)
    parser.add_argument("--dask-points", type=int, default=10**7)
    parser.add_argument("--repeats", type=int, default=5)
    parser.add_argument("--no-dask", action="store_true")
    args = parser.parse_args()
    ufuncs(args.points, args.repeats)
    if not args.no_dask:
        dask_scaling(args.dask_points, max(1, args.repeats // 2))
    return 0


if __name__ == "__main__":
    sys.exit(main())
