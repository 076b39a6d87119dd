#!/usr/bin/env python3
"""A statement made while a yearly table changes under it is right or refused, never wrong.

1. Copied over in place, alternating between two tables of the same size and header whose
   figures differ, while reports run: as `cp backup/41272026.dbf data/` does (truncated, then
   written at once), as `rsync --inplace --bwlimit` does (written at a held rate; rsync itself
   when it is installed, and its pattern of writes besides), and by a copy that pauses 1.5 s
   between its chunks (a slow share). Between the copies the table rests from no time to a few
   seconds. Every report with status 0 must equal the report of one table or the other; the
   others must say why they refused.
2. Appended to by the live logger (`uchet-logger --fast`): reports of the days already
   written are all accepted and equal the report made on the quiet table.

Usage: rewritten_tables_check.py UCHET_REPORT UCHET_LOGGER [REPORTS]"""
import os
import random
import shutil
import subprocess
import sys
import tempfile
import threading
import time

REPORT, LOGGER = sys.argv[1], sys.argv[2]
REPORTS = int(sys.argv[3]) if len(sys.argv) > 3 else 1000
WORKERS = 48  # reports mostly wait for the table to be quiet: many at once
TIMEOUT = 60
PERIOD = ["--from-date", "2026-03-01", "--to-date", "2026-03-04", "--format", "json"]
REFUSALS = (b"Table changed while it was read.", b"Table file holds fewer records than its header counts.",
            b"Table file holds more records than its header counts.",
            b"Corrupt table header.", b"Table file ended early; it was cut short while open.")


def check(condition, message):
    if not condition:
        print("FAIL:", message)
        sys.exit(1)


def log(data, *args):
    subprocess.run([LOGGER, "--data", data, "--quiet", *args], check=True, capture_output=True, timeout=TIMEOUT)


def report(data):
    return subprocess.run([REPORT, "--data", data, *PERIOD], capture_output=True, timeout=TIMEOUT)


def read(path):
    with open(path, "rb") as f:
        return f.read()


def copy_in_place(path, content, chunk=128 << 10, pause=0.0, stop=None):
    """As cp does over an existing file: truncated, then written from the start, `pause` seconds
    between the chunks."""
    with open(path, "r+b", buffering=0) as f:
        f.truncate(0)
        for at in range(0, len(content), chunk):
            if at and pause:
                if stop.wait(pause):
                    break
            f.write(content[at:at + chunk])


def copy_at_a_rate(path, content, bytes_per_second, stop):
    """As rsync --inplace --bwlimit writes: over the old bytes, a block at a time, sleeping after
    each to hold the rate."""
    block = 1 << 10
    with open(path, "r+b", buffering=0) as f:
        for at in range(0, len(content), block):
            f.write(content[at:at + block])
            if stop.wait(block / bytes_per_second):
                break


RSYNC = shutil.which("rsync")


def rsync_in_place(source, target):
    subprocess.run([RSYNC, "--inplace", "--ignore-times", "--bwlimit=100", source, target], check=True,
                   timeout=TIMEOUT)


def in_place_copies(tmp):
    # Two productions of the same minutes: tables of one size and one header, other figures.
    tables = {}
    for seed in ("1", "2"):
        data = os.path.join(tmp, "seed" + seed)
        log(data, "--from", "2026-03-01 00:00", "--to", "2026-03-05 00:00", "--seed", seed)
        tables[seed] = {name: read(os.path.join(data, name)) for name in ("41272026.dbf", "47052026.dbf")}
    # Only ПЭТ-12's table is copied over: Линия 1's stays the first seed's in both.
    shutil.copyfile(os.path.join(tmp, "seed1", "47052026.dbf"), os.path.join(tmp, "seed2", "47052026.dbf"))
    check(all(len(tables["1"][n]) == len(tables["2"][n]) and tables["1"][n][4:32] == tables["2"][n][4:32]
              for n in tables["1"]), "the two tables share size and header")
    expected = {seed: report(os.path.join(tmp, "seed" + seed)) for seed in tables}
    for seed, made in expected.items():
        check(made.returncode == 0, made.stderr)
    check(expected["1"].stdout != expected["2"].stdout, "the two tables' statements differ")

    data = os.path.join(tmp, "data")
    shutil.copytree(os.path.join(tmp, "seed1"), data)
    target = os.path.join(data, "41272026.dbf")
    # Линия 1's table is never copied over: its times as a read long after its copy leaves them,
    # so that the reports wait for ПЭТ-12's table alone.
    line1 = os.path.join(data, "47052026.dbf")
    times = os.stat(line1)
    os.utime(line1, ns=(times.st_ctime_ns + 7200 * 10**9, times.st_mtime_ns))
    stop = threading.Event()
    copies = {}
    sources = {seed: os.path.join(tmp, "seed" + seed, "41272026.dbf") for seed in tables}
    modes = [("cp", lambda seed: copy_in_place(target, tables[seed]["41272026.dbf"])),
             ("a copy pausing 1.5 s", lambda seed: copy_in_place(target, tables[seed]["41272026.dbf"],
                                                                 chunk=64 << 10, pause=1.5, stop=stop)),
             ("rsync --bwlimit's writes", lambda seed: copy_at_a_rate(target, tables[seed]["41272026.dbf"],
                                                                      100 << 10, stop))]
    if RSYNC:
        modes.append(("rsync --inplace --bwlimit=100", lambda seed: rsync_in_place(sources[seed], target)))
    else:
        print("rsync is not installed (scripts/deps lists it): its writes are made by this check alone")
    chance = random.Random(35)

    def rewrite():
        seed = "1"
        while not stop.is_set():
            seed = "2" if seed == "1" else "1"
            name, copy = modes[sum(copies.values()) % len(modes)]
            copy(seed)
            copies[name] = copies.get(name, 0) + 1
            stop.wait(chance.choice((0, 0.01, 0.5, 3, 5)))  # from back to back to a few seconds apart

    outcomes = {"table 1": 0, "table 2": 0}
    wrong = []
    unexplained = []
    lock = threading.Lock()

    def reports(count):
        for _ in range(count):
            made = report(data)
            with lock:
                if made.returncode == 0:
                    if made.stdout == expected["1"].stdout:
                        outcomes["table 1"] += 1
                    elif made.stdout == expected["2"].stdout:
                        outcomes["table 2"] += 1
                    else:
                        wrong.append(made.stdout)
                else:
                    reason = next((r for r in REFUSALS if r in made.stderr), None)
                    if made.returncode != 1 or reason is None or made.stdout != b"":
                        unexplained.append((made.returncode, made.stderr))
                        continue
                    key = "refused: " + reason.decode()
                    outcomes[key] = outcomes.get(key, 0) + 1

    rewriter = threading.Thread(target=rewrite)
    rewriter.start()
    started = time.monotonic()
    try:
        workers = [threading.Thread(target=reports, args=(REPORTS // WORKERS + 1,)) for _ in range(WORKERS)]
        for w in workers:
            w.start()
        for w in workers:
            w.join()
    finally:
        stop.set()
        rewriter.join()
    seconds = time.monotonic() - started
    made = sum(outcomes.values()) + len(wrong) + len(unexplained)
    print("in-place copies: %d reports in %.1f s while the table was copied over %s: %s; "
          "status 0 with figures of neither table: %d" % (made, seconds, copies, outcomes, len(wrong)))
    check(not wrong, "%d statements with status 0 match neither table" % len(wrong))
    check(not unexplained, "every refusal says why: %r" % unexplained[:3])
    check(made >= 1000, "at least 1,000 reports")
    check(outcomes["table 1"] > 0 and outcomes["table 2"] > 0, "reports are made between the copies")


def appends(tmp):
    data = os.path.join(tmp, "live")
    log(data, "--from", "2026-03-01 00:00", "--to", "2026-03-05 00:00")
    quiet = report(data)
    check(quiet.returncode == 0, quiet.stderr)
    table = os.path.join(data, "41272026.dbf")
    size = os.path.getsize(table)
    # From the minute after the last record on, 6,000 minutes a second, until stopped.
    logger = subprocess.Popen([LOGGER, "--data", data, "--from", "2026-03-05 00:00", "--fast", "6000", "--quiet"])
    made = accepted = 0
    try:
        deadline = time.monotonic() + 20
        while (made < 300 or os.path.getsize(table) == size) and time.monotonic() < deadline:
            live = report(data)
            made += 1
            check(live.returncode == 0, "a report made while the logger appends is accepted: %r" % live.stderr)
            check(live.stdout == quiet.stdout, "and equals the report of the quiet table")
            accepted += 1
        check(logger.poll() is None, "the logger was still appending")
    finally:
        logger.terminate()
        logger.wait(timeout=TIMEOUT)
    grown = os.path.getsize(table) - size
    check(grown > 0, "the logger appended while the reports were made")
    print("appends: %d reports accepted and right while the logger appended %d bytes to the table"
          % (accepted, grown))


with tempfile.TemporaryDirectory(prefix="uchet-rewritten-") as tmp:
    in_place_copies(tmp)
    appends(tmp)
