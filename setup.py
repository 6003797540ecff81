"""Builds the extension cylfun._cylfun with the project's CMake build.

pip install --no-build-isolation .   (offline: setuptools, wheel, CMake, a
C++20 compiler and NumPy's headers come from the system)
"""
import os
import pathlib
import shutil
import subprocess
import sys

from setuptools import Extension, setup
from setuptools.command.build_ext import build_ext

ROOT = pathlib.Path(__file__).resolve().parent


class CMakeExtension(Extension):
    def __init__(self, name):
        super().__init__(name, sources=[])


class CMakeBuild(build_ext):
    def build_extension(self, ext):
        build_dir = pathlib.Path(self.build_temp).resolve() / "cmake"
        build_dir.mkdir(parents=True, exist_ok=True)
        subprocess.run(
            ["cmake", "-S", str(ROOT), "-B", str(build_dir), "-DCMAKE_BUILD_TYPE=Release",
             "-DCYLFUN_TESTS=OFF", "-DCYLFUN_BENCH=OFF", "-DCYLFUN_PYTHON=ON",
             f"-DPython3_EXECUTABLE={sys.executable}"],
            check=True)
        jobs = os.environ.get("CMAKE_BUILD_PARALLEL_LEVEL") or str(min(os.cpu_count() or 2, 6))
        subprocess.run(["cmake", "--build", str(build_dir), "--target", "cylfun_python", "-j", jobs], check=True)
        built = build_dir / "python" / "cylfun" / pathlib.Path(self.get_ext_filename(ext.name)).name
        if not built.exists():
            raise RuntimeError(f"the CMake build did not produce {built}")
        target = pathlib.Path(self.get_ext_fullpath(ext.name))
        target.parent.mkdir(parents=True, exist_ok=True)
        shutil.copyfile(built, target)


setup(ext_modules=[CMakeExtension("cylfun._cylfun")], cmdclass={"build_ext": CMakeBuild})
