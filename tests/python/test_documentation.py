"""docs/python.md and the module's docstrings show what the module gives: their examples are run,
and what they print, and the picture the plotting example draws, are compared with what the
document shows."""

import contextlib
import doctest
import io
import os
import pathlib
import shutil

import matplotlib.image
import numpy as np
import pytest

import documented
import velmora
import velmora._velmora


@pytest.fixture(scope="module")
def guide(source_dir) -> pathlib.Path:
    return source_dir / "docs" / "python.md"


@pytest.fixture(scope="module")
def examples_run(guide, tmp_path_factory) -> tuple[pathlib.Path, list[tuple[documented.Example, str]]]:
    """Every Python example of the guide run in order, as a notebook runs its cells: in one
    namespace, in a folder of their own, with matplotlib drawing off screen (Agg). Gives the
    folder and each example with what it printed."""
    folder = tmp_path_factory.mktemp("python_guide")
    namespace: dict[str, object] = {"__name__": "__main__"}
    printed = []
    here = os.getcwd()
    os.chdir(folder)
    try:
        for example in documented.python_examples(guide.read_text(encoding="utf-8")):
            output = io.StringIO()
            with contextlib.redirect_stdout(output):
                exec(compile(example.code, f"{guide}:{example.line}", "exec"), namespace)
            printed.append((example, output.getvalue()))
    finally:
        os.chdir(here)
    return folder, printed


def test_the_guide_has_examples_with_their_output(examples_run):
    shown = [example for example, _ in examples_run[1] if example.output is not None]
    assert len(shown) >= 3


def test_each_example_prints_what_the_guide_shows(examples_run):
    for example, output in examples_run[1]:
        expected = example.output if example.output is not None else ""
        assert output == expected, f"the example at line {example.line} printed:\n{output}"


def test_the_guides_picture_is_what_its_example_draws(examples_run, source_dir, build_dir):
    # Compared pixel for pixel, as decoded from the two PNG files: the picture in docs/ must be
    # the one the example draws with this machine's matplotlib and fonts (Debian 12's). Where it
    # is not, the drawn one is kept in the build tree to be looked at, and copied to docs/ if
    # the change is meant.
    drawn = examples_run[0] / "python_sweep.png"
    shown = source_dir / "docs" / "python_sweep.png"
    drawn_pixels = matplotlib.image.imread(drawn)
    shown_pixels = matplotlib.image.imread(shown)
    if drawn_pixels.shape != shown_pixels.shape or not np.array_equal(drawn_pixels, shown_pixels):
        kept = build_dir / "python_sweep.png"
        shutil.copyfile(drawn, kept)
        pytest.fail(f"docs/python_sweep.png is not what the guide's example draws: see {kept}")


def test_every_call_documents_itself_with_examples_that_hold():
    finder = doctest.DocTestFinder()
    runner = doctest.DocTestRunner(optionflags=doctest.NORMALIZE_WHITESPACE)
    documented_calls = set()
    for test in finder.find(velmora._velmora, "velmora", globs={"velmora": velmora, "np": np}):
        if test.examples:
            documented_calls.add(test.name.rsplit(".", 1)[-1])
        runner.run(test)
    assert runner.failures == 0
    assert {"velmora", "percent_remaining_at", "remaining_ratio",
            "distance_where_percent_falls_to"} <= documented_calls


@pytest.mark.parametrize("call", ["percent_remaining_at", "remaining_ratio",
                                  "distance_where_percent_falls_to"])
def test_every_call_gives_its_units(call):
    text = getattr(velmora, call).__doc__
    assert "inches" in text and "percent" in text
