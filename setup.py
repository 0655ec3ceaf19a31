"""Builds the Python module velmora for pip: CMake configures this source tree and builds the
extension velmora._velmora, which setuptools packages with src/python/velmora.

    python3 -m pip install --no-index --no-build-isolation .

--no-build-isolation uses the setuptools and wheel that are installed (Debian's python3-setuptools
and python3-wheel), and --no-index keeps pip from looking for any package index: none is needed.
The build needs what the module's own build needs: cmake, g++, python3-dev, pybind11-dev and
python3-numpy. Its CMake build folder and setuptools' own files are kept under build-python/.
"""

import os
import pathlib
import re
import shutil
import subprocess
import sys

from setuptools import Extension, setup
from setuptools.command.build_ext import build_ext

SOURCE = pathlib.Path(__file__).resolve().parent
BUILD_BASE = "build-python"


def project_version() -> str:
    """velmora's version, as CMakeLists.txt's project() gives it."""
    text = (SOURCE / "CMakeLists.txt").read_text(encoding="utf-8")
    found = re.search(r"project\(velmora\s+VERSION\s+([0-9.]+)", text)
    if found is None:
        raise RuntimeError("CMakeLists.txt names no version of velmora")
    return found.group(1)


class CMakeBuildExt(build_ext):
    """Builds velmora._velmora with CMake, for the Python that runs this build."""

    def build_extension(self, ext: Extension) -> None:
        build_dir = pathlib.Path(self.build_temp).resolve() / "cmake"
        subprocess.run(
            ["cmake", "-S", str(SOURCE), "-B", str(build_dir),
             "-DCMAKE_BUILD_TYPE=Release", "-DBUILD_TESTING=OFF", "-DVELMORA_PYTHON=ON",
             f"-DPython_EXECUTABLE={sys.executable}"],
            check=True)
        subprocess.run(["cmake", "--build", str(build_dir), "--target", "velmora_python"],
                       check=True)
        suffix = self.get_ext_filename("_velmora")
        built = build_dir / "python" / "velmora" / suffix
        if not built.is_file():
            raise RuntimeError(f"CMake did not build {built}")
        target = pathlib.Path(self.get_ext_fullpath(ext.name))
        target.parent.mkdir(parents=True, exist_ok=True)
        shutil.copyfile(built, target)


os.makedirs(SOURCE / BUILD_BASE, exist_ok=True)
setup(
    version=project_version(),
    packages=["velmora"],
    package_dir={"": "src/python"},
    package_data={"velmora": ["__init__.pyi", "py.typed"]},
    ext_modules=[Extension("velmora._velmora", sources=[])],
    cmdclass={"build_ext": CMakeBuildExt},
    options={"build": {"build_base": BUILD_BASE}, "egg_info": {"egg_base": BUILD_BASE}},
    zip_safe=False,
)
