"""cylfun on Dask arrays.

The one-output ufuncs are lazy on Dask arrays as NumPy's are.  Two things
need Dask's side, installed once ``dask.array`` is imported (at once if it
is, otherwise right after its import, so that importing cylfun never imports
Dask):

* ``airy`` and ``airye`` (four outputs) and their status companions: Dask
  looks such ufuncs up by name among its own; they are entered there as
  functions that give four lazy arrays.
* errstate: the computation runs in other threads or processes, which have
  their own (default) settings.  An array optimisation, which Dask calls in
  the thread that starts the computation, wraps every cylfun ufunc of the
  graph in ``WithErrstate`` holding that thread's settings, and the task
  applies them where it runs (a worker thread of the threaded scheduler, a
  worker process of dask.distributed).
"""
import functools
import importlib.abc
import importlib.machinery
import importlib.util
import sys

import numpy as _np

from . import _cylfun

# The four-output ufuncs Dask finds among its own ufuncs by name.
_FOUR_OUTPUTS = ["airy", "airye", "airy_status", "airye_status"]

_state = {}


def is_dask(x):
    module = sys.modules.get("dask.array")
    return module is not None and isinstance(x, module.Array)


class WithErrstate:
    """A cylfun ufunc called under the errstate settings captured when the
    computation was started."""

    __slots__ = ("ufunc", "settings")

    def __init__(self, ufunc, settings):
        self.ufunc = ufunc
        self.settings = settings

    def __call__(self, *args, **kwargs):
        from . import errstate
        with errstate(**self.settings):
            return self.ufunc(*args, **kwargs)

    def __reduce__(self):
        return (WithErrstate, (self.ufunc, self.settings))

    def __repr__(self):
        return f"WithErrstate({self.ufunc!r}, {self.settings!r})"


def _cylfun_ufuncs():
    return {u for u in vars(_cylfun).values() if isinstance(u, _np.ufunc)}


def _carry(obj, wrapped):
    """obj with every cylfun ufunc in it replaced by its wrapped form: tasks
    are tuples (nested), lists, partials and fused subgraphs."""
    t = type(obj)
    if t is tuple:
        return tuple(_carry(x, wrapped) for x in obj)
    if t is list:
        return [_carry(x, wrapped) for x in obj]
    if t is dict:
        return {k: _carry(v, wrapped) for k, v in obj.items()}
    if isinstance(obj, _np.ufunc):
        return wrapped.get(obj, obj)
    if isinstance(obj, functools.partial):
        return functools.partial(_carry(obj.func, wrapped), *_carry(list(obj.args), wrapped),
                                 **_carry(dict(obj.keywords), wrapped))
    subgraph = _state.get("subgraph")
    if subgraph is not None and isinstance(obj, subgraph):
        # A name of its own: dask.distributed keeps the pickles of fused
        # subgraphs by name, and the one without settings may be there.
        return subgraph(_carry(dict(obj.dsk), wrapped), obj.outkey, obj.inkeys,
                        f"{obj.name}-{wrapped['tag']}")
    return obj


def _optimize(dsk, keys, **kwargs):
    dsk = _state["previous"](dsk, keys, **kwargs)
    settings = _state["get_policy"]()
    if not _state["is_active"](settings):
        return dsk
    wrapped = {u: WithErrstate(u, dict(settings)) for u in _state["ufuncs"]}
    wrapped["tag"] = "errstate-" + "-".join(f"{k}-{v}" for k, v in sorted(settings.items()))
    return {key: _carry(task, wrapped) for key, task in dict(dsk).items()}


_optimize.cylfun = True


def _four_outputs(ufunc):
    def apply(z, **kwargs):
        import dask.array as da
        z = da.asarray(z)
        # The outputs' types, from one element: Dask would otherwise cast
        # the input's (complex) sample to each output type.
        sample = ufunc(_np.zeros(1, dtype=z.dtype), **kwargs)
        meta = tuple(_np.empty((0,) * z.ndim, dtype=a.dtype) for a in sample)
        return tuple(da.apply_gufunc(ufunc, "()->(),(),(),()", z, meta=meta, **kwargs))

    apply.__name__ = apply.__qualname__ = ufunc.__name__
    apply.__doc__ = ufunc.__doc__
    return apply


def install():
    if _state.get("installed"):
        return
    # Modules by import_module: while dask.array is still being imported,
    # dask has no attribute array yet.
    config = importlib.import_module("dask.config")
    optimization = importlib.import_module("dask.array.optimization")
    ufuncs = importlib.import_module("dask.array.ufunc")
    _state["installed"] = True
    _state["subgraph"] = importlib.import_module("dask.optimization").SubgraphCallable
    _state["ufuncs"] = _cylfun_ufuncs()
    for name in _FOUR_OUTPUTS:
        if not hasattr(ufuncs, name):
            setattr(ufuncs, name, _four_outputs(getattr(_cylfun, name)))
    current = config.get("array_optimize", None)
    if not getattr(current, "cylfun", False):
        _state["previous"] = current or optimization.optimize
        config.set(array_optimize=_optimize)


class _Loader(importlib.abc.Loader):
    """Runs dask.array's own loader, then installs cylfun's part."""

    def __init__(self, loader):
        self.loader = loader

    def create_module(self, module_spec):
        return self.loader.create_module(module_spec)

    def exec_module(self, module):
        self.loader.exec_module(module)
        install()

    def __getattr__(self, name):
        return getattr(self.loader, name)


class _Finder(importlib.abc.MetaPathFinder):
    """Waits for the import of dask.array."""

    def find_spec(self, fullname, path, target=None):
        if fullname != "dask.array":
            return None
        sys.meta_path.remove(self)
        found = importlib.machinery.PathFinder.find_spec(fullname, path, target)
        if found is not None and found.loader is not None:
            found.loader = _Loader(found.loader)
        return found


def install_if_loaded():
    """For errstate: dask.array imported by a route the import hook missed."""
    if not _state.get("installed") and "dask.array" in sys.modules:
        install()


def register(get_policy, is_active):
    _state.update(get_policy=get_policy, is_active=is_active)
    if "dask.array" in sys.modules:
        install()
    elif importlib.util.find_spec("dask") is not None:
        sys.meta_path.insert(0, _Finder())
