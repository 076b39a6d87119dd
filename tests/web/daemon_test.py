"""uchet-web as a client meets it: over HTTP on loopback, against uchet-pass on the same data."""
import argparse
import ctypes
import datetime
import json
import os
import re
import resource
import select
import shutil
import signal
import socket
import struct
import subprocess
import sys
import tempfile
import time
import unittest

from prometheus_client.parser import text_string_to_metric_families

import webtest

ARGS = None
TOKEN = "test-token-0123456789"
# Every daemon here runs on this clock (uchet-web --now), the data are made up to its minute and
# the windows are placed around it: 14:05:30 of the day the suite starts, and on from there.
CLOCK = webtest.TestClock(datetime.datetime.combine(datetime.date.today(), datetime.time(14, 5, 30)))


def start(data, extra=(), **kwargs):
    """uchet-web over `data` on the tests' clock."""
    return webtest.Daemon(ARGS.web, data, extra=[*CLOCK.now_option(), *extra], **kwargs)


def make_data(directory, to=None):
    """The logger's history from the midnight before the tests' day up to `to` (default: the tests' now)."""
    now = CLOCK.now()
    webtest.make_data(ARGS.logger, directory, to=to or now, since=now.date() - datetime.timedelta(days=1))


def window_around_now():
    return webtest.window_around_now(now=CLOCK.now())


def number(text):
    return float(text.replace(",", "."))


class DaemonTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.tmp = tempfile.TemporaryDirectory(prefix="uchet-web-test-")
        cls.data = os.path.join(cls.tmp.name, "data")
        make_data(cls.data)
        cls.window = window_around_now()
        cls.before = cls.snapshot(cls.data)
        cls.started = time.time()
        cls.daemon = start(cls.data, extra=["--from", cls.window[0], "--to", cls.window[1],
                                                                "--allow-host", "wallboard.example"])

    @classmethod
    def tearDownClass(cls):
        cls.daemon.stop()
        cls.tmp.cleanup()

    @staticmethod
    def snapshot(directory):
        return {name: os.stat(os.path.join(directory, name)).st_mtime_ns for name in sorted(os.listdir(directory))}

    def board(self):
        status, headers, body = self.daemon.get("/api/v1/board")
        self.assertEqual(status, 200)
        return json.loads(body)

    def test_labels_equal_uchet_pass_whole(self):
        for _ in range(3):  # a pass between the two readings moves the clock: read again
            board = self.board()
            labels = [(entry["name"], entry["text"]) for entry in board["labels"]]
            expected = webtest.pass_labels(ARGS.uchet_pass, self.data, board["instant"], self.window)
            if labels == expected:
                break
        self.assertEqual(labels, expected)
        self.assertEqual(len(labels), 22)
        self.assertEqual(board["window"], {"from": self.window[0], "to": self.window[1]})
        self.assertEqual(board["status"], "ok")
        self.assertEqual([line["line"] for line in board["lines"]], ["ПЭТ-12", "Линия 1"])

    def test_metrics_read_back_by_the_prometheus_parser(self):
        status, headers, body = self.daemon.get("/metrics")
        self.assertEqual(status, 200)
        self.assertEqual(headers["Content-Type"], "text/plain; version=0.0.4; charset=utf-8")
        text = body.decode()
        families = {family.name: family for family in text_string_to_metric_families(text)}
        for name in families:
            self.assertIn("# HELP %s " % name if families[name].type != "counter" else "# HELP %s_total " % name, text)
        board = self.board()
        texts = dict((entry["name"], entry["text"]) for entry in board["labels"])
        per_line = {"ПЭТ-12": "", "Линия 1": "L1"}
        expected_gauges = {
            "uchet_line_packs": lambda p: int(texts["Label%sAll" % p]),
            "uchet_line_current_packs_per_hour": lambda p: int(texts["Label%sCurrent" % p]),
            "uchet_line_minimum_packs_per_hour": lambda p: int(texts["Label%sMin" % p]),
            "uchet_line_maximum_packs_per_hour": lambda p: int(texts["Label%sMax" % p]),
            "uchet_line_average_packs_per_hour": lambda p: int(texts["Label%sAverage" % p]),
        }
        # Texts cut after two decimals: the exact value lies within a hundredth above the text.
        cut_gauges = {
            "uchet_line_volume_litres": (lambda p: number(texts["Label%sAllDal" % p]), 10.0),
            "uchet_line_payable_roubles": (lambda p: number(texts["Label%sPrice" % p]), 1.0),
            "uchet_line_lost_profit_roubles": (lambda p: number(texts["Label%sIdlePrice" % p]), 1.0),
        }
        minutes = {"uchet_line_working_seconds": "Label%sWorkTime", "uchet_line_idle_seconds": "Label%sIdle"}
        for name in [*expected_gauges, *cut_gauges, *minutes]:
            self.assertEqual(families[name].type, "gauge", name)
            samples = {sample.labels["line"]: sample.value for sample in families[name].samples}
            self.assertEqual(set(samples), set(per_line), name)
            for line, prefix in per_line.items():
                value = samples[line]
                if name in expected_gauges:
                    self.assertEqual(value, expected_gauges[name](prefix), (name, line))
                elif name in cut_gauges:
                    shown, per_unit = cut_gauges[name]
                    self.assertGreaterEqual(value / per_unit + 1e-9, shown(prefix), (name, line))
                    self.assertLess(value / per_unit, shown(prefix) + 0.01, (name, line))
                else:
                    hours, mins = texts[minutes[name] % prefix].split(":")
                    self.assertEqual(value, (int(hours) * 60 + int(mins)) * 60, (name, line))
        self.assertEqual(families["uchet_pass_success"].samples[0].value, 1)
        self.assertNotIn("uchet_pass_error_info", families, "no message while passes work")
        self.assertEqual(families["uchet_passes"].type, "counter")
        self.assertGreaterEqual(families["uchet_passes"].samples[0].value, 1)
        self.assertEqual(families["uchet_build_info"].samples[0].labels["version"], ARGS.version)
        for name in ["uchet_pass_duration_seconds", "uchet_last_pass_timestamp_seconds"]:
            self.assertEqual(len(families[name].samples), 1, name)
        last = {sample.labels["line"]: sample.value
                for sample in families["uchet_line_last_record_timestamp_seconds"].samples}
        for line in board["lines"]:
            record = datetime.datetime.strptime(line["last_record"]["date"] + " " + line["last_record"]["time"],
                                                "%d.%m.%Y %H:%M")
            self.assertEqual(last[line["line"]], time.mktime(record.timetuple()), line["line"])
        for family in families.values():
            for sample in family.samples:
                self.assertTrue(sample.name.startswith(("uchet_", "process_")), sample.name)
                self.assertEqual(sample.name.endswith("_total"), family.type == "counter", sample.name)

    def test_quiet_lines_window_and_process_series_say_what_the_board_says(self):
        for _ in range(3):  # the same pass before and after the metrics, or read again
            board = self.board()
            families = {family.name: family for family in text_string_to_metric_families(
                self.daemon.get("/metrics")[2].decode())}
            if self.board()["instant"] == board["instant"]:
                break
        instant = datetime.datetime.strptime(board["instant"][:16], "%Y-%m-%d %H:%M")
        per_line = lambda name: {s.labels["line"]: s.value for s in families[name].samples}
        self.assertEqual(families["uchet_shift_window_open"].samples[0].value, 1)
        quiet, age, success = (per_line("uchet_line_quiet"), per_line("uchet_line_last_record_age_seconds"),
                               per_line("uchet_line_pass_success"))
        for line in board["lines"]:
            name = line["line"]
            self.assertEqual(quiet[name], 1 if line["stale"] else 0, name)
            self.assertEqual(success[name], 1, name)
            record = datetime.datetime.strptime(line["last_record"]["date"] + " " + line["last_record"]["time"],
                                                "%d.%m.%Y %H:%M")
            self.assertEqual(age[name], (instant - record).total_seconds(), name)  # whole minutes, as the page counts
        process = {name: families[name].samples[0].value for name in families if name.startswith("process_")}
        self.assertEqual(set(process), {"process_cpu_seconds", "process_open_fds", "process_max_fds",
                                        "process_virtual_memory_bytes", "process_resident_memory_bytes",
                                        "process_start_time_seconds"})
        self.assertEqual(families["process_cpu_seconds"].type, "counter")
        # /proc gives the start from the real boot time, which libfaketime does not move.
        if not os.environ.get("UCHET_TESTS_FAKETIME"):
            self.assertLess(abs(process["process_start_time_seconds"] - self.started), 5)
        self.assertLessEqual(process["process_open_fds"], process["process_max_fds"])
        if os.environ.get("UCHET_TESTS_EMULATED"):
            self.skipTest("the memory sizes are not checked under %s, whose /proc/self/stat gives 0"
                          % os.environ["UCHET_TESTS_EMULATED"])
        self.assertGreater(process["process_resident_memory_bytes"], 1 << 20)
        self.assertGreaterEqual(process["process_virtual_memory_bytes"], process["process_resident_memory_bytes"])

    def test_promtool_finds_nothing_to_complain_of_in_the_metrics(self):
        if not ARGS.promtool:
            self.skipTest("no --promtool: this case is ctest's web_daemon_promtool")
        now = CLOCK.now()
        closed = ((now + datetime.timedelta(hours=2)).strftime("%H:%M"),
                  (now + datetime.timedelta(hours=3)).strftime("%H:%M"))
        with tempfile.TemporaryDirectory(prefix="uchet-web-promtool-") as empty:
            states = {"in the window": (self.daemon, None),
                      "window closed": (None, [self.data, "--from", closed[0], "--to", closed[1]]),
                      "failing": (None, [empty, "--from", self.window[0], "--to", self.window[1]]),
                      "window texts not judged": (None, [self.data, "--from", "8:00", "--to", "20:30"])}
            for state, (daemon, args) in states.items():
                with self.subTest(state=state):
                    own = start(args[0], extra=args[1:]) if args else None
                    try:
                        body = (own or daemon).get("/metrics")[2]
                    finally:
                        if own:
                            own.stop()
                    result = subprocess.run([ARGS.promtool, "check", "metrics"], input=body, capture_output=True,
                                            timeout=webtest.TIMEOUT)
                    self.assertEqual((result.returncode, result.stdout, result.stderr), (0, b"", b""))
                    window_open = [line for line in body.decode().splitlines()
                                   if line.startswith("uchet_shift_window_open ")]
                    expected = {"in the window": ["uchet_shift_window_open 1"], "window closed": ["uchet_shift_window_open 0"],
                                "failing": ["uchet_shift_window_open 1"], "window texts not judged": []}[state]
                    self.assertEqual(window_open, expected)
                    # Monitoring is told when no line can ever be judged quiet.
                    self.assertIn("\nuchet_quiet_judgement_off %d\n" % (state == "window texts not judged"),
                                  body.decode())

    def test_another_window_is_run_by_the_pass_thread(self):
        window = ("20:00", "08:00")
        path = "/api/v1/board?from=%s&to=%s" % window
        deadline = time.monotonic() + webtest.TIMEOUT
        while True:
            status, headers, body = self.daemon.get(path)
            if status == 200:
                break
            self.assertEqual((status, json.loads(body)["status"], headers["Retry-After"]), (503, "pending", "1"))
            self.assertLess(time.monotonic(), deadline, "the window's first pass")
            time.sleep(0.1)
        board = json.loads(body)
        self.assertEqual(board["window"], {"from": "20:00", "to": "08:00"})
        expected = webtest.pass_labels(ARGS.uchet_pass, self.data, board["instant"], window)
        self.assertEqual([(entry["name"], entry["text"]) for entry in board["labels"]], expected)
        self.assertEqual(self.daemon.get("/?from=20:00&to=08:00")[0], 200)

    def test_bad_http_is_refused_with_a_reason(self):
        cases = [
            (b"GET /" + b"a" * 9000 + b" HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n", b"431"),
            (b"GET / HTTP/1.1\r\n" + b"".join(b"X-%d: 1\r\n" % i for i in range(80)) + b"\r\n", b"431"),
            (b"GET / HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 5\r\n\r\nhello", b"413"),
            (b"NOT HTTP AT ALL\r\n\r\n", b"400"),
            (b"PUT /api/v1/board HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n", b"405"),
            (b"GET /api/v1/board?from=%zz HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n", b"400"),
            (b"HEAD /metrics HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n", b"200"),
        ]
        for request, status in cases:
            with self.subTest(request=request[:40]):
                with socket.create_connection(("127.0.0.1", self.daemon.port), timeout=webtest.TIMEOUT) as s:
                    s.sendall(request)
                    answer = b""
                    while b"\r\n\r\n" not in answer:
                        chunk = s.recv(65536)
                        if not chunk:
                            break
                        answer += chunk
                self.assertTrue(answer.startswith(b"HTTP/1.1 " + status), answer[:200])
                if request.startswith(b"HEAD"):
                    self.assertIn(b"Content-Length: ", answer)
                    self.assertTrue(answer.endswith(b"\r\n\r\n"), "HEAD sends no body")

    def test_only_the_names_the_service_is_reached_by_are_answered(self):
        port = self.daemon.port
        cases = [
            (b"Host: 127.0.0.1:%d\r\n" % port, b"200"),
            (b"Host: localhost\r\n", b"200"),
            (b"Host: [::1]:%d\r\n" % port, b"200"),
            (b"Host: WallBoard.example:8080\r\n", b"200"),
            (b"Host: attacker.example:%d\r\n" % port, b"400"),  # a page elsewhere, through DNS rebinding
            (b"Host: 127.0.0.1.attacker.example\r\n", b"400"),
            (b"", b"400"),
            (b"Host: localhost\r\nHost: attacker.example\r\n", b"400"),
        ]
        for host, status in cases:
            with self.subTest(host=host):
                answer = webtest.exchange(port, b"GET /api/v1/board HTTP/1.1\r\n" + host + b"Connection: close\r\n\r\n")
                self.assertTrue(answer.startswith(b"HTTP/1.1 " + status), answer[:200])
                if status == b"400":
                    self.assertNotIn(b"labels", answer)
        answer = webtest.exchange(port, b"GET /healthz HTTP/1.0\r\n\r\n")
        self.assertTrue(answer.startswith(b"HTTP/1.0 400"), answer[:200])

    def test_a_transfer_encoding_but_chunked_is_refused_and_the_connection_closed(self):
        smuggled = b"GET /metrics HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n"
        for fields in [b"Transfer-Encoding: xchunked\r\n", b"Transfer-Encoding: chunked, identity\r\n",
                       b"Transfer-Encoding: identity\r\n", b"Transfer-Encoding: chunked\r\nTransfer-Encoding: chunked\r\n"]:
            with self.subTest(fields=fields):
                answer = webtest.exchange(self.daemon.port, b"GET /healthz HTTP/1.1\r\nHost: 127.0.0.1\r\n" + fields +
                                          b"\r\n" + smuggled)
                self.assertTrue(answer.startswith(b"HTTP/1.1 400"), answer[:200])
                self.assertEqual(answer.count(b"HTTP/1.1 "), 1, "the bytes after it are not served")
                self.assertIn(b"Connection: close", answer)
        # Exactly chunked, with its empty body, is an ordinary request.
        answer = webtest.exchange(self.daemon.port, b"GET /healthz HTTP/1.1\r\nHost: 127.0.0.1\r\n"
                                  b"Transfer-Encoding: chunked\r\n\r\n0\r\n\r\n" +
                                  smuggled.replace(b"\r\n\r\n", b"\r\nConnection: close\r\n\r\n"))
        self.assertEqual(answer.count(b"HTTP/1.1 200"), 2, answer[:400])

    def test_history_requests_wait_for_a_worker_or_are_told_to_come_back(self):
        today = CLOCK.now().date()
        yesterday = today - datetime.timedelta(days=1)
        first = datetime.date(today.year, 1, 1) if yesterday.year == today.year else yesterday  # the data's years
        path = "/api/v1/history?from=%s&to=%s" % (first, today)
        request = ("GET %s HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n" % path).encode()
        clients = []
        try:
            for i in range(64):  # more than the workers and their queue hold, from a few addresses
                s = socket.create_connection(("127.0.0.1", self.daemon.port), timeout=webtest.TIMEOUT * 6,
                                             source_address=("127.0.0.%d" % (10 + i % 4), 0))
                clients.append(s)
            for s in clients:
                s.sendall(request)
            # Meanwhile the board and the health check are answered from memory.
            self.assertEqual(self.daemon.get("/healthz")[0], 200)
            self.assertEqual(self.daemon.get("/api/v1/board")[0], 200)
            statuses = []
            for s in clients:
                answer = b""
                while chunk := s.recv(65536):
                    answer += chunk
                statuses.append(int(answer.split(b" ", 2)[1]))
                if statuses[-1] == 503:
                    self.assertIn(b"Retry-After: 5\r\n", answer)
        finally:
            for s in clients:
                s.close()
        self.assertEqual(set(statuses), {200, 503}, statuses)

    def test_a_queued_history_request_is_answered_503_at_its_10_s_while_every_worker_is_stuck(self):
        today = CLOCK.now().date()
        path = "/api/v1/history?from=%s&to=%s" % (today - datetime.timedelta(days=1), today)
        request = ("GET %s HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n" % path).encode()
        queue_wait = 10  # ServerLimits::tableQueueWaitSeconds
        daemon = start(self.data)
        try:
            with StoppedThreads(daemon.proc.pid, "history") as workers:  # as on a hung share
                self.assertEqual(workers, 4)  # ServerLimits::tableWorkers
                started = time.monotonic()
                clients = [socket.create_connection(("127.0.0.1", daemon.port), timeout=queue_wait * 2)
                           for _ in range(3)]
                try:
                    for s in clients:
                        s.sendall(request)
                    self.assertEqual(daemon.get("/healthz")[0], 200)
                    for s in clients:
                        answer = b""
                        while chunk := s.recv(65536):
                            answer += chunk
                        waited = time.monotonic() - started
                        self.assertTrue(answer.startswith(b"HTTP/1.1 503"), answer[:100])
                        self.assertIn(b"Retry-After: 5\r\n", answer)
                        self.assertGreater(waited, queue_wait - 1)
                        self.assertLess(waited, queue_wait + 2)
                finally:
                    for s in clients:
                        s.close()
            self.assertEqual(daemon.get(path)[0], 200, "the workers, going on, answer again")
        finally:
            self.assertEqual(daemon.stop(), 0)

    def test_a_table_error_page_shows_the_bytes_as_escapes(self):
        with tempfile.TemporaryDirectory(prefix="uchet-web-damaged-") as tmp:
            data = os.path.join(tmp, "data")
            shutil.copytree(self.data, data)
            yesterday = CLOCK.now().date() - datetime.timedelta(days=1)
            damage_counts(os.path.join(data, "4127%d.dbf" % yesterday.year), b"\x1b]0;pwn\x07\x1b[2J")
            daemon = start(data)
            try:
                status, headers, body = daemon.get("/history.csv?from=%s&to=%s" % (yesterday, yesterday))
                _, _, health = daemon.get("/healthz")
            finally:
                daemon.stop()
        self.assertEqual(status, 500)
        self.assertEqual(headers["Content-Type"], "text/plain; charset=utf-8")
        self.assertNotIn(b"\x1b", body)
        self.assertIn(b"holds '\\x1b]0;", body)
        self.assertNotIn(b"\x1b", health)

    def test_a_table_cut_short_is_refused_by_every_history_route(self):
        with tempfile.TemporaryDirectory(prefix="uchet-web-cut-") as tmp:
            data = os.path.join(tmp, "data")
            shutil.copytree(self.data, data)
            yesterday = CLOCK.now().date() - datetime.timedelta(days=1)
            table = os.path.join(data, "4127%d.dbf" % yesterday.year)
            with open(table, "r+b") as f:
                records, header_length, record_length = struct.unpack("<IHH", f.read(12)[4:12])
                # Half the records and a piece of the next: a copy that stopped.
                f.truncate(header_length + (records // 2) * record_length + 3)
            period = "from=%s&to=%s" % (yesterday, yesterday)
            daemon = start(data)
            try:
                answers = {route: daemon.get(route + "?" + period)
                           for route in ("/history", "/history.csv", "/history.xlsx", "/api/v1/history")}
                answers["/shift"] = daemon.get("/shift?date=%s" % yesterday)
            finally:
                daemon.stop()
        # Each 500's reason is on the journal too, with its route (without the query).
        journal = [line for line in daemon.proc_stderr.decode().splitlines() if " 500 for " in line]
        self.assertEqual(len(journal), len(answers), journal)
        for route, line in zip(answers, journal):
            # systemd's priority before it on Linux; Windows' lines have none.
            self.assertTrue(line.startswith(("" if os.environ.get("UCHET_WINDOWS_PROGRAMS") else "<3>") + "uchet-web: "),
                            line)
            self.assertIn(" 500 for GET %s: Table file holds fewer records than its header counts." % route, line)
        for route, (status, _, body) in answers.items():
            self.assertEqual(status, 500, route)
            if route.startswith("/api/"):
                body = json.loads(body)["error"].encode()
            self.assertIn(("Table file holds fewer records than its header counts.\nFile: %s\n"
                           "Byte 4: the header counts %d records; the file holds %d whole records"
                           % (table, records, records // 2)).encode(), body, route)

    @unittest.skipIf(os.environ.get("UCHET_WINDOWS_PROGRAMS"), "the Windows program holds its workbook writer")
    def test_without_its_workbook_writer_the_workbook_is_refused_and_the_rest_served(self):
        # A copy of uchet-web without uchet-workbook.so beside it (nor installed): the workbook is
        # a 500 naming what is missing; the other forms and the board are served as before.
        with open(ARGS.web, "rb") as f:
            if f.read(2) == b"#!":
                self.skipTest("a cross build's starter script, which a copy would not move")
        with tempfile.TemporaryDirectory(prefix="uchet-web-no-writer-") as tmp:
            web = os.path.join(tmp, "uchet-web")
            shutil.copy2(ARGS.web, web)
            yesterday = CLOCK.now().date() - datetime.timedelta(days=1)
            period = "from=%s&to=%s" % (yesterday, yesterday)
            daemon = webtest.Daemon(web, self.data, extra=[*CLOCK.now_option()])
            try:
                answers = {route: daemon.get(route) for route in
                           ("/history.xlsx?" + period, "/history.csv?" + period, "/api/v1/board")}
            finally:
                daemon.stop()
        status, _, body = answers["/history.xlsx?" + period]
        self.assertEqual(status, 500)
        self.assertIn(b"cannot write the workbook: the workbook writer uchet-workbook.so is not installed (", body)
        self.assertIn(os.path.join(tmp, "uchet-workbook.so").encode(), body, "names where it looked")
        for route in ("/history.csv?" + period, "/api/v1/board"):
            self.assertEqual(answers[route][0], 200, route)

    def test_a_request_that_never_ends_is_closed_after_the_request_timeout(self):
        request_timeout = 10  # ServerLimits::requestTimeoutSeconds
        with socket.create_connection(("127.0.0.1", self.daemon.port), timeout=request_timeout + 10) as s:
            s.sendall(b"GET /api/v1/board HTTP/1.1\r\nHost: 127.0.0.1\r\n")
            started = time.monotonic()
            self.assertEqual(s.recv(65536), b"", "the service closes the connection without an answer")
            self.assertGreaterEqual(time.monotonic() - started, request_timeout - 1)

    def test_never_writes_to_the_data_directory(self):
        self.board()
        self.assertEqual(self.snapshot(self.data), self.before)


class StoppedThreads:
    """The threads of a process with the given name held stopped (ptrace, thread by thread, as a
    hung network share would hold them in a read) while the block runs; gives their number."""

    PTRACE_DETACH, PTRACE_SEIZE, PTRACE_INTERRUPT = 17, 0x4206, 0x4207

    def __init__(self, pid, name):
        self.pid, self.name, self.held = pid, name, []
        self.libc = ctypes.CDLL(None, use_errno=True)
        self.libc.ptrace.argtypes = [ctypes.c_long, ctypes.c_long, ctypes.c_void_p, ctypes.c_void_p]

    def __enter__(self):
        for tid in sorted(int(t) for t in os.listdir("/proc/%d/task" % self.pid)):
            with open("/proc/%d/task/%d/comm" % (self.pid, tid)) as f:
                if f.read().strip() != self.name:
                    continue
            if self.libc.ptrace(self.PTRACE_SEIZE, tid, None, None) != 0:
                raise OSError(ctypes.get_errno(), "ptrace cannot hold thread %d" % tid)
            self.held.append(tid)
            self.libc.ptrace(self.PTRACE_INTERRUPT, tid, None, None)
            os.waitpid(tid, 0x40000000)  # __WALL: until it has stopped
        return len(self.held)

    def __exit__(self, *exc):
        for tid in self.held:
            self.libc.ptrace(self.PTRACE_DETACH, tid, None, None)


def damage_counts(table, payload):
    """Writes `payload` (cut to the field's length) into the COUNT field of every record."""
    with open(table, "r+b") as f:
        header = f.read(32)
        records, header_length, record_length = struct.unpack("<IHH", header[4:12])
        offset = 1
        while True:
            descriptor = f.read(32)
            if descriptor[:1] == b"\r":
                raise AssertionError("no COUNT field in " + table)
            name = descriptor[:11].split(b"\0")[0]
            if name == b"COUNT":
                length = descriptor[16]
                break
            offset += descriptor[16]
        for record in range(records):
            f.seek(header_length + record * record_length + offset)
            f.write(payload[:length].ljust(length, b" "))


class ConnectionBoundTest(unittest.TestCase):
    def test_one_address_cannot_hold_every_connection(self):
        with tempfile.TemporaryDirectory(prefix="uchet-web-bound-") as tmp:
            daemon = start(tmp, extra=["--connections-per-address", "3"])
            held = []
            try:
                for _ in range(3):
                    s = socket.create_connection(("127.0.0.1", daemon.port), timeout=webtest.TIMEOUT,
                                                 source_address=("127.0.0.3", 0))
                    s.sendall(b"GET /healthz HTTP/1.1\r\n")  # never finished
                    held.append(s)
                time.sleep(0.2)
                request = b"GET /healthz HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n"
                self.assertEqual(webtest.exchange(daemon.port, request, source="127.0.0.3"), b"",
                                 "the fourth from that address is closed unanswered")
                self.assertTrue(webtest.exchange(daemon.port, request, source="127.0.0.4").startswith(b"HTTP/1.1 503"),
                                "another address is served (503: no tables)")
                held.pop().close()
                time.sleep(0.2)
                self.assertTrue(webtest.exchange(daemon.port, request, source="127.0.0.3").startswith(b"HTTP/1.1 "))
                # The refusal is seen in /metrics, so that a bound too low (behind a proxy) shows.
                status, _, body = daemon.get("/metrics")
                self.assertEqual(status, 200)
                refused = {sample.labels["reason"]: sample.value
                           for family in text_string_to_metric_families(body.decode())
                           if family.name == "uchet_connections_refused" for sample in family.samples}
                self.assertEqual(refused, {"per_address": 1, "total": 0})
            finally:
                for s in held:
                    s.close()
                self.assertEqual(daemon.stop(), 0)


    def test_a_new_client_takes_the_place_of_the_longest_idle_connection(self):
        with tempfile.TemporaryDirectory(prefix="uchet-web-full-") as tmp:
            daemon = start(tmp)
            request = b"GET /healthz HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n"
            held = []
            try:
                # 544 kept alive from 17 addresses (32 each, within the per-address bound), each
                # after one answer; beyond the 512 places each new one takes the longest idle's.
                for i in range(17 * 32):
                    s = socket.create_connection(("127.0.0.1", daemon.port), timeout=webtest.TIMEOUT,
                                                 source_address=("127.0.0.%d" % (20 + i % 17), 0))
                    s.sendall(request)
                    self.assertTrue(s.recv(65536).startswith(b"HTTP/1.1 503"), i)  # no tables: 503
                    held.append(s)
                started = time.monotonic()
                answer = webtest.exchange(daemon.port, request.replace(b"\r\n\r\n", b"\r\nConnection: close\r\n\r\n"),
                                          source="127.0.0.2")
                self.assertTrue(answer.startswith(b"HTTP/1.1 503"), answer[:100])
                self.assertLess(time.monotonic() - started, 1.0)
                # The 33 that waited longest were closed cleanly (an end of stream, not a reset).
                for s in held[:33]:
                    self.assertEqual(s.recv(65536), b"")
                status, _, body = daemon.get("/metrics")
                families = {family.name: family for family in text_string_to_metric_families(body.decode())}
                self.assertGreaterEqual(families["uchet_connections_closed_for_room"].samples[0].value, 33)
                self.assertEqual({sample.labels["reason"]: sample.value
                                  for sample in families["uchet_connections_refused"].samples},
                                 {"per_address": 0, "total": 0})
            finally:
                for s in held:
                    s.close()
                self.assertEqual(daemon.stop(), 0)


class NonReadingClientsTest(unittest.TestCase):
    def test_clients_that_never_read_their_answers_leave_room_for_a_page(self):
        """17 addresses x 31 connections, each with a 1 KiB receive buffer, pipelining
        /favicon.ico and never reading, opened again whenever the service closes one, beside a
        page polling every second from another address: every poll answered. Loopback only,
        bounded in count and time, stopped by the test."""
        pipelined = b"GET /favicon.ico HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n" * 1500

        def hold(source):
            s = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
            s.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, 1024)
            s.bind((source, 0))
            s.settimeout(webtest.TIMEOUT)
            s.connect(("127.0.0.1", daemon.port))
            s.setblocking(False)
            try:
                s.send(pipelined)  # what the service takes; the rest is never sent
            except (BlockingIOError, ConnectionError):
                pass
            return s

        def closed(s):  # by the service, seen without reading its answers
            poller = select.poll()
            poller.register(s, select.POLLRDHUP | select.POLLHUP | select.POLLERR)
            return bool(poller.poll(0))

        with tempfile.TemporaryDirectory(prefix="uchet-web-non-readers-") as tmp:
            daemon = webtest.Daemon(ARGS.web, tmp)
            held = []
            try:
                for i in range(17 * 31):
                    held.append(hold("127.0.0.%d" % (20 + i % 17)))
                # Each poll as a page's fetch, given 5 s for its answer (a page gives up after 10).
                poll = b"GET /healthz HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n"
                answered, polls = 0, 10
                for _ in range(polls):
                    started = time.monotonic()
                    for i, s in enumerate(held):
                        if closed(s):
                            s.close()
                            held[i] = hold("127.0.0.%d" % (20 + i % 17))
                    try:
                        with socket.create_connection(("127.0.0.1", daemon.port), timeout=5,
                                                      source_address=("127.0.0.2", 0)) as page:
                            page.sendall(poll)
                            answer = b""
                            while chunk := page.recv(65536):
                                answer += chunk
                        answered += answer.startswith(b"HTTP/1.1 503")  # no tables: an answer all the same
                    except OSError:
                        pass
                    time.sleep(max(0.0, 1.0 - (time.monotonic() - started)))
                self.assertEqual(answered, polls)
                status, _, body = daemon.get("/metrics")
                families = {family.name: family for family in text_string_to_metric_families(body.decode())}
                self.assertGreater(families["uchet_connections_closed_for_room"].samples[0].value, 0)
            finally:
                for s in held:
                    s.close()
                self.assertEqual(daemon.stop(), 0)


class DescriptorsRunOutTest(unittest.TestCase):
    def test_the_service_answers_again_when_descriptors_free_up_and_says_it_once(self):
        """Connections held until accept() fails for want of descriptors (RLIMIT_NOFILE 64): one
        journal line for that error however often it comes, then the service answers again once
        they are closed. Loopback only, bounded in count and time."""
        if os.environ.get("UCHET_TESTS_SANITIZED"):
            self.skipTest("the sanitizers' runtime needs descriptors of its own to check a call (plain builds run it)")

        def few_descriptors():
            resource.setrlimit(resource.RLIMIT_NOFILE, (64, 64))

        with tempfile.TemporaryDirectory(prefix="uchet-web-nofile-") as tmp:
            daemon = webtest.Daemon(ARGS.web, tmp, preexec_fn=few_descriptors)
            held = []
            try:
                for i in range(90):
                    held.append(socket.create_connection(("127.0.0.1", daemon.port), timeout=webtest.TIMEOUT,
                                                         source_address=("127.0.0.%d" % (40 + i % 4), 0)))
                time.sleep(1.5)  # accept() fails again and again meanwhile, after its back-off
                for s in held:
                    s.close()
                held = []
                status, _, _ = daemon.get("/healthz")
                self.assertEqual(status, 503)  # no tables: an answer all the same
            finally:
                for s in held:
                    s.close()
                self.assertEqual(daemon.stop(), 0)
        lines = daemon.proc_stderr.decode().splitlines()
        refused = [line for line in lines if "cannot accept a connection" in line]
        self.assertEqual(len(refused), 1, lines)
        self.assertTrue(refused[0].startswith("<3>uchet-web: ") and "Too many open files" in refused[0], refused)
        again = [line for line in lines if "accepting connections again" in line]
        self.assertEqual(len(again), 1, lines)
        self.assertTrue(again[0].startswith("<6>uchet-web: "), again)


class FailingPassTest(unittest.TestCase):
    """ПЭТ-12's table missing from a data directory whose name holds quotes, a backslash and more
    than a label's room: the message reaches /metrics as one bounded label, read back by
    Prometheus' parser, and Линия 1, never reached, is not called anything."""

    MESSAGE_CHARACTERS = 300  # the label's bound

    def test_the_message_in_one_bounded_label_and_nothing_of_the_line_not_reached(self):
        now = CLOCK.now()
        with tempfile.TemporaryDirectory(prefix="uchet-web-failing-") as tmp:
            make_data(os.path.join(tmp, "full"), to=now - datetime.timedelta(minutes=30))
            data = os.path.join(tmp, 'данные "цеха" \\ розлив', "п" * 120, "л" * 120)
            os.makedirs(data)
            for name in ["Volum.dbf", "Tarif.DBF"]:
                shutil.copy(os.path.join(tmp, "full", name), data)
            window = window_around_now()
            daemon = start(data, extra=["--from", window[0], "--to", window[1]])
            try:
                status, _, health = daemon.get("/healthz")
                body = daemon.get("/metrics")[2].decode()
            finally:
                self.assertEqual(daemon.stop(), 0)
        self.assertEqual(status, 503)
        message = health.decode().removeprefix("failed: ").removesuffix("\n")
        self.assertIn("Table does not exist.", message)
        one_line = " / ".join(line for line in message.split("\n") if line)
        self.assertGreater(len(one_line), self.MESSAGE_CHARACTERS)
        families = {family.name: family for family in text_string_to_metric_families(body)}
        info = families["uchet_pass_error_info"]
        self.assertEqual(info.type, "gauge")
        self.assertEqual([(sample.labels, sample.value) for sample in info.samples],
                         [({"message": one_line[:self.MESSAGE_CHARACTERS] + "…"}, 1)])
        per_line = lambda name: {s.labels["line"]: s.value for s in families[name].samples}
        self.assertEqual(per_line("uchet_line_pass_success"), {"ПЭТ-12": 0})
        self.assertEqual(per_line("uchet_line_quiet"), {"ПЭТ-12": 0}, "Линия 1 was never reached")


class TokenTest(unittest.TestCase):
    def test_every_route_but_healthz_needs_the_token(self):
        with tempfile.TemporaryDirectory(prefix="uchet-web-token-") as tmp:
            data = os.path.join(tmp, "data")
            make_data(data)
            token_file = os.path.join(tmp, "token")
            with open(token_file, "w") as f:
                f.write(TOKEN + "\n")
            daemon = start(data, extra=["--token-file", token_file])
            try:
                for path in ["/", "/api/v1/board", "/metrics", "/board.js", "/board.css"]:
                    self.assertEqual(daemon.get(path)[0], 401, path)
                    self.assertEqual(daemon.get(path, {"Authorization": "Bearer " + TOKEN})[0], 200, path)
                    self.assertEqual(daemon.get(path + "?token=" + TOKEN)[0], 200, path)
                    self.assertEqual(daemon.get(path + "?token=" + TOKEN[:-1])[0], 401, path)
                self.assertEqual(daemon.get("/healthz")[0], 200)
                # Two Authorizations: a proxy may have checked one and this service the other.
                for first, second in [(TOKEN, "wrong-token-0123456789"), ("wrong-token-0123456789", TOKEN),
                                      (TOKEN, TOKEN)]:
                    with self.subTest(authorizations=(first, second)):
                        answer = webtest.exchange(daemon.port, ("GET /api/v1/board HTTP/1.1\r\nHost: 127.0.0.1\r\n"
                                                                "Authorization: Bearer %s\r\nAuthorization: Bearer %s\r\nConnection: close\r\n"
                                                                "\r\n" % (first, second)).encode())
                        self.assertTrue(answer.startswith(b"HTTP/1.1 400"), answer[:100])
                        self.assertNotIn(b"labels", answer)
            finally:
                self.assertEqual(daemon.stop(), 0)


class JournalAndAccessLogTest(unittest.TestCase):
    """A logger that stops and starts again, a table taken away and put back: each change is one
    journal line on stderr, however many passes see it; every request is one access log line."""

    def wait_for_passes(self, daemon, count=6):
        first = self.passes(daemon)
        deadline = time.monotonic() + webtest.TIMEOUT
        while self.passes(daemon) < first + count:
            self.assertLess(time.monotonic(), deadline, "passes")
            time.sleep(0.1)

    def passes(self, daemon):
        for family in text_string_to_metric_families(daemon.get("/metrics")[2].decode()):
            if family.name == "uchet_passes":
                return family.samples[0].value
        return 0

    def line_success(self, daemon):
        for family in text_string_to_metric_families(daemon.get("/metrics")[2].decode()):
            if family.name == "uchet_line_pass_success":
                return {sample.labels["line"]: sample.value for sample in family.samples}
        return {}

    def test_once_per_change_with_the_boards_priorities(self):
        now = CLOCK.now()
        with tempfile.TemporaryDirectory(prefix="uchet-web-journal-") as tmp:
            data = os.path.join(tmp, "data")
            make_data(data, to=now - datetime.timedelta(minutes=10))
            access = os.path.join(tmp, "access.log")
            window = window_around_now()
            daemon = start(data, refresh_ms=100,
                                    extra=["--from", window[0], "--to", window[1], "--access-log", access])
            try:
                self.wait_for_passes(daemon)  # quiet: both lines
                make_data(data)  # the logger catches up to the tests' now
                self.wait_for_passes(daemon)
                table = [name for name in os.listdir(data) if name.startswith("4127")][0]
                os.rename(os.path.join(data, table), os.path.join(tmp, table))
                self.wait_for_passes(daemon)
                self.assertEqual(self.line_success(daemon), {"ПЭТ-12": 0})  # Линия 1 is not reached
                os.rename(os.path.join(tmp, table), os.path.join(data, table))
                self.wait_for_passes(daemon)
                self.assertEqual(self.line_success(daemon), {"ПЭТ-12": 1, "Линия 1": 1})
                for path in ["/favicon.ico", "/?from=20:00&token=secret-in-the-address&to=08:00",
                             "/nothing"]:
                    status, headers, body = daemon.get(path)
                    if path == "/favicon.ico":
                        self.assertEqual((status, headers["Content-Type"], body[:4]), (200, "image/x-icon",
                                                                                       b"\0\0\1\0"))
            finally:
                self.assertEqual(daemon.stop(), 0)
                stderr = daemon.proc_stderr
            journal = [line for line in stderr.decode().splitlines() if line.startswith("<")]
            expected = [
                ("<4>", "ПЭТ-12: no record for "), ("<4>", "Линия 1: no record for "),
                ("<6>", "ПЭТ-12: records again, the last at "), ("<6>", "Линия 1: records again, the last at "),
                ("<3>", "Table does not exist."), ("<6>", "The pass ran without error again, after "),
            ]
            self.assertEqual(len(journal), len(expected), "\n".join(journal))
            for line, (priority, beginning) in zip(journal, expected):
                self.assertTrue(line.startswith(priority + "uchet-web: "), line)
                self.assertIn(" " + beginning, line)
            logged = open(access).read().splitlines()
            self.assertEqual(len(logged), daemon.requests)
            for line, (target, status) in zip(logged[-3:], [("/favicon.ico", "200"),
                                                            ("/?from=20:00&\u2026&to=08:00", "200"),
                                                            ("/nothing", "404")]):
                fields = line.split(" ")
                self.assertEqual(fields[1:5], ["127.0.0.1", "GET", '"%s"' % target, status], line)
                datetime.datetime.fromisoformat(fields[0])
                self.assertGreater(int(fields[5]), 0)
                float(fields[6])
            self.assertNotIn("secret-in-the-address", open(access).read())


class AccessLogFileTest(unittest.TestCase):
    """The access log as an administrator meets it: the token never in it, rotated by the
    shipped logrotate entry while the service runs on."""

    def test_the_token_never_reaches_the_access_log_whatever_its_spelling_or_place(self):
        encoded = "".join("%%%02X" % ord(c) for c in TOKEN)
        targets = ["/?TOKEN=" + TOKEN, "/?Token=" + TOKEN, "/?%54OKEN=" + TOKEN, "/?token%3D" + TOKEN,
                   "/?x=1;token=" + TOKEN, "/?from=" + TOKEN, "/?from=" + encoded, "/" + TOKEN,
                   "/api/v1/board/" + encoded, "/metrics;token=" + TOKEN, "/?token=" + encoded,
                   "/?from=" + TOKEN.upper(), "/?token=" + TOKEN + ";from=20:00",
                   "/?a=" + TOKEN[:12] + "&b=" + TOKEN[12:], "/" + TOKEN[:6] + "/" + TOKEN[6:]]
        with tempfile.TemporaryDirectory(prefix="uchet-web-log-token-") as tmp:
            token_file = os.path.join(tmp, "token")
            with open(token_file, "w") as f:
                f.write(TOKEN + "\n")
            access = os.path.join(tmp, "access.log")
            daemon = start(tmp, extra=["--token-file", token_file, "--access-log", access])
            try:
                for target in targets:
                    daemon.get(target)
                daemon.get("/metrics", {"Authorization": "Bearer " + TOKEN})
            finally:
                self.assertEqual(daemon.stop(), 0)
            logged = open(access, encoding="utf-8").read()
        self.assertEqual(len(logged.splitlines()), daemon.requests)
        for secret in [TOKEN, encoded, TOKEN[:8], "Bearer", "Authorization"]:
            self.assertNotIn(secret, logged)
        for at in range(len(TOKEN) - 11):  # no 12 of its characters in a row, in any case
            self.assertNotIn(TOKEN[at:at + 12].lower(), logged.lower())
        # Each target once: a token cut in two loses its part of 12 characters or more.
        self.assertEqual(logged.count("\u2026"), len(targets), logged)

    def test_a_full_disk_loses_whole_lines_only_and_is_said_once(self):
        line = re.compile(r'^\S+ 127\.0\.0\.1 GET "[^"]*" \d{3} \d+ \d+\.\d{3}$')

        def small_disk():  # the file size limit stands for a full disk; its signal is ignored
            signal.signal(signal.SIGXFSZ, signal.SIG_IGN)
            resource.setrlimit(resource.RLIMIT_FSIZE, (700, resource.RLIM_INFINITY))

        with tempfile.TemporaryDirectory(prefix="uchet-web-full-disk-") as tmp:
            access = os.path.join(tmp, "access.log")
            daemon = start(tmp, extra=["--access-log", access], preexec_fn=small_disk)
            try:
                for i in range(16):  # about 9 lines fill it, the next is cut
                    daemon.get("/healthz?n=%d" % i)
                errors = [sample.value for family in text_string_to_metric_families(daemon.get("/metrics")[2].decode())
                          if family.name == "uchet_access_log_write_errors" for sample in family.samples]
                resource.prlimit(daemon.proc.pid, resource.RLIMIT_FSIZE,
                                 (resource.RLIM_INFINITY, resource.RLIM_INFINITY))  # room again
                daemon.get("/after")
                daemon.get("/after")
            finally:
                self.assertEqual(daemon.stop(), 0)
            with open(access) as f:
                logged = f.read()
        self.assertGreaterEqual(errors, [5])
        self.assertTrue(logged.endswith("\n"))
        for text in logged.splitlines():
            self.assertRegex(text, line)
        self.assertEqual(logged.count('"/after"'), 2)
        journal = [text for text in daemon.proc_stderr.decode().splitlines() if "access log: " in text]
        self.assertEqual(len(journal), 2, journal)
        self.assertTrue(journal[0].startswith("<4>uchet-web: ") and "File too large" in journal[0], journal[0])
        self.assertTrue(journal[1].startswith("<6>uchet-web: ") and "is written again" in journal[1], journal[1])

    def test_the_401_lines_of_one_address_are_bounded(self):
        with tempfile.TemporaryDirectory(prefix="uchet-web-401-") as tmp:
            token_file = os.path.join(tmp, "token")
            with open(token_file, "w") as f:
                f.write(TOKEN + "\n")
            access = os.path.join(tmp, "access.log")
            daemon = start(tmp, extra=["--token-file", token_file, "--access-log", access])
            request = b"GET /metrics HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n" * 200
            try:
                answer = webtest.exchange(daemon.port, request + b"GET /metrics HTTP/1.1\r\nHost: 127.0.0.1\r\n"
                                          b"Connection: close\r\n\r\n", source="127.0.0.5")
                self.assertEqual(answer.count(b"HTTP/1.1 401"), 201)
                _, _, body = daemon.get("/metrics", {"Authorization": "Bearer " + TOKEN})
            finally:
                self.assertEqual(daemon.stop(), 0)
            with open(access) as f:
                logged = f.read().splitlines()
        left_out = [sample.value for family in text_string_to_metric_families(body.decode())
                    if family.name == "uchet_access_log_lines_left_out" for sample in family.samples]
        unauthorized = [text for text in logged if " 127.0.0.5 " in text]
        self.assertLess(len(unauthorized), 40)  # a burst of 20, then 5 a second
        self.assertEqual(left_out, [201 - len(unauthorized)])
        self.assertTrue(logged[-1].split(" ")[1:5] == ["127.0.0.1", "GET", '"/metrics"', "200"], logged[-1])
        journal = [text for text in daemon.proc_stderr.decode().splitlines() if "401 answers" in text]
        self.assertEqual(len(journal), 1, journal)
        self.assertTrue(journal[0].startswith("<4>uchet-web: "), journal[0])

    def test_sighup_reopens_the_log_which_the_shipped_logrotate_entry_rotates(self):
        if not shutil.which("logrotate"):
            self.fail("logrotate is not installed (scripts/deps test installs it)")
        shipped = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools", "uchet-web",
                               "uchet-web.logrotate")
        with tempfile.TemporaryDirectory(prefix="uchet-web-rotate-") as tmp:
            logs = os.path.join(tmp, "log")
            os.mkdir(logs, 0o700)
            access = os.path.join(logs, "access.log")
            daemon = start(tmp, extra=["--access-log", access])
            try:
                daemon.get("/before")
                # The line is written after the answer goes out: the entry rotates no empty file.
                deadline = time.monotonic() + webtest.TIMEOUT
                while not (os.path.exists(access) and '"/before"' in open(access).read()):
                    self.assertLess(time.monotonic(), deadline, "the first line was not written")
                    time.sleep(0.05)
                # The shipped entry, on this directory and signalling this daemon as the unit's
                # ExecReload does.
                entry = open(shipped).read()
                self.assertIn("/var/log/uchet-web/*.log {", entry)
                self.assertIn("systemctl reload uchet-web.service", entry)
                entry = entry.replace("/var/log/uchet-web/", logs + "/").replace(
                    "systemctl reload uchet-web.service", "kill -HUP %d" % daemon.proc.pid)
                config = os.path.join(tmp, "logrotate.conf")
                with open(config, "w") as f:
                    f.write(entry)
                os.chmod(config, 0o644)
                result = subprocess.run(["logrotate", "--force", "--state", os.path.join(tmp, "state"), config],
                                        capture_output=True, timeout=webtest.TIMEOUT)
                self.assertEqual((result.returncode, result.stderr), (0, b""))
                deadline = time.monotonic() + webtest.TIMEOUT
                # The signal is taken on the service's own thread: until then its lines still go
                # to the file logrotate renamed, which is right as long as none is lost.
                asked = 0
                while True:
                    asked += 1
                    daemon.get("/after-%d" % asked)
                    if os.path.exists(access):
                        with open(access) as f:
                            if '"/after-' in f.read():
                                break
                    self.assertLess(time.monotonic(), deadline, "the log was not opened again")
                    time.sleep(0.05)
                self.assertIsNone(daemon.proc.poll(), "SIGHUP does not end the service")
            finally:
                self.assertEqual(daemon.stop(), 0)
            with open(os.path.join(logs, "access.log.1")) as f:
                rotated = f.read()
            with open(access) as f:
                reopened = f.read()
        self.assertIn('"/before"', rotated)
        self.assertNotIn('"/before"', reopened)
        targets = [re.search(r'"(/after-\d+)"', text).group(1) for text in (rotated + reopened).splitlines()
                   if '"/after-' in text]
        self.assertEqual(targets, ["/after-%d" % n for n in range(1, asked + 1)])  # each once, in order


class QuietStandingTest(unittest.TestCase):
    """A dead logger stays quiet for monitoring across what the service meets: a restart outside
    the window (the standing rebuilt from the tables at the window's end), and the other line's
    failing table (neither the line the pass read nor the one it did not reach is called back).
    On the service's own clock (--now) over tables written for the day."""

    DAY = datetime.date(2026, 12, 24)
    WINDOW = ("08:00", "20:30")

    wait_for_passes = JournalAndAccessLogTest.wait_for_passes
    passes = JournalAndAccessLogTest.passes

    def make_lines(self, tmp, pet_until, line1_until):
        return webtest.make_lines(ARGS.logger, tmp, self.DAY - datetime.timedelta(days=1), pet_until, line1_until)

    def at(self, hour, minute):
        return datetime.datetime.combine(self.DAY, datetime.time(hour, minute))

    def state(self, daemon):
        """The line series of one pass, and the board's stale flags from the same pass."""
        for _ in range(5):
            board = json.loads(daemon.get("/api/v1/board")[2])
            families = {f.name: f for f in text_string_to_metric_families(daemon.get("/metrics")[2].decode())}
            if json.loads(daemon.get("/api/v1/board")[2])["instant"] == board["instant"]:
                break
        per_line = lambda name: {s.labels["line"]: s.value for s in families[name].samples} if name in families else {}
        return board, families, per_line

    def journal(self, daemon):
        return [line for line in daemon.proc_stderr.decode().splitlines() if line.startswith("<")]

    def test_a_restart_outside_the_window_keeps_a_line_quiet_at_the_windows_end(self):
        with tempfile.TemporaryDirectory(prefix="uchet-web-restart-") as tmp:
            # ПЭТ-12's logger died at 19:40; Линия 1's ran to the window's end and beyond.
            data = self.make_lines(tmp, self.at(19, 41), self.at(21, 0))
            last = time.mktime(self.at(19, 40).timetuple())
            for now, minutes in [("2026-12-24 22:00:00", 140), ("2026-12-25 07:10:00", 690),
                                 ("2026-12-25 07:50:00", 730)]:
                with self.subTest(now=now):
                    daemon = webtest.Daemon(ARGS.web, data, extra=["--from", self.WINDOW[0], "--to", self.WINDOW[1],
                                                                    "--now", now])
                    try:
                        board, families, per_line = self.state(daemon)
                    finally:
                        self.assertEqual(daemon.stop(), 0)
                    self.assertEqual(families["uchet_shift_window_open"].samples[0].value, 0)
                    self.assertEqual(per_line("uchet_line_quiet"), {"ПЭТ-12": 1, "Линия 1": 0})
                    self.assertIn(per_line("uchet_line_last_record_age_seconds")["ПЭТ-12"],
                                  [minutes * 60, (minutes + 1) * 60])
                    # The summary's record: the latest the service knows, also once the window has moved on.
                    self.assertEqual(per_line("uchet_line_last_record_timestamp_seconds")["ПЭТ-12"], last)
                    journal = self.journal(daemon)
                    self.assertEqual(journal, ["<4>uchet-web: 2026-12-24 20:30:00 ПЭТ-12: no record for 50 minutes, "
                                               "the last at 19:40 on 2026-12-24; is the logger running?"])

    def test_a_logger_running_again_after_the_window_is_the_latest_record_named_while_the_line_stays_quiet(self):
        with tempfile.TemporaryDirectory(prefix="uchet-web-back-") as tmp:
            # ПЭТ-12's logger died at 14:00, Линия 1's before the window opened; both run again
            # from 21:00, after the window's end, up to the service's clock.
            data = self.make_lines(tmp, self.at(14, 1), self.at(7, 0))
            for name, prefix in [("pet", "4127"), ("line1", "4705")]:
                source = os.path.join(tmp, name)
                subprocess.run([ARGS.logger, "--data", source, "--from", webtest.minute_text(self.at(21, 0)),
                                "--to", webtest.minute_text(self.at(22, 0)), "--quiet"], check=True, timeout=120)
                shutil.copy(os.path.join(source, prefix + "2026.dbf"), data)
            daemon = webtest.Daemon(ARGS.web, data, extra=["--from", self.WINDOW[0], "--to", self.WINDOW[1],
                                                            "--now", "2026-12-24 22:00:00"])
            try:
                board, families, per_line = self.state(daemon)
            finally:
                self.assertEqual(daemon.stop(), 0)
            # Still quiet, counted from the window's last record (or its opening): the judgement
            # waits for a record inside a window.
            self.assertEqual(per_line("uchet_line_quiet"), {"ПЭТ-12": 1, "Линия 1": 1})
            self.assertIn(per_line("uchet_line_last_record_age_seconds")["ПЭТ-12"], [480 * 60, 481 * 60])
            self.assertIn(per_line("uchet_line_last_record_age_seconds")["Линия 1"], [841 * 60, 842 * 60])
            # The record the summary names: the logger's newest, not the window's.
            latest = time.mktime(self.at(21, 59).timetuple())
            self.assertEqual(per_line("uchet_line_last_record_timestamp_seconds"), {"ПЭТ-12": latest, "Линия 1": latest})
            # The board's own figures and record are the window's.
            self.assertEqual([line["last_record"] for line in board["lines"]],
                             [{"date": "24.12.2026", "time": "14:00"}, None])
            self.assertEqual(self.journal(daemon), [
                "<4>uchet-web: 2026-12-24 20:30:00 ПЭТ-12: no record for 390 minutes of the shift window, the last "
                "at 14:00 on 2026-12-24; records came again outside the window, the latest at 21:59 on 2026-12-24",
                "<4>uchet-web: 2026-12-24 20:30:00 Линия 1: no record for 751 minutes of the shift window, none "
                "since the shift window began at 08:00; records came again outside the window, the latest at 21:59 "
                "on 2026-12-24"])

    def test_one_lines_failing_table_never_lowers_the_others_judgement(self):
        with tempfile.TemporaryDirectory(prefix="uchet-web-one-line-") as tmp:
            # Линия 1's logger died at 14:00; ПЭТ-12's runs up to the service's clock.
            data = self.make_lines(tmp, self.at(14, 10), self.at(14, 1))
            pet = os.path.join(data, "41272026.dbf")
            line1 = os.path.join(data, "47052026.dbf")
            daemon = webtest.Daemon(ARGS.web, data, refresh_ms=100,
                                    extra=["--from", self.WINDOW[0], "--to", self.WINDOW[1],
                                           "--now", "2026-12-24 14:10:00"])
            try:
                self.wait_for_passes(daemon)
                board, _, per_line = self.state(daemon)
                self.assertEqual(per_line("uchet_line_quiet"), {"ПЭТ-12": 0, "Линия 1": 1})
                self.assertEqual([line["stale"] for line in board["lines"]], [False, True])

                # ПЭТ-12's table goes: the pass fails before it reaches Линия 1, which stays quiet.
                os.rename(pet, pet + ".away")
                self.wait_for_passes(daemon)
                board, _, per_line = self.state(daemon)
                self.assertEqual(board["status"], "failed")
                self.assertEqual(per_line("uchet_line_pass_success"), {"ПЭТ-12": 0})
                self.assertEqual(per_line("uchet_line_quiet"), {"ПЭТ-12": 0, "Линия 1": 1})
                self.assertGreaterEqual(per_line("uchet_line_last_record_age_seconds")["Линия 1"], 600)
                self.assertEqual(per_line("uchet_line_last_record_timestamp_seconds")["Линия 1"],
                                 time.mktime(self.at(14, 0).timetuple()))
                self.assertEqual([line["stale"] for line in board["lines"]], [False, True])

                # ПЭТ-12's logger is dead too now (its table back, records to 14:00), and Линия 1's
                # table goes: ПЭТ-12, read by the failing pass, is judged quiet from what it read.
                shutil.copy(os.path.join(tmp, "line1", "41272026.dbf"), pet)
                os.remove(pet + ".away")
                os.rename(line1, line1 + ".away")
                self.wait_for_passes(daemon)
                board, _, per_line = self.state(daemon)
                self.assertEqual(per_line("uchet_line_pass_success"), {"ПЭТ-12": 1, "Линия 1": 0})
                self.assertEqual(per_line("uchet_line_quiet"), {"ПЭТ-12": 1, "Линия 1": 1})
                self.assertGreaterEqual(per_line("uchet_line_last_record_age_seconds")["ПЭТ-12"], 600)
                self.assertEqual([line["stale"] for line in board["lines"]], [True, True])
            finally:
                self.assertEqual(daemon.stop(), 0)
            journal = self.journal(daemon)
            expected = [("<4>", "Линия 1: no record for "), ("<3>", "Table does not exist. / File: " + pet),
                        ("<3>", "Table does not exist. / File: " + line1), ("<4>", "ПЭТ-12: no record for ")]
            self.assertEqual(len(journal), len(expected), "\n".join(journal))
            for line, (priority, start) in zip(journal, expected):
                self.assertEqual((line[:3], line.split(" ", 3)[3][:len(start)]), (priority, start), line)


class FailureTest(unittest.TestCase):
    """What the board shows as an error the service tells as a failure: its own window texts that
    the pass refuses, reference tables that did not load, a logger whose clock runs ahead."""

    wait_for_passes = JournalAndAccessLogTest.wait_for_passes
    passes = JournalAndAccessLogTest.passes

    def families(self, daemon):
        return {family.name: family for family in text_string_to_metric_families(daemon.get("/metrics")[2].decode())}

    def journal(self, daemon):
        return [line for line in daemon.proc_stderr.decode().splitlines() if line.startswith("<")]

    def test_the_services_own_window_texts_are_a_failed_pass_with_the_labels_it_wrote(self):
        with tempfile.TemporaryDirectory(prefix="uchet-web-window-") as tmp:
            data = os.path.join(tmp, "data")
            make_data(data)
            # Texts the command line takes and the pass refuses (full-width digits: 5 characters).
            for from_text in ["8", " 8:00", "99:99", "7:3", "8:00\r", "\uff18:\uff10\uff10"]:
                with self.subTest(from_text=from_text):
                    daemon = start(data, extra=["--from", from_text, "--to", "0:00"])
                    try:
                        status, _, body = daemon.get("/api/v1/board")
                        health = daemon.get("/healthz")
                        page = daemon.get("/")[0]
                    finally:
                        self.assertEqual(daemon.stop(), 0)
                    self.assertEqual(status, 200, body)
                    self.assertEqual(page, 200)
                    board = json.loads(body)
                    self.assertEqual(board["window"], {"from": from_text, "to": "0:00"})
                    result = subprocess.run([ARGS.uchet_pass, "--data", data, "--now", board["instant"], "--from",
                                             from_text, "--to", "0:00"], capture_output=True, timeout=webtest.TIMEOUT)
                    labels = [tuple(line.split("\t", 1)) for line in result.stdout.decode().splitlines()]
                    self.assertEqual([(entry["name"], entry["text"]) for entry in board["labels"]], labels)
                    if board["status"] == "daily_pause":
                        self.assertEqual((result.returncode, health[0], health[2]), (0, 200, b"ok: daily pause\n"))
                        continue
                    if from_text == " 8:00":  # sorts before To: no overnight window, no time read
                        self.assertEqual((result.returncode, board["status"]), (0, "ok"))
                        continue
                    self.assertEqual(result.returncode, 1)
                    self.assertEqual(board["status"], "failed")
                    self.assertEqual(board["message"], result.stderr.decode().strip())
                    self.assertEqual(len(labels), 2)  # the date and the clock, as the board shows them
                    self.assertEqual(health[0], 503)
            daemon = start(data, extra=["--from", "8", "--to", "0:00"])
            try:
                status, _, body = daemon.get("/api/v1/board?from=8")  # the client's own text stays a 400
            finally:
                daemon.stop()
            self.assertEqual((status, json.loads(body)), (400, {"error": "from: '8' is not a time HH:MM"}))

    def test_reference_tables_not_loaded_are_a_failure_until_a_pass_loads_them(self):
        with tempfile.TemporaryDirectory(prefix="uchet-web-reference-") as tmp:
            data = os.path.join(tmp, "data")
            make_data(data)
            volum = os.path.join(data, "Volum.dbf")
            os.rename(volum, os.path.join(tmp, "Volum.dbf"))  # the share holds no Volum.dbf yet
            window = window_around_now()
            daemon = start(data, refresh_ms=100, extra=["--from", window[0], "--to", window[1]])
            try:
                self.wait_for_passes(daemon)
                status, _, body = daemon.get("/healthz")
                self.assertEqual(status, 503)
                self.assertEqual(body.decode(), "failed: the reference tables Volum.dbf and Tarif.DBF are not loaded: "
                                                "Table does not exist.\nFile: %s\n" % volum)
                status, _, body = daemon.get("/api/v1/board")
                board = json.loads(body)
                self.assertEqual((status, board["status"]), (200, "ok"))
                self.assertEqual(board["reference_tables"],
                                 {"ok": False, "message": "Table does not exist.\nFile: %s" % volum})
                self.assertEqual(self.families(daemon)["uchet_reference_tables_loaded"].samples[0].value, 0)

                os.rename(os.path.join(tmp, "Volum.dbf"), volum)  # mounted at last
                self.wait_for_passes(daemon)
                self.assertEqual(daemon.get("/healthz")[:3:2], (200, b"ok\n"))
                board = json.loads(daemon.get("/api/v1/board")[2])
                self.assertEqual(board["reference_tables"], {"ok": True})
                self.assertEqual(self.families(daemon)["uchet_reference_tables_loaded"].samples[0].value, 1)
                labels = webtest.pass_labels(ARGS.uchet_pass, data, board["instant"], window)
                self.assertEqual([(entry["name"], entry["text"]) for entry in board["labels"]], labels)
            finally:
                self.assertEqual(daemon.stop(), 0)
            journal = self.journal(daemon)
            self.assertEqual(len(journal), 2, "\n".join(journal))
            self.assertTrue(journal[0].startswith("<3>uchet-web: "), journal[0])
            self.assertTrue(journal[0].endswith(" Table does not exist. / File: %s" % volum), journal[0])
            self.assertTrue(journal[1].startswith("<6>uchet-web: "), journal[1])
            self.assertTrue(journal[1].endswith(" Volum.dbf and Tarif.DBF are loaded now"), journal[1])

    def test_a_logger_clock_ahead_is_one_warning_and_a_series(self):
        with tempfile.TemporaryDirectory(prefix="uchet-web-ahead-") as tmp:
            data = os.path.join(tmp, "data")
            now = CLOCK.now()
            make_data(data, to=now + datetime.timedelta(minutes=30))  # its PC runs ahead
            window = window_around_now()
            daemon = start(data, refresh_ms=100, extra=["--from", window[0], "--to", window[1]])
            try:
                self.wait_for_passes(daemon)
                board = json.loads(daemon.get("/api/v1/board")[2])
                ahead = self.families(daemon)["uchet_line_clock_ahead_seconds"].samples
            finally:
                self.assertEqual(daemon.stop(), 0)
            instant = datetime.datetime.strptime(board["instant"][:16], "%Y-%m-%d %H:%M")
            for line in board["lines"]:
                record = datetime.datetime.strptime(line["last_record"]["date"] + " " + line["last_record"]["time"],
                                                    "%d.%m.%Y %H:%M")
                minutes = int((record - instant).total_seconds()) // 60
                self.assertGreater(minutes, 2, line)
                self.assertEqual(line["clock_ahead_minutes"], minutes)
                self.assertFalse(line["stale"])
            self.assertEqual({sample.labels["line"]: sample.value for sample in ahead},
                             {line["line"]: line["clock_ahead_minutes"] * 60 for line in board["lines"]})
            journal = self.journal(daemon)
            self.assertEqual(len(journal), 2, "\n".join(journal))
            for line, name in zip(journal, ["ПЭТ-12", "Линия 1"]):
                self.assertTrue(line.startswith("<4>uchet-web: "), line)
                self.assertRegex(line, r" %s: the latest record \(\d\d\.\d\d\.\d{4} \d\d:\d\d\) is dated after the "
                                       r"board's clock \(\d\d:\d\d\); is the logger PC's clock right\?$" % name)


class MomentTest(unittest.TestCase):
    """uchet-web --now at the moments where the answers change: inside the daily pause, in a
    window's last minute and the minute after it, each against uchet-pass at the instant the
    board gives."""

    @classmethod
    def setUpClass(cls):
        cls.tmp = tempfile.TemporaryDirectory(prefix="uchet-web-moment-")
        cls.data = os.path.join(cls.tmp.name, "data")
        cls.day = CLOCK.start.date()
        make_data(cls.data, to=CLOCK.start)  # up to 14:05 of the tests' day

    @classmethod
    def tearDownClass(cls):
        cls.tmp.cleanup()

    def answers(self, at, window, shift_query):
        daemon = webtest.Daemon(ARGS.web, self.data, extra=["--now", "%s %s" % (self.day, at),
                                                             "--from", window[0], "--to", window[1]])
        try:
            board = json.loads(daemon.get("/api/v1/board")[2])
            health = daemon.get("/healthz")
            families = {f.name: f for f in text_string_to_metric_families(daemon.get("/metrics")[2].decode())}
            shift = daemon.get("/shift?date=%s&shift=%s" % (self.day, shift_query))
        finally:
            self.assertEqual(daemon.stop(), 0)
        self.assertTrue(board["instant"].startswith("%s %s" % (self.day, at[:5])), board["instant"])
        labels = webtest.pass_labels(ARGS.uchet_pass, self.data, board["instant"], window)
        self.assertEqual([(entry["name"], entry["text"]) for entry in board["labels"]], labels)
        self.assertEqual(shift[0], 200)
        return board, health, families, shift[2].decode()

    def test_inside_the_daily_pause_only_the_clock_moves(self):
        board, health, families, _ = self.answers("07:10:00", ("08:00", "20:30"), "08:00-20:30")
        self.assertEqual(board["status"], "daily_pause")
        self.assertEqual([entry["name"] for entry in board["labels"]], ["LabelDate", "LabelTime"])
        self.assertEqual(health[:3:2], (200, b"ok: daily pause\n"))
        self.assertEqual(families["uchet_pass_success"].samples[0].value, 1)

    def test_a_windows_last_minute_is_in_it_and_the_next_is_not(self):
        for at, window_open in [("14:05:30", 1), ("14:06:30", 0)]:
            with self.subTest(at=at):
                board, health, families, shift = self.answers(at, ("08:00", "14:05"), "08:00-14:05")
                self.assertEqual(board["status"], "ok")
                self.assertEqual(health[:3:2], (200, b"ok\n"))
                self.assertEqual(families["uchet_shift_window_open"].samples[0].value, window_open)
                self.assertEqual("смена идёт" in shift, bool(window_open), "the shift's page says it runs")


class CommandLineTest(unittest.TestCase):
    def test_bad_arguments_give_one_line_and_exit_2(self):
        for args in [["--listen", "127.0.0.1"], ["--listen", "localhost:80"], ["--listen", "127.0.0.1:70000"],
                     ["--listen", "127.0.0.1:-1"], ["--listen", "127.0.0.1:+80"], ["--listen", "127.0.0.1:80 "],
                     ["--listen", "127.0.0.1:0x50"], ["--listen", "127.0.0.1:"],
                     ["--from", "08:000"], ["--bogus"], ["--data"], ["--token-file", "/nonexistent/token"],
                     ["--access-log", "/nonexistent/access.log"], ["--access-log", "/"],
                     ["--refresh-ms", "1000"], ["--connections-per-address", "0"], ["--allow-host"]]:
            with self.subTest(args=args):
                result = subprocess.run([ARGS.web, *args], capture_output=True, timeout=webtest.TIMEOUT)
                self.assertEqual(result.returncode, 2)
                self.assertEqual(result.stdout, b"")
                self.assertEqual(len(result.stderr.decode().splitlines()), 1, result.stderr)

    def test_a_token_a_url_would_carry_escaped_or_split_is_refused_with_the_reason(self):
        # ';' and '&' would split it in a query; '%', '+', '/' and '#' change their meaning there.
        with tempfile.TemporaryDirectory(prefix="uchet-web-token-chars-") as tmp:
            token_file = os.path.join(tmp, "token")
            for bad in ";&%+/#=?":
                with self.subTest(character=bad):
                    with open(token_file, "w") as f:
                        f.write("abcdef0123456789" + bad + "tail\n")
                    result = subprocess.run([ARGS.web, "--token-file", token_file], capture_output=True,
                                            timeout=webtest.TIMEOUT)
                    self.assertEqual(result.returncode, 2)
                    self.assertEqual(result.stderr.decode().splitlines(),
                                     ["uchet-web: --token-file: the token holds '%s'; it may hold only letters, digits "
                                      "and - . _ ~, which a URL carries as they are (openssl rand -hex 24 makes one) (see "
                                      "uchet-web --help)" % bad])

    def test_a_refresh_interval_that_is_no_whole_number_of_ms_in_range_exits_2(self):
        for value in ["abc", "99", "3600001", "1e3", "1000.", "-5", "+500", " 500", "500ms", "0x100", "1,5"]:
            with self.subTest(value=value):
                env = dict(os.environ, UCHET_WEB_REFRESH_MS=value)
                result = subprocess.run([ARGS.web, "--listen", "127.0.0.1:0"], capture_output=True, env=env,
                                        timeout=webtest.TIMEOUT)
                self.assertEqual(result.returncode, 2)
                self.assertEqual(result.stderr.decode().splitlines(),
                                 ["uchet-web: UCHET_WEB_REFRESH_MS: '%s' is not a number of milliseconds from 100 to "
                                  "3600000 (see uchet-web --help)" % value])

    def test_start_up_warnings_carry_their_priority(self):
        with tempfile.TemporaryDirectory(prefix="uchet-web-warn-") as tmp:
            daemon = start(tmp, extra=["--listen", "0.0.0.0:0"])  # the later --listen holds
            self.assertEqual(daemon.stop(), 0)
        lines = daemon.proc_stderr.decode().splitlines()
        warnings = [line for line in lines if "warning: " in line]
        self.assertEqual(len(warnings), 1, lines)
        self.assertTrue(warnings[0].startswith("<4>uchet-web: "), warnings[0])
        self.assertIn("warning: listening on 0.0.0.0 without --token-file", warnings[0])
        self.assertEqual([line for line in lines if not line.startswith(("<3>", "<4>", "<6>"))], [])

    def test_sigterm_and_sigint_stop_it_cleanly(self):
        with tempfile.TemporaryDirectory(prefix="uchet-web-signal-") as tmp:
            # Windows has no SIGTERM: its programs stop on Ctrl+C, which Wine hands them for a SIGINT.
            windows = os.environ.get("UCHET_WINDOWS_PROGRAMS")
            for sig in [signal.SIGINT] if windows else [signal.SIGTERM, signal.SIGINT]:
                with self.subTest(signal=sig):
                    daemon = start(tmp)  # no tables: the pass fails, the daemon serves on
                    status, _, body = daemon.get("/healthz")
                    self.assertEqual(status, 503)
                    self.assertIn(b"failed: ", body)
                    self.assertEqual(daemon.stop(sig), 0)


if __name__ == "__main__":
    parser = argparse.ArgumentParser()
    parser.add_argument("--web", required=True)
    parser.add_argument("--uchet-pass", required=True)
    parser.add_argument("--logger", required=True)
    parser.add_argument("--version", required=True)
    parser.add_argument("--promtool")  # Prometheus' checker, for the one case that needs it
    ARGS, rest = parser.parse_known_args()
    unittest.main(argv=[sys.argv[0], *rest], verbosity=2)
