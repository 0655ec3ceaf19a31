"""What every test of the module shares: the module under test, which must be the one that
VELMORA_PYTHON_DIR names (the build's, an install's or a package's), never another copy that
happens to come first on sys.path; and the paths that ctest passes in."""

import os
import pathlib

import pytest

import velmora


def _required_path(variable: str) -> pathlib.Path:
    value = os.environ.get(variable)
    if not value:
        pytest.exit(f"{variable} is not set: run the tests through ctest", returncode=2)
    return pathlib.Path(value).resolve()


MODULE_DIR = _required_path("VELMORA_PYTHON_DIR")
if pathlib.Path(velmora.__file__).resolve().parent.parent != MODULE_DIR:
    pytest.exit(f"velmora was imported from {velmora.__file__}, not from {MODULE_DIR}",
                returncode=2)


@pytest.fixture(scope="session")
def program() -> pathlib.Path:
    """The built console program, velmora."""
    return _required_path("VELMORA_PROGRAM")


@pytest.fixture(scope="session")
def source_dir() -> pathlib.Path:
    """The top of velmora's sources."""
    return _required_path("VELMORA_SOURCE_DIR")


@pytest.fixture(scope="session")
def build_dir() -> pathlib.Path:
    """The build tree the module was built in."""
    return _required_path("VELMORA_BUILD_DIR")
