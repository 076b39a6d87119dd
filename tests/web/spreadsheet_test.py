#!/usr/bin/env python3
"""The history's files as the accountant opens them: LibreOffice Calc, headless under ru_RU.UTF-8,
imports /history.csv with its dialog's defaults (Tab, Comma and Semicolon ticked) and with ";"
alone, and opens /history.xlsx; openpyxl reads what Calc saved. Every cell equals
/api/v1/history in type and value, the totals are the rows' sums, the running shift is marked
and no day after it is listed. The workbook itself: typed cells, frozen header, fitting widths,
the same cells from uchet-report --output, and nothing left in the daemon's $TMPDIR. As a
statement: its page setup, title, grouped formats, «Итого» and «Продукция и тарифы» (its sums
against the totals, a tariff change inside the period) after Calc's conversion, and a month's
PDF printed by Calc on one page per line."""
import argparse
import datetime
import json
import os
import subprocess
import sys
import tempfile
import time
from decimal import ROUND_DOWN, Decimal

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
GROUPED = "#,##0.00"
PRODUCTS = "Продукция и тарифы"
POPPLER_TIMEOUT = 30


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

    def convert(self, source, name, infilter=None, to="xlsx"):
        out = os.path.join(self.directory, name)
        command = ["soffice", "-env:UserInstallation=" + self.profile, "--headless", "--norestore", "--nologo",
                   "--convert-to", to, "--outdir", out, source]
        if infilter:
            command[1:1] = ["--infilter=" + infilter]
        r = subprocess.run(command, capture_output=True, timeout=CALC_TIMEOUT, env=self.env)
        result = os.path.join(out, os.path.splitext(os.path.basename(source))[0] + "." + to)
        check(r.returncode == 0 and os.path.exists(result), (command, r))
        return openpyxl.load_workbook(result, data_only=True) if to == "xlsx" else result


def check_csv_import(book, api, what):
    """One sheet, the CSV's eleven columns in every row, numbers where the JSON has numbers."""
    sheet = book.worksheets[0]
    rows = [[c.value for c in r] for r in sheet.iter_rows()]
    check(sheet.max_column == 11, (what, sheet.max_column, rows[:2]))
    check(rows[0][3] == "Выпущено, упак" and rows[0][9] == "Средняя производительность, упак/час", (what, rows[0]))
    # The durations' headings name their form: hours and minutes, which Calc reads as text.
    check(rows[0][6:8] == ["Работа линии, ч:мин", "Простои, ч:мин"], (what, rows[0]))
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
    """«Итого», a sheet per line, «Продукция и тарифы»; on a line's sheet, under its title and
    headings: dates, integers, grouped two-decimal numbers and durations, totals = sums.
    (Calc headless saves no view, so a workbook it wrote has no frozen row to show.)"""
    check(book.sheetnames == ["Итого"] + [line["line"] for line in api["lines"]] + [PRODUCTS], (what, book.sheetnames))
    for sheet, line in zip(book.worksheets[1:], api["lines"]):
        rows = list(sheet.iter_rows())
        check(not with_view or sheet.freeze_panes == "A3", (what, "the header row stays in view", sheet.freeze_panes))
        check(len(rows) == 3 + len(line["days"]), (what, len(rows)))
        check(rows[1][3].value == "Выпущено, упак", (what, rows[1][3].value))
        for row, day in zip(rows[2:], line["days"] + [line["totals"]]):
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
                check(row[column].number_format == GROUPED, row[column].number_format)
            for column, key in ((6, "work_minutes"), (7, "idle_minutes")):
                check(row[column].number_format == "[h]:mm", row[column].number_format)
                check(minutes_of(values[column]) == day[key], (what, key, values))
            check(values[9] == day["average_per_hour"], (what, values))
            check(values[10] == state(day), (what, values))
        body = rows[2:-1]
        for column in (3, 4, 5, 8):
            check(cents(sum(r[column].value for r in body)) == cents(rows[-1][column].value), (what, column, "adds up"))
        for column in (6, 7):
            check(sum(minutes_of(r[column].value) for r in body) == minutes_of(rows[-1][column].value),
                  (what, column, "hours and minutes add up"))


def ru_period(api):
    return "с %s по %s, смена %s" % (ru_date(api["from"]), ru_date(api["to"]), api["shift"].replace("-", "–"))


def check_statement(book, api, what):
    """The workbook as a statement to print, check and sign (read back after Calc's conversion):
    every sheet A4 landscape one page wide with its headings repeated, the lines and the period
    in the header, page N of M and the moment it was made in the footer; the line sheets' titles;
    «Итого» with both lines and their sum; «Продукция и тарифы» against the JSON."""
    period = ru_period(api)
    captions = [line["line"] for line in api["lines"]]
    for sheet in book.worksheets:
        setup = sheet.page_setup
        check(setup.orientation == "landscape" and int(setup.paperSize) == 9, (what, sheet.title, "A4 landscape"))
        check(sheet.sheet_properties.pageSetUpPr.fitToPage and int(setup.fitToWidth) == 1 and
              int(setup.fitToHeight) == 0, (what, sheet.title, "one page wide, as many tall as need be"))
        check(sheet.print_title_rows in ("$1:$2", "$1:$7"), (what, sheet.title, sheet.print_title_rows))
        check(sheet.oddHeader.left.text == ", ".join(captions) and sheet.oddHeader.right.text == period,
              (what, sheet.title, sheet.oddHeader.left.text, sheet.oddHeader.right.text))
        check(sheet.oddFooter.left.text.startswith("Составлено ") and
              sheet.oddFooter.right.text == "Страница &P из &N", (what, sheet.title, sheet.oddFooter.left.text))
    for sheet, line in zip(book.worksheets[1:3], api["lines"]):
        check(sheet["A1"].value == "%s — выработка %s" % (line["line"], period), (what, sheet["A1"].value))

    # «Итого»: what the statement covers, then a row per figure: each line's and their sum.
    rows = [[c.value for c in r] for r in book["Итого"].iter_rows()]
    check(rows[0][0] == "Выработка линий розлива " + period, (what, rows[0]))
    facts = {r[0]: r[1] for r in rows[1:5]}
    running = not all(line["totals"]["complete"] for line in api["lines"])
    check(facts["Период"] == "с %s по %s" % (ru_date(api["from"]), ru_date(api["to"])), (what, facts))
    check(facts["Смена"] == api["shift"].replace("-", "–"), (what, facts))
    check(facts["Смена, что ещё идёт"].startswith("включена" if running else "не включена"), (what, facts, running))
    check(rows[6] == ["Показатель"] + captions + ["Обе линии"], (what, rows[6]))
    figures = {r[0]: r[1:] for r in rows[7:]}
    for caption, key, money in (("Выпущено, упак", "packs", False), ("Выпущено, дал", "decalitres", True),
                                ("Сумма за оплату услуги, руб", "payable", True),
                                ("Упущенная выгода, руб", "lost_profit", True)):
        values = [line["totals"][key] for line in api["lines"]]
        shown = figures[caption]
        if money:
            check([cents(v) for v in shown] == [cents(v) for v in values] + [sum(cents(v) for v in values)],
                  (what, caption, shown, values))
        else:
            check(shown == values + [sum(values)], (what, caption, shown, values))
    for caption, key in (("Работа линии, ч:мин", "work_minutes"), ("Простои, ч:мин", "idle_minutes")):
        values = [line["totals"][key] for line in api["lines"]]
        check([minutes_of(v) for v in figures[caption]] == values + [sum(values)], (what, caption))
    grouped = [c.number_format for c in book["Итого"][10]]
    check(grouped[1:] == [GROUPED] * 3, (what, "money grouped in «Итого»", grouped))

    # «Продукция и тарифы»: the JSON's rows per line, then the sums, the totals and the difference.
    sheet = book[PRODUCTS]
    rows = [r for r in sheet.iter_rows(min_row=3) if any(c.value is not None for c in r)]
    expected = []
    for line in api["lines"]:
        for p in line["products"]:
            start = (ru_date(p["tariff_from"]) if p["tariff_from"] else
                     "без даты" if p["tariff_from"] == "" else "нет тарифа")
            expected.append((line["line"], p["kod"], p["name"], p["volume"], p["tariff"], start,
                             p["packs"], p["decalitres"], p["payable"]))
        for caption, sums in (("Сумма строк", line["products_sum"]), ("Итого линии по сменам", line["totals"]),
                              ("Разница (итог по сменам − сумма строк)", line["products_difference"])):
            expected.append((line["line"], None, caption, None, None, None, sums["packs"], sums["decalitres"],
                             sums["payable"]))
    check(len(rows) == len(expected), (what, len(rows), len(expected)))
    for row, want in zip(rows, expected):
        values = [c.value for c in row]
        if isinstance(values[5], datetime.datetime):
            check(row[5].is_date, (what, values))
            values[5] = values[5].strftime("%d.%m.%Y")
        if values[3] == "нет в Volum.dbf":
            values[3] = None
        check(values[:3] == list(want[:3]) and values[5] == want[5] and values[6] == want[6], (what, values, want))
        for column in (3, 4):
            check((values[column] is None and want[column] is None) or
                  Decimal(str(values[column])) == Decimal(str(want[column])), (what, column, values, want))
        for column in (7, 8):
            check(cents(values[column]) == cents(want[column]), (what, column, values, want))
            check(row[column].number_format == GROUPED, (what, row[column].number_format))


def cut(value):
    return value.quantize(Decimal("0.01"), rounding=ROUND_DOWN)


def check_breakdown(api, change_day):
    """Each row's figures are its packs × volume / 10 and packs × tariff, cut once; the rows add
    up to products_sum, and products_sum + products_difference is the line's totals, the
    difference within a kopeck per day and per row; the tariff that changed on change_day gives
    its product two rows."""
    changed = []
    for line in api["lines"]:
        rows = line["products"]
        for p in rows:
            check(cents(p["payable"]) == cut(p["packs"] * Decimal(str(p["tariff"]))), p)
            volume = Decimal(0) if p["volume"] is None else Decimal(str(p["volume"]))
            check(cents(p["decalitres"]) == cut(p["packs"] * volume / 10), p)
            check(p["name"] == "смена продукта" or p["kod"] != 1, p)
        sums, difference, totals = line["products_sum"], line["products_difference"], line["totals"]
        check(sum(p["packs"] for p in rows) == sums["packs"] == totals["packs"], (line["line"], "packs"))
        check(difference["packs"] == 0, difference)
        bound = Decimal("0.01") * (len(line["days"]) + len(rows))
        for key in ("decalitres", "payable"):
            check(sum(cents(p[key]) for p in rows) == cents(sums[key]), (line["line"], key, "the rows' sum"))
            check(cents(sums[key]) + cents(difference[key]) == cents(totals[key]), (line["line"], key, "difference"))
            check(abs(cents(difference[key])) <= bound, (line["line"], key, difference, bound))
        by_kod = {}
        for p in rows:
            by_kod.setdefault(p["kod"], []).append(p)
        changed += [k for k, ps in by_kod.items() if len(ps) == 2 and ps[1]["tariff_from"] == change_day.isoformat()]
    check(changed, ("a tariff change inside the period gives two rows", change_day))


def pdf_pages(path):
    r = subprocess.run(["pdfinfo", path], capture_output=True, timeout=POPPLER_TIMEOUT, text=True)
    check(r.returncode == 0, r)
    pages = [int(line.split()[1]) for line in r.stdout.splitlines() if line.startswith("Pages:")]
    texts = []
    for n in range(1, pages[0] + 1):
        t = subprocess.run(["pdftotext", "-layout", "-f", str(n), "-l", str(n), path, "-"], capture_output=True,
                           timeout=POPPLER_TIMEOUT, text=True)
        check(t.returncode == 0, t)
        texts.append(t.stdout)
    return texts


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--web", required=True)
    parser.add_argument("--report", required=True)
    parser.add_argument("--logger", required=True)
    args = parser.parse_args()

    # The service and uchet-report run on one clock from 14:05:30 of today (--now), so that the
    # running shift is the same whatever the hour the suite runs at.
    today = datetime.date.today()
    clock = webtest.TestClock(datetime.datetime.combine(today, datetime.time(14, 5, 30)))
    previous = (today.replace(day=1) - datetime.timedelta(days=1)).replace(day=1)
    next_month = (today.replace(day=28) + datetime.timedelta(days=4)).replace(day=1)
    last = next_month - datetime.timedelta(days=1)
    # Two months, the second to its end, in a window that holds the present minute.
    shift = "%s-%s" % webtest.window_around_now(now=clock.now())
    query = "from=%s&to=%s&shift=%s" % (previous.isoformat(), last.isoformat(), shift)
    with tempfile.TemporaryDirectory(prefix="uchet-spreadsheet-") as work:
        data, tmp, calc_dir = (os.path.join(work, n) for n in ("data", "tmp", "calc"))
        for d in (data, tmp, calc_dir):
            os.makedirs(d)
        subprocess.run([args.logger, "--data", data, "--from", previous.isoformat() + " 00:00", "--to",
                        webtest.minute_text(clock.now()), "--quiet"], check=True, timeout=120)
        os.environ["TMPDIR"] = tmp  # the daemon's and uchet-report's
        daemon = webtest.Daemon(args.web, data, extra=clock.now_option())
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
        for sheet in ours.worksheets[1:3]:
            last_row = list(sheet.iter_rows())[-1]
            check(last_row[3].value == "=SUM(D3:D%d)" % (sheet.max_row - 1), last_row[3].value)
        # «Итого» and the products' line totals are the line sheets' totals, by formula.
        for row, caption in zip((8, 9), ("D", "E")):
            cells = [c.value for c in ours["Итого"][row]]
            check(cells[1:] == ["='ПЭТ-12'!%s%d" % (caption, ours["ПЭТ-12"].max_row),
                                "='Линия 1'!%s%d" % (caption, ours["Линия 1"].max_row), "=B%d+C%d" % (row, row)], cells)
        for sheet in ours.worksheets:
            for column in sheet.iter_cols(min_row=3 if sheet.title != "Итого" else 8):
                width = sheet.column_dimensions[column[0].column_letter].width
                shown = [str(c.value) for c in column if isinstance(c.value, (str, int)) and not str(c.value)[:1] == "="]
                check(all(len(text) <= width for text in shown), (column[0].column_letter, width, shown))
        check_workbook(openpyxl.load_workbook(xlsx_path, data_only=True), api, "stored values")
        report = os.path.join(work, "report.xlsx")
        r = subprocess.run([args.report, "--data", data, "--from-date", previous.isoformat(), "--to-date",
                            last.isoformat(), "--shift", shift, "--format", "xlsx", "--output", report,
                            *clock.now_option()],
                           capture_output=True, timeout=120)
        check(r.returncode == 0 and r.stdout == b"", r)
        check(os.listdir(tmp) == [], ("uchet-report left", os.listdir(tmp)))
        check_workbook(openpyxl.load_workbook(report, data_only=True), api, "uchet-report --output")

        # Calc recalculates the totals' formulas and saves its own results.
        through_calc = calc.convert(xlsx_path, "workbook")
        check_workbook(through_calc, api, "xlsx through Calc", with_view=False)
        check_statement(through_calc, api, "xlsx through Calc")
        # The demo's tariff of code 23 changes on the first of this month, inside the period.
        check_breakdown(api, today.replace(day=1))

        # 31 days' statement printed by Calc: «Итого», one page per line, the products.
        month = os.path.join(work, "month.xlsx")
        month_last = previous + datetime.timedelta(days=30)
        r = subprocess.run([args.report, "--data", data, "--from-date", previous.isoformat(), "--to-date",
                            month_last.isoformat(), "--format", "xlsx", "--output", month],
                           capture_output=True, timeout=120)
        check(r.returncode == 0, r)
        started = time.monotonic()
        pdf = calc.convert(month, "pdf", to="pdf")
        seconds = time.monotonic() - started
        pages = pdf_pages(pdf)
        period = "с %s по %s, смена 08:00–20:30" % (previous.strftime("%d.%m.%Y"), month_last.strftime("%d.%m.%Y"))
        check(len(pages) == 4, ("«Итого», a page per line, the products", len(pages)))
        for page, title in zip(pages, ["Выработка линий розлива " + period, "ПЭТ-12 — выработка " + period,
                                       "Линия 1 — выработка " + period, "Продукция и тарифы " + period]):
            check(title in page, (title, page[:400]))
        for n, page in enumerate(pages, 1):
            check("Страница %d из 4" % n in page and "ПЭТ-12, Линия 1" in page, (n, page[-300:]))
        for page in pages[1:3]:
            # Every begun day (on the 1st before 08:00 the 31st day has not) and the totals.
            days = sum(1 for d in range(31) if (previous + datetime.timedelta(days=d)).strftime("%d.%m.%Y") in page)
            check(page.count("Итого") == 1 and days >= 30, ("every day and the totals on the line's page", days))
        print("a month's statement: %d pages, %d bytes of PDF, %.1f s in Calc" % (len(pages), os.path.getsize(pdf),
                                                                                 seconds))
    print("ok")


if __name__ == "__main__":
    main()
