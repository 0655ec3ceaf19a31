"""What the calls take and what they give: numbers and arrays of every kind, broadcast as
numpy's ufuncs do, with the library's values bit for bit; and a TypeError, naming the argument,
for anything that is not a number or an array of numbers."""

import math
import re
from fractions import Fraction

import numpy as np
import pytest

import figure_curve
import velmora

NAN = float("nan")
INF = float("inf")


def bits(values) -> np.ndarray:
    """The bits of float64 values, so that NaNs and signed zeros compare exactly."""
    return np.asarray(values, dtype=np.float64).view(np.uint64)


def one_by_one(function, *arguments) -> np.ndarray:
    """function over the broadcast arguments, each element by a call on Python floats: the
    library's scalar values, which the arrays must match bit for bit."""
    broadcast = np.broadcast_arrays(*[np.asarray(a, dtype=np.float64) for a in arguments])
    flat = [b.ravel().tolist() for b in broadcast]
    values = [function(*element) for element in zip(*flat)]
    return np.array(values, dtype=np.float64).reshape(broadcast[0].shape)


DISTANCES = np.array([0, 5.3659, 10.854, 12, 100, 406.5, 500, 600, -0.5, NAN, INF, -INF, -0.0])

# Each case: what it is, the start and end as given, and the shape of the result.
BROADCAST_CASES = [
    ("scalar with array", 12, DISTANCES, DISTANCES.shape),
    ("array with scalar", DISTANCES, 500, DISTANCES.shape),
    ("row with column", np.array([0.0, 12, 100]).reshape(3, 1), np.array([20.0, 100, 406.5, 600]),
     (3, 4)),
    ("column with row", np.array([0.0, 12, 100, 406.5]), np.array([[20.0], [600]]), (2, 4)),
    ("lists, nested", [[0, 12.5], [100, 3]], [406.5, 500], (2, 2)),
    ("tuples and a range", (0, 12, 100), range(100, 400, 100), (3,)),
    ("bool with int arrays", np.array([True, False]), np.array([[12], [100]], dtype=np.int32),
     (2, 2)),
    ("uint8 with int64", np.arange(0, 250, 50, dtype=np.uint8), np.int64(300), (5,)),
    ("float32 with float16", np.array([12.5, 406.5], dtype=np.float32),
     np.array([500], dtype=np.float16), (2,)),
    ("0-d arrays", np.array(12.0), np.array(100), ()),
    ("0-d with a row", np.array(12.0), np.array([20.0, 100]), (2,)),
    ("non-contiguous slices", np.arange(0.0, 600.0, 12.5)[::3],
     np.arange(0.0, 600.0, 12.5).reshape(6, 8)[::2, ::-3][:, 1:2], (3, 16)),
    ("a transposed array", np.linspace(0, 520, 12).reshape(3, 4).T, 500, (4, 3)),
    ("empty arrays", np.zeros((0, 3)), np.array([12.0, 100, 500]), (0, 3)),
    ("an empty list", [], 12, (0,)),
    ("object arrays of numbers", np.array([12, 100.5, True, 2**70], dtype=object), 600, (4,)),
]


@pytest.mark.parametrize("what,start,end,shape", BROADCAST_CASES,
                         ids=[case[0] for case in BROADCAST_CASES])
def test_remaining_ratio_broadcasts_as_ufuncs_do(what, start, end, shape):
    r = velmora.remaining_ratio(start, end)
    for name, index in (("start_fraction", 0), ("end_fraction", 1), ("ratio", 2)):
        values = getattr(r, name)
        assert isinstance(values, np.ndarray) and values.dtype == np.float64, what
        assert values.shape == shape, f"{what}: {name}"
        expected = one_by_one(
            lambda s, e: velmora.remaining_ratio(float(s), float(e))[index], start, end)
        assert np.array_equal(bits(values), bits(expected)), f"{what}: {name}"


@pytest.mark.parametrize("what,percent,from_,shape", BROADCAST_CASES,
                         ids=[case[0] for case in BROADCAST_CASES])
def test_distance_where_percent_falls_to_broadcasts_as_ufuncs_do(what, percent, from_, shape):
    distances = velmora.distance_where_percent_falls_to(percent, from_)
    assert isinstance(distances, np.ndarray) and distances.shape == shape, what
    expected = one_by_one(
        lambda p, f: velmora.distance_where_percent_falls_to(float(p), float(f)), percent, from_)
    assert np.array_equal(bits(distances), bits(expected)), what


# Each case: what it is, and distances in an array, or in what numpy reads as one.
ARRAY_CASES = [
    ("a float64 array", DISTANCES),
    ("a list", [0, 12.5, 406.5, -1]),
    ("nested lists and tuples", [(0, 12), [100, 3]]),
    ("a range", range(0, 600, 7)),
    ("a bool array", np.array([True, False])),
    ("an int32 column", np.array([[12], [100]], dtype=np.int32)),
    ("a uint8 array", np.arange(0, 250, 50, dtype=np.uint8)),
    ("a float32 array", np.array([12.5, 406.5, 72.068], dtype=np.float32)),
    ("a 0-d array", np.array(12.0)),
    ("a reversed slice", np.arange(0.0, 600.0, 0.125)[::-3]),
    ("a strided 3-d view", np.arange(0.0, 600.0, 0.25).reshape(20, 30, 4)[1::3, ::-2, 1:3]),
    ("a transposed array", np.linspace(0, 520, 12).reshape(3, 4).T),
    ("unaligned doubles",
     np.frombuffer(b"\0" + np.array([12.0, 100, 406.5]).tobytes(), dtype=np.float64, offset=1)),
    ("an empty array", np.zeros((0, 3))),
    ("an object array of numbers", np.array([12, 100.5, True, 2**70], dtype=object)),
]


@pytest.mark.parametrize("what,distance", ARRAY_CASES, ids=[case[0] for case in ARRAY_CASES])
def test_percent_remaining_at_keeps_the_shape(what, distance):
    percents = velmora.percent_remaining_at(distance)
    as_array = np.asarray(distance, dtype=np.float64)
    assert isinstance(percents, np.ndarray) and percents.shape == as_array.shape, what
    expected = one_by_one(lambda d: velmora.percent_remaining_at(float(d)), as_array)
    assert np.array_equal(bits(percents), bits(expected)), what


def test_long_strided_arrays_are_read_a_chunk_at_a_time_without_loss():
    # More elements than one chunk of the gathering, in a view whose last axis is reversed.
    grid = (np.arange(2 * 1500 * 3) / 7.0).reshape(2, 1500, 3)
    view = grid[:, ::-1, 1]
    percents = velmora.percent_remaining_at(view)
    expected = one_by_one(lambda d: velmora.percent_remaining_at(float(d)), view)
    assert np.array_equal(bits(percents), bits(expected))


def test_arrays_that_cannot_broadcast_are_refused_with_both_shapes():
    message = re.escape("remaining_ratio(): arguments could not be broadcast together with "
                        "shapes (2,) (3,)")
    with pytest.raises(ValueError, match=message):
        velmora.remaining_ratio([1, 2], [1, 2, 3])
    with pytest.raises(ValueError, match=re.escape("shapes (2, 3) (2,)")):
        velmora.distance_where_percent_falls_to(np.zeros((2, 3)), [1, 2])


@pytest.mark.parametrize("number", [12, 12.0, True, np.float64(12), np.float32(12.5),
                                    np.int16(12), np.uint64(12), np.bool_(False), 2**70],
                         ids=lambda n: f"{type(n).__name__}")
def test_a_number_gives_a_python_float(number):
    percent = velmora.percent_remaining_at(number)
    ratio = velmora.remaining_ratio(number, 600)
    distance = velmora.distance_where_percent_falls_to(number, 0)
    assert type(percent) is float and type(distance) is float
    assert all(type(value) is float for value in ratio)
    assert percent == velmora.percent_remaining_at(float(number))


def test_the_values_are_the_libraries_at_nodes_and_off_the_curve():
    # The library's answers, from its own documentation: a node's own percent at the node,
    # 4 from 500 inches on and at infinity, NaN for a negative or NaN distance.
    for distance, percent in zip(figure_curve.NODE_DISTANCES, figure_curve.NODE_PERCENTS):
        assert velmora.percent_remaining_at(distance) == percent
    assert velmora.percent_remaining_at(INF) == 4
    assert velmora.percent_remaining_at(1e300) == 4
    assert velmora.percent_remaining_at(-0.0) == 100
    for off in (-0.5, -1e-300, -INF, NAN):
        assert math.isnan(velmora.percent_remaining_at(off))
        assert math.isnan(velmora.remaining_ratio(off, 12).start_fraction)
        assert math.isnan(velmora.distance_where_percent_falls_to(10, off))
    assert velmora.distance_where_percent_falls_to(3.99, 0) == INF
    assert math.isnan(velmora.distance_where_percent_falls_to(INF, 0))
    assert math.isnan(velmora.distance_where_percent_falls_to(-1, 0))


def test_a_start_beyond_the_end_is_answered_as_the_library_answers_it():
    r = velmora.remaining_ratio(100, 12)
    assert r.ratio == r.end_fraction / r.start_fraction
    assert r.ratio > 1


def test_remaining_ratio_gives_a_named_tuple():
    r = velmora.remaining_ratio(12, 100)
    assert isinstance(r, velmora.RemainingRatio) and isinstance(r, tuple)
    assert r._fields == ("start_fraction", "end_fraction", "ratio")
    assert r == (r.start_fraction, r.end_fraction, r.ratio)
    assert repr(r).startswith("RemainingRatio(start_fraction=0.76501")


def test_the_nodes_are_the_figures_and_read_only():
    assert velmora.node_distances.tolist() == figure_curve.NODE_DISTANCES
    assert velmora.node_percents.tolist() == figure_curve.NODE_PERCENTS
    for nodes in (velmora.node_distances, velmora.node_percents):
        assert nodes.dtype == np.float64 and nodes.shape == (41,)
        with pytest.raises(ValueError, match="read-only"):
            nodes[0] = 5
        with pytest.raises(ValueError, match="WRITEABLE"):
            nodes.setflags(write=True)
    assert velmora.percent_remaining_at(250) == 7.2


# Each case: what it is, the argument, and the words the message ends with.
BAD_ARGUMENTS = [
    ("a string", "12", "not str"),
    ("a numpy string", np.str_("12"), "not str_"),
    ("bytes", b"12", "not bytes"),
    ("a bytearray", bytearray(b"12"), "not bytearray"),
    ("None", None, "not NoneType"),
    ("a complex number", 1 + 0j, "not complex"),
    ("a numpy complex", np.complex128(1), "not complex128"),
    ("a Decimal", __import__("decimal").Decimal("12"), "not Decimal"),
    ("a Fraction", Fraction(12), "not Fraction"),
    ("a dict", {"distance": 12}, "not dict"),
    ("a set", {12}, "not set"),
    ("another object", object(), "not object"),
    ("a list holding a string", [1, "12"], "not a list holding str '12'"),
    ("a list holding None", [1.5, None], "not a list holding NoneType None"),
    ("a tuple holding bytes", (1, b"1"), "not a tuple holding bytes b'1'"),
    ("a nested list holding a complex", [[1, 2], [3, 4j]], "not a list holding complex 4j"),
    ("a list holding a string array", [np.array(["1"])], "not a list holding ndarray"),
    ("an array of strings", np.array(["12"]), "not an array of <U2"),
    ("an array of complex", np.array([1j]), "not an array of complex128"),
    ("an array of datetimes", np.array(["2007-04-03"], dtype="datetime64[D]"),
     "not an array of datetime64[D]"),
    ("an object array holding None", np.array([1.0, None]), "not an array holding NoneType"),
    ("a masked array", np.ma.masked_array([1.0, 2.0], mask=[False, True]), "masked array"),
]


@pytest.mark.parametrize("what,bad,ending", BAD_ARGUMENTS, ids=[c[0] for c in BAD_ARGUMENTS])
def test_anything_else_is_a_type_error_that_names_the_argument(what, bad, ending):
    calls = [
        (lambda: velmora.percent_remaining_at(bad), "percent_remaining_at() argument 'distance'"),
        (lambda: velmora.remaining_ratio(bad, 12), "remaining_ratio() argument 'start'"),
        (lambda: velmora.remaining_ratio(12, bad), "remaining_ratio() argument 'end'"),
        (lambda: velmora.distance_where_percent_falls_to(bad, [12]),
         "distance_where_percent_falls_to() argument 'percent'"),
        (lambda: velmora.distance_where_percent_falls_to(15, bad),
         "distance_where_percent_falls_to() argument 'from_'"),
    ]
    for call, argument in calls:
        with pytest.raises(TypeError) as raised:
            call()
        message = str(raised.value)
        assert message.startswith(argument + " must be a number or an array of numbers, "), what
        assert ending in message, what


def test_numbers_beyond_a_double_and_ragged_lists_name_the_argument():
    with pytest.raises(OverflowError, match=r"^remaining_ratio\(\) argument 'end': int too large"):
        velmora.remaining_ratio(12, 10**400)
    with pytest.raises(OverflowError, match=r"argument 'distance': int too large"):
        velmora.percent_remaining_at([1, 10**400])
    with pytest.raises(ValueError, match=r"^percent_remaining_at\(\) argument 'distance': "):
        velmora.percent_remaining_at([[1, 2], [3]])


def test_lists_nested_deeper_than_an_array_can_be_are_refused():
    holding_itself: list[object] = [1.0]
    holding_itself.append(holding_itself)
    too_deep: object = 12.0
    for _ in range(33):
        too_deep = [too_deep]
    deepest: object = 12.0
    for _ in range(32):
        deepest = [deepest]
    for refused in (holding_itself, too_deep):
        with pytest.raises(ValueError, match=r"argument 'distance' nests lists deeper than 32"):
            velmora.percent_remaining_at(refused)
    assert velmora.percent_remaining_at(deepest).shape == (1,) * 32


def test_the_arguments_may_be_given_by_name():
    assert velmora.percent_remaining_at(distance=12) == velmora.percent_remaining_at(12)
    assert velmora.remaining_ratio(end=100, start=12) == velmora.remaining_ratio(12, 100)
    assert (velmora.distance_where_percent_falls_to(percent=15.3, from_=12)
            == velmora.distance_where_percent_falls_to(15.3, 12))


def test_results_are_new_arrays_that_leave_the_arguments_alone():
    distances = np.array([12.0, 100.0])
    percents = velmora.percent_remaining_at(distances)
    assert not np.shares_memory(percents, distances)
    assert distances.tolist() == [12.0, 100.0]
    assert percents.flags.writeable and percents.flags.c_contiguous
