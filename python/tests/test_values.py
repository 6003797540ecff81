"""Values of every function against mpmath at a table of points: plain and
scaled forms, negative orders (integer and not), float32 inputs, real
inputs (real results).  Every point is regular: a flag other than 0 (or 3
where the routine reports a partial loss) is a failure."""
import numpy as np
import pytest

import cylfun
import reference

# Well-conditioned points and orders: a wiring fault (wrong function, scale,
# sign or reflection) gives errors of order 1; the bound leaves the
# routines' own accuracy to their C++ tests.
TOLERANCE = 1e-12
SINGLE_TOLERANCE = 4e-7

POINTS = [0.5 + 0.25j, 3 + 4j, -2 + 1j, 1.5 - 2.5j, -0.7 - 0.3j, 10 + 0.5j, 2.5 + 0j, -3.25 + 0j, 0.1j, 6 - 7j]
ORDERS = [0.0, 1.0, 0.5, 1 / 3, 2.75, -0.3, -2.0, -1.5]

BESSEL_NAMES = list(reference.BESSEL)

# Real points: both sides of 0 (integer orders are real at x < 0 for J, I).
REAL_POINTS = [0.5, 2.5, 7.25, 30.5, -0.75, -3.25, -12.5]
INTEGER_ORDERS = [0.0, 1.0, 3.0, -1.0, -2.0]


@pytest.mark.parametrize("name", BESSEL_NAMES)
def test_bessel_against_mpmath(name):
    ufunc = getattr(cylfun, name)
    status_ufunc = getattr(cylfun, name + "_status")
    nu = np.array(ORDERS)[:, None]
    z = np.array(POINTS)[None, :]
    values = ufunc(nu, z)
    status = status_ufunc(nu, z)
    failures = []
    for i, v in enumerate(ORDERS):
        for k, point in enumerate(POINTS):
            ref, scale = reference.bessel(name, v, point)
            err = reference.error(values[i, k], ref, scale)
            if not (err <= TOLERANCE) or status[i, k] not in (0, 3):
                failures.append(f"{name}({v!r}, {point!r}) = {values[i, k]!r} flag {status[i, k]}, "
                                f"mpmath {ref!r}, error {err:.3g}")
    assert not failures, "\n".join(failures)


@pytest.mark.parametrize("scaled", [False, True])
def test_airy_against_mpmath(scaled):
    f = cylfun.airye if scaled else cylfun.airy
    f_status = cylfun.airye_status if scaled else cylfun.airy_status
    points = np.array(POINTS + [-8 + 0.5j, 20 - 15j, 0j])
    values = f(points)
    statuses = f_status(points)
    suffix = "e" if scaled else ""
    singles = [getattr(cylfun, n + suffix) for n in ["airyai", "airyaip", "airybi", "airybip"]]
    failures = []
    for k, point in enumerate(points):
        for member, (name, (ref, scale)) in enumerate(zip(["Ai", "Ai'", "Bi", "Bi'"],
                                                          reference.airy(point, scaled))):
            status = statuses[member][k]
            for label, value in [(name, values[member][k]), (singles[member].__name__, singles[member](point))]:
                err = reference.error(value, ref, scale)
                if not (err <= TOLERANCE) or status != 0:
                    failures.append(f"{label}({point!r}) = {value!r} flag {status}, mpmath {ref!r}, "
                                    f"error {err:.3g}")
    assert not failures, "\n".join(failures)


@pytest.mark.parametrize("name", [n for n in BESSEL_NAMES if not n.startswith("hankel")])
def test_bessel_real_inputs_against_mpmath(name):
    # Real x in, real values out, where the function is real: x > 0 for
    # every order, x < 0 for the integer orders of J and I.
    ufunc = getattr(cylfun, name)
    status_ufunc = getattr(cylfun, name + "_status")
    failures = []
    for orders in (ORDERS, INTEGER_ORDERS):
        nu = np.array(orders)[:, None]
        x = np.array(REAL_POINTS)[None, :]
        values, status = ufunc(nu, x), status_ufunc(nu, x)
        assert values.dtype == np.float64
        for i, v in enumerate(orders):
            for k, point in enumerate(REAL_POINTS):
                if point < 0 and (name[0] in "yk" or v != int(v)):
                    continue  # not real there: NaN with flag 1, checked bit for bit elsewhere
                ref, scale = reference.bessel(name, v, point)
                err = reference.error(values[i, k], ref, scale)
                if not (err <= TOLERANCE) or status[i, k] != 0 or abs(ref.imag) > TOLERANCE * scale:
                    failures.append(f"{name}({v!r}, {point!r}) = {values[i, k]!r} flag {status[i, k]}, "
                                    f"mpmath {ref!r}, error {err:.3g}")
    assert not failures, "\n".join(failures)


@pytest.mark.parametrize("scaled", [False, True])
def test_airy_real_inputs_against_mpmath(scaled):
    suffix = "e" if scaled else ""
    x = np.array([0.0, 0.5, -0.75, 3.25, -6.5, 12.25, -25.5])
    failures = []
    for member, name in enumerate(["airyai", "airyaip", "airybi", "airybip"]):
        values = getattr(cylfun, name + suffix)(x)
        status = getattr(cylfun, name + suffix + "_status")(x)
        assert values.dtype == np.float64
        for k, point in enumerate(x):
            if scaled and member < 2 and point < 0:
                if not (np.isnan(values[k]) and status[k] == 1):
                    failures.append(f"{name}{suffix}({point!r}) = {values[k]!r} flag {status[k]}: complex there")
                continue
            ref, scale = reference.airy(point, scaled)[member]
            err = reference.error(values[k], ref, scale)
            if not (err <= TOLERANCE) or status[k] != 0:
                failures.append(f"{name}{suffix}({point!r}) = {values[k]!r} flag {status[k]}, mpmath {ref!r}, "
                                f"error {err:.3g}")
    assert not failures, "\n".join(failures)


@pytest.mark.parametrize("name", ["jv", "kve", "hankel1", "iv"])
def test_float32_inputs(name):
    # float32 in, complex64 out: the double-precision value at the widened
    # inputs, rounded once.
    ufunc = getattr(cylfun, name)
    nu = np.array([0.5, 2.75, -1.5], dtype=np.float32)[:, None]
    z = np.array([0.5 + 0.25j, 3 + 4j, -2 + 1j], dtype=np.complex64)[None, :]
    values = ufunc(nu, z)
    assert values.dtype == np.complex64
    assert ufunc(nu, z.real).dtype == (np.complex64 if name.startswith("hankel") else np.float32)
    assert ufunc(0.5, z).dtype == np.complex64  # a Python scalar keeps single precision
    np.testing.assert_array_equal(values, ufunc(nu.astype(np.float64), z.astype(np.complex128)).astype(np.complex64))
    status = getattr(cylfun, name + "_status")(nu, z)
    assert np.all(status == 0)
    for i in range(3):
        for k in range(3):
            ref, scale = reference.bessel(name, float(nu[i, 0]), complex(z[0, k]))
            assert reference.error(values[i, k], ref, scale) <= SINGLE_TOLERANCE, (nu[i, 0], z[0, k])


def test_airy_float32():
    z = np.array([0.5 + 0.25j, -0.75 + 0.5j, 0.3], dtype=np.complex64)
    for scaled, f in [(False, cylfun.airy), (True, cylfun.airye)]:
        values = f(z)
        for member in range(4):
            assert values[member].dtype == np.complex64
        for k, point in enumerate(z):
            for member, (ref, scale) in enumerate(reference.airy(complex(point), scaled)):
                assert reference.error(values[member][k], ref, scale) <= SINGLE_TOLERANCE
    assert cylfun.airy(np.float32(0.5))[0].dtype == np.float32
    assert cylfun.airyai(np.float32(0.5)).dtype == np.float32


def test_real_float32_inputs():
    # float32 in, float32 out: the double-precision value rounded once.
    nu = np.array([0.5, 2.75, -2.0], dtype=np.float32)[:, None]
    x = np.array([0.75, 3.5, -2.25], dtype=np.float32)[None, :]
    for name in ["jv", "kve", "iv"]:
        values = getattr(cylfun, name)(nu, x)
        assert values.dtype == np.float32
        wide = getattr(cylfun, name)(nu.astype(np.float64), x.astype(np.float64))
        np.testing.assert_array_equal(values, wide.astype(np.float32))
        for i in range(3):
            for k in range(3):
                if np.isnan(wide[i, k]):
                    continue
                ref, scale = reference.bessel(name, float(nu[i, 0]), float(x[0, k]))
                assert reference.error(values[i, k], ref, scale) <= SINGLE_TOLERANCE, (name, nu[i, 0], x[0, k])
