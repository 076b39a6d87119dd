#!/usr/bin/env python3
"""The history's files as the accountant opens them: LibreOffice Calc, headless under ru_RU.UTF-8,
imports /history.csv with its dialog's defaults (Tab, Comma and Semicolon ticked) and with ";"
alone, and opens /history.xlsx; openpyxl reads what Calc saved. Every cell equals
/api/v1/history in type and value, the totals are the rows' sums, the running shift is marked
and no day after it is listed. The workbook itself: typed cells, frozen header, fitting widths,
the same cells from uchet-report --output, and nothing left in the daemon's $TMPDIR."""
import argparse
import datetime
import json
import os
import subprocess
import sys
import tempfile
from decimal import Decimal

import openpyxl

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import webtest  # noqa: E402

CALC_TIMEOUT = 120  # seconds for one conversion, the first start of a fresh profile included
# Calc's import dialog as it comes: separators Tab/Comma/Semicolon, text in double quotes,
# UTF-8, from line 1, Russian, quoted fields not forced to text, special numbers not detected.
DEFAULT_DIALOG = "CSV:9/44/59,34,76,1,,1049,false,false"
SEMICOLON_ONLY = "CSV:59,34,76,1,,1049,false,false"
XLSX_TYPE = "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet"
FIGURES = ("packs", "decalitres", "payable", "work_minutes", "idle_minutes", "lost_profit")


def check(condition, message):
    if not condition:
        raise AssertionError(message)


def cents(value):
    return Decimal(str(value)).quantize(Decimal("0.01"))


def ru_date(iso):
    y, m, d = iso.split("-")
    return f"{d}.{m}.{y}"


def state(figures):
    return "завершена" if figures["complete"] else "смена идёт"


class Calc:
    """LibreOffice headless with a profile of its own, each run bounded."""

    def __init__(self, directory):
        self.directory = directory
        self.env = dict(os.environ, LC_ALL="ru_RU.UTF-8", LANG="ru_RU.UTF-8", HOME=directory, TMPDIR=directory)
        self.profile = "file://" + os.path.join(directory, "profile")

    def convert(self, source, name, infilter=None):
        out = os.path.join(self.directory, name)
        command = ["soffice", "-env:UserInstallation=" + self.profile, "--headless", "--norestore", "--nologo",
                   "--convert-to", "xlsx", "--outdir", out, source]
        if infilter:
            command[1:1] = ["--infilter=" + infilter]
        r = subprocess.run(command, capture_output=True, timeout=CALC_TIMEOUT, env=self.env)
        result = os.path.join(out, os.path.splitext(os.path.basename(source))[0] + ".xlsx")
        check(r.returncode == 0 and os.path.exists(result), (command, r))
        return openpyxl.load_workbook(result, data_only=True)


def check_csv_import(book, api, what):
    """One sheet, the CSV's eleven columns in every row, numbers where the JSON has numbers."""
    sheet = book.worksheets[0]
    rows = [[c.value for c in r] for r in sheet.iter_rows()]
    check(sheet.max_column == 11, (what, sheet.max_column, rows[:2]))
    check(rows[0][3] == "Выпущено, упак" and rows[0][9] == "Средняя производительность, упак/час", (what, rows[0]))
    expected = [(line, day, ru_date(day["date"])) for line in api["lines"] for day in line["days"]]
    expected += [(line, line["totals"], "Итого") for line in api["lines"]]
    check(len(rows) == 1 + len(expected), (what, len(rows), len(expected)))
    for row, (line, figures, date) in zip(rows[1:], expected):
        check(row[:3] == [line["line"], date, api["shift"]], (what, row))
        check(type(row[3]) is int and row[3] == figures["packs"], (what, row))
        for column, key in ((4, "decalitres"), (5, "payable"), (8, "lost_profit")):
            check(isinstance(row[column], (int, float)) and cents(row[column]) == cents(figures[key]), (what, key, row))
        # Special numbers are not detected with these options: the durations stay the texts.
        check(row[6] == figures["work_time"] and row[7] == figures["idle_time"], (what, row))
        check(row[9] == figures["average_per_hour"], (what, row))
        check(row[10] == state(figures), (what, row))
    for line in api["lines"]:
        body = [r for r in rows[1:] if r[0] == line["line"] and r[1] != "Итого"]
        total = [r for r in rows[1:] if r[0] == line["line"] and r[1] == "Итого"][0]
        check(sum(r[3] for r in body) == total[3], (what, "packs add up"))
        for column in (4, 5, 8):
            check(sum(cents(r[column]) for r in body) == cents(total[column]), (what, column, "adds up"))


def minutes_of(delta):
    check(isinstance(delta, datetime.timedelta), delta)
    return round(delta.total_seconds() / 60)


def check_workbook(book, api, what, with_view=True):
    """A sheet per line: dates, integers, two-decimal numbers and durations, totals = sums.
    (Calc headless saves no view, so a workbook it wrote has no frozen row to show.)"""
    check(book.sheetnames == [line["line"] for line in api["lines"]], (what, book.sheetnames))
    for sheet, line in zip(book.worksheets, api["lines"]):
        rows = list(sheet.iter_rows())
        check(not with_view or sheet.freeze_panes == "A2", (what, "the header row stays in view", sheet.freeze_panes))
        check(len(rows) == 2 + len(line["days"]), (what, len(rows)))
        for row, day in zip(rows[1:], line["days"] + [line["totals"]]):
            totals = day is line["totals"]
            values = [c.value for c in row]
            check(values[0] == line["line"] and values[2] == api["shift"], (what, values))
            if totals:
                check(values[1] == "Итого", (what, values))
            else:
                check(row[1].is_date and values[1].date().isoformat() == day["date"], (what, values))
                check("dd" in row[1].number_format and "yyyy" in row[1].number_format, row[1].number_format)
            check(type(values[3]) is int and values[3] == day["packs"], (what, values))
            for column, key in ((4, "decalitres"), (5, "payable"), (8, "lost_profit")):
                check(row[column].data_type == "n" and cents(values[column]) == cents(day[key]), (what, key, values))
                check(row[column].number_format == "0.00", row[column].number_format)
            for column, key in ((6, "work_minutes"), (7, "idle_minutes")):
                check(row[column].number_format == "[h]:mm", row[column].number_format)
                check(minutes_of(values[column]) == day[key], (what, key, values))
            check(values[9] == day["average_per_hour"], (what, values))
            check(values[10] == state(day), (what, values))
        body = rows[1:-1]
        for column in (3, 4, 5, 8):
            check(cents(sum(r[column].value for r in body)) == cents(rows[-1][column].value), (what, column, "adds up"))
        for column in (6, 7):
            check(sum(minutes_of(r[column].value) for r in body) == minutes_of(rows[-1][column].value),
                  (what, column, "hours and minutes add up"))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--web", required=True)
    parser.add_argument("--report", required=True)
    parser.add_argument("--logger", required=True)
    args = parser.parse_args()

    today = datetime.date.today()
    previous = (today.replace(day=1) - datetime.timedelta(days=1)).replace(day=1)
    next_month = (today.replace(day=28) + datetime.timedelta(days=4)).replace(day=1)
    last = next_month - datetime.timedelta(days=1)
    # Two months, the second to its end, in a window that holds the present minute.
    shift = "%s-%s" % webtest.window_around_now()
    query = "from=%s&to=%s&shift=%s" % (previous.isoformat(), last.isoformat(), shift)
    with tempfile.TemporaryDirectory(prefix="uchet-spreadsheet-") as work:
        data, tmp, calc_dir = (os.path.join(work, n) for n in ("data", "tmp", "calc"))
        for d in (data, tmp, calc_dir):
            os.makedirs(d)
        subprocess.run([args.logger, "--data", data, "--from", previous.isoformat() + " 00:00", "--to", "now",
                        "--quiet"], check=True, timeout=120)
        os.environ["TMPDIR"] = tmp  # the daemon's and uchet-report's
        daemon = webtest.Daemon(args.web, data)
        try:
            status, _, body = daemon.get("/api/v1/history?" + query)
            check(status == 200, (status, body))
            api = json.loads(body)
            status, headers, csv_bytes = daemon.get("/history.csv?" + query)
            check(status == 200, status)
            xlsx_status, xlsx_headers, xlsx_bytes = daemon.get("/history.xlsx?" + query)
            bad_status, _, bad_body = daemon.get("/history.xlsx?from=2026-02-30")
        finally:
            daemon.stop()
        check(os.listdir(tmp) == [], ("nothing left in $TMPDIR", os.listdir(tmp)))

        calc = Calc(calc_dir)
        csv_path, xlsx_path = os.path.join(work, "history.csv"), os.path.join(work, "history.xlsx")
        with open(csv_path, "wb") as f:
            f.write(csv_bytes)
        check_csv_import(calc.convert(csv_path, "default-dialog", DEFAULT_DIALOG), api, "CSV, default dialog")
        check_csv_import(calc.convert(csv_path, "semicolon", SEMICOLON_ONLY), api, "CSV, ';' only")

        # The running shift is each line's last row; before it every shift is over.
        for line in api["lines"]:
            days = line["days"]
            check([d["complete"] for d in days] == [True] * (len(days) - 1) + [False], line["line"])
            check(not line["totals"]["complete"], "the totals hold the running shift")
            shown_last = datetime.date.fromisoformat(days[-1]["date"])
            check(shown_last in (today, today + datetime.timedelta(days=1)), shown_last)
            check(len(days) == (shown_last - previous).days + 1, "every begun day, none after")

        check(xlsx_status == 200 and xlsx_headers["Content-Type"] == XLSX_TYPE, (xlsx_status, xlsx_headers))
        check(xlsx_headers["Content-Disposition"] == 'attachment; filename="uchet-%s-%s.xlsx"'
              % (previous.isoformat(), last.isoformat()), xlsx_headers)
        check(xlsx_bytes.startswith(b"PK\x03\x04"), "a zip archive")
        check(bad_status == 400 and b"not a date" in bad_body, (bad_status, bad_body))
        with open(xlsx_path, "wb") as f:
            f.write(xlsx_bytes)

        # The workbook as written: formulas with their sums stored, and widths that fit.
        ours = openpyxl.load_workbook(xlsx_path)
        for sheet in ours.worksheets:
            last_row = list(sheet.iter_rows())[-1]
            check(last_row[3].value == "=SUM(D2:D%d)" % (sheet.max_row - 1), last_row[3].value)
            for column in sheet.iter_cols(min_row=2):
                width = sheet.column_dimensions[column[0].column_letter].width
                shown = [str(c.value) for c in column if isinstance(c.value, (str, int)) and not str(c.value)[:1] == "="]
                check(all(len(text) <= width for text in shown), (column[0].column_letter, width, shown))
        check_workbook(openpyxl.load_workbook(xlsx_path, data_only=True), api, "stored values")
        report = os.path.join(work, "report.xlsx")
        r = subprocess.run([args.report, "--data", data, "--from-date", previous.isoformat(), "--to-date",
                            last.isoformat(), "--shift", shift, "--format", "xlsx", "--output", report],
                           capture_output=True, timeout=120)
        check(r.returncode == 0 and r.stdout == b"", r)
        check(os.listdir(tmp) == [], ("uchet-report left", os.listdir(tmp)))
        check_workbook(openpyxl.load_workbook(report, data_only=True), api, "uchet-report --output")

        # Calc recalculates the totals' formulas and saves its own results.
        check_workbook(calc.convert(xlsx_path, "workbook"), api, "xlsx through Calc", with_view=False)
    print("ok")


if __name__ == "__main__":
    main()
