"""Every public name is documented and typed: a docstring that names the
function, says what it computes, its flags, an example and the related
functions (the scaled forms their factor, the Bessel-type functions their
branch cut); an entry in the type stubs; the package version."""
import ast
import pathlib
import re

import numpy as np
import pytest

import cylfun

ROOT = pathlib.Path(__file__).resolve().parents[2]
STUBS = ROOT / "python" / "cylfun" / "__init__.pyi"

BESSEL = ["jv", "yv", "iv", "kv", "hankel1", "hankel2", "jve", "yve", "ive", "kve", "hankel1e", "hankel2e"]
FACTORS = {"jve": "exp(-|Im z|)", "yve": "exp(-|Im z|)", "ive": "exp(-|Re z|)", "kve": "exp(z)",
           "hankel1e": "exp(-i z)", "hankel2e": "exp(i z)", "airyaie": "exp(zeta)", "airyaipe": "exp(zeta)",
           "airybie": "exp(-|Re zeta|)", "airybipe": "exp(-|Re zeta|)", "airye": "exp(zeta)"}
FUNCTIONS = [n for n in cylfun.__all__ if callable(getattr(cylfun, n)) and not isinstance(getattr(cylfun, n), type)]


def stub_names():
    tree = ast.parse(STUBS.read_text())
    names = set()
    for node in tree.body:
        if isinstance(node, (ast.FunctionDef, ast.ClassDef)):
            names.add(node.name)
        elif isinstance(node, ast.AnnAssign) and isinstance(node.target, ast.Name):
            names.add(node.target.id)
    return names


def test_every_public_name_has_a_stub_and_the_stubs_nothing_else():
    public = set(cylfun.__all__)
    stubs = {n for n in stub_names() if not n.startswith("_")}
    assert public - stubs == set(), "names without a stub"
    assert stubs - public == set(), "stubs of names that do not exist"
    assert "__version__" in stub_names()


def test_stub_signatures_match_the_functions():
    tree = ast.parse(STUBS.read_text())
    for node in tree.body:
        if not isinstance(node, ast.FunctionDef) or node.name.startswith("_"):
            continue
        f = getattr(cylfun, node.name)
        positional = [a.arg for a in node.args.posonlyargs + node.args.args]
        if isinstance(f, np.ufunc):
            assert len(node.args.posonlyargs) == f.nin, node.name
            assert positional[f.nin] == "out", node.name
        else:
            import inspect
            assert positional == list(inspect.signature(f).parameters), node.name


@pytest.mark.parametrize("name", cylfun.__all__)
def test_docstring(name):
    obj = getattr(cylfun, name)
    doc = obj.__doc__
    assert doc and len(doc) > 150, name
    assert name in doc.split("\n\n")[0 if not isinstance(obj, np.ufunc) else 1], "the docstring names the function"
    assert "See also: cylfun." in doc, name
    if name in FUNCTIONS:
        assert re.search(r">>> .*cylfun\.", doc), "an example"
    if name in FACTORS:
        assert FACTORS[name] in doc, "the scaling factor"
    if name in BESSEL or name in ["airyai", "airy", "airyaie", "airybi"]:
        for flag in range(6):
            assert re.search(rf"\b{flag} [a-z]", doc), f"flag {flag} explained"
        assert "cut" in doc
        assert "pass a complex z" in doc or "Hankel" in doc or "entire" in doc
        assert "Example" in doc or ">>>" in doc


def test_version_is_the_project_version():
    cmake = (ROOT / "CMakeLists.txt").read_text()
    version = re.search(r"project\(cylfun VERSION ([0-9.]+)", cmake).group(1)
    assert cylfun.__version__ == version
    pyproject = (ROOT / "pyproject.toml").read_text()
    assert 'dynamic = ["version"]' in pyproject and "cylfun._version.__version__" in pyproject


def test_package_is_typed(package_dir):
    assert (package_dir / "py.typed").exists()
    assert (package_dir / "__init__.pyi").read_text() == STUBS.read_text()
