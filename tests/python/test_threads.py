"""The module in a process of several threads. The curve's table holds the figure's nodes from
before the first call and the module never fills it, so calls only ever read it: threads calling
at once get the answers one thread gets, and long arrays are computed with the GIL released, so
that other threads run meanwhile."""

import subprocess
import sys
import textwrap
import threading
import time

import numpy as np
import pytest

import velmora


def bits(values) -> np.ndarray:
    return np.asarray(values, dtype=np.float64).view(np.uint64)


@pytest.fixture(scope="module")
def arrays() -> dict[str, np.ndarray]:
    """Typed distances and levels from a fixed seed: long enough that each call releases the
    GIL, short enough for the slower calls of two arguments."""
    random = np.random.default_rng(27)
    return {
        "distances": random.integers(0, 520_001, 2_000_000) / 1000.0,
        "starts": random.integers(0, 520_001, 200_000) / 1000.0,
        "ends": random.integers(0, 520_001, 200_000) / 1000.0,
        "levels": random.integers(300, 10_100, 100_000) / 100.0,
        "froms": random.integers(0, 520_001, 100_000) / 1000.0,
    }


def every_call(a: dict[str, np.ndarray]) -> list[np.ndarray]:
    return [
        velmora.percent_remaining_at(a["distances"]),
        *velmora.remaining_ratio(a["starts"], a["ends"]),
        velmora.distance_where_percent_falls_to(a["levels"], a["froms"]),
    ]


def test_threads_calling_at_once_get_the_answers_of_one(arrays):
    alone = every_call(arrays)
    thread_count = 4
    start_together = threading.Barrier(thread_count)
    answers: list[list[np.ndarray] | None] = [None] * thread_count

    def call(index: int) -> None:
        start_together.wait()
        answers[index] = every_call(arrays)

    threads = [threading.Thread(target=call, args=(k,)) for k in range(thread_count)]
    for thread in threads:
        thread.start()
    for thread in threads:
        thread.join()
    for index, answer in enumerate(answers):
        assert answer is not None, f"thread {index} did not finish"
        for value, expected in zip(answer, alone):
            assert np.array_equal(bits(value), bits(expected)), f"thread {index}"


# Whether another thread ran while one call was computing. The other thread counts, sleeping a
# tenth of a millisecond between counts, in which it holds no GIL. The switch interval is made
# so long that the interpreter never takes the GIL from the calling thread on its own: then the
# count can move between the two readings around the call only while the call itself has let
# the GIL go. A loaded machine may keep the counting thread off its core for a short call, so
# the call is tried again, on longer arrays, before the test gives up.
def count_during(call) -> int:
    count = 0
    stop = threading.Event()
    counting = threading.Event()

    def count_on() -> None:
        nonlocal count
        counting.set()
        while not stop.is_set():
            count += 1
            time.sleep(0.0001)

    counter = threading.Thread(target=count_on)
    switch_interval = sys.getswitchinterval()
    sys.setswitchinterval(1000.0)
    try:
        counter.start()
        counting.wait()
        before = count
        call()
        after = count
    finally:
        stop.set()
        counter.join()
        sys.setswitchinterval(switch_interval)
    return after - before


# Each long call, with its float64 arguments for n distances made beforehand: numpy itself
# lets the GIL go in its own loops over long arrays, and only the call is to be watched.
LONG_CALLS = {
    "percent_remaining_at": (
        lambda n: (np.arange(n) % 520_001 / 1000.0,),
        velmora.percent_remaining_at),
    "remaining_ratio": (
        lambda n: (np.arange(n // 20) % 520_001 / 1000.0, np.full(n // 20, 300.0)),
        velmora.remaining_ratio),
    "distance_where_percent_falls_to": (
        lambda n: (np.arange(n // 40) % 9000 / 100.0 + 4.0, np.full(n // 40, 12.0)),
        velmora.distance_where_percent_falls_to),
}


@pytest.mark.parametrize("name", LONG_CALLS)
def test_another_thread_runs_during_a_long_call(name):
    make_arguments, call = LONG_CALLS[name]
    counts = []
    for n in (4_000_000, 8_000_000, 16_000_000):
        arguments = make_arguments(n)
        counts.append(count_during(lambda: call(*arguments)))
        if counts[-1] > 0:
            break
    assert counts[-1] > 0, f"no other thread ran during {name}, counts {counts}"


def test_another_thread_waits_during_a_short_call():
    # Short arrays keep the GIL: a thread that gave it away could wait a whole switch interval
    # to get it back. Many short calls, and not one count between the readings around them.
    distances = np.arange(1000, dtype=np.float64)

    def many_short_calls() -> None:
        for _ in range(2000):
            velmora.percent_remaining_at(distances)
            velmora.remaining_ratio(distances, 500.0)

    assert count_during(many_short_calls) == 0


# The module never writes the curve's table, not even the values it holds. In a process of its
# own, the pages that hold the table's live part are made read-only, and every call is made
# again, scalars, arrays, long arrays and threads: a write would end the process by SIGSEGV.
# The pages are found from the node arrays, which view the table itself; the table's node count
# comes just before its distances.
def test_no_call_writes_the_curves_table():
    script = textwrap.dedent("""
        import ctypes, mmap, os, threading
        import numpy as np
        import velmora

        def every_call():
            long = np.arange(100_000) / 97.0
            velmora.percent_remaining_at(12.5)
            velmora.percent_remaining_at(long)
            velmora.percent_remaining_at(long[::-3])
            velmora.remaining_ratio(12, 100)
            velmora.remaining_ratio(long[:20_000], 300.0)
            velmora.distance_where_percent_falls_to(15.3, 12)
            velmora.distance_where_percent_falls_to(long[:10_000] % 90 + 4, 12.0)
            threads = [threading.Thread(target=lambda: velmora.percent_remaining_at(long))
                       for _ in range(3)]
            for t in threads: t.start()
            for t in threads: t.join()

        every_call()
        first = velmora.node_distances.ctypes.data - 8
        end = velmora.node_percents.ctypes.data + velmora.node_percents.nbytes
        start = first - first % mmap.PAGESIZE
        length = end - start
        libc = ctypes.CDLL(None, use_errno=True)
        libc.mprotect.argtypes = [ctypes.c_void_p, ctypes.c_size_t, ctypes.c_int]
        if libc.mprotect(start, length, mmap.PROT_READ) != 0:
            os._exit(3)
        every_call()
        os._exit(0 if velmora.percent_remaining_at(250) == 7.2 else 4)
    """)
    run = subprocess.run([sys.executable, "-c", script], capture_output=True, timeout=120,
                         check=False)
    assert run.returncode == 0, (f"the calls ended with status {run.returncode} "
                                 f"(-11 is SIGSEGV, a write): {run.stderr.decode()}")
