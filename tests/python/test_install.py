"""The module as `cmake --install` puts it: in a site folder of the prefix that Debian's Python
reads, whole (the extension, the package, its stubs and py.typed), and working from there."""

import os
import pathlib
import subprocess
import sys

import pytest

import velmora

HERE = pathlib.Path(__file__).resolve().parent
PACKAGE_FILES = {"__init__.py", "__init__.pyi", "py.typed",
                 f"_velmora{__import__('sysconfig').get_config_var('EXT_SUFFIX')}"}
PYTHON_VERSION = f"{sys.version_info.major}.{sys.version_info.minor}"


def install(build_dir: pathlib.Path, prefix: str, *options: str,
            destdir: pathlib.Path | None = None) -> None:
    environment = dict(os.environ)
    if destdir is not None:
        environment["DESTDIR"] = str(destdir)
    run = subprocess.run(["cmake", "--install", str(build_dir), "--prefix", prefix, *options],
                         capture_output=True, text=True, env=environment, timeout=300,
                         check=False)
    assert run.returncode == 0, run.stdout + run.stderr


def files_in(folder: pathlib.Path) -> set[str]:
    return {path.name for path in folder.iterdir()}


def run_python(code: str, site: pathlib.Path) -> str:
    """Runs code in Debian's Python with site, and nothing of the build, on its path."""
    environment = {key: value for key, value in os.environ.items()
                   if not key.startswith("VELMORA_")}
    environment.update(PYTHONPATH=str(site), PYTHONNOUSERSITE="1")
    run = subprocess.run([sys.executable, "-c", code], capture_output=True, text=True,
                         env=environment, cwd=site, timeout=120, check=False)
    assert run.returncode == 0, run.stdout + run.stderr
    return run.stdout


@pytest.fixture(scope="module")
def fresh_prefix(build_dir, tmp_path_factory) -> pathlib.Path:
    prefix = tmp_path_factory.mktemp("prefix")
    install(build_dir, str(prefix))
    return prefix


def test_installed_whole_in_the_prefixs_site_folder(fresh_prefix):
    site = fresh_prefix / "lib" / f"python{PYTHON_VERSION}" / "dist-packages"
    assert files_in(site / "velmora") == PACKAGE_FILES


def test_imported_from_the_fresh_prefix_it_gives_the_librarys_values(fresh_prefix):
    site = fresh_prefix / "lib" / f"python{PYTHON_VERSION}" / "dist-packages"
    printed = run_python("import velmora; print(velmora.__file__); "
                         "print(velmora.percent_remaining_at([406.5, 12]).tobytes().hex())", site)
    expected = velmora.percent_remaining_at([406.5, 12]).tobytes().hex()
    assert printed.splitlines() == [str(site / "velmora" / "__init__.py"), expected]


@pytest.mark.parametrize("suite", ["test_arguments.py", "test_threads.py", "test_typing.py"])
def test_the_modules_tests_pass_on_the_installed_copy(fresh_prefix, suite):
    site = fresh_prefix / "lib" / f"python{PYTHON_VERSION}" / "dist-packages"
    environment = dict(os.environ, PYTHONPATH=str(site), VELMORA_PYTHON_DIR=str(site))
    run = subprocess.run(
        [sys.executable, "-m", "pytest", "-p", "no:cacheprovider", "-q", str(HERE / suite)],
        capture_output=True, text=True, env=environment, cwd=site, timeout=600, check=False)
    assert run.returncode == 0, run.stdout[-4000:] + run.stderr


def test_under_usr_it_goes_where_debians_own_packages_put_theirs(build_dir, tmp_path):
    # As cpack installs it for the package python3-velmora: the prefix /usr, staged in DESTDIR;
    # with the package's own copyright and changelog.
    install(build_dir, "/usr", "--component", "python", destdir=tmp_path)
    installed = {str(path.relative_to(tmp_path)) for path in tmp_path.rglob("*")
                 if path.is_file()}
    package = {f"usr/lib/python3/dist-packages/velmora/{name}" for name in PACKAGE_FILES}
    documents = {"usr/share/doc/python3-velmora/copyright",
                 "usr/share/doc/python3-velmora/changelog.gz"}
    assert installed == package | documents
