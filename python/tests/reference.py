"""Reference values from mpmath at the exact double arguments, and the
error measure of the C++ tests: |ours - ref| / max(|f|, |z f'|), with f'
from the three-term relations of each family."""
import cmath

import mpmath

mpmath.mp.dps = 40

# name -> (function of (nu, z) in mpmath, derivative from neighbours, scale factor of the scaled form)
_J = (mpmath.besselj, lambda f, v, z: (f(v - 1, z) - f(v + 1, z)) / 2)
_Y = (mpmath.bessely, lambda f, v, z: (f(v - 1, z) - f(v + 1, z)) / 2)
_I = (mpmath.besseli, lambda f, v, z: (f(v - 1, z) + f(v + 1, z)) / 2)
_K = (mpmath.besselk, lambda f, v, z: -(f(v - 1, z) + f(v + 1, z)) / 2)
_H1 = (mpmath.hankel1, lambda f, v, z: (f(v - 1, z) - f(v + 1, z)) / 2)
_H2 = (mpmath.hankel2, lambda f, v, z: (f(v - 1, z) - f(v + 1, z)) / 2)

BESSEL = {
    "jv": _J + (lambda z: 1,),
    "yv": _Y + (lambda z: 1,),
    "iv": _I + (lambda z: 1,),
    "kv": _K + (lambda z: 1,),
    "hankel1": _H1 + (lambda z: 1,),
    "hankel2": _H2 + (lambda z: 1,),
    "jve": _J + (lambda z: mpmath.exp(-abs(mpmath.im(z))),),
    "yve": _Y + (lambda z: mpmath.exp(-abs(mpmath.im(z))),),
    "ive": _I + (lambda z: mpmath.exp(-abs(mpmath.re(z))),),
    "kve": _K + (lambda z: mpmath.exp(z),),
    "hankel1e": _H1 + (lambda z: mpmath.exp(-1j * z),),
    "hankel2e": _H2 + (lambda z: mpmath.exp(1j * z),),
}


def mp_complex(z):
    z = complex(z)
    return mpmath.mpc(mpmath.mpf(z.real), mpmath.mpf(z.imag))


def bessel(name, nu, z):
    """(value, error scale) of the named function at the exact double nu and z."""
    f, derivative, factor = BESSEL[name]
    v = mpmath.mpf(nu)
    zz = mp_complex(z)
    value = f(v, zz)
    scale = max(abs(value), abs(zz * derivative(f, v, zz)))
    c = factor(zz)
    return complex(c * value), float(abs(c) * scale)


def airy(z, scaled):
    """[(value, error scale)] for Ai, Ai', Bi, Bi' at z, scaled or not."""
    zz = mp_complex(z)
    ai, aip = mpmath.airyai(zz), mpmath.airyai(zz, derivative=1)
    bi, bip = mpmath.airybi(zz), mpmath.airybi(zz, derivative=1)
    # The second derivatives follow from Airy's equation w'' = z w.
    scales = [max(abs(ai), abs(zz * aip)), max(abs(aip), abs(zz * zz * ai)),
              max(abs(bi), abs(zz * bip)), max(abs(bip), abs(zz * zz * bi))]
    values = [ai, aip, bi, bip]
    if scaled:
        zeta = mpmath.mpf(2) / 3 * zz * mpmath.sqrt(zz)
        fa, fb = mpmath.exp(zeta), mpmath.exp(-abs(mpmath.re(zeta)))
        factors = [fa, fa, fb, fb]
    else:
        factors = [1, 1, 1, 1]
    return [(complex(c * v), float(abs(c) * s)) for v, s, c in zip(values, scales, factors)]


def error(ours, ref, scale):
    """Error of ours in units of the scale (relative error in the measure)."""
    ours = complex(ours)
    if cmath.isnan(ours) or cmath.isinf(ours):
        return float("inf")
    return abs(ours - ref) / scale
