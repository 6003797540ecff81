"""pip installs an importable cylfun from a copy of the checkout, offline
(no build isolation: setuptools, CMake and NumPy come from the system)."""
import os
import pathlib
import shutil
import subprocess
import sys

import pytest

ROOT = pathlib.Path(__file__).resolve().parents[2]


def checkout_files():
    try:
        listed = subprocess.run(["git", "-C", str(ROOT), "ls-files", "--cached", "--others", "--exclude-standard"],
                                capture_output=True, text=True, check=True, timeout=60).stdout.split("\n")
        return [f for f in listed if f and (ROOT / f).is_file()]
    except (OSError, subprocess.CalledProcessError):
        return [str(p.relative_to(ROOT)) for p in ROOT.rglob("*")
                if p.is_file() and not {"build", ".git"} & set(p.relative_to(ROOT).parts)]


def test_pip_install_from_checkout(tmp_path):
    if subprocess.run([sys.executable, "-m", "pip", "--version"], capture_output=True).returncode != 0:
        pytest.skip("pip is not installed for this interpreter")
    source = tmp_path / "source"
    for name in checkout_files():
        target = source / name
        target.parent.mkdir(parents=True, exist_ok=True)
        shutil.copy2(ROOT / name, target)
    site = tmp_path / "site"
    env = dict(os.environ, PIP_NO_INDEX="1", PIP_DISABLE_PIP_VERSION_CHECK="1")
    env.pop("PYTHONPATH", None)
    result = subprocess.run([sys.executable, "-m", "pip", "install", "--no-build-isolation", "--no-deps",
                             "--no-cache-dir", "--target", str(site), str(source)],
                            capture_output=True, text=True, env=env, timeout=600)
    assert result.returncode == 0, result.stdout[-3000:] + result.stderr[-3000:]
    check = subprocess.run(
        [sys.executable, "-c", "import cylfun, pathlib; print(cylfun.__file__); print(cylfun.airy(0.5)[0]); "
         "print(cylfun.jv(0.5, 3+4j)); print(cylfun.__version__); d = pathlib.Path(cylfun.__file__).parent; "
         "print((d / 'py.typed').exists(), (d / '__init__.pyi').exists())"],
        capture_output=True, text=True, env=dict(env, PYTHONPATH=str(site)), cwd=tmp_path, timeout=60)
    assert check.returncode == 0, check.stderr
    lines = check.stdout.splitlines()
    assert pathlib.Path(lines[0]).is_relative_to(site)
    # Ai(0.5) from mpmath: 0.23169360648083349...
    assert abs(complex(lines[1]) - 0.2316936064808335) < 1e-15
    # The same version as on the PYTHONPATH route, and the type information.
    import cylfun
    assert lines[3] == cylfun.__version__
    assert lines[4] == "True True"
