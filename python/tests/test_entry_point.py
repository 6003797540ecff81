"""The ufuncs give bit for bit what the module's entry point gives: the same
cases through `cylfun batch` (which calls the entry point) and through the
Python functions, values and flags compared exactly (NaN matches NaN).  Real
z gives the real part of the value at x + 0i where the function is real at
x, and NaN with flag 1 where it is not."""
import math
import struct
import subprocess

import numpy as np
import pytest

import cylfun

NAN = float("nan")
INF = float("inf")

# Python name -> (batch name, SCALE)
HANKEL = {"hankel1", "hankel2", "hankel1e", "hankel2e"}
BESSEL = {
    "jv": ("J", 0), "yv": ("Y", 0), "iv": ("I", 0), "kv": ("K", 0), "hankel1": ("H1", 0), "hankel2": ("H2", 0),
    "jve": ("J", 1), "yve": ("Y", 1), "ive": ("I", 1), "kve": ("K", 1), "hankel1e": ("H1", 1), "hankel2e": ("H2", 1),
}

# Orders: nonnegative, integer and not, negative integers (odd and even),
# negative non-integers (reflection formulas), huge, infinite and NaN.
ORDERS = [0.0, 1.0, 0.5, 0.1, 2.75, -1.0, -2.0, -0.5, -0.3, -7.25, 40.5, 3e9, -3e9, INF, -INF, NAN]
# z: regular points, both zeros and signed zero parts, the positive real
# axis (exactly real values), NaN parts, an infinite part, huge moduli.
POINTS = [complex(0.5, 0.25), complex(3, 4), complex(-2, 1), complex(2.5, 0.0), complex(2.5, -0.0),
          complex(-3.25, 0.0), complex(0.0, 0.0), complex(-0.0, 0.0), complex(0.0, -0.0), complex(0.0, 1.5),
          complex(-0.0, -1.5), complex(NAN, 0.0), complex(1.0, NAN), complex(INF, 0.0), complex(1e300, 1e300),
          complex(5e4, 1.0), complex(1e-310, 0.0), complex(-700.0, 0.5)]


def run_batch(cli_path, lines):
    result = subprocess.run([str(cli_path), "batch"], input="\n".join(lines) + "\n", capture_output=True,
                            text=True, timeout=60, check=True)
    rows = []
    for line in result.stdout.splitlines():
        re_, im_, flag = line.split()
        rows.append((complex(float(re_), float(im_)), int(flag)))
    return rows


def number(x):
    return repr(float(x))


def same_bits(a, b):
    """Equal as doubles bit for bit, any NaN matching any NaN (the tool
    prints NaN without its sign)."""
    if math.isnan(a) or math.isnan(b):
        return math.isnan(a) and math.isnan(b)
    return struct.pack("<d", a) == struct.pack("<d", b)


def compare(label, ours, flag, theirs):
    value, their_flag = theirs
    ours = complex(ours)
    ok = same_bits(ours.real, value.real) and same_bits(ours.imag, value.imag) and flag == their_flag
    return None if ok else f"{label}: python {ours!r} flag {flag}, entry point {value!r} flag {their_flag}"


@pytest.mark.parametrize("name", list(BESSEL))
def test_bessel_elementwise_bitwise(cli_path, name):
    batch_name, scale = BESSEL[name]
    cases = [(nu, z) for nu in ORDERS for z in POINTS]
    lines = [f"{batch_name} {number(nu)} {number(z.real)} {number(z.imag)} {scale}" for nu, z in cases]
    theirs = run_batch(cli_path, lines)
    nu = np.array([c[0] for c in cases])
    z = np.array([c[1] for c in cases])
    values = getattr(cylfun, name)(nu, z)
    flags = getattr(cylfun, name + "_status")(nu, z)
    failures = [compare(f"{name}({nu[i]!r}, {z[i]!r})", values[i], flags[i], theirs[i]) for i in range(len(cases))]
    failures += check_real_inputs(name, nu, z, values, flags)
    failures = [f for f in failures if f]
    assert not failures, "\n".join(failures)


def not_real_at(name, nu, x):
    """Where J, Y, I, K (plain or scaled) of order nu are not real at real x:
    x < 0 on the cut of Y and K, and of J and I of a non-integer order."""
    return (x < 0) & ((name[0] in "yk") | (np.trunc(nu) != nu))


def check_real_inputs(name, nu, z, values, flags):
    """The real-input loops against the complex values at the points with a
    zero imaginary part (either sign)."""
    real = z.imag == 0
    nu, x, values, flags = nu[real], z.real[real], values[real], flags[real]
    got = getattr(cylfun, name)(nu, x)
    got_flags = getattr(cylfun, name + "_status")(nu, x)
    if name in HANKEL:  # complex for real z too: the value at x + 0i
        expected, expected_flags = values, flags
    else:
        assert got.dtype == np.float64
        off = not_real_at(name, nu, x)
        expected = np.where(off, np.nan, values.real)
        expected_flags = np.where(off & (flags != 1) & (flags != 5), 1, flags)
    return [compare(f"{name}({nu[i]!r}, real {x[i]!r})", got[i], got_flags[i], (expected[i], expected_flags[i]))
            for i in range(len(x))]


@pytest.mark.parametrize("name", ["jv", "yve", "iv", "kv", "hankel2e"])
def test_runs_of_orders_bitwise(cli_path, name):
    batch_name, scale = BESSEL[name]
    runs = [(0.0, 4), (0.5, 3), (-2.5, 5), (-3.0, 6), (-0.3, 2), (10.25, 3)]
    points = [complex(0.5, 0.25), complex(-2, 1), complex(2.5, 0.0), complex(0.0, 0.0), complex(1.0, NAN)]
    lines, expected_shape = [], []
    for nu, count in runs:
        for z in points:
            lines.append(f"{batch_name} {number(nu)} {number(z.real)} {number(z.imag)} {scale} {count}")
    theirs = run_batch(cli_path, lines)
    orders = getattr(cylfun, name + "_orders")
    orders_status = getattr(cylfun, name + "_orders_status")
    failures, row = [], 0
    for nu, count in runs:
        values = orders(nu, count, np.array(points))
        flags = orders_status(nu, count, np.array(points))
        assert values.shape == (len(points), count)
        for k, z in enumerate(points):
            for j in range(count):
                failures.append(compare(f"{name}_orders({nu}, {count}, {z!r})[{j}]", values[k, j], flags[k, j],
                                        theirs[row]))
                row += 1
    failures = [f for f in failures if f]
    assert not failures, "\n".join(failures)


@pytest.mark.parametrize("scaled", [False, True])
def test_airy_bitwise(cli_path, scaled):
    scale = 1 if scaled else 0
    points = POINTS + [complex(-8, 0.5), complex(30, -20), complex(2000.0, 0.0), complex(-5e6, 1.0)]
    lines = [f"{f} {d} {number(z.real)} {number(z.imag)} {scale}"
             for z in points for f, d in [("Ai", 0), ("Ai", 1), ("Bi", 0), ("Bi", 1)]]
    theirs = run_batch(cli_path, lines)
    z = np.array(points)
    values = (cylfun.airye if scaled else cylfun.airy)(z)
    flags = (cylfun.airye_status if scaled else cylfun.airy_status)(z)
    # The single functions give the same bits and flags as airy, real z the
    # real part (NaN and flag 1 for the scaled Ai and Ai' at x < 0).
    singles = ["airyai", "airyaip", "airybi", "airybip"]
    singles = [getattr(cylfun, n + ("e" if scaled else "")) for n in singles]
    single_status = [getattr(cylfun, f.__name__ + "_status") for f in singles]
    real = z.imag == 0
    real_values = (cylfun.airye if scaled else cylfun.airy)(z.real[real])
    real_flags = (cylfun.airye_status if scaled else cylfun.airy_status)(z.real[real])
    failures = []
    for k, point in enumerate(points):
        for member, label in enumerate(["Ai", "Ai'", "Bi", "Bi'"]):
            failures.append(compare(f"{label}({point!r})", values[member][k], flags[member][k],
                                    theirs[4 * k + member]))
            failures.append(compare(f"{singles[member].__name__}({point!r})", singles[member](point),
                                    single_status[member](point), theirs[4 * k + member]))
    for k, x in enumerate(z.real[real]):
        for member, f in enumerate(singles):
            value, flag = theirs[4 * int(np.flatnonzero(real)[k]) + member]
            if scaled and member < 2 and x < 0:
                value, flag = complex(NAN, NAN), (flag if flag in (1, 5) else 1)
            value = complex(value.real, value.real)  # compare the real part only
            for got, got_flag in [(f(x), single_status[member](x)), (real_values[member][k], real_flags[member][k])]:
                assert np.isrealobj(got)
                failures.append(compare(f"{f.__name__}(real {x!r})", complex(got, got), got_flag, (value, flag)))
    failures = [f for f in failures if f]
    assert not failures, "\n".join(failures)
