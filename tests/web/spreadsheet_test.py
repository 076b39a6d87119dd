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
PACKS = "#,##0"
TARIFF = "0.00#############"
MONTHS = ("январь", "февраль", "март", "апрель", "май", "июнь", "июль", "август", "сентябрь", "октябрь", "ноябрь",
          "декабрь")
PRODUCTS = "Продукция и тарифы"
POPPLER_TIMEOUT = 30
# The plant's [statement], an "&" and quotes included (a page header's code character).
PARTIES = {"executor": "ООО «Розлив & Ко», ИНН 7700000000", "customer": "АО «Напитки»",
           "basis": "договор № 14/2026 от 10.01.2026", "vat": "НДС не облагается",
           "prepared-by": "Бухгалтер, Иванова И. И.", "checked-by": "Главный бухгалтер, Петров П. П.",
           "number": "17/2027"}
FACTS = (("executor", "Исполнитель"), ("customer", "Заказчик"), ("basis", "Основание"), ("vat", "НДС"))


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


def month_of(iso):
    y, m, _ = iso.split("-")
    return "Итого за %s %s" % (MONTHS[int(m) - 1], y)


def check_workbook(book, api, what, with_view=True):
    """«Итого», a sheet per line, «Продукция и тарифы»; on a line's sheet, under its title and
    headings: dates, grouped integers, grouped two-decimal numbers and durations; over more
    than one month a subtotal after each month's days equal to their sums, the totals the sums
    of the days. (Calc headless saves no view, so a workbook it wrote has no frozen row.)"""
    check(book.sheetnames == ["Итого"] + [line["line"] for line in api["lines"]] + [PRODUCTS], (what, book.sheetnames))
    for sheet, line in zip(book.worksheets[1:], api["lines"]):
        rows = list(sheet.iter_rows())
        check(not with_view or sheet.freeze_panes == "A3", (what, "the header row stays in view", sheet.freeze_panes))
        months = sorted({month_of(d["date"]) for d in line["days"]}, key=lambda t: [d["date"] for d in line["days"]
                                                                                  if month_of(d["date"]) == t][0])
        subtotals = months if len(months) > 1 else []
        check(len(rows) == 3 + len(line["days"]) + len(subtotals), (what, len(rows)))
        check(rows[1][3].value == "Выпущено, упак", (what, rows[1][3].value))
        day_rows = [r for r in rows[2:-1] if r[1].is_date]
        month_rows = [r for r in rows[2:-1] if not r[1].is_date]
        check([r[1].value for r in month_rows] == subtotals, (what, "a subtotal per month", subtotals))
        for row, day in zip(day_rows + [rows[-1]], line["days"] + [line["totals"]]):
            totals = day is line["totals"]
            values = [c.value for c in row]
            check(values[0] == line["line"] and values[2] == api["shift"], (what, values))
            if totals:
                check(values[1] == "Итого", (what, values))
            else:
                check(row[1].is_date and values[1].date().isoformat() == day["date"], (what, values))
                check("dd" in row[1].number_format and "yyyy" in row[1].number_format, row[1].number_format)
            check(type(values[3]) is int and values[3] == day["packs"], (what, values))
            check(row[3].number_format == PACKS, (what, "packs grouped", row[3].number_format))
            for column, key in ((4, "decalitres"), (5, "payable"), (8, "lost_profit")):
                check(row[column].data_type == "n" and cents(values[column]) == cents(day[key]), (what, key, values))
                check(row[column].number_format == GROUPED, row[column].number_format)
            for column, key in ((6, "work_minutes"), (7, "idle_minutes")):
                check(row[column].number_format == "[h]:mm", row[column].number_format)
                check(minutes_of(values[column]) == day[key], (what, key, values))
            check(values[9] == day["average_per_hour"], (what, values))
            check(values[10] == state(day), (what, values))
        # Each month's subtotal is the sum of its days; the totals the sum of all the days.
        groups = [(rows[-1], day_rows)] + [(m, [r for r in day_rows if month_of(r[1].value.date().isoformat()) ==
                                                m[1].value]) for m in month_rows]
        for total, body in groups:
            for column in (3, 4, 5, 8):
                check(cents(sum(r[column].value for r in body)) == cents(total[column].value),
                      (what, total[1].value, column, "adds up"))
            for column in (6, 7):
                check(sum(minutes_of(r[column].value) for r in body) == minutes_of(total[column].value),
                      (what, total[1].value, column, "hours and minutes add up"))


def ru_period(api):
    return "с %s по %s, смена %s" % (ru_date(api["from"]), ru_date(api["to"]), api["shift"].replace("-", "–"))


def check_statement(book, api, what, parties=PARTIES):
    """The workbook as a statement to print, check and sign (read back after Calc's conversion):
    every sheet A4 landscape one page wide with its headings repeated, the lines, the period and
    the parties in the header, page N of M, the number and the moment it was made in the footer;
    the line sheets' titles; «Итого» with the number and the period in words, the parties set
    (none of those unset), both lines and their sum, the sum billed and why the products' rows
    differ, the signatures; «Продукция и тарифы» against the JSON, with its sentence per line."""
    period = ru_period(api)
    captions = [line["line"] for line in api["lines"]]
    number = api["statement"]["number"]
    check(number == parties["number"], (what, number))
    for sheet in book.worksheets:
        setup = sheet.page_setup
        check(setup.orientation == "landscape" and int(setup.paperSize) == 9, (what, sheet.title, "A4 landscape"))
        check(sheet.sheet_properties.pageSetUpPr.fitToPage and int(setup.fitToWidth) == 1 and
              int(setup.fitToHeight) == 0, (what, sheet.title, "one page wide, as many tall as need be"))
        check(sheet.print_title_rows == "$1:$2" or sheet.title == "Итого", (what, sheet.title, sheet.print_title_rows))
        # The executor and the customer under the period, where set.
        header = "\n".join([period] + ["; ".join("%s: %s" % (name, parties[key]) for key, name in FACTS[:2]
                                                if key in parties)][:1 if not parties else 2])
        check(sheet.oddHeader.left.text == ", ".join(captions) and
              sheet.oddHeader.right.text.replace("&&", "&") == header,
              (what, sheet.title, sheet.oddHeader.left.text, sheet.oddHeader.right.text))
        check(sheet.oddFooter.left.text.startswith("Составлено ") and
              sheet.oddFooter.center.text == "Ведомость № " + number and
              sheet.oddFooter.right.text == "Страница &P из &N", (what, sheet.title, sheet.oddFooter.left.text))
    for sheet, line in zip(book.worksheets[1:3], api["lines"]):
        check(sheet["A1"].value == "%s — выработка %s" % (line["line"], period), (what, sheet["A1"].value))

    # «Итого»: the number and the period in words, what the statement covers, then a row per
    # figure: each line's and their sum; the sum billed, its note, the signatures.
    rows = [[c.value for c in r] for r in book["Итого"].iter_rows()]
    check(rows[0][0] == "Ведомость № %s — выработка линий розлива %s" % (number, api["statement"]["period_text"]),
          (what, rows[0]))
    heading = [r[0] for r in rows].index("Показатель")
    check(book["Итого"].print_title_rows == "$1:$%d" % (heading + 1), book["Итого"].print_title_rows)
    facts = {r[0]: r[1] for r in rows[1:heading] if r[0]}
    running = not all(line["totals"]["complete"] for line in api["lines"])
    check(facts["Период"] == "с %s по %s" % (ru_date(api["from"]), ru_date(api["to"])), (what, facts))
    check(facts["Смена"] == api["shift"].replace("-", "–"), (what, facts))
    check(facts["Смена, что ещё идёт"].startswith("включена" if running else "не включена"), (what, facts, running))
    for key, name in FACTS:
        check(facts.get(name) == parties.get(key), (what, name, facts.get(name), "set, or left out"))
    check(rows[heading] == ["Показатель"] + captions + ["Обе линии"], (what, rows[heading]))
    figures = {r[0]: r[1:] for r in rows[heading + 1:] if r[0]}
    for caption, key, money in (("Выпущено, упак", "packs", False), ("Выпущено, дал", "decalitres", True),
                                ("Сумма за оплату услуги, руб", "payable", True),
                                ("Упущенная выгода, руб", "lost_profit", True), ("К оплате, руб", "payable", True)):
        values = [line["totals"][key] for line in api["lines"]]
        shown = figures[caption][:3]
        if money:
            check([cents(v) for v in shown] == [cents(v) for v in values] + [sum(cents(v) for v in values)],
                  (what, caption, shown, values))
        else:
            check(shown == values + [sum(values)], (what, caption, shown, values))
    for caption, key in (("Работа линии, ч:мин", "work_minutes"), ("Простои, ч:мин", "idle_minutes")):
        values = [line["totals"][key] for line in api["lines"]]
        check([minutes_of(v) for v in figures[caption][:3]] == values + [sum(values)], (what, caption))
    sheet = book["Итого"]
    packs_row = heading + 2
    check([c.number_format for c in sheet[packs_row]][1:4] == [PACKS] * 3, (what, "packs grouped in «Итого»"))
    check([c.number_format for c in sheet[packs_row + 1]][1:4] == [GROUPED] * 3, (what, "money grouped in «Итого»"))
    billed = [r[1] for r in rows if r[1] and str(r[1]).startswith("К оплате — итоги линий по сменам")]
    check(len(billed) == 1 and ("НДС не облагается" in billed[0]) == ("vat" in parties), (what, billed))
    signers = {r[0]: r[1:4] for r in rows if r[0] in ("Составил", "Проверил")}
    for role, key in (("Составил", "prepared-by"), ("Проверил", "checked-by")):
        check(signers[role][0] == parties.get(key, "должность, ФИО ________________________") and
              signers[role][1].startswith("подпись ___") and signers[role][2].startswith("дата «"),
              (what, role, signers.get(role)))

    # «Продукция и тарифы»: the JSON's rows per line, then the sums, the totals, the difference
    # and the sentence on which sum is billed and why the rows' sum differs.
    sheet = book[PRODUCTS]
    rows = [r for r in sheet.iter_rows(min_row=3) if any(c.value is not None for c in r)]
    expected = []
    for line in api["lines"]:
        for p in line["products"]:
            start = (ru_date(p["tariff_from"]) if p["tariff_from"] else
                     "без даты" if p["tariff_from"] == "" else "нет тарифа")
            expected.append((line["line"], p["kod"], p["name"], p["volume"],
                             None if p["tariff_from"] is None else p["tariff"], start, p["packs"], p["decalitres"],
                             p["payable"]))
        for caption, sums in (("Сумма строк", line["products_sum"]), ("Итого линии по сменам", line["totals"]),
                              ("Разница (итог по сменам − сумма строк)", line["products_difference"])):
            expected.append((line["line"], None, caption, None, None, None, sums["packs"], sums["decalitres"],
                             sums["payable"]))
        expected.append(line)
    check(len(rows) == len(expected), (what, len(rows), len(expected)))
    for row, want in zip(rows, expected):
        values = [c.value for c in row]
        if isinstance(want, dict):
            # «К оплате — 539 407,73 руб.: …», the rows' sum and the difference in words.
            payable = "{:,.2f}".format(Decimal(str(want["totals"]["payable"]))).replace(",", " ").replace(".", ",")
            check(values[0].startswith("К оплате — %s руб.: итог линии по сменам" % payable), (what, values[0]))
            differs = cents(want["products_difference"]["payable"]) != 0
            check(("отсекает" in values[0]) == differs, (what, values[0], want["products_difference"]))
            continue
        if isinstance(values[5], datetime.datetime):
            check(row[5].is_date, (what, values))
            values[5] = values[5].strftime("%d.%m.%Y")
        if values[3] == "нет объёма":
            values[3] = None
        check(values[:3] == list(want[:3]) and values[5] == want[5] and values[6] == want[6], (what, values, want))
        for column in (3, 4):
            check((values[column] is None and want[column] is None) or
                  Decimal(str(values[column])) == Decimal(str(want[column])), (what, column, values, want))
        if want[1] is not None:
            check(row[4].number_format == TARIFF and row[6].number_format == PACKS and row[1].number_format == "0",
                  (what, "tariff with two decimals", row[4].number_format, row[6].number_format))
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
        # No user's uchet.ini of this machine: the parties are the test's alone.
        os.environ["XDG_CONFIG_HOME"] = os.path.join(work, "no-configuration")
        settings = os.path.join(work, "uchet.ini")
        with open(settings, "w", encoding="utf-8") as f:
            f.write("[statement]\n" + "".join("%s=%s\n" % item for item in PARTIES.items()))
        daemon = webtest.Daemon(args.web, data, extra=["--settings", settings, *clock.now_option()])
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
            # The totals are the SUM of the days alone, each month's subtotal that of its days.
            rows = list(sheet.iter_rows())
            subtotals = [r[0].row for r in rows[2:-1] if str(r[1].value).startswith("Итого за ")]
            check(len(subtotals) == 2 and rows[-1][0].row == subtotals[-1] + 1, (sheet.title, subtotals))
            check(rows[-1][3].value == "=SUM(D3:D%d,D%d:D%d)" % (subtotals[0] - 1, subtotals[0] + 1, subtotals[1] - 1),
                  rows[-1][3].value)
            check(sheet[subtotals[1]][3].value == "=SUM(D%d:D%d)" % (subtotals[0] + 1, subtotals[1] - 1),
                  sheet[subtotals[1]][3].value)
            # A page ends with each month but the last.
            check([b.id for b in sheet.row_breaks.brk] == [subtotals[0]], (sheet.title, sheet.row_breaks.brk))
        # «Итого» and the products' line totals are the line sheets' totals, by formula.
        first_figure = [c.value for c in ours["Итого"]["A"]].index("Выпущено, упак") + 1
        for row, caption in zip((first_figure, first_figure + 1), ("D", "E")):
            cells = [c.value for c in ours["Итого"][row]]
            check(cells[1:] == ["='ПЭТ-12'!%s%d" % (caption, ours["ПЭТ-12"].max_row),
                                "='Линия 1'!%s%d" % (caption, ours["Линия 1"].max_row), "=B%d+C%d" % (row, row)], cells)
        for sheet in ours.worksheets:
            # A text merged over several columns wraps within them.
            for column in sheet.iter_cols(min_row=3 if sheet.title != "Итого" else first_figure):
                width = sheet.column_dimensions[column[0].column_letter].width
                shown = [str(c.value) for c in column if isinstance(c.value, (str, int)) and not str(c.value)[:1] == "="
                         and c.coordinate not in sheet.merged_cells]
                check(all(len(text) <= width for text in shown), (column[0].column_letter, width, shown))
        check_workbook(openpyxl.load_workbook(xlsx_path, data_only=True), api, "stored values")
        report = os.path.join(work, "report.xlsx")
        r = subprocess.run([args.report, "--data", data, "--from-date", previous.isoformat(), "--to-date",
                            last.isoformat(), "--shift", shift, "--format", "xlsx", "--output", report,
                            "--settings", settings, *clock.now_option()],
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
        month_last = today.replace(day=1) - datetime.timedelta(days=1)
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
        for page, title in zip(pages, ["— выработка линий розлива за ", "ПЭТ-12 — выработка " + period,
                                       "Линия 1 — выработка " + period, "Продукция и тарифы " + period]):
            check(title in page, (title, page[:400]))
        for n, page in enumerate(pages, 1):
            check("Страница %d из 4" % n in page and "ПЭТ-12, Линия 1" in page, (n, page[-300:]))
        for page in pages[1:3]:
            # Every begun day (on the 1st before 08:00 the 31st day has not) and the totals.
            length = (month_last - previous).days + 1
            days = sum(1 for d in range(length) if (previous + datetime.timedelta(days=d)).strftime("%d.%m.%Y") in page)
            check(page.count("Итого") == 1 and days == length, ("every day and the totals on the line's page", days))
        # Without a [statement] the parties are left out and the signers' lines stay to be filled.
        plain = openpyxl.load_workbook(month, data_only=True)["Итого"]
        labels = [c.value for c in plain["A"]]
        check(not {"Исполнитель", "Заказчик", "Основание", "НДС"} & set(labels), labels)
        check(plain["B%d" % (labels.index("Составил") + 1)].value.startswith("должность, ФИО ___"), "a blank signer")

        # A night statement says what a row's date is, and the first and last nights' bounds.
        night = os.path.join(work, "night.xlsx")
        r = subprocess.run([args.report, "--data", data, "--from-date", previous.isoformat(), "--to-date",
                            month_last.isoformat(), "--shift", "20:00-08:00", "--format", "xlsx", "--output", night],
                           capture_output=True, timeout=120)
        check(r.returncode == 0, r)
        night_book = calc.convert(night, "night")
        bounds = "с %s 20:00 по %s 08:00" % ((previous - datetime.timedelta(days=1)).strftime("%d.%m.%Y"),
                                            month_last.strftime("%d.%m.%Y"))
        facts = {row[0].value: row[1].value for row in night_book["Итого"].iter_rows() if row[0].value}
        check(facts["Период"] == "с %s по %s: ночи %s" % (previous.strftime("%d.%m.%Y"),
                                                          month_last.strftime("%d.%m.%Y"), bounds), facts)
        check(facts["Дата строки"] == "день, которым ночная смена заканчивается", facts)
        check(night_book["ПЭТ-12"]["A1"].value.endswith(
            "смена 20:00–08:00 (дата — день окончания ночи; %s)" % bounds), night_book["ПЭТ-12"]["A1"].value)

        # Two months printed by Calc: a line's pages end with a month (its subtotal, no day of
        # the next month on that page), each line's totals once.
        pdf = calc.convert(report, "two-months-pdf", to="pdf")
        for line in api["lines"]:
            line_pages = [p for p in pdf_pages(pdf) if "%s — выработка" % line["line"] in p]
            first_month = month_of(line["days"][0]["date"])
            ending = [p for p in line_pages if first_month in p]
            check(len(ending) == 1, (line["line"], "the first month's subtotal on one page"))
            later = [d["date"] for d in line["days"] if month_of(d["date"]) != first_month]
            rows = [r.split(line["line"], 1)[1].split()[:1] for r in ending[0].splitlines()
                    if r.strip().startswith(line["line"] + " ")]
            check(rows and not any(r == [ru_date(d)] for r in rows for d in later),
                  (line["line"], "the next month on a page of its own"))

        # Gnumeric prints the same month with every figure whole: a number too wide for its
        # column would print as "###", the bold totals first.
        gnumeric_pdf = os.path.join(work, "month-gnumeric.pdf")
        r = subprocess.run(["ssconvert", month, gnumeric_pdf], capture_output=True, timeout=CALC_TIMEOUT,
                           env=dict(os.environ, LC_ALL="ru_RU.UTF-8", LANG="ru_RU.UTF-8", HOME=calc_dir))
        check(r.returncode == 0 and os.path.exists(gnumeric_pdf), r)
        printed = "".join(pdf_pages(gnumeric_pdf))
        check("##" not in printed, ("a clipped figure in Gnumeric", printed[:2000]))
        check("Обе линии" in printed and "К оплате, руб" in printed, "«Итого»'s headings whole")
        print("a month's statement: %d pages, %d bytes of PDF, %.1f s in Calc" % (len(pages), os.path.getsize(pdf),
                                                                                 seconds))
    print("ok")


if __name__ == "__main__":
    main()
