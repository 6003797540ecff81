"""Derivatives of any order, spherical Bessel and Kelvin functions, zeros.

The functions of the C++ header cylfun/more_functions.hpp: ufuncs over
(v, z, n), (n, z, derivative) and x, and the zeros as arrays.  A value with
flag 1 or 5 is NaN and with flag 2 +inf; these functions do not report
flags through ``errstate``.
"""

from . import _cylfun

__all__ = [
    "jvp", "yvp", "ivp", "kvp", "h1vp", "h2vp",
    "spherical_jn", "spherical_yn", "spherical_in", "spherical_kn",
    "ber", "bei", "ker", "kei", "berp", "beip", "kerp", "keip",
    "jn_zeros", "jnp_zeros", "yn_zeros", "ynp_zeros", "jnyn_zeros", "ai_zeros", "bi_zeros",
]


def jvp(v, z, n=1):
    """n-th derivative (n >= 0) of J_v(z) with respect to z, complex128.

    n = 1 takes C'_v = (v/z) C_v - C_(v+1) (or its mirror for small
    orders); n >= 2 the difference formula 2^-n sum_k (-1)^k binom(n, k)
    J_(v-n+2k)(z) from one run of the orders v - n, ..., v + n."""
    return _cylfun._jvp(v, z, n)


def yvp(v, z, n=1):
    """n-th derivative (n >= 0) of Y_v(z) with respect to z, complex128 (as jvp)."""
    return _cylfun._yvp(v, z, n)


def ivp(v, z, n=1):
    """n-th derivative (n >= 0) of I_v(z): 2^-n sum_k binom(n, k) I_(v-n+2k)(z) for n >= 2."""
    return _cylfun._ivp(v, z, n)


def kvp(v, z, n=1):
    """n-th derivative (n >= 0) of K_v(z): (-1)^n 2^-n sum_k binom(n, k) K_(v-n+2k)(z) for n >= 2."""
    return _cylfun._kvp(v, z, n)


def h1vp(v, z, n=1):
    """n-th derivative (n >= 0) of the Hankel function H1_v(z) (as jvp)."""
    return _cylfun._h1vp(v, z, n)


def h2vp(v, z, n=1):
    """n-th derivative (n >= 0) of the Hankel function H2_v(z) (as jvp)."""
    return _cylfun._h2vp(v, z, n)


def spherical_jn(n, z, derivative=False):
    """j_n(z) = sqrt(pi/(2z)) J_(n+1/2)(z) for integer n >= 0, or j'_n(z) with
    derivative=True; float64 for real z, complex128 for complex z.
    j_0(0) = 1 exactly; the power series serves |z| <= 1."""
    return _cylfun._spherical_jn(n, z, derivative)


def spherical_yn(n, z, derivative=False):
    """y_n(z) = sqrt(pi/(2z)) Y_(n+1/2)(z) for integer n >= 0, or y'_n(z)."""
    return _cylfun._spherical_yn(n, z, derivative)


def spherical_in(n, z, derivative=False):
    """i_n(z) = sqrt(pi/(2z)) I_(n+1/2)(z) for integer n >= 0, or i'_n(z)."""
    return _cylfun._spherical_in(n, z, derivative)


def spherical_kn(n, z, derivative=False):
    """k_n(z) = sqrt(pi/(2z)) K_(n+1/2)(z) for integer n >= 0 (k_0(z) = (pi/2) e^-z / z), or k'_n(z)."""
    return _cylfun._spherical_kn(n, z, derivative)


ber = _cylfun.ber
bei = _cylfun.bei
ker = _cylfun.ker
kei = _cylfun.kei
berp = _cylfun.berp
beip = _cylfun.beip
kerp = _cylfun.kerp
keip = _cylfun.keip
jn_zeros = _cylfun.jn_zeros
jnp_zeros = _cylfun.jnp_zeros
yn_zeros = _cylfun.yn_zeros
ynp_zeros = _cylfun.ynp_zeros
jnyn_zeros = _cylfun.jnyn_zeros
ai_zeros = _cylfun.ai_zeros
bi_zeros = _cylfun.bi_zeros
