"""velmora.percent_remaining_at over a million typed distances against numpy.interp on the same
array and the same nodes, side by side in one run: each timed in turn, several rounds, and the
medians compared. The target is at most 0.25 times numpy.interp's time. A benchmark, not a test:
it reports and asserts nothing.

    PYTHONPATH=build-release/python /usr/bin/python3 bench/python_benchmark.py
"""

import platform
import statistics
import time

import numpy as np

import velmora

COUNT = 1_000_000
ROUNDS = 21


def typed_distances() -> np.ndarray:
    """A million distances with up to three decimals from 0 to 520 inches, in a random order
    from a fixed seed: the set the C++ benchmark uses too, drawn the same way here."""
    random = np.random.default_rng(27)
    return random.integers(0, 520_001, COUNT) / 1000.0


def seconds(call) -> float:
    started = time.perf_counter()
    call()
    return time.perf_counter() - started


def main() -> None:
    distances = typed_distances()
    nodes = (np.array(velmora.node_distances), np.array(velmora.node_percents))
    calls = {
        "numpy.interp": lambda: np.interp(distances, *nodes),
        "velmora.percent_remaining_at": lambda: velmora.percent_remaining_at(distances),
    }
    for call in calls.values():  # once each before timing: pages, caches, imports
        call()
    times: dict[str, list[float]] = {name: [] for name in calls}
    for _ in range(ROUNDS):
        for name, call in calls.items():
            times[name].append(seconds(call))
    print(f"{COUNT:,} typed distances, {ROUNDS} rounds each, taken in turn; "
          f"Python {platform.python_version()}, numpy {np.__version__}, "
          f"{platform.processor() or platform.machine()}")
    medians = {name: statistics.median(t) for name, t in times.items()}
    for name, median in medians.items():
        print(f"  {name:30} median {median * 1e3:7.2f} ms   best {min(times[name]) * 1e3:7.2f} ms")
    ratio = medians["velmora.percent_remaining_at"] / medians["numpy.interp"]
    print(f"  velmora / numpy.interp: {ratio:.3f} of the time (target: at most 0.25)")


if __name__ == "__main__":
    main()
