"""Bessel-type functions of complex argument as NumPy ufuncs.

J, Y, I, K and both Hankel functions of real order nu (negative orders too)
and complex or real z, plain or exponentially scaled, and the Airy functions
with their derivatives, one at a time (``airyai``, ``airyaip``, ``airybi``,
``airybip`` and the scaled ``airyaie``, ...) or all four (``airy``,
``airye``).  Every function is a ``numpy.ufunc``: broadcasting, ``out=``,
``where=``, dtype rules and Dask arrays work as for NumPy's own.

Complex z gives complex values.  Real z (float64, float32, integers) gives
real values of the same precision for every function but the Hankel
functions, which stay complex; where the value is not real (J and I of a
non-integer order, Y and K of any order, at x < 0; the scaled Ai and Ai'
at x < 0) the result is NaN with flag 1: pass a complex z for the complex
value.  Single-precision input (float32 or complex64) gives single
precision, computed in double and rounded once.

Each value carries a flag: 0 normal, 1 input error, 2 overflow, 3 partial
loss of significance, 4 complete loss of significance, 5 no convergence or a
NaN argument.  Flags 1 and 5 give NaN, flag 2 gives +inf.  The ``*_status``
companions return the flags (int32); ``errstate`` chooses whether flags 2 to
5 pass silently, warn (``SpecialFunctionWarning``) or raise
(``SpecialFunctionError``), in Dask computations too.
"""

import contextlib
import contextvars
import warnings

import numpy as _np

from . import _cylfun, _dask, _docs
from ._version import __version__

_BESSEL = ["jv", "yv", "iv", "kv", "hankel1", "hankel2",
           "jve", "yve", "ive", "kve", "hankel1e", "hankel2e"]
_AIRY_ONE = ["airyai", "airyaip", "airybi", "airybip", "airyaie", "airyaipe", "airybie", "airybipe"]
_AIRY = ["airy", "airye"]

__all__ = (
    _BESSEL + [n + "_status" for n in _BESSEL]
    + _AIRY_ONE + [n + "_status" for n in _AIRY_ONE]
    + _AIRY + [n + "_status" for n in _AIRY]
    + [n + "_orders" for n in _BESSEL] + [n + "_orders_status" for n in _BESSEL]
    + ["errstate", "geterr", "seterr", "SpecialFunctionWarning", "SpecialFunctionError"])

for _name in _BESSEL + _AIRY_ONE + _AIRY:
    globals()[_name] = getattr(_cylfun, _name)
    globals()[_name + "_status"] = getattr(_cylfun, _name + "_status")
for _name in _BESSEL:
    _cylfun._set_doc(getattr(_cylfun, _name), _docs.bessel_doc(_name))
    _cylfun._set_doc(getattr(_cylfun, _name + "_status"), _docs.status_doc(_name))
    _cylfun._set_doc(getattr(_cylfun, "_" + _name + "_orders"), _docs.orders_doc(_name))
for _name in _AIRY_ONE:
    _cylfun._set_doc(getattr(_cylfun, _name), _docs.airy_doc(_name))
    _cylfun._set_doc(getattr(_cylfun, _name + "_status"), _docs.status_doc(_name))
for _name in _AIRY:
    _cylfun._set_doc(getattr(_cylfun, _name), _docs.airy_all_doc(_name))
    _cylfun._set_doc(getattr(_cylfun, _name + "_status"), _docs.status_doc(_name, nout=4))


class SpecialFunctionWarning(RuntimeWarning):
    """SpecialFunctionWarning: a value came back with flag 2 (overflow), 3 or
    4 (loss of significance) or 5 (no convergence or a NaN argument), and
    errstate says 'warn' for its kind.

    See also: cylfun.errstate, cylfun.SpecialFunctionError."""


class SpecialFunctionError(ArithmeticError):
    """SpecialFunctionError: raised instead of SpecialFunctionWarning where
    errstate says 'raise'; the call ends without returning its values.

    >>> with cylfun.errstate(noconvergence="raise"):
    ...     cylfun.jv(0.5, float("nan"))   # raises SpecialFunctionError

    See also: cylfun.errstate, cylfun.SpecialFunctionWarning."""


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
    """geterr(): the current handling of flags 2 to 5, a dict kind -> action
    ('overflow' flag 2, 'loss' flags 3 and 4, 'noconvergence' flag 5; each
    'ignore', 'warn' or 'raise').

    >>> cylfun.geterr()
    {'overflow': 'ignore', 'loss': 'ignore', 'noconvergence': 'ignore'}

    See also: cylfun.seterr, cylfun.errstate."""
    return dict(_policy.get())


def seterr(all=None, overflow=None, loss=None, noconvergence=None):
    """seterr(all=None, overflow=None, loss=None, noconvergence=None): set the
    handling of flags 2 to 5 for the current context (thread); returns the
    old settings.

    Each kind takes 'ignore', 'warn' or 'raise'; ``all`` sets every kind;
    None leaves a kind as it is.

    >>> old = cylfun.seterr(overflow="warn")
    >>> cylfun.seterr(**old)   # back to what it was

    See also: cylfun.errstate (the same as a context manager), cylfun.geterr."""
    old = _policy.get()
    new = _resolve(old, all=all, overflow=overflow, loss=loss, noconvergence=noconvergence)
    _dask.install_if_loaded()
    _cylfun._adjust_active_policies(int(_is_active(new)) - int(_is_active(old)))
    _policy.set(new)
    return dict(old)


@contextlib.contextmanager
def errstate(all=None, overflow=None, loss=None, noconvergence=None):
    """errstate(all=None, overflow=None, loss=None, noconvergence=None):
    context manager choosing how flags 2 to 5 are reported, in the manner
    of ``numpy.errstate``, per thread.

    ``overflow`` covers flag 2, ``loss`` flags 3 and 4, ``noconvergence``
    flag 5 (which NaN arguments get too); ``all`` sets all three.  Each is
    'ignore' (the default), 'warn' (a ``SpecialFunctionWarning``) or
    'raise' (a ``SpecialFunctionError``).  Values and flags are the same in
    every mode; 'raise' only ends the call with the error instead of
    returning them.  The ``*_status`` companions never warn or raise.

    Dask: a computation started inside the context (``arr.compute()``,
    ``client.compute(arr)``, on the threaded scheduler or dask.distributed)
    applies these settings in its tasks, wherever they run.

    >>> with cylfun.errstate(overflow="raise", loss="warn"):
    ...     cylfun.kv(0.5, z)

    See also: cylfun.seterr, cylfun.geterr, cylfun.SpecialFunctionError."""
    old = _policy.get()
    new = _resolve(old, all=all, overflow=overflow, loss=loss, noconvergence=noconvergence)
    delta = int(_is_active(new)) - int(_is_active(old))
    _dask.install_if_loaded()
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


def _orders(ufunc, name, nu, count, z, out, which):
    """Values (which 0) or flags (which 1) of the run of count orders from nu
    at z, through the generalised ufunc whose third input carries count."""
    if isinstance(count, bool) or not isinstance(count, (int, _np.integer)):
        raise TypeError(f"cylfun.{name}: count must be an integer, got {type(count).__name__}")
    count = int(count)
    if count < 0 or count > _INT_MAX:
        raise ValueError(f"cylfun.{name}: count must be in 0 .. {_INT_MAX}, got {count}")
    if _np.iscomplexobj(nu):
        raise TypeError(f"cylfun.{name}: orders are real; got a complex nu (the argument z may be complex)")
    if not _dask.is_dask(nu) and not _dask.is_dask(z):
        nu_shape, z_shape = _np.shape(nu), _np.shape(z)
        try:
            shape = _np.broadcast_shapes(nu_shape, z_shape)
        except ValueError:
            raise ValueError(f"cylfun.{name}: nu of shape {nu_shape} and z of shape {z_shape} do not broadcast "
                             "together; nu is the starting order of each run and z its argument, broadcast "
                             "as NumPy does") from None
        if out is not None:
            expected = shape + (count,)
            if not isinstance(out, _np.ndarray):
                raise TypeError(f"cylfun.{name}: out must be a NumPy array of shape {expected}, got "
                                f"{type(out).__name__}")
            if out.shape != expected:
                raise ValueError(f"cylfun.{name}: out has shape {out.shape}; expected {expected}, the broadcast "
                                 f"shape of nu {nu_shape} and z {z_shape} followed by count = {count}")
    # A broadcast placeholder carries the length of the run.
    run = _np.broadcast_to(_np.False_, (count,))
    if out is None:
        return ufunc(nu, z, run)[which]
    outs = (out, None) if which == 0 else (None, out)
    ufunc(nu, z, run, out=outs)
    return out


def _make_orders(name):
    ufunc = getattr(_cylfun, "_" + name + "_orders")

    def orders(nu, count, z, out=None):
        return _orders(ufunc, name + "_orders", nu, count, z, out, 0)

    def orders_status(nu, count, z, out=None):
        return _orders(ufunc, name + "_orders_status", nu, count, z, out, 1)

    for f, suffix, doc in [(orders, "_orders", _docs.orders_doc(name)),
                           (orders_status, "_orders_status", _docs.orders_status_doc(name))]:
        f.__name__ = f.__qualname__ = name + suffix
        f.__module__ = __name__
        f.__doc__ = doc
    return orders, orders_status


for _name in _BESSEL:
    globals()[_name + "_orders"], globals()[_name + "_orders_status"] = _make_orders(_name)

_dask.register(_policy.get, _is_active)

del _name
