"""Runs of orders whose top or bottom members overflow keep the members
within the range, each with its own value and flag; complex64 results beyond
the single range are overflows; the values at z = 0 are the limits along the
positive real axis.  References from mpmath at the exact double orders."""
import math

import mpmath
import numpy as np
import pytest

import cylfun
import reference

TOLERANCE = 1e-12
LARGEST = np.finfo(np.float64).max
SINGLE_LIMIT = float.fromhex("0x1.ffffffp+127")  # the values that round to inf in single


def _size(v):
    return max(abs(v.real), abs(v.imag))


# (name, nu, count, z): overflow at the top (K, Y, H grow with the order) or
# at the bottom (exp(|Re z|) for I, exp(|Im z|) for J, exp(-z) for K).
RUNS = [
    ("kv", 0.0, 300, 2.0),
    ("kve", 0.3, 300, 2.0),
    ("yv", 0.0, 200, 2.0),
    ("hankel1", 0.6, 250, 1.5 - 0.5j),
    ("iv", 0.25, 60, 714.5 + 0.1j),
    ("jv", 0.7, 60, 1.0 + 714.4j),
    ("kv", 0.45, 60, -714.3 + 2.0j),
]


@pytest.mark.parametrize("name, nu, count, z", RUNS)
def test_overflowing_runs_keep_their_members(name, nu, count, z):
    values = getattr(cylfun, name + "_orders")(nu, count, z)
    status = getattr(cylfun, name + "_orders_status")(nu, count, z)
    assert values.shape == status.shape == (count,)
    one = getattr(cylfun, name)
    one_status = getattr(cylfun, name + "_status")
    finite = beyond = 0
    for j in range(count):
        ref, scale = reference.bessel(name, mpmath.mpf(nu) + j, z)
        if not _size(ref) < LARGEST:
            beyond += 1
            assert status[j] == 2 and values[j] == complex(math.inf, 0), (j, values[j])
            continue
        # The routine's own overflow test keeps a margin below the largest
        # double: a member it refuses alone may be refused in the run.
        if status[j] == 2 and one_status(nu + j, z) == 2:
            continue
        finite += 1
        assert status[j] == 0, (j, values[j])
        assert reference.error(values[j], ref, scale) < TOLERANCE, (j, values[j], ref)
        if j < 3:
            assert one(nu + j, z) == pytest.approx(values[j], rel=1e-14)
    assert finite > 0 and beyond > 0


def test_range_check_flags_follow_each_members_own_order():
    status = cylfun.jv_orders_status(0.0, 40001, 1.0)
    orders = np.arange(40001)
    assert np.array_equal(status, np.where(orders > 32768, 3, 0).astype(np.int32))
    values = cylfun.jv_orders(0.0, 3, 1.0)
    for j in range(3):
        ref, scale = reference.bessel("jv", j, 1.0)
        assert reference.error(values[j], ref, scale) < TOLERANCE


@pytest.mark.parametrize("name, nu, z", [
    ("iv", 0.0, 100.0), ("iv", 0.0, 91.0), ("iv", 0.0, 92.0), ("jv", 0.0, 1.0 + 100j),
    ("kv", 33.0, 1.0), ("kv", 34.0, 1.0),
])
def test_complex64_results_beyond_the_single_range_are_overflows(name, nu, z):
    z32 = np.complex64(z) if isinstance(z, complex) else np.float32(z)
    value = getattr(cylfun, name)(np.float32(nu), z32)
    status = getattr(cylfun, name + "_status")(np.float32(nu), z32)
    run = getattr(cylfun, name + "_orders")(np.float32(nu), 2, z32)
    run_status = getattr(cylfun, name + "_orders_status")(np.float32(nu), 2, z32)
    single = np.complex64 if isinstance(z, complex) else np.float32  # real z: a real result
    assert value.dtype == single and run.dtype == single
    ref, _ = reference.bessel(name, float(np.float32(nu)), complex(z32))
    if _size(ref) >= SINGLE_LIMIT:
        assert status == 2 and value == complex(math.inf, 0)
        assert run_status[0] == 2 and run[0] == complex(math.inf, 0)
    else:
        assert status == 0 and np.isfinite(value)
        assert run_status[0] == 0
        assert abs(complex(value) - ref) <= 4e-7 * abs(ref)


def test_airy_complex64_overflow():
    values = cylfun.airy(np.float32(30.0))
    status = cylfun.airy_status(np.float32(30.0))
    assert list(status) == [0, 0, 2, 2]  # Bi(30) and Bi'(30) are beyond 2^128
    assert values[2] == complex(math.inf, 0) and values[3] == complex(math.inf, 0)


ZERO_ORDERS = [-3.0, -2.5, -1.4, -1.0, -0.6, -0.5, -0.3, 0.0, 0.5, 2.0]


@pytest.mark.parametrize("name", ["jv", "yv", "iv", "kv"])
@pytest.mark.parametrize("nu", ZERO_ORDERS)
def test_values_at_zero_are_the_limits_along_the_positive_real_axis(name, nu):
    # The function at a small positive x: its sign is the sign of the limit,
    # and it is near 1, near 0 or beyond 10 as the limit is 1, 0 or infinite.
    # (I of a negative integer order is I_(-nu), which mpmath evaluates there.)
    order = -nu if name == "iv" and nu < 0 and nu == int(nu) else nu
    near, _ = reference.bessel(name, order, 1e-30)
    for zero in (0.0, -0.0, complex(0.0, -0.0)):
        result = getattr(cylfun, name)(nu, zero)
        value = complex(result)
        assert getattr(cylfun, name + "_status")(nu, zero) == 0
        if abs(near.real) > 10:
            assert value.real == math.copysign(math.inf, near.real), (zero, value)
            if np.iscomplexobj(result):  # a real zero gives a real result
                assert math.copysign(1, value.imag) == math.copysign(1, near.real)
        else:
            want = 1.0 if abs(near.real) > 0.5 else math.copysign(0.0, near.real)
            assert value.real == want and math.copysign(1, value.real) == math.copysign(1, want), value
            assert value.imag == 0 and math.copysign(1, value.imag) == 1


def test_runs_crossing_zero_at_zero():
    # Y of -2.5 .. 1.5 at 0: (-1)^k 0 for the half-odd negative orders, then
    # -inf; J of -1.5 .. 1.5: -inf, +inf, then 0.
    y = cylfun.yv_orders(-2.5, 5, 0.0)
    assert [math.copysign(1, v.real) for v in y[:3]] == [1, -1, 1] and all(v == 0 for v in y[:3])
    assert all(v.real == -math.inf for v in y[3:])
    j = cylfun.jv_orders(-1.5, 4, 0.0)
    assert j[0].real == -math.inf and j[1].real == math.inf and j[2] == 0 and j[3] == 0
    assert not cylfun.jv_orders_status(-1.5, 4, 0.0).any()
