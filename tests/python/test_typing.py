"""The module's type stubs, velmora/__init__.pyi: mypy --strict (Debian's python3-mypy) accepts
typical uses and the guide's examples, refuses the mistakes the stubs exist to catch, and finds
the stubs true to the module at run time (stubtest)."""

import os
import pathlib
import re
import subprocess
import sys

import pytest

import documented

HERE = pathlib.Path(__file__).resolve().parent


def mypy(*arguments: str, mypy_path: pathlib.Path) -> subprocess.CompletedProcess[str]:
    """mypy --strict run on its own, with no cache and no configuration but MYPYPATH."""
    environment = dict(os.environ, MYPYPATH=str(mypy_path))
    return subprocess.run(
        [sys.executable, "-m", "mypy", "--strict", "--no-incremental", "--cache-dir", os.devnull,
         "--config-file", os.devnull, "--show-error-codes", *arguments],
        capture_output=True, text=True, env=environment, timeout=300, check=False)


def error_lines(output: str, file: pathlib.Path) -> set[int]:
    return {int(line) for line in re.findall(rf"^{re.escape(str(file))}:(\d+): error:", output,
                                             re.M)}


@pytest.fixture(scope="module")
def module_dir() -> pathlib.Path:
    return pathlib.Path(os.environ["VELMORA_PYTHON_DIR"])


def test_typical_uses_pass_mypy_strict(module_dir):
    run = mypy(str(HERE / "typing" / "uses.py"), mypy_path=module_dir)
    assert run.returncode == 0, run.stdout + run.stderr


def test_mypy_strict_refuses_each_mistake_and_nothing_else(module_dir):
    mistakes = HERE / "typing" / "mistakes.py"
    run = mypy(str(mistakes), mypy_path=module_dir)
    marked = {number for number, line in enumerate(mistakes.read_text().splitlines(), start=1)
              if line.endswith("# refused")}
    assert marked, "no mistakes marked"
    assert error_lines(run.stdout, mistakes) == marked, run.stdout


def test_the_guides_examples_pass_mypy_strict(module_dir, source_dir, tmp_path):
    # The plotting example is left out: Debian's matplotlib has no type information.
    guide = (source_dir / "docs" / "python.md").read_text(encoding="utf-8")
    examples = [e.code for e in documented.python_examples(guide) if "matplotlib" not in e.code]
    assert examples
    checked = tmp_path / "guide_examples.py"
    checked.write_text("\n".join(examples))
    run = mypy(str(checked), mypy_path=module_dir)
    assert run.returncode == 0, run.stdout + run.stderr


def test_the_stubs_are_true_to_the_module(module_dir):
    environment = dict(os.environ, MYPYPATH=str(module_dir))
    run = subprocess.run(
        [sys.executable, "-m", "mypy.stubtest", "velmora", "--mypy-config-file", os.devnull],
        capture_output=True, text=True, env=environment, timeout=300, check=False)
    assert run.returncode == 0, run.stdout + run.stderr
