"""Values of every function against mpmath at a table of points: plain and
scaled forms, negative orders (integer and not), float32 inputs.

A case whose value comes back with flag 5 at a regular point is skipped
while the routine behind it is not yet available; Ai and Ai', complete for
every z, are never skipped."""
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


def skip_unavailable(status):
    if status == 5:
        pytest.skip("routine not yet available (flag 5 at a regular point)")


@pytest.mark.parametrize("name", BESSEL_NAMES)
def test_bessel_against_mpmath(name):
    ufunc = getattr(cylfun, name)
    status_ufunc = getattr(cylfun, name + "_status")
    nu = np.array(ORDERS)[:, None]
    z = np.array(POINTS)[None, :]
    values = ufunc(nu, z)
    status = status_ufunc(nu, z)
    skip_unavailable(status.max())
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
    failures, unavailable = [], 0
    for k, point in enumerate(points):
        for member, (name, (ref, scale)) in enumerate(zip(["Ai", "Ai'", "Bi", "Bi'"],
                                                          reference.airy(point, scaled))):
            status = statuses[member][k]
            if status == 5 and member >= 2:
                unavailable += 1  # Bi beyond the unit disc: routine not yet available
                continue
            err = reference.error(values[member][k], ref, scale)
            if not (err <= TOLERANCE) or status != 0:
                failures.append(f"{name}({point!r}) = {values[member][k]!r} flag {status}, mpmath {ref!r}, "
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
    assert ufunc(nu, z.real).dtype == np.complex64
    assert ufunc(0.5, z).dtype == np.complex64  # a Python scalar keeps single precision
    np.testing.assert_array_equal(values, ufunc(nu.astype(np.float64), z.astype(np.complex128)).astype(np.complex64))
    status = getattr(cylfun, name + "_status")(nu, z)
    skip_unavailable(status.max())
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
    assert cylfun.airy(np.float32(0.5))[0].dtype == np.complex64
