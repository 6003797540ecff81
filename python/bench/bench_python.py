#!/usr/bin/env python3
"""ns per element of cylfun.jv, cylfun.kv and cylfun.airy on NumPy arrays of
10^6 points against the C++ API in the same run (one routine call per
element, no gateway rules), and Dask on 2 local worker processes against
one process for 10^7 points.

    PYTHONPATH=build/release/python /usr/bin/python3 python/bench/bench_python.py [--no-dask]

Targets: ufunc at most 1.2x the C++ API; Dask at most 0.7x one process."""
import argparse
import os
import sys
import time

import numpy as np

import cylfun
from cylfun import _cylfun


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


def ufuncs(n, repeats):
    z = points(n)
    out = np.empty(n, dtype=np.complex128)
    outs = tuple(np.empty(n, dtype=np.complex128) for _ in range(4))
    cases = [
        ("jv", lambda: cylfun.jv(0.5, z, out=out), lambda: _cylfun._time_cpp_api("jv", 0.5, z, out)),
        ("kv", lambda: cylfun.kv(0.5, z, out=out), lambda: _cylfun._time_cpp_api("kv", 0.5, z, out)),
        ("airy", lambda: cylfun.airy(z, out=outs), lambda: _cylfun._time_cpp_api("airy", 0.0, z, out)),
    ]
    print(f"{'function':10s} {'ufunc ns/el':>12s} {'C++ API ns/el':>14s} {'ratio':>7s}")
    for name, ufunc, cpp in cases:
        ufunc()  # warm up
        t_ufunc = best_of(repeats, ufunc)
        t_cpp = min(cpp() for _ in range(repeats))
        print(f"{name:10s} {1e9 * t_ufunc / n:12.1f} {1e9 * t_cpp / n:14.1f} {t_ufunc / t_cpp:7.2f}")


def dask_scaling(n, repeats):
    import dask.array as da
    import distributed

    z = points(n)
    package_root = os.path.dirname(os.path.dirname(cylfun.__file__))
    os.environ["PYTHONPATH"] = os.pathsep.join(filter(None, [package_root, os.environ.get("PYTHONPATH")]))
    one = best_of(repeats, lambda: cylfun.airy(z)[0])
    with distributed.LocalCluster(n_workers=2, threads_per_worker=1, processes=True, dashboard_address=None,
                                  silence_logs=40) as cluster, distributed.Client(cluster) as client:
        # The points live on the workers already: the time is the computation
        # and the return of the results.
        dz = client.persist(da.from_array(z, chunks=n // 16))
        distributed.wait(dz, timeout=300)

        runs = iter(range(10**6))

        def run():
            # A new name each time: Dask would otherwise hand back the last result.
            f = client.compute(da.map_blocks(lambda b: cylfun.airy(b)[0], dz, dtype=np.complex128,
                                             name=f"cylfun-airy-{next(runs)}"))
            distributed.wait(f, timeout=300)
            return f.result()

        run()
        two = best_of(repeats, run)
    print(f"dask airy, {n} points: one process {one:.3f} s, 2 workers {two:.3f} s, ratio {two / one:.2f}")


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
