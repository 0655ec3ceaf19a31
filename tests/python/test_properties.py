"""Properties of the curve through the module, over typed distances (up to three decimals, where
decimal ties live) and random doubles. Where a property rests on what a person typed (at a node,
start at or before end, below the last node's percent), it is decided as the typed decimals say,
with exact rationals, not as their doubles happen to round."""

import math
from fractions import Fraction

import numpy as np
from hypothesis import given, settings
from hypothesis import strategies as st

import figure_curve
import velmora

# The same examples on every run, so that CI repeats what a developer saw; no example database.
settings.register_profile("velmora", derandomize=True, database=None, deadline=None,
                          max_examples=2000)
settings.load_profile("velmora")

typed_texts = st.integers(0, 520_000).map(figure_curve.typed)
random_distances = st.floats(0, 600, allow_nan=False, allow_infinity=False)
typed_levels = st.integers(0, 11_000).map(lambda hundredths: f"{hundredths / 100:g}"
                                          if hundredths % 100 else str(hundredths // 100))


def check_between_its_nodes(distance: float, exact: Fraction) -> None:
    """The value at a distance lies within its interval's two node percents, and is the node's
    own percent at a node and beyond the last node; the interval as the exact reading says."""
    lower, upper = figure_curve.exact_nodes_around(exact)
    value = velmora.percent_remaining_at(distance)
    array_value = velmora.percent_remaining_at(np.array([distance]))[0]
    assert value == array_value
    if lower == upper:
        assert value == figure_curve.NODE_PERCENTS[lower], distance
    else:
        assert figure_curve.NODE_PERCENTS[upper] <= value <= figure_curve.NODE_PERCENTS[lower], \
            distance


@given(typed_texts)
def test_a_typed_distance_stays_between_its_nodes(text):
    check_between_its_nodes(float(text), Fraction(text))


@given(random_distances)
def test_a_random_distance_stays_between_its_nodes(distance):
    check_between_its_nodes(distance, Fraction(distance))


@given(st.sampled_from(figure_curve.NODE_TEXTS), st.sampled_from([-1, 1]))
def test_the_next_double_beside_a_node_stays_between_its_nodes(node, side):
    distance = math.nextafter(float(node[0]), side * math.inf)
    if distance >= 0:
        check_between_its_nodes(distance, Fraction(distance))


@given(typed_texts, typed_texts)
def test_the_ratio_of_typed_distances_is_at_most_1_from_start_to_end(first, second):
    start, end = sorted([first, second], key=Fraction)
    r = velmora.remaining_ratio(float(start), float(end))
    assert r.ratio <= 1, (start, end)
    assert r.ratio >= 0.04, (start, end)


@given(random_distances, random_distances)
def test_the_ratio_of_random_distances_is_at_most_1_from_start_to_end(first, second):
    start, end = min(first, second), max(first, second)
    for r in (velmora.remaining_ratio(start, end),
              velmora.remaining_ratio(np.array([start, end]), end)):
        assert np.all(np.asarray(r.ratio) <= 1), (start, end)


@given(random_distances, st.integers(1, 4))
def test_the_ratio_between_neighbouring_doubles_is_at_most_1(start, steps):
    # Two distances a few last bits apart on one piece: the formula's rounding can make the
    # farther one's value a last bit larger, and their quotient 1.0000000000000002.
    end = start
    for _ in range(steps):
        end = math.nextafter(end, math.inf)
    assert velmora.remaining_ratio(start, end).ratio <= 1, (start, end)
    assert velmora.remaining_ratio(np.array([start]), end).ratio[0] <= 1, (start, end)


def check_falls_to(level_text: str, from_text: str) -> None:
    """distance_where_percent_falls_to against its contract: at the distance it gives, the
    curve is at most the level and a billionth of the distance before (of an inch below one inch)
    still above it, unless it is from_ itself; from_ where the curve is already at or below the
    level; infinity where the curve never falls so far, which is below the last node's percent
    as the typed decimals say."""
    level, from_ = float(level_text), float(from_text)
    found = velmora.distance_where_percent_falls_to(level, from_)
    assert found == velmora.distance_where_percent_falls_to(np.array(level), from_)
    already_there = velmora.percent_remaining_at(from_) <= level
    if already_there:
        assert found == from_
        return
    if Fraction(level_text) < Fraction(figure_curve.NODE_TEXTS[-1][1]):
        assert found == math.inf, (level_text, from_text)
        return
    assert from_ <= found < math.inf, (level_text, from_text, found)
    assert velmora.percent_remaining_at(found) <= level, (level_text, from_text, found)
    if found != from_:
        just_before = found - 1e-9 * max(1.0, found)
        assert velmora.percent_remaining_at(just_before) > level, (level_text, from_text, found)


@given(typed_levels, typed_texts)
def test_where_the_curve_falls_to_a_typed_level_meets_its_contract(level, from_):
    check_falls_to(level, from_)


@given(st.floats(0, 110), random_distances)
def test_where_the_curve_falls_to_a_random_level_meets_its_contract(level, from_):
    check_falls_to(repr(level), repr(from_))


@given(st.sampled_from(figure_curve.NODE_TEXTS), st.sampled_from(["0", "1.5", "12", "107.32"]))
def test_where_the_curve_falls_to_a_nodes_own_percent(node, from_):
    check_falls_to(node[1], from_)
