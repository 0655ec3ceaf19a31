# Type stubs of the module velmora, checked by mypy --strict in velmora's tests.
from typing import Any, Final, Generic, NamedTuple, TypeVar, Union, overload

import numpy as np
import numpy.typing as npt

__version__: Final[str]

# One number: Python's int, float and bool, and numpy's number scalars.
Number = Union[float, np.bool_, np.integer[Any], np.floating[Any]]

# Numbers in an array, or in lists, tuples and ranges of them, nested.
Numbers = Union[
    npt.NDArray[Union[np.bool_, np.integer[Any], np.floating[Any]]],
    range,
    list[Union[Number, "Numbers"]],
    tuple[Union[Number, "Numbers"], ...],
]

Floats = npt.NDArray[np.float64]

_Value = TypeVar("_Value", float, Floats)

class RemainingRatio(NamedTuple, Generic[_Value]):
    """Remaining fractions at a starting point and an ending, and their ratio."""

    start_fraction: _Value
    end_fraction: _Value
    ratio: _Value

# The curve's nodes: distances in inches and percents of the peak, read-only.
node_distances: Final[Floats]
node_percents: Final[Floats]

@overload
def percent_remaining_at(distance: Number) -> float: ...
@overload
def percent_remaining_at(distance: Numbers) -> Floats: ...
@overload
def remaining_ratio(start: Number, end: Number) -> RemainingRatio[float]: ...
@overload
def remaining_ratio(start: Numbers, end: Union[Number, Numbers]) -> RemainingRatio[Floats]: ...
@overload
def remaining_ratio(start: Number, end: Numbers) -> RemainingRatio[Floats]: ...
@overload
def distance_where_percent_falls_to(percent: Number, from_: Number) -> float: ...
@overload
def distance_where_percent_falls_to(
    percent: Numbers, from_: Union[Number, Numbers]
) -> Floats: ...
@overload
def distance_where_percent_falls_to(percent: Number, from_: Numbers) -> Floats: ...
