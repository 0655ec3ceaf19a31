"""Typical uses of velmora, with the types a reader of the stubs expects: checked by
mypy --strict, which must find nothing wrong."""

import numpy as np
import numpy.typing as npt

import velmora

percent: float = velmora.percent_remaining_at(12)
percent = velmora.percent_remaining_at(np.float32(406.5))
percents: npt.NDArray[np.float64] = velmora.percent_remaining_at([0, 12.5, 100])
percents = velmora.percent_remaining_at(np.linspace(0, 520, 11))
percents = velmora.percent_remaining_at(np.arange(10, dtype=np.int32))
percents = velmora.percent_remaining_at(range(0, 500, 50))
percents = velmora.percent_remaining_at(((0, 1), [2, 3.5]))

one: velmora.RemainingRatio[float] = velmora.remaining_ratio(12, 100)
ratio: float = one.ratio
start_fraction, end_fraction, ratio = one
many: velmora.RemainingRatio[npt.NDArray[np.float64]] = velmora.remaining_ratio(12, [100, 500])
ratios: npt.NDArray[np.float64] = many.ratio
ratios = velmora.remaining_ratio(np.array([[0.0], [12.0]]), np.array([100.0, 500.0])).ratio
ratios = velmora.remaining_ratio([0, 12], 500).end_fraction

distance: float = velmora.distance_where_percent_falls_to(15.3, 12)
distance = velmora.distance_where_percent_falls_to(percent=15.3, from_=np.float64(12))
distances: npt.NDArray[np.float64] = velmora.distance_where_percent_falls_to([50, 20], 12)
distances = velmora.distance_where_percent_falls_to(10, np.array([0.0, 100.0]))

nodes: npt.NDArray[np.float64] = velmora.node_distances
nodes = velmora.node_percents
version: str = velmora.__version__
