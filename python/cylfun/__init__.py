"""Bessel-type functions of complex argument as NumPy ufuncs.

J, Y, I, K and both Hankel functions of real order nu (negative orders too)
and complex or real z, plain or exponentially scaled, and the Airy functions
with their derivatives.  Every function is a ``numpy.ufunc``: broadcasting,
``out=``, ``where=``, dtype rules and Dask arrays work as for NumPy's own.

Each value carries a flag: 0 normal, 1 input error, 2 overflow, 3 partial
loss of significance, 4 complete loss of significance, 5 no convergence or a
NaN argument.  Flags 1 and 5 give NaN, flag 2 gives +inf.  The ``*_status``
companions return the flags (int32); ``errstate`` chooses whether flags 2 to
5 pass silently, warn (``SpecialFunctionWarning``) or raise
(``SpecialFunctionError``).

Single-precision input (float32 or complex64 for either argument) gives
complex64 values, computed in double precision and rounded once; otherwise
complex128.
"""

import contextlib
import contextvars
import warnings

import numpy as _np

from . import _cylfun

__all__ = [
    "jv", "yv", "iv", "kv", "hankel1", "hankel2",
    "jve", "yve", "ive", "kve", "hankel1e", "hankel2e",
    "airy", "airye",
    "jv_status", "yv_status", "iv_status", "kv_status", "hankel1_status", "hankel2_status",
    "jve_status", "yve_status", "ive_status", "kve_status", "hankel1e_status", "hankel2e_status",
    "airy_status", "airye_status",
    "jv_orders", "yv_orders", "iv_orders", "kv_orders", "hankel1_orders", "hankel2_orders",
    "jve_orders", "yve_orders", "ive_orders", "kve_orders", "hankel1e_orders", "hankel2e_orders",
    "jv_orders_status", "yv_orders_status", "iv_orders_status", "kv_orders_status",
    "hankel1_orders_status", "hankel2_orders_status", "jve_orders_status", "yve_orders_status",
    "ive_orders_status", "kve_orders_status", "hankel1e_orders_status", "hankel2e_orders_status",
    "errstate", "geterr", "seterr", "SpecialFunctionWarning", "SpecialFunctionError",
]

_BESSEL = ["jv", "yv", "iv", "kv", "hankel1", "hankel2",
           "jve", "yve", "ive", "kve", "hankel1e", "hankel2e"]

for _name in _BESSEL + ["airy", "airye"]:
    globals()[_name] = getattr(_cylfun, _name)
    globals()[_name + "_status"] = getattr(_cylfun, _name + "_status")


class SpecialFunctionWarning(RuntimeWarning):
    """A value came back with flag 2 (overflow), 3 or 4 (loss of
    significance) or 5 (no convergence or a NaN argument)."""


class SpecialFunctionError(ArithmeticError):
    """Raised instead of SpecialFunctionWarning where errstate says 'raise'."""


# ---------------------------------------------------------------------------
# errstate

_KINDS = ("overflow", "loss", "noconvergence")
_ACTIONS = ("ignore", "warn", "raise")
# Flag -> kind of flag; 3 (partial) and 4 (complete loss) are both losses.
_FLAG_KIND = {2: "overflow", 3: "loss", 4: "loss", 5: "noconvergence"}
_FLAG_TEXT = {
    2: "overflow (flag 2)",
    3: "partial loss of significance (flag 3)",
    4: "complete loss of significance (flag 4)",
    5: "no convergence or a NaN argument (flag 5)",
}
_DEFAULT = {"overflow": "ignore", "loss": "ignore", "noconvergence": "ignore"}
_policy = contextvars.ContextVar("cylfun_errstate", default=_DEFAULT)


def _is_active(policy):
    return any(action != "ignore" for action in policy.values())


def _check(settings):
    for kind, action in settings.items():
        if kind not in _KINDS:
            raise TypeError(f"unknown flag kind {kind!r}; expected one of {', '.join(_KINDS)} or 'all'")
        if action not in _ACTIONS:
            raise ValueError(f"{kind}={action!r}: expected one of {', '.join(map(repr, _ACTIONS))}")


def _resolve(current, all=None, **kinds):
    new = dict(current)
    if all is not None:
        _check({kind: all for kind in _KINDS})
        new.update({kind: all for kind in _KINDS})
    kinds = {k: v for k, v in kinds.items() if v is not None}
    _check(kinds)
    new.update(kinds)
    return new


def geterr():
    """The current handling of flags 2 to 5: a dict kind -> action."""
    return dict(_policy.get())


def seterr(all=None, overflow=None, loss=None, noconvergence=None):
    """Set the handling of flags for the current context; returns the old one.

    Each kind takes 'ignore', 'warn' or 'raise'; ``all`` sets every kind."""
    old = _policy.get()
    new = _resolve(old, all=all, overflow=overflow, loss=loss, noconvergence=noconvergence)
    _cylfun._adjust_active_policies(int(_is_active(new)) - int(_is_active(old)))
    _policy.set(new)
    return dict(old)


@contextlib.contextmanager
def errstate(all=None, overflow=None, loss=None, noconvergence=None):
    """Context manager choosing how flags 2 to 5 are reported, in the manner
    of ``numpy.errstate``.

    ``overflow`` covers flag 2, ``loss`` flags 3 and 4, ``noconvergence``
    flag 5 (which NaN arguments get too); ``all`` sets all three.  Each is
    'ignore' (the default), 'warn' (a ``SpecialFunctionWarning``) or
    'raise' (a ``SpecialFunctionError``).  Values and flags are the same in
    every mode; 'raise' only ends the call with the error instead of
    returning them."""
    old = _policy.get()
    new = _resolve(old, all=all, overflow=overflow, loss=loss, noconvergence=noconvergence)
    delta = int(_is_active(new)) - int(_is_active(old))
    _cylfun._adjust_active_policies(delta)
    token = _policy.set(new)
    try:
        yield
    finally:
        _policy.reset(token)
        _cylfun._adjust_active_policies(-delta)


def _report(name, counts):
    """Called by the ufunc loops (GIL held) with the number of values with
    each flag 0..5 in one loop call."""
    policy = _policy.get()
    error = None
    for flag in (2, 3, 4, 5):
        if counts[flag] == 0:
            continue
        action = policy[_FLAG_KIND[flag]]
        if action == "ignore":
            continue
        message = f"cylfun.{name}: {_FLAG_TEXT[flag]} in {counts[flag]} value(s)"
        if action == "raise":
            error = error or message
        else:
            warnings.warn(message, SpecialFunctionWarning, stacklevel=2)
    if error is not None:
        raise SpecialFunctionError(error)


_cylfun._set_reporter(_report)


# ---------------------------------------------------------------------------
# Runs of orders

_INT_MAX = 2**31 - 1


def _orders(ufunc, nu, count, z):
    if isinstance(count, bool) or not isinstance(count, (int, _np.integer)):
        raise TypeError("count must be an integer")
    count = int(count)
    if count < 0 or count > _INT_MAX:
        raise ValueError(f"count must be in 0 .. {_INT_MAX}")
    if _np.iscomplexobj(nu):
        raise TypeError("nu must be real")
    # A broadcast placeholder carries the length of the run.
    run = _np.broadcast_to(_np.False_, (count,))
    return ufunc(nu, z, run)


def _make_orders(name):
    ufunc = getattr(_cylfun, "_" + name + "_orders")

    def orders(nu, count, z):
        return _orders(ufunc, nu, count, z)[0]

    def orders_status(nu, count, z):
        return _orders(ufunc, nu, count, z)[1]

    orders.__name__ = name + "_orders"
    orders.__qualname__ = orders.__name__
    orders.__doc__ = (
        f"{name}_orders(nu, count, z): {name} of the orders nu, nu+1, ..., nu+count-1 at z.\n\n"
        "nu and z broadcast; the result has their shape plus a trailing axis of length count, "
        "the whole run computed in one pass per z.  A run that starts below zero takes each "
        "negative order through its reflection formula.")
    orders_status.__name__ = name + "_orders_status"
    orders_status.__qualname__ = orders_status.__name__
    orders_status.__doc__ = f"{name}_orders_status(nu, count, z): the flags of {name}_orders(nu, count, z), int32."
    return orders, orders_status


for _name in _BESSEL:
    globals()[_name + "_orders"], globals()[_name + "_orders_status"] = _make_orders(_name)

del _name

# Derivatives of any order, spherical Bessel and Kelvin functions, zeros.
from .extra_functions import *  # noqa: E402,F401,F403
from .extra_functions import __all__ as _extra_all  # noqa: E402
__all__ += _extra_all
