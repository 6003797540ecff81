"""cylfun on Dask arrays: lazy, chunk by chunk, and on a local cluster of
two worker processes bitwise the NumPy result."""
import os

import numpy as np
import pytest

import cylfun

da = pytest.importorskip("dask.array")
distributed = pytest.importorskip("distributed")

N = 10**6
CHUNKS = N // 16


def points(n):
    rng = np.random.default_rng(20261224)
    z = rng.uniform(-30, 30, n) + 1j * rng.uniform(-30, 30, n)
    nu = rng.uniform(-5, 5, n)
    return nu, z


def test_stays_lazy_and_computes_by_chunks():
    nu, z = points(4000)
    dz = da.from_array(z, chunks=1000)
    lazy = cylfun.jv(0.5, dz)
    assert isinstance(lazy, da.Array) and lazy.chunks == dz.chunks
    assert lazy.dtype == np.complex128
    lazy_k = cylfun.kv(da.from_array(nu, chunks=1000), dz)
    computed = lazy_k.compute(scheduler="synchronous")
    np.testing.assert_array_equal(computed.view(np.uint64), cylfun.kv(nu, z).view(np.uint64))
    single = cylfun.jv(0.5, dz.astype(np.complex64))
    assert single.dtype == np.complex64


def test_local_cluster_bitwise_equal_to_numpy():
    nu, z = points(N)
    expected = {name: getattr(cylfun, name)(nu, z) for name in ["jv", "kve"]}
    expected["ai"] = cylfun.airy(z)[0]
    # Worker processes import cylfun from where this process found it.
    package_root = os.path.dirname(os.path.dirname(cylfun.__file__))
    os.environ["PYTHONPATH"] = os.pathsep.join(filter(None, [package_root, os.environ.get("PYTHONPATH")]))
    with distributed.LocalCluster(n_workers=2, threads_per_worker=1, processes=True, dashboard_address=None,
                                  scheduler_port=0, silence_logs=40, death_timeout=60) as cluster, \
            distributed.Client(cluster, timeout=60) as client:
        dnu = da.from_array(nu, chunks=CHUNKS)
        dz = da.from_array(z, chunks=CHUNKS)
        assert dz.numblocks == (16,)
        futures = client.compute([cylfun.jv(dnu, dz), cylfun.kve(dnu, dz), da.map_blocks(
            lambda block: cylfun.airy(block)[0], dz, dtype=np.complex128)])
        # wait() bounds the run: a stuck worker fails the test instead of hanging it.
        distributed.wait(futures, timeout=120)
        jv, kve, ai = client.gather(futures, errors="raise")
    for name, got in [("jv", jv), ("kve", kve), ("ai", ai)]:
        assert got.shape == (N,)
        np.testing.assert_array_equal(got.view(np.uint64), expected[name].view(np.uint64), err_msg=name)
