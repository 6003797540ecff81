"""Finds the cylfun package and the cylfun tool of a build tree.

CYLFUN_BUILD_DIR (default build/release) is the CMake build whose
python/ directory holds the package under test; without one there, the
cylfun that Python finds (an installed copy, PYTHONPATH) is tested."""
import os
import pathlib
import sys

import pytest

ROOT = pathlib.Path(__file__).resolve().parents[2]
BUILD_DIR = pathlib.Path(os.environ.get("CYLFUN_BUILD_DIR", ROOT / "build" / "release"))

if (BUILD_DIR / "python" / "cylfun" / "__init__.py").exists():
    sys.path.insert(0, str(BUILD_DIR / "python"))


@pytest.fixture(scope="session")
def cli_path():
    path = BUILD_DIR / "bin" / "cylfun"
    if not path.exists():
        pytest.skip(f"the cylfun tool is not built at {path}")
    return path


@pytest.fixture(scope="session")
def package_dir():
    import cylfun
    return pathlib.Path(cylfun.__file__).parent
