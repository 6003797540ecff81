"""The functions behave as NumPy ufuncs: broadcasting, out=, where=,
dtypes; the status companions and errstate; runs of orders; z = 0 and NaN;
clear errors for arguments of the wrong kind."""
import threading
import warnings

import numpy as np
import pytest

import cylfun

BESSEL = ["jv", "yv", "iv", "kv", "hankel1", "hankel2", "jve", "yve", "ive", "kve", "hankel1e", "hankel2e"]
HANKEL = {"hankel1", "hankel2", "hankel1e", "hankel2e"}
AIRY_ONE = ["airyai", "airyaip", "airybi", "airybip", "airyaie", "airyaipe", "airybie", "airybipe"]


def test_every_function_is_a_ufunc():
    for name in BESSEL:
        for f in (getattr(cylfun, name), getattr(cylfun, name + "_status")):
            assert isinstance(f, np.ufunc) and (f.nin, f.nout) == (2, 1), f
    for name in ["airy", "airye", "airy_status", "airye_status"]:
        f = getattr(cylfun, name)
        assert isinstance(f, np.ufunc) and (f.nin, f.nout) == (1, 4), f
    for name in AIRY_ONE:
        for f in (getattr(cylfun, name), getattr(cylfun, name + "_status")):
            assert isinstance(f, np.ufunc) and (f.nin, f.nout) == (1, 1), f


@pytest.mark.parametrize("nu_shape, z_shape, shape", [
    ((), (5,), (5,)),
    ((3, 1), (1, 4), (3, 4)),
    ((2, 1, 3), (4, 1), (2, 4, 3)),
    ((0,), (1,), (0,)),
])
def test_broadcasting(nu_shape, z_shape, shape):
    rng = np.random.default_rng(1)
    nu = rng.uniform(-3, 3, nu_shape)
    z = rng.normal(size=z_shape) + 1j * rng.normal(size=z_shape)
    values = cylfun.kv(nu, z)
    assert values.shape == shape and values.dtype == np.complex128
    assert cylfun.kv_status(nu, z).shape == shape
    # Each element is the one-element evaluation at its broadcast pair.
    b_nu, b_z = np.broadcast_arrays(nu, z)
    for index in np.ndindex(shape):
        one = cylfun.kv(b_nu[index], b_z[index])
        assert np.array_equal(values[index], one, equal_nan=True)


def test_out_where_and_strided_inputs():
    z = (np.linspace(0.1, 4, 12) + 0.5j).reshape(3, 4)
    expected = cylfun.airy(z)[0]
    out = np.full((3, 4), 7 + 7j)
    result = cylfun.airy(z, out=(out, None, None, None))[0]
    assert result is out
    np.testing.assert_array_equal(out, expected)
    # where=: elements left out keep what out held.
    mask = np.array([True, False, True, False])
    out = np.full((3, 4), 7 + 7j)
    cylfun.airy(z, out=(out, None, None, None), where=mask)
    np.testing.assert_array_equal(out[:, mask], expected[:, mask])
    assert np.all(out[:, ~mask] == 7 + 7j)
    # Non-contiguous views and a wider out dtype.
    zz = np.asfortranarray(np.repeat(z, 2, axis=1))[:, ::2]
    np.testing.assert_array_equal(cylfun.airy(zz)[0], expected)
    flags = np.zeros((3, 4), dtype=np.int64)
    cylfun.airy_status(z, out=(flags, None, None, None))
    np.testing.assert_array_equal(flags, 0)
    # Real z: a float out, where= and a complex out (the real values widened).
    x = np.linspace(-2, 3, 6)
    out = np.full(6, 7.0)
    cylfun.jv(0.5, x, out=out, where=x > 0)
    np.testing.assert_array_equal(out, np.where(x > 0, cylfun.jv(0.5, x), 7.0))
    wide = np.empty(6, dtype=np.complex128)
    cylfun.iv(1.0, x, out=wide)
    np.testing.assert_array_equal(wide, cylfun.iv(1.0, x).astype(np.complex128))
    # dtype=complex asks for the complex loop: the complex values at x + 0i.
    np.testing.assert_array_equal(cylfun.jv(0.5, x, dtype=complex), cylfun.jv(0.5, x + 0j))


# (nu, z, dtype of a function real on the real axis, dtype of a Hankel function)
@pytest.mark.parametrize("nu, z, real_dtype, hankel_dtype", [
    (0.5, np.float64(2.0), np.float64, np.complex128),
    (0.5, 2.0, np.float64, np.complex128),
    (0.5, np.arange(3.0), np.float64, np.complex128),
    (np.arange(3), np.arange(3), np.float64, np.complex128),  # integers
    (np.arange(3), np.arange(3.0) + 1j, np.complex128, np.complex128),  # integer orders
    (0.5, np.arange(3, dtype=np.float32), np.float32, np.complex64),
    (np.arange(3, dtype=np.int8), np.arange(3, dtype=np.int16), np.float32, np.complex64),  # as NumPy: int16 -> float32
    (np.float32(0.5), np.arange(3, dtype=np.complex64), np.complex64, np.complex64),
    (np.arange(3, dtype=np.float32), np.arange(3, dtype=np.float32), np.float32, np.complex64),
    (np.arange(3, dtype=np.float32), np.arange(3.0), np.float64, np.complex128),  # mixed precision promotes
    (np.arange(3, dtype=np.float32), np.arange(3.0) + 0j, np.complex128, np.complex128),
    (1, 2, np.float64, np.complex128),
])
def test_dtypes(nu, z, real_dtype, hankel_dtype):
    for name, dtype in [("jv", real_dtype), ("kve", real_dtype), ("hankel2e", hankel_dtype)]:
        assert getattr(cylfun, name)(nu, z).dtype == dtype, name
        assert getattr(cylfun, name + "_status")(nu, z).dtype == np.int32
        assert getattr(cylfun, name + "_orders")(nu, 2, z).dtype == dtype, name
    if np.ndim(nu) == 0:  # a scalar order does not change the precision
        for name in ["airyai", "airybipe", "airy"]:
            assert np.result_type(*np.atleast_1d(getattr(cylfun, name)(z))) == real_dtype, name


@pytest.mark.parametrize("call", [
    lambda: cylfun.jv(1 + 1j, 2.0),
    lambda: cylfun.kve(np.array([0.5 + 0j, 1.5]), np.ones(2)),
    lambda: cylfun.hankel1_status(np.complex64(1), 2.0),
    lambda: cylfun.jv_orders(1 + 1j, 2, 2.0),
    lambda: cylfun.iv_orders(np.array([1 + 0j]), 2, 2.0),
    lambda: cylfun._cylfun._yv_orders(np.array([1 + 0j]), 2.0, np.zeros(2, bool)),
])
def test_complex_order_is_refused(call):
    with pytest.raises(TypeError, match="orders are real"):
        call()


def test_rejected_dtypes():
    with pytest.raises(TypeError):
        cylfun.jv(0.5, np.array(["a"]))
    with pytest.raises(TypeError):
        cylfun.airyai(np.array(["a"]))


# Values at z = 0 that the entry point fixes, and those that come from the
# routines' own limits (order 0: J = I = 1).
@pytest.mark.parametrize("name, nu, value", [
    ("kv", 0.0, complex(np.inf, 0.0)), ("kv", -2.5, complex(np.inf, 0.0)), ("kve", 1.0, complex(np.inf, 0.0)),
    ("yv", 0.0, complex(-np.inf, -0.0)), ("yv", -1.5, complex(-0.0, 0.0)), ("yve", 2.0, complex(-np.inf, -0.0)),
    ("jv", -0.5, complex(np.inf, 0.0)), ("iv", -0.5, complex(np.inf, 0.0)), ("ive", -1.25, complex(-np.inf, -0.0)),
])
def test_values_at_zero(name, nu, value):
    for z in [0j, complex(-0.0, -0.0), np.complex64(0)]:
        got = complex(getattr(cylfun, name)(nu, z))
        assert got == value and np.signbit(got.imag) == np.signbit(value.imag), (name, nu, z, got)
        assert getattr(cylfun, name + "_status")(nu, z) == 0
    # Real z of either sign: the real value.
    for z in [0.0, -0.0, np.float32(0.0), np.float32(-0.0), 0]:
        got = getattr(cylfun, name)(nu, z)
        assert np.isrealobj(got) and got == value.real, (name, nu, z, got)
        assert getattr(cylfun, name + "_status")(nu, z) == 0


@pytest.mark.parametrize("name", sorted(HANKEL))
def test_hankel_at_zero_is_nan_with_a_flag(name):
    for nu in [0.0, 1.5, -2.0, -0.25]:
        assert np.isnan(getattr(cylfun, name)(nu, 0j))
        assert getattr(cylfun, name + "_status")(nu, 0j) == 1


@pytest.mark.parametrize("name", BESSEL)
def test_nan_arguments(name):
    f, status = getattr(cylfun, name), getattr(cylfun, name + "_status")
    z = np.array([np.nan, complex(np.nan, 1.0), complex(1.0, np.nan), complex(np.nan, np.nan)])
    values = f(0.5, z)
    assert np.all(np.isnan(values.real))
    assert np.all(status(0.5, z) == 5)
    # Real NaN z: a function real on the real axis keeps an imaginary part 0.
    real_nan = f(0.5, np.nan)
    assert np.isnan(real_nan.real)
    assert np.isnan(real_nan.imag) == (name in HANKEL)
    # A NaN order is an input the routines refuse: NaN with a nonzero flag.
    assert np.isnan(f(np.nan, 1.5 + 0.5j))
    assert status(np.nan, 1.5 + 0.5j) != 0


def test_airy_nan_and_real_axis():
    values = cylfun.airy(np.array([np.nan, 2.0]))
    flags = cylfun.airy_status(np.array([np.nan, 2.0]))
    for member in range(4):
        assert np.isnan(values[member][0].real) and values[member][0].imag == 0.0
        assert flags[member][0] == 5
    # Ai on the positive real axis has an imaginary part of exactly 0.
    assert values[0][1].imag == 0.0 and values[1][1].imag == 0.0


def test_status_companions_and_flag_values():
    # Ai beyond |z| = 1024 loses significance partially (flag 3) and keeps its value;
    # a NaN argument gives flag 5 and NaN.
    z = np.array([1.0, 2000.0, -2000.0 + 1j, np.nan])
    values = cylfun.airy(z)
    flags = cylfun.airy_status(z)
    np.testing.assert_array_equal(flags[0], [0, 3, 3, 5])
    assert np.isfinite(values[0][1]) and np.isfinite(values[0][2])
    assert flags[0].dtype == np.int32


def test_errstate_modes():
    z = np.array([1.0, 2000.0, np.nan])  # flags 0, 3, 5 for Ai
    with warnings.catch_warnings():
        warnings.simplefilter("error")
        quiet = cylfun.airy(z)  # the default ignores every flag
    with cylfun.errstate(loss="warn"):
        with pytest.warns(cylfun.SpecialFunctionWarning, match="loss of significance"):
            warned = cylfun.airy(z)
    for a, b in zip(quiet, warned):
        np.testing.assert_array_equal(a, b)
    with cylfun.errstate(noconvergence="raise"):
        with pytest.raises(cylfun.SpecialFunctionError, match="flag 5"):
            cylfun.airy(z)
        cylfun.airy(z[:1])  # no flag, no error
        with cylfun.errstate(noconvergence="ignore"):  # nested contexts restore on exit
            cylfun.airy(z)
        with pytest.raises(cylfun.SpecialFunctionError):
            cylfun.airy(z)
    with cylfun.errstate(loss="raise"):
        with pytest.raises(cylfun.SpecialFunctionError, match="flag 3"):
            cylfun.airy(z[:2])
        cylfun.airy(np.array([np.nan, 0.5]))  # flag 5 is still ignored
    assert cylfun.geterr() == {"overflow": "ignore", "loss": "ignore", "noconvergence": "ignore"}
    with cylfun.errstate(all="raise"):
        assert cylfun.geterr()["overflow"] == "raise"
        with pytest.raises(cylfun.SpecialFunctionError):
            cylfun.jv(0.5, np.nan)
        with pytest.raises(cylfun.SpecialFunctionError):
            cylfun.jv_orders(0.5, 3, np.nan)
        # The companions report flags, never raise.
        assert cylfun.jv_status(0.5, np.nan) == 5
    with pytest.raises(ValueError):
        cylfun.errstate(loss="loud").__enter__()
    with pytest.raises(TypeError):
        cylfun.errstate(underflow="warn").__enter__()


def test_errstate_is_per_thread():
    seen = []

    def other():
        try:
            cylfun.jv(0.5, np.nan)  # this thread's default: ignore
            seen.append("quiet")
        except cylfun.SpecialFunctionError:
            seen.append("raised")

    with cylfun.errstate(all="raise"):
        t = threading.Thread(target=other)
        t.start()
        t.join(30)
    assert seen == ["quiet"]


def test_orders_helper():
    z = np.array([[0.5 + 0.25j], [2.0 + 0j]])
    values = cylfun.kv_orders(np.array([0.0, 1.5, -2.5]), 4, z)
    assert values.shape == (2, 3, 4)
    flags = cylfun.kv_orders_status(np.array([0.0, 1.5, -2.5]), 4, z)
    assert flags.shape == (2, 3, 4) and flags.dtype == np.int32
    assert cylfun.jv_orders(0.5, 0, z).shape == (2, 1, 0)
    # out=: values and flags into the caller's arrays, checked against the shape.
    out = np.empty((2, 3, 4), dtype=np.complex128)
    assert cylfun.kv_orders(np.array([0.0, 1.5, -2.5]), 4, z, out=out) is out
    np.testing.assert_array_equal(out, values)
    flags_out = np.full((2, 3, 4), -1, dtype=np.int32)
    assert cylfun.kv_orders_status(np.array([0.0, 1.5, -2.5]), 4, z, out=flags_out) is flags_out
    np.testing.assert_array_equal(flags_out, flags)
    real_out = np.empty((2, 4))
    cylfun.jv_orders(0.5, 4, np.array([1.0, 2.5]), out=real_out)
    np.testing.assert_array_equal(real_out, cylfun.jv_orders(0.5, 4, np.array([1.0, 2.5])))
    with pytest.raises(ValueError, match=r"out has shape \(2, 3, 3\); expected \(2, 3, 4\)"):
        cylfun.kv_orders(np.array([0.0, 1.5, -2.5]), 4, z, out=np.empty((2, 3, 3), dtype=complex))
    with pytest.raises(ValueError, match=r"nu of shape \(3,\) and z of shape \(2,\) do not broadcast"):
        cylfun.jv_orders(np.zeros(3), 2, np.ones(2))
    with pytest.raises(TypeError, match="out must be a NumPy array"):
        cylfun.jv_orders(0.5, 2, 1.0, out=[0.0, 0.0])
    # Orders with integer spacing from a negative start: K_(-v) = K_v, so
    # the run -2.5, -1.5, -0.5, 0.5 at z equals the run 0.5 ... 2.5 mirrored.
    a = cylfun.kv_orders(-2.5, 4, 1.5 + 0.5j)
    b = cylfun.kv_orders(0.5, 3, 1.5 + 0.5j)
    np.testing.assert_allclose(a[:3], b[::-1], rtol=1e-14)
    np.testing.assert_allclose(a[3], b[0], rtol=1e-14)
    with pytest.raises(ValueError):
        cylfun.jv_orders(0.5, -1, 1.0)
    with pytest.raises(ValueError):
        cylfun.jv_orders(0.5, 2**31, 1.0)
    with pytest.raises(TypeError, match="count must be an integer"):
        cylfun.jv_orders(0.5, 2.0, 1.0)


@pytest.mark.filterwarnings("ignore::cylfun.SpecialFunctionWarning")
def test_loops_release_the_gil():
    # Two threads evaluating at once finish with the same values as one;
    # a loop that held the GIL would still be correct, so this checks that
    # the loops take the GIL back safely when they report.
    z = np.linspace(1, 3000, 20000) + 0.5j
    expected = cylfun.airy(z)[0]
    results = [None, None]

    def work(i):
        with cylfun.errstate(loss="warn"):
            results[i] = cylfun.airy(z)[0]

    threads = [threading.Thread(target=work, args=(i,)) for i in range(2)]
    for t in threads:
        t.start()
    for t in threads:
        t.join(60)
    for r in results:
        np.testing.assert_array_equal(r, expected)
