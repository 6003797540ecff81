#!/usr/bin/env python3
"""Accuracy maps: the error of cylfun's functions against Arb over a window
of the complex plane, in ulps of max(|f|, |z f'|), for a few orders.  The
regions of the methods show as areas of different error levels; flag 5
(routine pending, no convergence) is drawn grey.

    PYTHONPATH=build/release/python /usr/bin/python3 tools/plot_accuracy.py [--out docs] [--size 160]

Arb (libflint-arb) is called through ctypes: ball arithmetic at a working
precision raised until the midpoint has at least 60 correct bits."""
import argparse
import ctypes
import ctypes.util
import math
import pathlib

import matplotlib

matplotlib.use("Agg")
import matplotlib.colors
import matplotlib.pyplot as plt
import numpy as np

import cylfun


class Arb:
    """The few Arb functions the maps need, on acb_t values allocated here."""

    ACB_SIZE = 96  # two arb_struct of 48 bytes: arf (exp, size, two limbs) and mag (exp, mantissa)
    ARB_SIZE = 48
    RND_NEAR = 4

    def __init__(self):
        path = ctypes.util.find_library("flint-arb") or ctypes.util.find_library("arb") or "libflint-arb.so.2"
        self.lib = lib = ctypes.CDLL(path)
        lib.arf_get_d.restype = ctypes.c_double
        lib.acb_set_d_d.argtypes = [ctypes.c_void_p, ctypes.c_double, ctypes.c_double]
        lib.acb_rel_accuracy_bits.restype = ctypes.c_long
        for name in ["acb_hypgeom_bessel_j", "acb_hypgeom_bessel_y", "acb_hypgeom_bessel_i", "acb_hypgeom_bessel_k"]:
            getattr(lib, name).argtypes = [ctypes.c_void_p] * 3 + [ctypes.c_long]
        lib.acb_hypgeom_airy.argtypes = [ctypes.c_void_p] * 5 + [ctypes.c_long]
        self.slots = [self._new() for _ in range(8)]

    def _new(self):
        buffer = ctypes.create_string_buffer(self.ACB_SIZE)
        self.lib.acb_init(buffer)
        return buffer

    def __del__(self):
        for b in getattr(self, "slots", []):
            self.lib.acb_clear(b)

    def _get(self, x):
        base = ctypes.addressof(x)
        re = self.lib.arf_get_d(ctypes.c_void_p(base), self.RND_NEAR)
        im = self.lib.arf_get_d(ctypes.c_void_p(base + self.ARB_SIZE), self.RND_NEAR)
        return complex(re, im)

    def _accurate(self, *values):
        return all(self.lib.acb_rel_accuracy_bits(v) >= 60 for v in values)

    def airy(self, z):
        """(Ai, Ai', Bi, Bi') at z, each to about 60 bits."""
        ai, aip, bi, bip, zz = self.slots[:5]
        self.lib.acb_set_d_d(zz, z.real, z.imag)
        for prec in (128, 256, 1024, 4096):
            self.lib.acb_hypgeom_airy(ai, aip, bi, bip, zz, prec)
            if self._accurate(ai, aip, bi, bip):
                break
        return tuple(self._get(v) for v in (ai, aip, bi, bip))

    def bessel(self, kind, nu, z):
        """The function of the kind ('j', 'y', 'i', 'k') at orders nu - 1, nu,
        nu + 1 (nu the exact double), for the value and its derivative."""
        f = getattr(self.lib, "acb_hypgeom_bessel_" + kind)
        res, order, zz = self.slots[5:8]
        self.lib.acb_set_d_d(zz, z.real, z.imag)
        out = []
        for shift in (-1.0, 0.0, 1.0):
            # nu + shift: exact in doubles for the orders the maps use.
            self.lib.acb_set_d_d(order, nu + shift, 0.0)
            for prec in (128, 256, 1024, 4096):
                f(res, order, zz, prec)
                if self._accurate(res):
                    break
            out.append(self._get(res))
        return out


def reference_airy(arb, z):
    ai, aip, bi, bip = arb.airy(z)
    scales = [max(abs(ai), abs(z * aip)), max(abs(aip), abs(z * z * ai)),
              max(abs(bi), abs(z * bip)), max(abs(bip), abs(z * z * bi))]
    return list(zip([ai, aip, bi, bip], scales))


def reference_bessel(arb, kind, nu, z):
    below, value, above = arb.bessel(kind, nu, z)
    derivative = {"j": (below - above) / 2, "y": (below - above) / 2,
                  "i": (below + above) / 2, "k": -(below + above) / 2}[kind]
    return value, max(abs(value), abs(z * derivative))


def ulps(got, value, scale):
    if not np.isfinite(got):
        return math.inf
    diff = abs(got - value)
    if diff == 0:
        return 0.0
    if not scale > 0:
        return math.inf
    return diff / math.ldexp(1.0, math.frexp(scale)[1] - 53)


def grid(window, size):
    x0, x1, y0, y1 = window
    nx = max(1, int(round(size * (x1 - x0) / (y1 - y0))))
    x = np.linspace(x0, x1, nx) + 1e-9  # off the axes, where the functions are exactly real
    y = np.linspace(y1, y0, size) + 1e-9
    return x[None, :] + 1j * y[:, None]


# (file name, title, kind, order, window)
MAPS = [
    ("ai", "Ai(z)", "ai", None, (-30, 30, -30, 30)),
    ("bi", "Bi(z)", "bi", None, (-30, 30, -30, 30)),
    ("j0", "J_0(z)", "j", 0.0, (-30, 30, -30, 30)),
    ("j_third", "J_(1/3)(z)", "j", 1 / 3, (-30, 30, -30, 30)),
    ("k2", "K_2.75(z)", "k", 2.75, (-30, 30, -30, 30)),
    ("i10", "I_10.5(z)", "i", 10.5, (-30, 30, -30, 30)),
]


def error_map(arb, kind, nu, window, size):
    z = grid(window, size)
    if kind in ("ai", "bi"):
        member = 0 if kind == "ai" else 2
        values, flags = cylfun.airy(z)[member], cylfun.airy_status(z)[member]
    else:
        values, flags = getattr(cylfun, kind + "v")(nu, z), getattr(cylfun, kind + "v_status")(nu, z)
    errors = np.full(z.shape, np.nan)
    for index in np.ndindex(z.shape):
        if flags[index] == 5:
            continue
        point = complex(z[index])
        if kind in ("ai", "bi"):
            value, scale = reference_airy(arb, point)[member]
        else:
            value, scale = reference_bessel(arb, kind, nu, point)
        errors[index] = ulps(complex(values[index]), value, scale)
    return errors, flags


def draw(ax, title, errors, window):
    cmap = matplotlib.colormaps["viridis"].copy()
    cmap.set_bad("0.5")
    with np.errstate(divide="ignore"):
        shown = np.log10(np.maximum(errors, 0.1))
    image = ax.imshow(np.ma.masked_invalid(shown), extent=window, origin="upper", cmap=cmap, vmin=-1, vmax=3,
                      interpolation="nearest")
    finite = errors[np.isfinite(errors)]
    note = f"max {finite.max():.3g}, 99% {np.percentile(finite, 99):.3g} ulps" if finite.size else "flag 5: routine pending"
    ax.set_title(f"{title}\n{note}", fontsize=8)
    ax.set_xlabel("Re z", fontsize=8)
    ax.set_ylabel("Im z", fontsize=8)
    ax.tick_params(labelsize=7)
    return image


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", default="docs")
    parser.add_argument("--size", type=int, default=160, help="points along Im z")
    parser.add_argument("--only", nargs="*", help="maps to draw (ai, bi, j0, j_third, k2, i10)")
    args = parser.parse_args()
    out = pathlib.Path(args.out)
    out.mkdir(parents=True, exist_ok=True)
    arb = Arb()
    chosen = [m for m in MAPS if not args.only or m[0] in args.only]
    for name, title, kind, nu, window in chosen:
        errors, _ = error_map(arb, kind, nu, window, args.size)
        fig, ax = plt.subplots(figsize=(4.2, 3.4), dpi=100)
        image = draw(ax, title, errors, window)
        bar = fig.colorbar(image, ax=ax, ticks=[-1, 0, 1, 2, 3])
        bar.ax.set_yticklabels(["<0.1", "1", "10", "100", ">1000"], fontsize=7)
        bar.set_label("error, ulps of max(|f|, |z f'|)", fontsize=7)
        fig.tight_layout()
        fig.savefig(out / f"accuracy_{name}.png")
        plt.close(fig)


if __name__ == "__main__":
    main()
