#!/usr/bin/env python3
"""ns per element of cylfun.jv, cylfun.kv, cylfun.airyai and cylfun.airy on
NumPy arrays of 10^6 points, complex and real, against the C++ API in the
same run (one routine call per element, no gateway rules; real x passed as
x + 0i), and Dask on 2 local worker processes against one process for 10^7
points.  The C++ reference loop is built with the benchmarks:

    cmake --preset bench && cmake --build --preset bench -j
    PYTHONPATH=build/bench/python /usr/bin/python3 python/bench/bench_python.py [--no-dask]

Targets: ufunc at most 1.05x the C++ API for jv, kv and airyai; Dask at most
0.7x one process.  The column "element" shows how much of the ratio the
per-element evaluation of the module's entry point (which the ufuncs call)
takes by itself."""
import argparse
import os
import pathlib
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
                         lambda a=arg, n=name, v=nu: _cpp_api_timer.time_element(n, v, a, cpp_out)))
    # ratio: ufunc / C++ API; element: the per-element evaluation alone (in
    # C++, no NumPy) / C++ API, the part of the ratio that lies there.
    print(f"{'function':10s} {'z':8s} {'ufunc ns/el':>12s} {'C++ API ns/el':>14s} {'ratio':>7s} "
          f"{'element':>8s}")
    for name, kind, ufunc, cpp, element in rows:
        ufunc()  # warm up
        # Alternate the three so that all see the same state of the machine.
        t_ufunc, t_cpp, t_element = [], [], []
        for _ in range(repeats):
            t_ufunc.append(best_of(1, ufunc))
            t_cpp.append(cpp())
            t_element.append(element())
        t_ufunc, t_cpp, t_element = min(t_ufunc), min(t_cpp), min(t_element)
        print(f"{name:10s} {kind:8s} {1e9 * t_ufunc / n:12.1f} {1e9 * t_cpp / n:14.1f} {t_ufunc / t_cpp:7.3f} "
              f"{t_element / t_cpp:8.3f}")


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
