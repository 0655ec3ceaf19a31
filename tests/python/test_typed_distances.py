"""Every distance with up to three decimals from 0 to 520 inches, as people type them, through
the module: the curve's own formula bit for bit, and the console program's digits byte for byte.
Such distances land on exact decimal ties at the third digit, which random doubles never meet."""

import re
import subprocess

import numpy as np
import pytest

import figure_curve
import velmora

SWEEP_END_THOUSANDTHS = 520_000
THOUSANDTHS = range(SWEEP_END_THOUSANDTHS + 1)


@pytest.fixture(scope="module")
def distances() -> np.ndarray:
    """Every typed distance as a double: k / 1000 correctly rounded, as strtod reads k's text."""
    return np.arange(SWEEP_END_THOUSANDTHS + 1) / 1000.0


@pytest.fixture(scope="module")
def program_results(program) -> list[tuple[str, str, str]]:
    """The console program's result fields for each typed distance from the source, "0 d",
    all in one run: the fraction at the starting point, at the ending, and the ratio."""
    texts = [figure_curve.typed(k) for k in THOUSANDTHS]
    answers = ["1"] * (len(texts) - 1) + ["2"]
    cases = "".join(f"0 {text} {answer}\n" for text, answer in zip(texts, answers))
    run = subprocess.run([str(program)], input=cases.encode(), capture_output=True,
                         start_new_session=True, check=False, timeout=300)
    assert run.returncode == 1, run.stderr.decode()
    results = re.findall(r"\n  (.{6})  (.{6}) \n\n\n  (.{6}) remaining ratio\n",
                         run.stdout.decode())
    assert len(results) == len(texts), "the program did not give one result per distance"
    return results


def first_difference(values: np.ndarray, expected: np.ndarray) -> str | None:
    """The first typed distance whose two values differ in any bit, said with both values."""
    differing = np.flatnonzero(values.view(np.uint64) != expected.view(np.uint64))
    if differing.size == 0:
        return None
    k = int(differing[0])
    return (f"{figure_curve.typed(k)} inch: {values[k]!r}, the figure's formula "
            f"{expected[k]!r}")


def test_the_array_call_gives_the_figures_formula_bit_for_bit(distances):
    expected = np.array([figure_curve.formula_percent_at(d) for d in distances.tolist()])
    assert first_difference(velmora.percent_remaining_at(distances), expected) is None


def test_the_call_on_each_number_gives_the_figures_formula_bit_for_bit(distances):
    values = np.array([velmora.percent_remaining_at(d) for d in distances.tolist()])
    expected = np.array([figure_curve.formula_percent_at(d) for d in distances.tolist()])
    assert first_difference(values, expected) is None


def field(value: float) -> str:
    """A number's six-character field, as the program's result lines write it."""
    return "%6.3g" % value


def test_fractions_and_ratios_print_the_programs_digits(distances, program_results):
    # The fractions as percent_remaining_at's array call gives them, percent x 0.01, and the
    # whole result line as remaining_ratio gives it.
    fractions = velmora.percent_remaining_at(distances) * 0.01
    r = velmora.remaining_ratio(0, distances)
    for k, printed in enumerate(program_results):
        assert field(fractions[k]) == printed[1], \
            f"typed {figure_curve.typed(k)}: the program printed {printed[1]!r}, " \
            f"percent_remaining_at's value x 0.01 prints {field(fractions[k])!r}"
        ours = (field(r.start_fraction[k]), field(r.end_fraction[k]), field(r.ratio[k]))
        assert ours == printed, f"typed 0 {figure_curve.typed(k)}: the program printed " \
                                f"{printed}, the module's values print {ours}"


# numpy.interp on the figure's nodes is what a Python user would write instead. It rounds
# otherwise than the curve's formula, t, then (1 - t) * a + t * b, and where the value lies on
# a decimal tie its third digit differs: at 406.5 inches the fraction is 0.04935, which the
# program prints as 0.0494 and numpy.interp's value as 0.0493.
def test_numpy_interp_prints_another_digit_at_406_5_inches(distances, program_results):
    k = 406_500
    interpolated = np.interp(distances[k], figure_curve.NODE_DISTANCES,
                             figure_curve.NODE_PERCENTS)
    assert program_results[k][1] == "0.0494"
    assert field(interpolated * 0.01) == "0.0493"
    assert field(velmora.percent_remaining_at(distances[k]) * 0.01) == "0.0494"
