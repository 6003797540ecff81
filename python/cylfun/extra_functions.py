"""Derivatives of any order, spherical Bessel and Kelvin functions, zeros.

The functions of the C++ header cylfun/more_functions.hpp: ufuncs over
(v, z, n), (n, z, derivative) and (v, x) (the Kelvin functions, also (x) for
the order 0), and the zeros as arrays.  A value with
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

_NAN = ("A value whose flag would be 1 (input error) or 5 (no convergence, a NaN or infinite argument) "
        "is NaN, one that overflows (flag 2) +inf; these functions do not report flags through "
        "cylfun.errstate.")


def _doc(f, summary, details, example, see_also):
    f.__doc__ = "%s\n\n%s\n\n%s\n\nExample::\n\n    >>> %s\n\nSee also: %s." % (
        summary, details, _NAN, example, ", ".join("cylfun." + n for n in see_also))
    return f


# --- derivatives -------------------------------------------------------------
_DERIVATIVE = {
    "jvp": ("J_v", "jv", "2**-n sum_k (-1)**k binom(n, k) J_(v-n+2k)(z)", "cylfun.jvp(0.5, 3 + 4j, 2)"),
    "yvp": ("Y_v", "yv", "2**-n sum_k (-1)**k binom(n, k) Y_(v-n+2k)(z)", "cylfun.yvp(1.5, 2.0)"),
    "ivp": ("I_v", "iv", "2**-n sum_k binom(n, k) I_(v-n+2k)(z)", "cylfun.ivp(0.3, 1.5 - 1j, 3)"),
    "kvp": ("K_v", "kv", "(-1)**n 2**-n sum_k binom(n, k) K_(v-n+2k)(z)", "cylfun.kvp(2.0, 0.75)"),
    "h1vp": ("the Hankel function H1_v", "hankel1", "2**-n sum_k (-1)**k binom(n, k) H1_(v-n+2k)(z)",
             "cylfun.h1vp(0.25, 5.0 + 1j)"),
    "h2vp": ("the Hankel function H2_v", "hankel2", "2**-n sum_k (-1)**k binom(n, k) H2_(v-n+2k)(z)",
             "cylfun.h2vp(0.25, 5.0 - 1j, 2)"),
}


def _derivative(name):
    ufunc = getattr(_cylfun, "_" + name)

    def f(v, z, n=1):
        return ufunc(v, z, n)

    what, base, formula, example = _DERIVATIVE[name]
    f.__name__ = f.__qualname__ = name
    return _doc(f, "%s(v, z, n=1): the n-th derivative (n >= 0) of %s(z) with respect to z, for real "
                   "order v and real or complex z (complex128)." % (name, what),
                "n = 0 is the function itself, n = 1 the first derivative from the run of orders v, v + 1 "
                "(v - 1, v for the orders where that form cancels less); n >= 2 the difference formula "
                "%s from one run of the orders v - n, ..., v + n." % formula,
                example, [base, "spherical_jn"])


for _name in _DERIVATIVE:
    globals()[_name] = _derivative(_name)


# --- spherical Bessel functions ------------------------------------------------
_SPHERICAL = {
    "spherical_jn": ("j_n(z) = sqrt(pi/(2z)) J_(n+1/2)(z), j_0(z) = sin z / z (exactly 1 at z = 0)", "jv"),
    "spherical_yn": ("y_n(z) = sqrt(pi/(2z)) Y_(n+1/2)(z), y_0(z) = -cos z / z", "yv"),
    "spherical_in": ("i_n(z) = sqrt(pi/(2z)) I_(n+1/2)(z), i_0(z) = sinh z / z", "iv"),
    "spherical_kn": ("k_n(z) = sqrt(pi/(2z)) K_(n+1/2)(z), k_0(z) = (pi/2) exp(-z) / z", "kv"),
}


def _spherical(name):
    ufunc = getattr(_cylfun, "_" + name)

    def f(n, z, derivative=False):
        return ufunc(n, z, derivative)

    definition, base = _SPHERICAL[name]
    f.__name__ = f.__qualname__ = name
    return _doc(f, "%s(n, z, derivative=False): the spherical Bessel function %s of integer order n >= 0, "
                   "or its derivative with derivative=True." % (name, definition),
                "Real z gives float64 (the function is real on the whole real axis), complex z complex128. "
                "Small |z| takes the power series (no cancellation), other z the run of the cylinder "
                "function of orders n + 1/2; derivatives from f_(n-1), f_n or f_n, f_(n+1).  A negative n "
                "gives NaN.",
                "cylfun.%s(3, 0.25)" % name, [base, "spherical_jn" if name != "spherical_jn" else "spherical_yn"])


for _name in _SPHERICAL:
    globals()[_name] = _spherical(_name)


# --- Kelvin functions of real order ----------------------------------------------
_KELVIN = {
    "ber": "ber_v x = Re J_v(x e^(3 pi i/4)) (x > 0)",
    "bei": "bei_v x = Im J_v(x e^(3 pi i/4)) (x > 0)",
    "ker": "ker_v x = Re e^(-v pi i/2) K_v(x e^(pi i/4)) (x > 0)",
    "kei": "kei_v x = Im e^(-v pi i/2) K_v(x e^(pi i/4)) (x > 0)",
    "berp": "ber'_v x, the derivative of ber_v x",
    "beip": "bei'_v x, the derivative of bei_v x",
    "kerp": "ker'_v x, the derivative of ker_v x",
    "keip": "kei'_v x, the derivative of kei_v x",
}


def _kelvin(name):
    ufunc = getattr(_cylfun, "_" + name)

    def f(v, x=None, out=None):
        if x is None:
            v, x = 0.0, v
        return ufunc(v, x) if out is None else ufunc(v, x, out=out)

    pair = {"ber": "bei", "bei": "ber", "ker": "kei", "kei": "ker"}[name[:3]]
    f.__name__ = f.__qualname__ = name
    return _doc(f, "%s(v, x, out=None): the Kelvin function %s of real order v, over real or complex x "
                   "(broadcast as a ufunc); %s(x) is the order 0." % (name, _KELVIN[name], name),
                "Real x gives float64 (NaN where the value is not real: ker and kei at x < 0, ber and bei "
                "of non-integer order at x < 0), complex x complex128, the analytic continuation with the "
                "cut along the negative real axis (from above).  From J_v and K_v at the rotated "
                "arguments; small |x| from the power series (for ker and kei of orders near an integer "
                "summed in Temme's manner).  With two positional arguments the first is the order: pass "
                "an output array as out=.",
                "cylfun.%s(0.5, 2.5)" % name, [pair, "jv", "kv"])


for _name in _KELVIN:
    globals()[_name] = _kelvin(_name)


# --- zeros --------------------------------------------------------------------------
def jn_zeros(n, nt):
    return _cylfun.jn_zeros(n, nt)


def jnp_zeros(n, nt):
    return _cylfun.jnp_zeros(n, nt)


def yn_zeros(n, nt):
    return _cylfun.yn_zeros(n, nt)


def ynp_zeros(n, nt):
    return _cylfun.ynp_zeros(n, nt)


def jnyn_zeros(n, nt):
    return _cylfun.jnyn_zeros(n, nt)


def ai_zeros(nt):
    return _cylfun.ai_zeros(nt)


def bi_zeros(nt):
    return _cylfun.bi_zeros(nt)


_ZERO_METHOD = ("McMahon's expansion (small orders) or the uniform expansion's leading term (large orders) "
                "as the starting value, one evaluation of the value functions there and Newton's method on "
                "the Taylor series of the solution of Bessel's equation through that value and slope; a "
                "negative order raises ValueError.")
_doc(jn_zeros, "jn_zeros(n, nt): the first nt positive zeros of J_n for a real order n >= 0 (float64 array).",
     _ZERO_METHOD, "cylfun.jn_zeros(0, 3)", ["jnp_zeros", "jnyn_zeros", "jv"])
_doc(jnp_zeros, "jnp_zeros(n, nt): the first nt positive zeros of J'_n for a real order n >= 0 (x = 0, a zero "
                "of J'_0, is not counted).", _ZERO_METHOD, "cylfun.jnp_zeros(1.5, 3)",
     ["jn_zeros", "jnyn_zeros", "jvp"])
_doc(yn_zeros, "yn_zeros(n, nt): the first nt positive zeros of Y_n for a real order n >= 0 (float64 array).",
     _ZERO_METHOD, "cylfun.yn_zeros(2, 3)", ["ynp_zeros", "jnyn_zeros", "yv"])
_doc(ynp_zeros, "ynp_zeros(n, nt): the first nt positive zeros of Y'_n for a real order n >= 0 (float64 array).",
     _ZERO_METHOD, "cylfun.ynp_zeros(0.5, 3)", ["yn_zeros", "jnyn_zeros", "yvp"])
_doc(jnyn_zeros, "jnyn_zeros(n, nt) -> (jn, jnp, yn, ynp): the first nt positive zeros of J_n, J'_n, Y_n and "
                 "Y'_n for a real order n >= 0.", _ZERO_METHOD, "cylfun.jnyn_zeros(1, 2)",
     ["jn_zeros", "jnp_zeros", "yn_zeros", "ynp_zeros"])
_doc(ai_zeros, "ai_zeros(nt) -> (a, ap, ai, aip): the first nt zeros a of Ai and ap of Ai', with Ai(ap) and "
               "Ai'(a).", "The first 128 from a table of the nearest doubles, the others from the asymptotic "
               "forms a_k = -T(3 pi (4k - 1) / 8), a'_k = -U(3 pi (4k - 3) / 8), accurate to rounding.",
     "cylfun.ai_zeros(3)", ["bi_zeros", "airy"])
_doc(bi_zeros, "bi_zeros(nt) -> (b, bp, bi, bip): the first nt zeros b of Bi and bp of Bi', with Bi(bp) and "
               "Bi'(b).", "The first 128 from a table of the nearest doubles, the others from the asymptotic "
               "forms b_k = -T(3 pi (4k - 3) / 8), b'_k = -U(3 pi (4k - 1) / 8), accurate to rounding.",
     "cylfun.bi_zeros(3)", ["ai_zeros", "airy"])
