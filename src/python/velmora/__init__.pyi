# Type stubs of the module velmora, checked by mypy --strict in velmora's tests.
from typing import Any, Final, Generic, NamedTuple, TypeVar, Union, overload

import numpy as np
import numpy.typing as npt

__version__: Final[str]

# One number: Python's int, float and bool, and numpy's number scalars.
_Number = Union[float, np.bool_, np.integer[Any], np.floating[Any]]

# Numbers in an array, or in lists, tuples and ranges of them, nested.
_Numbers = Union[
    npt.NDArray[Union[np.bool_, np.integer[Any], np.floating[Any]]],
    range,
    list[Union[_Number, "_Numbers"]],
    tuple[Union[_Number, "_Numbers"], ...],
]

_Floats = npt.NDArray[np.float64]

_Value = TypeVar("_Value", float, _Floats)

class RemainingRatio(NamedTuple, Generic[_Value]):
    """Remaining fractions at a starting point and an ending, and their ratio."""

    start_fraction: _Value
    end_fraction: _Value
    ratio: _Value

# The curve's nodes: distances in inches and percents of the peak, read-only.
node_distances: Final[_Floats]
node_percents: Final[_Floats]

@overload
def percent_remaining_at(distance: _Number) -> float: ...
@overload
def percent_remaining_at(distance: _Numbers) -> _Floats: ...
@overload
def remaining_ratio(start: _Number, end: _Number) -> RemainingRatio[float]: ...
@overload
def remaining_ratio(start: _Numbers, end: Union[_Number, _Numbers]) -> RemainingRatio[_Floats]: ...
@overload
def remaining_ratio(start: _Number, end: _Numbers) -> RemainingRatio[_Floats]: ...
@overload
def distance_where_percent_falls_to(percent: _Number, from_: _Number) -> float: ...
@overload
def distance_where_percent_falls_to(
    percent: _Numbers, from_: Union[_Number, _Numbers]
) -> _Floats: ...
@overload
def distance_where_percent_falls_to(percent: _Number, from_: _Numbers) -> _Floats: ...
