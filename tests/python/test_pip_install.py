"""pip, offline: `python3 -m pip install --no-index --no-build-isolation .` from a fresh copy
of the source tree, with Debian's Python, setuptools, wheel and numpy and no package index, into
a virtual environment that sees Debian's packages and into a folder of its own. pip reads no
configuration of the machine's (no index, no extra links): only what the command says."""

import os
import pathlib
import shutil
import subprocess
import sys

import velmora

HERE = pathlib.Path(__file__).resolve().parent


def copy_of_the_sources(source_dir: pathlib.Path, into: pathlib.Path) -> pathlib.Path:
    """The source tree's own files, as a fresh clone would hold them with the work in hand:
    git's tracked and new files, or, outside a git work tree, all but build folders."""
    copy = into / "velmora"
    listed = subprocess.run(
        ["git", "-C", str(source_dir), "ls-files", "-z", "--cached", "--others",
         "--exclude-standard"], capture_output=True, check=False)
    if listed.returncode == 0 and listed.stdout:
        for name in listed.stdout.decode().split("\0"):
            if name and (source_dir / name).is_file():
                (copy / name).parent.mkdir(parents=True, exist_ok=True)
                shutil.copy2(source_dir / name, copy / name)
    else:
        shutil.copytree(source_dir, copy,
                        ignore=shutil.ignore_patterns("build", "build-*", ".git", "node_modules"))
    return copy


def offline_environment() -> dict[str, str]:
    """The environment less every setting of pip's and the tests', with no pip configuration
    file: pip does what its command line says and nothing else."""
    environment = {key: value for key, value in os.environ.items()
                   if not key.startswith(("PIP_", "VELMORA_", "PYTHON"))}
    environment.update(PIP_CONFIG_FILE=os.devnull, PYTHONNOUSERSITE="1",
                       PYTHONDONTWRITEBYTECODE="1")
    return environment


def run(command: list[str], cwd: pathlib.Path, **extra: str) -> str:
    environment = dict(offline_environment(), **extra)
    finished = subprocess.run(command, capture_output=True, text=True, cwd=cwd, env=environment,
                              timeout=900, check=False)
    assert finished.returncode == 0, f"{' '.join(command)}:\n{finished.stdout}{finished.stderr}"
    return finished.stdout


def pip_install(python: str, sources: pathlib.Path, *options: str) -> None:
    output = run([python, "-m", "pip", "install", "--no-index", "--no-build-isolation",
                  *options, "."], cwd=sources)
    assert "Successfully installed velmora-" in output, output


# The installed copy's answer, which must be the built module's.
CHECK = ("import velmora; print(velmora.__file__); "
         "print(velmora.remaining_ratio(12, [100, 406.5]).ratio.tobytes().hex())")
RATIOS = velmora.remaining_ratio(12, [100, 406.5]).ratio.tobytes().hex()


def test_into_a_virtual_environment_that_sees_debians_packages(source_dir, tmp_path):
    sources = copy_of_the_sources(source_dir, tmp_path)
    venv = tmp_path / "venv"
    run(["/usr/bin/python3", "-m", "venv", "--system-site-packages", str(venv)], cwd=tmp_path)
    python = str(venv / "bin" / "python")
    pip_install(python, sources)
    printed = run([python, "-c", CHECK], cwd=tmp_path).splitlines()
    assert printed[0].startswith(str(venv / "lib")), printed[0]
    assert printed[1] == RATIOS
    # mypy run by the environment's Python finds the installed package's stubs through its
    # py.typed, as for any typed package installed by pip.
    run([python, "-m", "mypy", "--strict", "--no-incremental", "--cache-dir", os.devnull,
         "--config-file", os.devnull, str(HERE / "typing" / "uses.py")], cwd=tmp_path)
    # pip's build stays in build-python/, and leaves the sources as they were.
    copied = {path for path in sources.rglob("*") if "build-python" not in path.parts}
    fresh = copy_of_the_sources(source_dir, tmp_path / "again")
    assert {p.relative_to(sources) for p in copied} == \
        {p.relative_to(fresh) for p in fresh.rglob("*")}


def test_into_a_folder_of_its_own(source_dir, tmp_path):
    sources = copy_of_the_sources(source_dir, tmp_path)
    target = tmp_path / "target"
    pip_install("/usr/bin/python3", sources, "--target", str(target))
    installed = {path.name for path in (target / "velmora").iterdir()}
    assert {"__init__.py", "__init__.pyi", "py.typed"} <= installed
    printed = run(["/usr/bin/python3", "-c", CHECK], cwd=tmp_path,
                  PYTHONPATH=str(target)).splitlines()
    assert printed == [str(target / "velmora" / "__init__.py"), RATIOS]
