#!/usr/bin/env python3
"""A statement made while a yearly table changes under it is right or refused, never wrong.

1. Copied over in place (as `cp backup/41272026.dbf data/` does, or a share that syncs by
   rewriting): the table is rewritten again and again, alternating between two tables of the
   same size and header whose figures differ, while reports run. Every report with status 0
   must equal the report of one table or the other; the others must say why they refused.
2. Appended to by the live logger (`uchet-logger --fast`): reports of the days already
   written are all accepted and equal the report made on the quiet table.

Usage: rewritten_tables_check.py UCHET_REPORT UCHET_LOGGER [REPORTS]"""
import os
import shutil
import subprocess
import sys
import tempfile
import threading
import time

REPORT, LOGGER = sys.argv[1], sys.argv[2]
REPORTS = int(sys.argv[3]) if len(sys.argv) > 3 else 1200
TIMEOUT = 60
PERIOD = ["--from-date", "2026-03-01", "--to-date", "2026-03-04", "--format", "json"]
REFUSALS = (b"Table changed while it was read.", b"Table file holds fewer records than its header counts.",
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


def copy_in_place(path, content, chunk=128 << 10):
    """As cp does over an existing file: truncated, then written from the start."""
    with open(path, "wb", buffering=0) as f:
        for at in range(0, len(content), chunk):
            f.write(content[at:at + chunk])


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
    stop = threading.Event()
    copies = [0]

    def rewrite():
        seed = "1"
        while not stop.is_set():
            seed = "2" if seed == "1" else "1"
            copy_in_place(target, tables[seed]["41272026.dbf"])
            copies[0] += 1
            time.sleep(0.002 * (copies[0] % 5))  # from back to back to 8 ms apart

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
        workers = [threading.Thread(target=reports, args=(REPORTS // 4,)) for _ in range(4)]
        for w in workers:
            w.start()
        for w in workers:
            w.join()
    finally:
        stop.set()
        rewriter.join()
    seconds = time.monotonic() - started
    made = sum(outcomes.values()) + len(wrong) + len(unexplained)
    print("in-place copies: %d reports in %.1f s while the table was copied over %d times: %s; "
          "status 0 with figures of neither table: %d" % (made, seconds, copies[0], outcomes, len(wrong)))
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
