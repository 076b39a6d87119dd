"""The board page in headless Chromium: the pass's texts, live updates without a reload, and
the banners for old records, a failing pass and a service that goes away and comes back."""
import argparse
import datetime
import http.client
import http.server
import json
import os
import subprocess
import sys
import tempfile
import threading
import time
import unittest
import urllib.parse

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


wait_for = webtest.wait_for


class PendingProxy:
    """Passes every request on to the service, but while `holding` answers the board's API as the
    service does for a window whose first pass has not come yet: what a page meets when the
    service's pass thread is stuck on a share."""

    def __init__(self, port):
        proxy = self
        self.holding = True
        self.board_requests = 0

        class Handler(http.server.BaseHTTPRequestHandler):
            def do_GET(self):
                if self.path.startswith("/api/v1/board"):
                    proxy.board_requests += 1
                    if proxy.holding:
                        query = urllib.parse.parse_qs(urllib.parse.urlsplit(self.path).query)
                        body = json.dumps({"status": "pending", "error": "The first pass for this window is still running",
                                           "window": {"from": query["from"][0], "to": query["to"][0]}}).encode()
                        return self.answer(503, [("Content-Type", "application/json"), ("Retry-After", "1")], body)
                connection = http.client.HTTPConnection("127.0.0.1", port, timeout=webtest.TIMEOUT)
                try:
                    connection.request("GET", self.path)
                    response = connection.getresponse()
                    self.answer(response.status, response.getheaders(), response.read())
                finally:
                    connection.close()

            def answer(self, status, headers, body):
                self.send_response(status)
                for name, value in headers:
                    if name.lower() not in ("content-length", "connection", "date", "server"):
                        self.send_header(name, value)
                self.send_header("Content-Length", str(len(body)))
                self.end_headers()
                self.wfile.write(body)

            def log_message(self, *args):
                pass

        self.server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
        self.base = "http://127.0.0.1:%d/" % self.server.server_address[1]
        self.thread = threading.Thread(target=self.server.serve_forever, daemon=True)
        self.thread.start()

    def close(self):
        self.server.shutdown()
        self.server.server_close()
        self.thread.join(webtest.TIMEOUT)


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

    def test_a_window_still_pending_after_a_pass_is_said(self):
        window = ("07:35", "20:05")
        proxy = PendingProxy(self.port)
        try:
            self.driver.get(proxy.base + "?from=%s&to=%s" % window)
            text = wait_for(self.banner, ONE_REFRESH * 2, "the notice of the window still pending")
            self.assertEqual(text, "Ждём данные для окна 07:35–20:05. Данных ещё нет.")
            self.assertGreaterEqual(proxy.board_requests, 2, "not at the first pending answer: one pass is allowed")
            proxy.holding = False
            wait_for(lambda: "Ждём" not in self.banner(), ONE_REFRESH * 2, "the notice to go with the data")
            self.assertIn("окно 07:35–20:05", self.driver.execute_script(
                "return document.getElementById('status').textContent;"))
        finally:
            proxy.close()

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

    def test_a_logger_clock_ahead_has_its_banner(self):
        now = datetime.datetime.now()
        if (datetime.time(6, 58) <= now.time() <= datetime.time(7, 32)
                or now + datetime.timedelta(minutes=35) > now.replace(hour=23, minute=58)):
            self.skipTest("the daily pause or midnight falls inside the test")
        webtest.make_data(ARGS.logger, self.data, to=now + datetime.timedelta(minutes=30))  # its PC runs ahead
        self.driver.get(self.daemon.base)
        text = wait_for(lambda: "впереди" in self.banner() and self.banner(), ONE_REFRESH * 2, "the clock-ahead banner")
        self.assertRegex(text, r"(^|\n)ПЭТ-12: часы регистратора впереди на \d+ мин(\n|$)")
        self.assertRegex(text, r"(^|\n)Линия 1: часы регистратора впереди на \d+ мин(\n|$)")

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
