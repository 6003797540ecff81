"""cylfun on Dask arrays: lazy, chunk by chunk, the Airy functions one at a
time and all four, errstate carried into the tasks (threaded scheduler and
a local cluster of two worker processes), and on the cluster bitwise the
NumPy result."""
import os
import subprocess
import sys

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


def same_bits(a, b):
    a, b = np.asarray(a), np.asarray(b)
    return a.dtype == b.dtype and a.shape == b.shape and np.array_equal(a.view(np.uint8), b.view(np.uint8))


@pytest.fixture(scope="module")
def client():
    # Worker processes import cylfun from where this process found it.
    package_root = os.path.dirname(os.path.dirname(cylfun.__file__))
    os.environ["PYTHONPATH"] = os.pathsep.join(filter(None, [package_root, os.environ.get("PYTHONPATH")]))
    with distributed.LocalCluster(n_workers=2, threads_per_worker=1, processes=True, dashboard_address=None,
                                  scheduler_port=0, silence_logs=40, death_timeout=60) as cluster, \
            distributed.Client(cluster, timeout=60) as c:
        yield c


def test_stays_lazy_and_computes_by_chunks():
    nu, z = points(4000)
    dz = da.from_array(z, chunks=1000)
    lazy = cylfun.jv(0.5, dz)
    assert isinstance(lazy, da.Array) and lazy.chunks == dz.chunks
    assert lazy.dtype == np.complex128
    lazy_k = cylfun.kv(da.from_array(nu, chunks=1000), dz)
    computed = lazy_k.compute(scheduler="synchronous")
    assert same_bits(computed, cylfun.kv(nu, z))
    single = cylfun.jv(0.5, dz.astype(np.complex64))
    assert single.dtype == np.complex64
    real = cylfun.jv(0.5, da.from_array(z.real, chunks=1000))
    assert real.dtype == np.float64
    assert same_bits(real.compute(scheduler="threads"), cylfun.jv(0.5, z.real))


@pytest.mark.parametrize("name, scaled", [("airy", False), ("airye", True)])
def test_airy_functions_are_lazy(name, scaled):
    _, z = points(3000)
    for argument in (z, z.real):
        dz = da.from_array(argument, chunks=700)
        four = getattr(cylfun, name)(dz)
        flags = getattr(cylfun, name + "_status")(dz)
        assert len(four) == 4 and len(flags) == 4
        assert all(isinstance(a, da.Array) and a.chunks == dz.chunks for a in four + flags)
        singles = [getattr(cylfun, n + ("e" if scaled else "")) for n in ["airyai", "airyaip", "airybi", "airybip"]]
        expected = getattr(cylfun, name)(argument)
        expected_flags = getattr(cylfun, name + "_status")(argument)
        for member, single in enumerate(singles):
            lazy = single(dz)
            assert isinstance(lazy, da.Array) and lazy.dtype == expected[member].dtype
            assert same_bits(lazy.compute(scheduler="threads"), expected[member])
            assert same_bits(four[member].compute(scheduler="threads"), expected[member])
            assert same_bits(flags[member].compute(scheduler="threads"), expected_flags[member])


@pytest.mark.parametrize("imports", ["import cylfun; import dask.array as da",
                                     "import dask.array as da; import cylfun"])
def test_dask_support_whatever_the_import_order(imports):
    # Importing cylfun does not import Dask; Dask's part is installed when
    # dask.array is (or has been) imported.
    package_root = os.path.dirname(os.path.dirname(cylfun.__file__))
    code = (f"import sys; {imports}; import numpy as np; "
            "four = cylfun.airy(da.from_array(np.array([0.5, np.nan]), chunks=1)); print(len(four)); "
            "ok = False\n"
            "with cylfun.errstate(noconvergence='raise'):\n"
            "    try: four[0].compute(scheduler='threads')\n"
            "    except cylfun.SpecialFunctionError: ok = True\n"
            "print(ok)")
    result = subprocess.run([sys.executable, "-c", code], capture_output=True, text=True, timeout=120,
                            env=dict(os.environ, PYTHONPATH=package_root))
    assert result.returncode == 0, result.stderr
    assert result.stdout.split() == ["4", "True"]
    lone = subprocess.run([sys.executable, "-c", "import sys, cylfun; print('dask' in sys.modules)"],
                          capture_output=True, text=True, timeout=60, env=dict(os.environ, PYTHONPATH=package_root))
    assert lone.stdout.strip() == "False", lone.stderr


def flagged_arrays():
    """Dask arrays whose computation gives flags 5 (a NaN) and 3 (Ai beyond
    |z| = 1024) in one chunk of several."""
    z = np.linspace(0.5, 3, 400)
    z[123] = np.nan
    x = np.linspace(1, 10, 400)
    x[321] = 2000.0
    return cylfun.jv(0.5, da.from_array(z, chunks=100)), cylfun.airyai(da.from_array(x, chunks=100)), x


@pytest.mark.parametrize("scheduler", ["threads", "cluster"])
def test_errstate_reaches_the_tasks(scheduler, request):
    compute = {"scheduler": "threads"} if scheduler == "threads" else \
        {"scheduler": request.getfixturevalue("client")}
    jv, ai, x = flagged_arrays()  # built outside any errstate
    with cylfun.errstate(all="raise"):
        with pytest.raises(cylfun.SpecialFunctionError, match=r"cylfun\.jv: .*flag 5"):
            jv.compute(**compute)
        with pytest.raises(cylfun.SpecialFunctionError, match=r"cylfun\.airyai: .*flag 3"):
            ai.compute(**compute)
        late = cylfun.kv(0.5, da.from_array(np.array([1.0, np.nan, 2.0, 3.0]), chunks=2))  # built inside
        with pytest.raises(cylfun.SpecialFunctionError):
            late.compute(**compute)
    with cylfun.errstate(loss="raise"):
        # Flag 5 is ignored here: the values come back, NaN with it.
        assert np.isnan(jv.compute(**compute)[123])
        with pytest.raises(cylfun.SpecialFunctionError, match="flag 3"):
            (ai + 1).sum().compute(**compute)  # inside a larger graph
    # Outside every errstate the defaults hold again.
    assert same_bits(ai.compute(**compute), cylfun.airyai(x))


def test_local_cluster_bitwise_equal_to_numpy(client):
    nu, z = points(N)
    expected = {name: getattr(cylfun, name)(nu, z) for name in ["jv", "kve"]}
    expected["ai"] = cylfun.airyai(z)
    dnu = da.from_array(nu, chunks=CHUNKS)
    dz = da.from_array(z, chunks=CHUNKS)
    assert dz.numblocks == (16,)
    futures = client.compute([cylfun.jv(dnu, dz), cylfun.kve(dnu, dz), cylfun.airyai(dz)])
    # wait() bounds the run: a stuck worker fails the test instead of hanging it.
    distributed.wait(futures, timeout=120)
    jv, kve, ai = client.gather(futures, errors="raise")
    for name, got in [("jv", jv), ("kve", kve), ("ai", ai)]:
        assert got.shape == (N,)
        assert same_bits(got, expected[name]), name
