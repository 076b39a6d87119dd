"""The board page in headless Chromium: the pass's texts, live updates without a reload, and
the banners for old records, a failing pass and a service that goes away and comes back."""
import argparse
import datetime
import json
import os
import subprocess
import sys
import tempfile
import time
import unittest

import browser
import webtest

ARGS = None
REFRESH_MS = 1000
# A refresh, plus the time a fetch and a pass take on a loaded machine.
ONE_REFRESH = REFRESH_MS / 1000 + 3
RECEIVING = ["LabelDate", "LabelTime",
             "LabelAll", "LabelAllDal", "LabelWorkTime", "LabelIdle", "LabelPrice", "LabelIdlePrice",
             "LabelCurrent", "LabelMin", "LabelMax", "LabelAverage",
             "LabelL1All", "LabelL1AllDal", "LabelL1WorkTime", "LabelL1Idle", "LabelL1Price", "LabelL1IdlePrice",
             "LabelL1Current", "LabelL1Min", "LabelL1Max", "LabelL1Average"]


def wait_for(condition, seconds, what):
    deadline = time.monotonic() + seconds
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() > deadline:
            raise AssertionError("not within %.1f s: %s" % (seconds, what))
        time.sleep(0.1)


class BrowserTest(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory(prefix="uchet-web-browser-")
        self.data = os.path.join(self.tmp.name, "data")
        self.window = webtest.window_around_now()
        # The last ten minutes are appended later, while the page is open.
        webtest.make_data(ARGS.logger, self.data, to=datetime.datetime.now() - datetime.timedelta(minutes=10))
        self.port = webtest.free_port()
        self.daemon = self.start_daemon()
        self.driver = browser.make_driver()

    def tearDown(self):
        self.driver.quit()
        if self.daemon:
            self.daemon.stop()
        self.tmp.cleanup()

    def start_daemon(self):
        return webtest.Daemon(ARGS.web, self.data, self.port, ["--from", self.window[0], "--to", self.window[1]],
                              refresh_ms=REFRESH_MS)

    def page_labels(self):
        return self.driver.execute_script(
            "return arguments[0].map(n => [n, document.getElementById(n).textContent]);", RECEIVING)

    def banner(self):
        return self.driver.execute_script(
            "const b = document.getElementById('banner'); return b.hidden ? '' : b.textContent;")

    def pass_labels_now(self, window=None):
        """The page's receiving labels when they equal uchet-pass's at the service's instant."""
        window = window or self.window
        def agree():
            status, _, body = self.daemon.get("/api/v1/board?from=%s&to=%s" % window)
            if status != 200:
                return None
            board = json.loads(body)
            expected = [list(label) for label in
                        webtest.pass_labels(ARGS.uchet_pass, self.data, board["instant"], window)]
            shown = self.page_labels()
            return shown if shown == expected else None
        return wait_for(agree, ONE_REFRESH * 3, "the page shows uchet-pass's texts")

    def test_another_window_from_the_address(self):
        window = ("20:00", "08:00")
        self.driver.get(self.daemon.base + "?from=%s&to=%s" % window)
        self.pass_labels_now(window)
        self.assertIn("окно 20:00–08:00", self.driver.execute_script(
            "return document.getElementById('status').textContent;"))

    def test_live_board(self):
        self.driver.get(self.daemon.base)
        self.assertEqual(self.driver.execute_script("return document.querySelectorAll('.panel').length"), 16)
        self.assertEqual(self.driver.execute_script("return document.querySelectorAll('.label').length"), 53)
        self.driver.execute_script("window.uchetMarker = 'no reload';")

        before = dict(self.pass_labels_now())
        self.assertEqual(len(before), 22)
        wait_for(lambda: "5 минут" in self.banner(), ONE_REFRESH, "the stale-data banner (records 10 minutes old)")

        # The logger appends the last ten minutes: new figures within one refresh, no reload.
        subprocess.run([ARGS.logger, "--data", self.data, "--from", "yesterday", "--to", "now", "--quiet"], check=True, timeout=60)
        def figures(labels):
            return {name: text for name, text in labels.items() if name not in ("LabelDate", "LabelTime")}
        wait_for(lambda: figures(dict(self.page_labels())) != figures(before), ONE_REFRESH,
                 "the new figures of the appended minutes")
        self.pass_labels_now()
        wait_for(lambda: self.banner() == "", ONE_REFRESH, "the stale-data banner to clear")

        # The pass fails (ПЭТ-12's table is gone): the banner shows its message, the figures stay.
        shown = self.page_labels()
        table = os.path.join(self.data, "4127%d.dbf" % datetime.date.today().year)
        os.rename(table, table + ".away")
        try:
            text = wait_for(lambda: "Ошибка обновления данных" in self.banner() and self.banner(), ONE_REFRESH,
                            "the failed-pass banner")
            self.assertIn("Table does not exist.", text)
            self.assertIn("Последние данные на", text)
            self.assertEqual([label for label in self.page_labels() if label[0] not in ("LabelDate", "LabelTime")],
                             [label for label in shown if label[0] not in ("LabelDate", "LabelTime")])
        finally:
            os.rename(table + ".away", table)
        wait_for(lambda: self.banner() == "", ONE_REFRESH, "the failed-pass banner to clear")

        # The service stops: the banner says so within one refresh and keeps the figures.
        shown = self.page_labels()
        self.assertEqual(self.daemon.stop(), 0)
        self.daemon = None
        self.assertIn("Нет связи с сервером табло", wait_for(self.banner, ONE_REFRESH, "the connection-lost banner"))
        self.assertIn("Последние данные на", self.banner())
        self.assertEqual(self.page_labels(), shown)

        # It comes back on the same address: the banner goes and the figures return.
        self.daemon = self.start_daemon()
        wait_for(lambda: self.banner() == "", ONE_REFRESH * 2, "the banner to clear after the restart")
        self.pass_labels_now()
        self.assertEqual(self.driver.execute_script("return window.uchetMarker;"), "no reload")
        status = self.driver.execute_script("return document.getElementById('status').textContent;")
        self.assertIn("ПЭТ-12: последняя запись", status)

    def restart_daemon(self, extra):
        self.daemon.stop()
        self.daemon = webtest.Daemon(ARGS.web, self.data, self.port, extra, refresh_ms=REFRESH_MS)

    def test_reference_tables_not_loaded_have_their_banner_until_they_load(self):
        volum = os.path.join(self.data, "Volum.dbf")
        os.rename(volum, volum + ".away")
        self.restart_daemon(["--from", self.window[0], "--to", self.window[1]])
        self.driver.get(self.daemon.base)
        text = wait_for(lambda: "Тарифы" in self.banner() and self.banner(), ONE_REFRESH,
                        "the reference tables' banner")
        self.assertIn("Тарифы и объёмы не загружены: Table does not exist.\nFile: %s; суммы и декалитры неполны"
                      % volum, text)
        os.rename(volum + ".away", volum)
        wait_for(lambda: "Тарифы" not in self.banner(), ONE_REFRESH, "the reference tables' banner to clear")
        self.pass_labels_now()

    def test_the_services_own_window_texts_show_the_pass_failing_under_its_date_and_clock(self):
        self.restart_daemon(["--from", "8", "--to", "0:00"])
        self.driver.get(self.daemon.base)
        board = json.loads(self.daemon.get("/api/v1/board")[2])
        if board["status"] == "daily_pause":
            self.skipTest("the daily pause: the pass reads no window")
        text = wait_for(lambda: "Ошибка обновления данных" in self.banner() and self.banner(), ONE_REFRESH,
                        "the failed-pass banner")
        self.assertIn("'8' is not a valid time", text)
        def dated_and_clocked():  # the page shows the date and clock the failing pass wrote
            written = [[label["name"], label["text"]] for label in json.loads(self.daemon.get("/api/v1/board")[2])["labels"]]
            shown = [label for label in self.page_labels() if label[0] in ("LabelDate", "LabelTime")]
            return shown == written
        wait_for(dated_and_clocked, ONE_REFRESH * 3, "the date and clock of the failing pass")


if __name__ == "__main__":
    parser = argparse.ArgumentParser()
    parser.add_argument("--web", required=True)
    parser.add_argument("--uchet-pass", required=True)
    parser.add_argument("--logger", required=True)
    ARGS, rest = parser.parse_known_args()
    unittest.main(argv=[sys.argv[0], *rest], verbosity=2)
