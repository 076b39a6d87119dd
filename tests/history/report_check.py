#!/usr/bin/env python3
"""uchet-report as a spreadsheet and a program read it: the CSV read back with Python's csv
module equals the JSON, each line's totals are the sums of its rows, and bad requests fail
with the documented status. Usage: report_check.py UCHET_REPORT UCHET_LOGGER"""
import csv
import io
import json
import os
import subprocess
import sys
import tempfile
from decimal import Decimal

REPORT, LOGGER = sys.argv[1], sys.argv[2]
TIMEOUT = 120


def run(*args):
    return subprocess.run([REPORT, *args], capture_output=True, timeout=TIMEOUT)


def comma_number(text):
    assert "." not in text, text
    return Decimal(text.replace(",", "."))


def minutes(text):
    hours, mins = text.split(":")
    return int(hours) * 60 + int(mins)


def current_umask():
    mask = os.umask(0)
    os.umask(mask)
    return mask


def check(condition, message):
    if not condition:
        print("FAIL:", message)
        sys.exit(1)


with tempfile.TemporaryDirectory(prefix="uchet-report-check-") as data:
    # Over the turn of a year and a month end, with the logger's stops and changeovers.
    subprocess.run([LOGGER, "--data", data, "--from", "2025-12-29 00:00", "--to", "2026-01-03 12:00"],
                   check=True, capture_output=True, timeout=TIMEOUT)
    for shift in ("08:00-20:30", "20:00-08:00"):
        common = ["--data", data, "--from-date", "2025-12-29", "--to-date", "2026-01-03", "--shift", shift]
        csv_run, json_run = run(*common, "--format", "csv"), run(*common, "--format", "json")
        check(csv_run.returncode == 0 and json_run.returncode == 0, csv_run.stderr + json_run.stderr)
        raw = csv_run.stdout
        check(raw.startswith(b"\xef\xbb\xbf"), "the CSV starts with a byte-order mark")
        check(raw.count(b"\r\n") == raw.count(b"\n"), "every CSV line ends in CR LF")
        rows = list(csv.reader(io.StringIO(raw.decode("utf-8-sig"), newline=""), delimiter=";"))
        report = json.loads(json_run.stdout)
        header, body = rows[0], rows[1:]
        check(len(header) == 11 and header[0] == "Линия" and header[1] == "Дата" and header[10] == "Состояние",
              header)
        check(raw.decode("utf-8-sig").split("\r\n")[0].count(";") == 10 and '"Выпущено, упак"'.encode() in raw,
              "headings with a comma are quoted")
        lines = report["lines"]
        days = [(line, day) for line in lines for day in line["days"]]
        check(len(body) == len(days) + len(lines), "one row per line and day, then the totals")

        def same(row, line, figures, date):
            check(row[0] == line["line"] and row[1] == date and row[2] == report["shift"], row)
            check(int(row[3]) == figures["packs"], (row, figures))
            check(comma_number(row[4]) == Decimal(str(figures["decalitres"])).quantize(Decimal("0.01")), row)
            check(comma_number(row[5]) == Decimal(str(figures["payable"])).quantize(Decimal("0.01")), row)
            check(minutes(row[6]) == figures["work_minutes"] and row[6] == figures["work_time"], row)
            check(minutes(row[7]) == figures["idle_minutes"] and row[7] == figures["idle_time"], row)
            check(comma_number(row[8]) == Decimal(str(figures["lost_profit"])).quantize(Decimal("0.01")), row)
            # No minutes, no average: an empty field where the JSON has null.
            check((int(row[9]) if row[9] else None) == figures["average_per_hour"], row)
            check(row[10] == ("завершена" if figures["complete"] else "смена идёт"), row)

        for row, (line, day) in zip(body, days):
            y, m, d = day["date"].split("-")
            same(row, line, day, f"{d}.{m}.{y}")
            # The texts are the board's: the cut figures as shown there.
            check(next(iter(day["texts"].values())) == str(day["packs"]), day)
        for row, line in zip(body[len(days):], lines):
            same(row, line, line["totals"], "Итого")
            rows_of_line = [r for r in body[:len(days)] if r[0] == line["line"]]
            check(sum(int(r[3]) for r in rows_of_line) == int(row[3]), "packs add up")
            for column in (4, 5, 8):
                check(sum(comma_number(r[column]) for r in rows_of_line) == comma_number(row[column]),
                      f"column {header[column]} adds up")
            for column in (6, 7):
                check(sum(minutes(r[column]) for r in rows_of_line) == minutes(row[column]),
                      f"column {header[column]} adds up")
        check(any(int(r[3]) > 0 for r in body), "the logger's data has output")

    # The text form shows the same totals.
    text = run("--data", data, "--from-date", "2025-12-29", "--to-date", "2026-01-03").stdout.decode()
    check(text.count("Итого") == 2, text)

    # --output: the same bytes in a file, an old file replaced whole, a missing directory an error.
    common = ["--data", data, "--from-date", "2025-12-29", "--to-date", "2026-01-03"]
    out_dir = tempfile.mkdtemp(prefix="out-", dir=data)
    target = os.path.join(out_dir, "report.csv")
    with open(target, "wb") as old:
        old.write(b"an older report, longer than nothing" * 1000)
    written = run(*common, "--format", "csv", "--output", target)
    check(written.returncode == 0 and written.stdout == b"", written)
    with open(target, "rb") as f:
        check(f.read() == run(*common, "--format", "csv").stdout, "--output holds what stdout would")
    # A Windows program's file keeps its access list (ReplaceFileW), which POSIX modes and owners
    # do not show: the Windows build's run (UCHET_WINDOWS_PROGRAMS) leaves these checks out.
    posix_files = not os.environ.get("UCHET_WINDOWS_PROGRAMS")
    if posix_files:
        check(os.stat(target).st_mode & 0o7777 == 0o666 & ~current_umask(), "a new file has the umask's mode")
        # A statement replaced keeps who may read it: its mode, and, written by root, its owner and group.
        os.chmod(target, 0o600)
        owner = (54321, 54322) if os.geteuid() == 0 else (os.getuid(), os.getgid())
        if os.geteuid() == 0:
            os.chown(target, *owner)
        for form in ("csv", "xlsx"):
            replaced = run(*common, "--format", form, "--output", target)
            check(replaced.returncode == 0, replaced)
            st = os.stat(target)
            check((st.st_mode & 0o7777, st.st_uid, st.st_gid) == (0o600, *owner),
                  "the replaced file keeps mode and owner: %o %d %d" % (st.st_mode & 0o7777, st.st_uid, st.st_gid))
        os.chmod(target, 0o640)
        check(run(*common, "--format", "csv", "--output", target).returncode == 0 and
              os.stat(target).st_mode & 0o7777 == 0o640, "and a group-readable one stays so")
    workbook = os.path.join(out_dir, "report.xlsx")
    check(run(*common, "--format", "xlsx", "--output", workbook).returncode == 0, "xlsx into a file")
    with open(workbook, "rb") as f:
        check(f.read(4) == b"PK\x03\x04", "an xlsx is a zip archive")
    if posix_files:
        # Through a symbolic link, even a dangling one, to the file it names; the link stays.
        os.symlink("linked.xlsx", os.path.join(out_dir, "link.xlsx"))
        check(run(*common, "--format", "xlsx", "--output", os.path.join(out_dir, "link.xlsx")).returncode == 0, "link")
        check(os.path.islink(os.path.join(out_dir, "link.xlsx")) and os.path.isfile(os.path.join(out_dir, "linked.xlsx")),
              os.listdir(out_dir))
        check(sorted(os.listdir(out_dir)) == ["link.xlsx", "linked.xlsx", "report.csv", "report.xlsx"], os.listdir(out_dir))
    nowhere = run(*common, "--format", "xlsx", "--output", os.path.join(data, "missing", "r.xlsx"))
    check(nowhere.returncode == 1 and nowhere.stdout == b"" and b"missing" in nowhere.stderr, nowhere)
    if posix_files:  # Windows' temporary folder is TMP's, not TMPDIR's
        no_tmp = subprocess.run([REPORT, *common, "--format", "xlsx", "--output", os.path.join(out_dir, "no-tmp.xlsx")],
                                capture_output=True, timeout=TIMEOUT, env=dict(os.environ, TMPDIR=os.path.join(data, "gone")))
        check(no_tmp.returncode == 1 and no_tmp.stderr.startswith(b"uchet-report: cannot make a temporary directory")
              and not os.path.exists(os.path.join(out_dir, "no-tmp.xlsx")), no_tmp)
    no_file = run(*common, "--format", "xlsx")
    check(b"--output" in no_file.stderr, no_file)

    refused = [
        ["--data", data, "--from-date", "2026-01-01"],
        ["--data", data, "--from-date", "2026-01-02", "--to-date", "2026-01-01"],
        ["--data", data, "--from-date", "2025-01-01", "--to-date", "2026-02-05"],
        ["--data", data, "--from-date", "2026-02-30", "--to-date", "2026-03-01"],
        ["--data", data, "--from-date", "2026-01-01", "--to-date", "2026-01-01", "--shift", "8:00-20:30"],
        ["--data", data, "--from-date", "2026-01-01", "--to-date", "2026-01-01", "--format", "xls"],
        # A workbook only into a file, never onto a terminal or a pipe.
        ["--data", data, "--from-date", "2026-01-01", "--to-date", "2026-01-01", "--format", "xlsx"],
    ]
    for args in refused:
        r = run(*args)
        check(r.returncode == 2 and r.stdout == b"" and r.stderr.startswith(b"uchet-report: "), (args, r))
    # 400 days are taken; the tables of 2025 are there, those of 2024 not.
    check(run("--data", data, "--from-date", "2025-01-01", "--to-date", "2026-02-04").returncode == 0,
          "400 days are taken")
    missing = run("--data", data, "--from-date", "2024-12-31", "--to-date", "2025-01-01")
    check(missing.returncode == 1 and b"Table does not exist." in missing.stderr and missing.stdout == b"",
          missing)
    os.remove(os.path.join(data, "Tarif.DBF"))
    no_tariffs = run("--data", data, "--from-date", "2026-01-01", "--to-date", "2026-01-01")
    check(no_tariffs.returncode == 1 and b"Tarif.DBF" in no_tariffs.stderr, no_tariffs)

print("ok")
