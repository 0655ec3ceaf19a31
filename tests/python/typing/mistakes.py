"""Uses of velmora that the stubs must refuse: mypy --strict must report an error on each line
marked "refused" and on no other."""

import numpy as np
import numpy.typing as npt

import velmora

complex_values = np.zeros(3, dtype=np.complex128)
velmora.percent_remaining_at("12")  # refused
velmora.percent_remaining_at(b"12")  # refused
velmora.percent_remaining_at(None)  # refused
velmora.percent_remaining_at(1j)  # refused
velmora.percent_remaining_at(["12", 1])  # refused
velmora.percent_remaining_at(complex_values)  # refused
velmora.remaining_ratio(12, "100")  # refused
velmora.distance_where_percent_falls_to(15.3, from_=None)  # refused
velmora.distance_where_percent_falls_to(15.3, start=12)  # refused
scalar: float = velmora.percent_remaining_at([12])  # refused
array: npt.NDArray[np.float64] = velmora.percent_remaining_at(12)  # refused
ratio: float = velmora.remaining_ratio([12], 100).ratio  # refused
velmora.node_distances = np.zeros(41)  # refused
