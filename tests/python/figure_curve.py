"""The curve as printed in the reference figure, transcribed for the tests independently of
velmora, and the tests' own reading of it: the curve's formula in double all the way, as the
C++ tests read it (tests/support/figure_curve.hpp).

Each node is kept as the decimals read off the figure, so that a test can decide with exact
rationals where a typed distance lies, and as the double those decimals give.
"""

from fractions import Fraction

# Distance from the source in inches, and percent remaining there, as printed.
NODE_TEXTS = [
    ("0", "100"), ("5.3659", "100"), ("8.2927", "88.179"), ("10.854", "80.469"),
    ("12.805", "73.714"), ("15.732", "66.504"), ("18.78", "59.317"), ("21.341", "53.925"),
    ("23.902", "49.21"), ("26.463", "45.079"), ("29.024", "40.981"), ("31.829", "37.541"),
    ("33.902", "35.319"), ("37.073", "31.987"), ("40.976", "28.53"), ("44.268", "26.035"),
    ("47.805", "24.124"), ("50.732", "22.524"), ("53.415", "21.191"), ("56.951", "19.636"),
    ("60.488", "18.404"), ("63.293", "17.514"), ("66.829", "16.29"), ("70.976", "15.21"),
    ("74.756", "14.31"), ("78.537", "13.514"), ("82.317", "12.715"), ("85.366", "12.239"),
    ("88.415", "11.781"), ("91.341", "11.384"), ("94.39", "11"), ("96.951", "10.751"),
    ("99.756", "10.428"), ("102.68", "10.27"), ("105.49", "10.154"), ("107.32", "10.077"),
    ("150", "9"), ("200", "8"), ("300", "6.4"), ("400", "5"), ("500", "4"),
]

NODE_DISTANCES = [float(d) for d, _ in NODE_TEXTS]
NODE_PERCENTS = [float(p) for _, p in NODE_TEXTS]
EXACT_NODE_DISTANCES = [Fraction(d) for d, _ in NODE_TEXTS]
LAST = len(NODE_TEXTS) - 1


def node_at_or_below(distance: float) -> int:
    """Index of the node at or below a distance of 0 or more; the last node's index for a
    distance at or beyond it. Found by a search from the far end, as the C++ reading does."""
    node = LAST
    while NODE_DISTANCES[node] > distance:
        node -= 1
    return node


def formula_percent_at(distance: float) -> float:
    """The percent remaining at a distance of 0 or more as the curve's formula gives it, in
    double all the way: a node's own percent at the node, beyond the last node, and where both
    nodes of the piece hold the same percent; otherwise t, then (1 - t) * a + t * b."""
    lower = node_at_or_below(distance)
    a = NODE_PERCENTS[lower]
    if distance == NODE_DISTANCES[lower] or lower == LAST:
        return a
    b = NODE_PERCENTS[lower + 1]
    if a == b:
        return a
    t = (distance - NODE_DISTANCES[lower]) / (NODE_DISTANCES[lower + 1] - NODE_DISTANCES[lower])
    return (1 - t) * a + t * b


def exact_nodes_around(distance: Fraction) -> tuple[int, int]:
    """For a distance of 0 or more read exactly, the nodes whose interval holds it, as the
    decimals say: (i, i) at node i and beyond the last node, else (i, i + 1)."""
    for i, node in enumerate(EXACT_NODE_DISTANCES):
        if distance == node:
            return i, i
        if distance < node:
            return i - 1, i
    return LAST, LAST


def typed(thousandths: int) -> str:
    """A distance in thousandths of an inch written as a user types it: no trailing zeros and
    no trailing point (406.5, 72.068, 12)."""
    whole, part = divmod(thousandths, 1000)
    return f"{whole}.{part:03d}".rstrip("0").rstrip(".")
