"""Loaded by Python under scripts/faketime-suite only (it puts this directory on PYTHONPATH).

There libfaketime fakes the wall clock and leaves the monotonic one alone, since the C++ waits
(std::condition_variable on the steady clock) go through pthread_cond_clockwait, which it does
not know of. libfaketime 0.9.10 then breaks clock_nanosleep with an absolute monotonic time,
which Python's time.sleep uses: every sleep fails with EINVAL. A sleep through select, whose
timeout is relative, is the same wait without that call.
"""
import select
import time


def _sleep(seconds):
    if seconds < 0:
        raise ValueError("sleep length must be non-negative")
    select.select([], [], [], seconds)


time.sleep = _sleep
