#!/usr/bin/env python3
"""Generate src/real_axis/bessel_ik_debye_exponent.hpp.

The exponent of Debye's expansion of I_nu(x) and K_nu(x) in real arithmetic,
r - nu asinh(nu/x) with r = sqrt(nu^2 + x^2), is carried as x plus
    e = -(nu^2/x) G(w),   G(w) = asinh(sqrt w)/sqrt w - 1/(1 + sqrt(1 + w)),
w = (nu/x)^2, with G(w) = 1/2 + w H(w).  This script fits
    H(w) = (G(w) - 1/2) / w   on w in [0, 5/4]   (H(0) = -1/24)
by Chebyshev's interpolant with the rules of tools/gen_bessel_ik_01.py (its
fit routine is imported), after checking H near 0 against its Maclaurin
value.  Run from the project root:

    python3 tools/gen_bessel_ik_debye_exponent.py > src/real_axis/bessel_ik_debye_exponent.hpp
"""
import importlib.util
import os
import sys

import mpmath

_spec = importlib.util.spec_from_file_location(
    "gen_bessel_ik_01", os.path.join(os.path.dirname(os.path.abspath(__file__)), "gen_bessel_ik_01.py"))
fits = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(fits)


def exponent_h(w):
    if w == 0:
        return -mpmath.mpf(1) / 24
    r = mpmath.sqrt(w)
    return (mpmath.asinh(r) / r - 1 / (1 + mpmath.sqrt(1 + w)) - mpmath.mpf(1) / 2) / w


def main():
    # H(w) = -1/24 + w/80 - ... near 0.
    w = mpmath.mpf(1) / 10 ** 6
    if abs(exponent_h(w) - (-mpmath.mpf(1) / 24 + w / 80)) > mpmath.mpf(10) ** -11:
        sys.exit("H near 0 differs from its Maclaurin series")
    table = [("debye_exponent_h", exponent_h, (0, mpmath.mpf(5) / 4),
              "H(w) = (G(w) - 1/2)/w, w = (nu/x)^2 in [0, 5/4]")]
    fits.write(sys.stdout, table, "gen_bessel_ik_debye_exponent.py", "real_axis/bessel_ik01_coefficients.hpp")


if __name__ == "__main__":
    main()
