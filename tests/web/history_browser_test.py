#!/usr/bin/env python3
"""The pages of past shifts in headless Chromium: a history page whose tables equal
uchet-report's rows, its CSV and JSON equal to uchet-report's bytes, a shift page with its
minute timeline, the links between them, the print style, and screenshots for the README.
Printed: two months of /history through Chromium's PDF (pdftotext: each line's «Итого» once,
after its last day, the products' heading on its table's page, the tables within the print
box, the moment it was made), and /shift's minutes in grey, the idle ones told apart from the
work ones by their hatching, the minute under way marked as such."""
import argparse
import csv
import datetime
import io
import json
import os
import subprocess
import sys
import tempfile

from selenium.webdriver.common.by import By

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import browser  # noqa: E402
import webtest  # noqa: E402


def check(condition, message):
    if not condition:
        raise AssertionError(message)


def comma(value):
    return str(value).replace(".", ",")


def money(value):
    return comma(f"{value:.2f}")


def ru_date(iso):
    if iso is None:
        return "нет тарифа"
    if iso == "":
        return "без даты"
    y, m, d = iso.split("-")
    return f"{d}.{m}.{y}"


def tariff(p):
    """A tariff as money is written, two decimals at least; none where none had started."""
    if p["tariff_from"] is None:
        return ""
    whole, _, decimals = str(p["tariff"]).partition(".")
    return whole + "," + decimals.ljust(2, "0")


def pdf_pages(path):
    pages = []
    n = 1
    while True:
        t = subprocess.run(["pdftotext", "-layout", "-f", str(n), "-l", str(n), path, "-"], capture_output=True,
                           timeout=30, text=True)
        if t.returncode != 0:
            break
        pages.append(t.stdout)
        n += 1
    check(pages, "pdftotext read the printed page")
    return pages


def check_printed_history(driver, daemon, query, api, work):
    """A statement printed from the browser: the totals once per line after its days, not a
    footer repeated on every page; «Продукция и тарифы» on the page of its table; no table
    wider than the print box; the moment the page was made, the billed sum and its reason."""
    driver.get(daemon.base + "history?" + query)
    pdf = os.path.join(work, "history.pdf")
    browser.print_pdf(driver, pdf)
    pages = pdf_pages(pdf)
    check(len(pages) >= 3, ("two months print on several pages", len(pages)))
    # The days' table's totals row: «Итого» and the packs (the breakdown's «Итого линии…» aside).
    totals = [n for n, page in enumerate(pages) for row in page.splitlines()
              if row.split()[:1] == ["Итого"] and row.split()[1:2] and row.split()[1].isdigit()]
    check(len(totals) == 2, ("each line's «Итого» once", totals))
    for line in api["lines"]:
        last = ru_date(line["days"][-1]["date"])
        check(any(last in page for page in pages), last)
    for n, page in enumerate(pages):
        if "Продукция и тарифы" in page:
            check("Сумма строк" in page and "Итого линии по сменам" in page, ("the heading with its table", n, page))
    check(sum(page.count("Продукция и тарифы") for page in pages) == 2, "a breakdown per line")
    check("Составлено " in pages[0], pages[0][:600])
    text = "".join(pages)
    check(text.count("К оплате — ") == 2, "the billed sum under each breakdown")
    # Laid out at the print box's width (A4 less 12 mm margins: 186 mm), nothing runs past it.
    browser.set_viewport(driver, 703, 900)
    driver.execute_cdp_cmd("Emulation.setEmulatedMedia", {"media": "print"})
    widths = driver.execute_script(
        "return [document.documentElement.clientWidth].concat(Array.from(document.querySelectorAll('table'),"
        " t => Math.ceil(t.getBoundingClientRect().right)));")
    check(all(right <= widths[0] for right in widths[1:]), ("tables within the print box", widths))
    footer = driver.execute_script("return getComputedStyle(document.querySelector('table.history-table tfoot'))"
                                   ".display;")
    check(footer == "table-row-group", footer)
    driver.execute_cdp_cmd("Emulation.setEmulatedMedia", {"media": ""})
    browser.set_viewport(driver, 1280, 900)


def cell_greys(driver, svg, rect):
    """The grey levels inside one minute's cell of a timeline's screenshot."""
    box = driver.execute_script(
        "const s = arguments[0].getBoundingClientRect(), r = arguments[1].getBoundingClientRect();"
        "return [r.left - s.left, r.top - s.top, r.width, r.height];", svg, rect)
    rows = browser.grey_png(svg.screenshot_as_png)
    x0, y0, w, h = (int(round(v)) for v in box)
    return [v for row in rows[y0 + 1:y0 + h - 1] for v in row[x0 + 1:x0 + w - 1]]


def check_shift_in_grey(driver):
    """In grey, as a black-and-white printer and a colour-blind reader see them, the idle minutes
    differ from the work minutes by their hatching, not by their colour alone."""
    svg = driver.find_element(By.CSS_SELECTOR, "#line-4127 svg.timeline")
    minutes = svg.find_elements(By.CSS_SELECTOR, "rect.minute")
    kinds = [m.get_attribute("class").split()[1] for m in minutes]
    working, idle = minutes[kinds.index("working")], minutes[kinds.index("idle")]
    work_greys, idle_greys = cell_greys(driver, svg, working), cell_greys(driver, svg, idle)
    check(max(work_greys) - min(work_greys) < 20, ("a work minute is plain", sorted(set(work_greys))))
    check(max(idle_greys) - min(idle_greys) >= 80, ("an idle minute is hatched", sorted(set(idle_greys))))


def report(binary, data, *args):
    r = subprocess.run([binary, "--data", data, *args], capture_output=True, timeout=webtest.TIMEOUT * 6)
    check(r.returncode == 0, r.stderr)
    return r.stdout


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--web", required=True)
    parser.add_argument("--report", required=True)
    parser.add_argument("--logger", required=True)
    parser.add_argument("--docs", help="write the screenshots here")
    args = parser.parse_args()

    today = datetime.date.today()
    first = today - datetime.timedelta(days=14)
    # The two whole months before this one, printed.
    printed_last = today.replace(day=1) - datetime.timedelta(days=1)
    printed_first = (printed_last.replace(day=1) - datetime.timedelta(days=1)).replace(day=1)
    printed = "from=%s&to=%s&shift=08:00-20:30" % (printed_first.isoformat(), printed_last.isoformat())
    last = today - datetime.timedelta(days=1)
    shift = "08:00-20:30"
    query = "from=%s&to=%s&shift=%s" % (first.isoformat(), last.isoformat(), shift)
    with tempfile.TemporaryDirectory(prefix="uchet-history-browser-") as work:
        data = os.path.join(work, "data")
        os.makedirs(data)
        subprocess.run([args.logger, "--data", data, "--from", printed_first.isoformat() + " 00:00", "--to", "now",
                        "--quiet"], check=True, timeout=120)
        daemon = webtest.Daemon(args.web, data, extra=["--from", "08:00", "--to", "20:30"])
        driver = browser.make_driver(1280, 900)
        try:
            # The download and the API are uchet-report's very bytes.
            status, headers, body = daemon.get("/history.csv?" + query)
            check(status == 200 and headers["Content-Type"].startswith("text/csv"), (status, headers))
            check("attachment" in headers.get("Content-Disposition", ""), headers)
            csv_bytes = report(args.report, data, "--from-date", first.isoformat(), "--to-date", last.isoformat(),
                               "--shift", shift, "--format", "csv")
            check(body == csv_bytes, "the page's CSV is uchet-report's")
            status, _, body = daemon.get("/api/v1/history?" + query)
            api = json.loads(body)
            check(status == 200 and body == report(args.report, data, "--from-date", first.isoformat(), "--to-date",
                                                   last.isoformat(), "--shift", shift, "--format", "json"),
                  "the API's JSON is uchet-report's")
            for bad, words in (("/history?from=2024-01-01&to=2025-03-01", b"400 days"),
                               ("/history?from=2026-13-01", b"not a date"),
                               ("/history?shift=8:00-20:30", b"not a shift window"),
                               ("/api/v1/history?from=2026-02-01&to=2026-01-01", b"before"),
                               ("/shift?date=yesterday", b"not a date")):
                status, _, body = daemon.get(bad)
                check(status == 400 and words in body, (bad, status, body))

            # The history page: each line's table equals uchet-report's rows for that line.
            driver.get(daemon.base + "history?" + query)
            rows = list(csv.reader(io.StringIO(csv_bytes.decode("utf-8-sig"), newline=""), delimiter=";"))[1:]
            tables = driver.find_elements(By.CSS_SELECTOR, "table.history-table")
            check(len(tables) == 2, "a table per line")
            for table in tables:
                caption = table.get_attribute("data-line")
                expected = [[r[1]] + r[3:10] for r in rows if r[0] == caption]
                shown = [[cell.text for cell in tr.find_elements(By.CSS_SELECTOR, "td, th")]
                         for tr in table.find_elements(By.CSS_SELECTOR, "tbody tr, tfoot tr")]
                check(shown == expected, (caption, shown, expected))
            check(not driver.find_elements(By.CSS_SELECTOR, "tr.running"), "a past period has no running shift")

            # Under each line's table its products at each tariff, as the JSON has them.
            breakdowns = driver.find_elements(By.CSS_SELECTOR, "section.line table.breakdown")
            check(len(breakdowns) == 2, "a breakdown per line")
            for table, line in zip(breakdowns, api["lines"]):
                shown = [[cell.text for cell in tr.find_elements(By.CSS_SELECTOR, "td, th")]
                         for tr in table.find_elements(By.CSS_SELECTOR, "tbody tr, tfoot tr")]
                expected = [[str(p["kod"]), p["name"], comma(p["volume"]) if p["volume"] is not None else "нет объёма",
                             tariff(p), ru_date(p["tariff_from"]), str(p["packs"]), money(p["decalitres"]),
                             money(p["payable"])] for p in line["products"]]
                for caption, sums in (("Сумма строк", line["products_sum"]), ("Итого линии по сменам", line["totals"]),
                                      ("Разница (итог по сменам − сумма строк)", line["products_difference"])):
                    expected.append([caption, str(sums["packs"]), money(sums["decalitres"]), money(sums["payable"])])
                check(shown == expected, (line["line"], shown, expected))
                check(any(p["kod"] == 1 for p in line["products"]) and
                      all(p["name"] == "смена продукта" for p in line["products"] if p["kod"] == 1), "code 1 named")

            # This month in a window that holds the present minute: the running shift is the
            # last row of each line, styled and labelled; no day after it is listed.
            window = "%s-%s" % webtest.window_around_now()
            driver.get(daemon.base + "history?shift=" + window)
            for table in driver.find_elements(By.CSS_SELECTOR, "table.history-table"):
                body_rows = table.find_elements(By.CSS_SELECTOR, "tbody tr")
                running = table.find_elements(By.CSS_SELECTOR, "tbody tr.running")
                check(len(running) == 1 and running[0] == body_rows[-1], "one running shift, the last row")
                label = running[0].find_element(By.CSS_SELECTOR, "td .running-label")
                check(label.text == "смена идёт", label.text)
                cell = running[0].find_element(By.CSS_SELECTOR, "td.number")
                check(cell.value_of_css_property("background-color") == "rgba(255, 242, 204, 1)",
                      cell.value_of_css_property("background-color"))
                shown = datetime.datetime.strptime(running[0].find_element(By.TAG_NAME, "a").text, "%d.%m.%Y").date()
                # The night shift that began this evening ends, and is listed, tomorrow.
                check(shown in (today, today + datetime.timedelta(days=1)), shown)
                check(all("running" not in (tr.get_attribute("class") or "") for tr in body_rows[:-1]), "the rest ended")
            driver.get(daemon.base + "history?" + query)

            bars = driver.find_elements(By.CSS_SELECTOR, "section.line svg.chart rect")
            check(len(bars) == 2 * ((last - first).days + 1), "a bar per line and day")
            if args.docs:
                driver.save_screenshot(os.path.join(args.docs, "history.png"))
                browser.set_viewport(driver, 390, 844)
                driver.get(daemon.base + "history?" + query)
                driver.save_screenshot(os.path.join(args.docs, "history-phone.png"))
                browser.set_viewport(driver, 1280, 900)
            # Printed, the links go and the tables stay.
            driver.execute_cdp_cmd("Emulation.setEmulatedMedia", {"media": "print"})
            check(driver.find_element(By.TAG_NAME, "nav").value_of_css_property("display") == "none", "nav in print")
            check(driver.find_element(By.CSS_SELECTOR, "table.history-table").is_displayed(), "table in print")
            driver.execute_cdp_cmd("Emulation.setEmulatedMedia", {"media": ""})
            status, _, body = daemon.get("/api/v1/history?" + printed)
            check(status == 200, status)
            check_printed_history(driver, daemon, printed, json.loads(body), work)
            driver.get(daemon.base + "history?" + query)

            # A row's date leads to its shift, whose figures are the row's.
            day = last.strftime("%d.%m.%Y")
            driver.find_element(By.LINK_TEXT, day).click()
            check("/shift?date=" + last.isoformat() in driver.current_url, driver.current_url)
            pet = [r for r in rows if r[0] == "ПЭТ-12" and r[1] == day][0]
            check(driver.find_element(By.CSS_SELECTOR, "#line-4127 td[data-label=LabelAll]").text == pet[3], pet)
            check(driver.find_element(By.CSS_SELECTOR, "#line-4127 td[data-label=LabelWorkTime]").text == pet[6], pet)
            minutes = driver.find_elements(By.CSS_SELECTOR, "#line-4127 svg.timeline rect.minute")
            check(len(minutes) == 12 * 60 + 31, "a cell per minute from 08:00 to 20:30")
            classes = {m.get_attribute("class").split()[1] for m in minutes}
            check({"working", "idle"} <= classes, classes)
            legend = driver.find_elements(By.CSS_SELECTOR, ".legend .swatch")
            check(len(legend) == 4, "a legend of the four kinds of minute")
            stops = driver.find_elements(By.CSS_SELECTOR, "#line-4127 table.stops tbody tr")
            idle_cells = sum(1 for m in minutes if "idle" in m.get_attribute("class").split())
            check(sum(int(s.find_elements(By.TAG_NAME, "td")[2].text) for s in stops) == idle_cells,
                  "the stops are the idle minutes")
            check(driver.find_elements(By.CSS_SELECTOR, "#line-4127 table.products tbody tr"), "products")
            check_shift_in_grey(driver)
            check(driver.find_element(By.CSS_SELECTOR, ".moment").text.startswith("Цифры — на конец смены, " + day),
                  "an ended shift's figures are of its end")
            if args.docs:
                driver.save_screenshot(os.path.join(args.docs, "shift.png"))

            # Today's shift in a window that holds the present minute: it says it is running, and
            # the minutes after the moment are shown apart from minutes without a record.
            from_text, to_text = webtest.window_around_now()
            moment = datetime.datetime.now()
            driver.get(daemon.base + "shift?shift=%s-%s" % (from_text, to_text))
            check("смена идёт" in driver.find_element(By.CSS_SELECTOR, "h1 .running-label").text, "running in the title")
            legend = driver.find_elements(By.CSS_SELECTOR, ".legend > span")
            check([e.text for e in legend][-2:] == ["идёт сейчас", "ещё не наступила"] and len(legend) == 6,
                  [e.text for e in legend])
            for line in ("4127", "4705"):
                minutes = driver.find_elements(By.CSS_SELECTOR, "#line-%s svg.timeline rect.minute" % line)
                kinds = [m.get_attribute("class").split()[1] for m in minutes]
                to_come = kinds.index("not-yet")
                check(all(k == "not-yet" for k in kinds[to_come:]), "every minute after the moment is to come")
                check("not-yet" not in kinds[:to_come], kinds)
                # The first minute to come follows the moment (the clock may have moved on since).
                start = datetime.datetime.combine(moment.date(), datetime.time.fromisoformat(from_text))
                if start > moment:
                    start -= datetime.timedelta(days=1)
                elapsed = int((moment - start).total_seconds() // 60)
                check(elapsed + 1 <= to_come <= elapsed + 3, (line, to_come, elapsed))
                fill = minutes[-1].value_of_css_property("fill")
                check(minutes[-1].get_attribute("fill") == "#eaf1fb", fill)
                check("нет записи" not in minutes[-1].find_element(By.TAG_NAME, "title").get_attribute("textContent"),
                      "a minute to come is not a missed one")
                # The minute under way is outlined and never called a missed one.
                under_way = [m for m in minutes if "under-way" in m.get_attribute("class").split()]
                check(len(under_way) == 1 and elapsed <= minutes.index(under_way[0]) <= elapsed + 2, (line, under_way))
                title = under_way[0].find_element(By.TAG_NAME, "title").get_attribute("textContent")
                check("минута идёт" in title and "нет записи" not in title, title)
            check(driver.find_element(By.CSS_SELECTOR, ".moment").text.startswith("Цифры — на "), "the moment")
            names = [tr.find_elements(By.TAG_NAME, "td")[1].text
                     for tr in driver.find_elements(By.CSS_SELECTOR, "table.products tbody tr")
                     if tr.find_elements(By.TAG_NAME, "td")[0].text == "1"]
            check(all(n == "смена продукта" for n in names), names)
            if args.docs:
                driver.save_screenshot(os.path.join(args.docs, "shift-running.png"))

            # The live board leads to today's shift.
            driver.get(daemon.base)
            link = driver.find_element(By.CSS_SELECTOR, "a#today-shift")
            link.click()
            check("/shift" in driver.current_url and today.strftime("%d.%m.%Y") in driver.title, driver.title)
        finally:
            driver.quit()
            daemon.stop()
    print("ok")


if __name__ == "__main__":
    main()
