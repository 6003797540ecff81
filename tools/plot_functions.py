#!/usr/bin/env python3
"""Domain-colouring pictures of cylfun's functions over a window of the
complex plane: hue the phase of f(z), brightness the modulus (bands at every
doubling of |f|), grey where the value comes back with flag 5.

    PYTHONPATH=build/release/python /usr/bin/python3 tools/plot_functions.py [--out docs] [--size 320]

Writes one PNG per function (domain_<name>.png) and a sheet of all of them
(domain_colouring.png)."""
import argparse
import pathlib

import matplotlib

matplotlib.use("Agg")
import matplotlib.colors
import matplotlib.pyplot as plt
import numpy as np

import cylfun

# (file name, title, function of z returning (values, flags), window (x0, x1, y0, y1))
FUNCTIONS = [
    ("ai", "Ai(z)", lambda z: (cylfun.airy(z)[0], cylfun.airy_status(z)[0]), (-8, 4, -6, 6)),
    ("aip", "Ai'(z)", lambda z: (cylfun.airy(z)[1], cylfun.airy_status(z)[1]), (-8, 4, -6, 6)),
    ("bi", "Bi(z)", lambda z: (cylfun.airy(z)[2], cylfun.airy_status(z)[2]), (-8, 4, -6, 6)),
    ("bip", "Bi'(z)", lambda z: (cylfun.airy(z)[3], cylfun.airy_status(z)[3]), (-8, 4, -6, 6)),
    ("j", "J_0.5(z)", lambda z: (cylfun.jv(0.5, z), cylfun.jv_status(0.5, z)), (-10, 10, -5, 5)),
    ("y", "Y_0.5(z)", lambda z: (cylfun.yv(0.5, z), cylfun.yv_status(0.5, z)), (-10, 10, -5, 5)),
    ("i", "I_0.5(z)", lambda z: (cylfun.iv(0.5, z), cylfun.iv_status(0.5, z)), (-5, 5, -10, 10)),
    ("k", "K_0.5(z)", lambda z: (cylfun.kv(0.5, z), cylfun.kv_status(0.5, z)), (-5, 5, -10, 10)),
    ("h1", "H1_0.5(z)", lambda z: (cylfun.hankel1(0.5, z), cylfun.hankel1_status(0.5, z)), (-10, 10, -5, 5)),
    ("h2", "H2_0.5(z)", lambda z: (cylfun.hankel2(0.5, z), cylfun.hankel2_status(0.5, z)), (-10, 10, -5, 5)),
]


def grid(window, size):
    x0, x1, y0, y1 = window
    ny = size
    nx = max(1, int(round(size * (x1 - x0) / (y1 - y0))))
    x = np.linspace(x0, x1, nx)
    y = np.linspace(y1, y0, ny)  # top row is the largest Im z
    return x[None, :] + 1j * y[:, None]


def colour(values, flags):
    """RGB image: hue = arg f, brightness rising with log2 |f| in bands."""
    with np.errstate(all="ignore"):
        hue = (np.angle(values) / (2 * np.pi)) % 1.0
        log_modulus = np.log2(np.abs(values))
        band = log_modulus - np.floor(log_modulus)  # sawtooth over each doubling
        level = 2 / np.pi * np.arctan(np.abs(values) ** 0.25)  # 0 at zeros, 1 at poles
    value = 0.35 + 0.55 * level + 0.10 * band
    hue = np.nan_to_num(hue)
    value = np.nan_to_num(value, nan=0.5)
    rgb = matplotlib.colors.hsv_to_rgb(np.dstack([hue, np.full_like(hue, 0.85), np.clip(value, 0, 1)]))
    bad = (flags == 5) | ~np.isfinite(values)
    rgb[bad] = 0.5
    return rgb


def draw(ax, title, f, window, size):
    z = grid(window, size)
    values, flags = f(z)
    ax.imshow(colour(values, flags), extent=window, origin="upper", interpolation="bilinear")
    ax.set_title(title + ("  (flag 5: routine pending)" if np.all(flags == 5) else ""), fontsize=9)
    ax.set_xlabel("Re z", fontsize=8)
    ax.set_ylabel("Im z", fontsize=8)
    ax.tick_params(labelsize=7)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", default="docs", help="directory for the PNGs")
    parser.add_argument("--size", type=int, default=320, help="pixels along Im z")
    parser.add_argument("--only", nargs="*", help="file names to draw (ai, bi, j, ...)")
    args = parser.parse_args()
    out = pathlib.Path(args.out)
    out.mkdir(parents=True, exist_ok=True)
    chosen = [f for f in FUNCTIONS if not args.only or f[0] in args.only]
    for name, title, f, window in chosen:
        fig, ax = plt.subplots(figsize=(3.6, 3.2), dpi=100)
        draw(ax, title, f, window, args.size)
        fig.tight_layout()
        fig.savefig(out / f"domain_{name}.png")
        plt.close(fig)
    columns = 5
    rows = (len(chosen) + columns - 1) // columns
    fig, axes = plt.subplots(rows, columns, figsize=(3.2 * columns, 3.0 * rows), dpi=80, squeeze=False)
    for ax, (name, title, f, window) in zip(axes.flat, chosen):
        draw(ax, title, f, window, args.size // 2)
    for ax in list(axes.flat)[len(chosen):]:
        ax.axis("off")
    fig.tight_layout()
    fig.savefig(out / "domain_colouring.png")
    plt.close(fig)


if __name__ == "__main__":
    main()
