"""velmora: the pyrotechnic shock curve of NASA CR 116406, Figure 3.1.

Percent of the peak shock level remaining against the distance from the source
along a cylindrical shell, in inches, with the values of velmora's own library.
See help(velmora._velmora) for the calls, and docs/python.md in velmora's
sources for a guide.
"""

from velmora._velmora import (
    RemainingRatio,
    __version__,
    distance_where_percent_falls_to,
    node_distances,
    node_percents,
    percent_remaining_at,
    remaining_ratio,
)

__all__ = [
    "RemainingRatio",
    "distance_where_percent_falls_to",
    "node_distances",
    "node_percents",
    "percent_remaining_at",
    "remaining_ratio",
]
