"""Derivatives of any order, spherical Bessel and Kelvin functions and the
zeros against mpmath, at non-dyadic orders and hard points."""
import math

import mpmath
import numpy as np
import pytest

import cylfun

mpmath.mp.dps = 40


def rel(got, want, scale=None):
    want = complex(want)
    scale = abs(want) if scale is None else scale
    return abs(complex(got) - want) / scale


DERIVATIVES = [
    (cylfun.jvp, lambda v, z, n: mpmath.besselj(v, z, derivative=n)),
    (cylfun.yvp, lambda v, z, n: mpmath.diff(lambda t: mpmath.bessely(v, t), z, n)),
    (cylfun.ivp, lambda v, z, n: mpmath.besseli(v, z, derivative=n)),
    (cylfun.kvp, lambda v, z, n: mpmath.diff(lambda t: mpmath.besselk(v, t), z, n)),
    (cylfun.h1vp, lambda v, z, n: mpmath.diff(lambda t: mpmath.hankel1(v, t), z, n)),
]


@pytest.mark.parametrize("f, ref", DERIVATIVES)
@pytest.mark.parametrize("v, z", [(0.3, 2.7 + 0.4j), (2.25, 0.9), (-1.6, 5.5 - 2j), (7.1, 7.3)])
@pytest.mark.parametrize("n", [0, 1, 2, 3])
def test_derivatives_of_any_order(f, ref, v, z, n):
    want = ref(mpmath.mpf(v), mpmath.mpmathify(z), n)
    # The difference formula of order n sums members as large as the largest
    # of C_(v-n) .. C_(v+n).
    scale = max(abs(complex(want)), max(abs(complex(ref(mpmath.mpf(v) + k, mpmath.mpmathify(z), 0)))
                                        for k in range(-n, n + 1)))
    assert rel(f(v, z, n), want, scale) < 1e-13


SPHERICAL = [
    (cylfun.spherical_jn, mpmath.besselj),
    (cylfun.spherical_yn, mpmath.bessely),
    (cylfun.spherical_in, mpmath.besseli),
    (cylfun.spherical_kn, mpmath.besselk),
]


@pytest.mark.parametrize("f, cyl", SPHERICAL)
@pytest.mark.parametrize("n", [0, 1, 4, 25])
@pytest.mark.parametrize("z", [1e-3, 0.7, 3.3, 40.0, 1.5 + 2j, -2.5 + 0.5j])
def test_spherical_functions_and_derivatives(f, cyl, n, z):
    zm = mpmath.mpmathify(z)
    g = lambda t: mpmath.sqrt(mpmath.pi / (2 * t)) * cyl(n + mpmath.mpf(1) / 2, t)
    want, want_d = g(zm), mpmath.diff(g, zm)
    got, got_d = f(n, z), f(n, z, derivative=True)
    assert isinstance(got, float) == isinstance(z, float)
    assert rel(got, want) < 1e-13
    assert rel(got_d, want_d) < 1e-12


def test_spherical_at_zero_and_runs():
    assert cylfun.spherical_jn(0, 0.0) == 1.0
    assert cylfun.spherical_jn(1, 0.0, derivative=True) == 1.0 / 3.0
    out = cylfun.spherical_jn(np.arange(5), np.array([[0.5], [2.0]]))
    assert out.shape == (2, 5)
    assert math.isnan(cylfun.spherical_jn(-1, 1.0))


KELVIN = [
    (cylfun.ber, mpmath.ber, False), (cylfun.bei, mpmath.bei, False),
    (cylfun.ker, mpmath.ker, False), (cylfun.kei, mpmath.kei, False),
    (cylfun.berp, mpmath.ber, True), (cylfun.beip, mpmath.bei, True),
    (cylfun.kerp, mpmath.ker, True), (cylfun.keip, mpmath.kei, True),
]


@pytest.mark.parametrize("f, ref, derivative", KELVIN)
@pytest.mark.parametrize("v, x", [(0, 1e-4), (0, 0.6), (0, 2.5), (0, 7.7), (0, 1.2 + 0.9j), (0, 3.0 - 2.0j),
                                  (0.37, 0.6), (-1.3, 1.9), (2.25, 7.7), (0.999, 0.45),
                                  (-0.6, 1.2 + 0.9j), (3.7, -2.0 + 0.5j)])
def test_kelvin_functions(f, ref, derivative, v, x):
    # Non-integer orders of both signs, one next to an integer (where the
    # series of +-v cancel), real and complex x; mpmath's Kelvin functions
    # of order v.
    g = lambda t: ref(v, t)
    xm = mpmath.mpmathify(x)
    want = mpmath.diff(g, xm) if derivative else g(xm)
    # Against max(|f|, |x f'|), the yardstick of the C++ tests.
    slope = mpmath.diff(g, xm, 2 if derivative else 1)
    scale = max(abs(complex(want)), abs(complex(xm * slope)))
    got = f(v, x)
    assert isinstance(got, float) == isinstance(x, float)
    assert rel(got, want, scale) < 1e-14
    if v == 0:
        assert f(x) == got, "one argument is the order 0"


def test_kelvin_negative_real_axis_broadcasting_and_out():
    assert cylfun.ber(-2.0) == cylfun.ber(2.0)
    assert cylfun.bei(3, -2.0) == -cylfun.bei(3, 2.0)
    assert math.isnan(cylfun.ker(-2.0))
    assert math.isnan(cylfun.ber(0.5, -2.0)), "not real at a non-integer order"
    orders = np.array([[0.0], [1.5], [-2.25]])
    x = np.array([0.5, 3.0, 9.0, 2.0 + 1.0j])
    table = cylfun.kei(orders, x)
    assert table.shape == (3, 4) and table.dtype == np.complex128
    assert table[1, 2] == cylfun.kei(1.5, 9.0 + 0.0j)
    out = np.empty(3)
    assert cylfun.berp(1.5, np.array([0.5, 3.0, 9.0]), out=out) is out
    assert out[1] == cylfun.berp(1.5, 3.0)


@pytest.mark.parametrize("v", [0, 0.5, 2.3, 11.75])
def test_bessel_zeros(v):
    nt = 6
    for f, k_of in [(cylfun.jn_zeros, lambda k: mpmath.besseljzero(v, k)),
                    (cylfun.jnp_zeros, lambda k: mpmath.besseljzero(v, k + (1 if v == 0 else 0), derivative=1)),
                    (cylfun.yn_zeros, lambda k: mpmath.besselyzero(v, k)),
                    (cylfun.ynp_zeros, lambda k: mpmath.besselyzero(v, k, derivative=1))]:
        got = f(v, nt)
        assert got.shape == (nt,)
        for k in range(1, nt + 1):
            assert rel(got[k - 1], k_of(k)) <= 2.3e-16
    jn, jnp, yn, ynp = cylfun.jnyn_zeros(v, 3)
    assert (jn == cylfun.jn_zeros(v, 3)).all() and (ynp == cylfun.ynp_zeros(v, 3)).all()


def test_airy_zeros():
    a, ap, ai, aip = cylfun.ai_zeros(5)
    b, bp, bi, bip = cylfun.bi_zeros(5)
    for k in range(1, 6):
        assert a[k - 1] == float(mpmath.airyaizero(k))
        assert ap[k - 1] == float(mpmath.airyaizero(k, derivative=1))
        assert b[k - 1] == float(mpmath.airybizero(k))
        assert bp[k - 1] == float(mpmath.airybizero(k, derivative=1))
        assert rel(ai[k - 1], mpmath.airyai(mpmath.airyaizero(k, derivative=1))) < 1e-15
        assert rel(aip[k - 1], mpmath.airyai(mpmath.airyaizero(k), derivative=1)) < 1e-15
        assert rel(bi[k - 1], mpmath.airybi(mpmath.airybizero(k, derivative=1))) < 1e-15
        assert rel(bip[k - 1], mpmath.airybi(mpmath.airybizero(k), derivative=1)) < 1e-15
    with pytest.raises(ValueError):
        cylfun.jn_zeros(-1.0, 3)


def test_finite_values_raise_no_floating_point_exception():
    # The choice between the rotated J, K and the power series of the Kelvin
    # functions, and the recurrences of the spherical functions near x = 0,
    # must not divide by zero or overflow on the way to a finite value.
    with np.errstate(over="raise", divide="raise", invalid="raise"):
        for f in (cylfun.ber, cylfun.bei, cylfun.ker, cylfun.kei, cylfun.kerp, cylfun.keip):
            assert np.all(np.isfinite(f(np.array([2.5, 7.7, 3.0 - 2.0j, 1.2 + 0.9j]))))
        assert cylfun.spherical_yn(0, 1e-200) == pytest.approx(-1e200, rel=1e-15)
        assert cylfun.spherical_kn(0, 1e-200) == pytest.approx(0.5 * math.pi * 1e200, rel=1e-15)
        assert np.isfinite(cylfun.spherical_yn(3, 1e-60))
