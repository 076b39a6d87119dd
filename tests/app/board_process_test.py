#!/usr/bin/env python3
"""The board's process as systemd and a desktop session meet it (run under run-under-openbox):
the service manager's notifications through a fake NOTIFY_SOCKET, the watchdog keep-alive from
the event loop, one board per display and user, stop signals ending it as «Выход» does (exit 0),
and its errors as journal lines on stderr. Every wait is bounded.

Usage: board_process_test.py UCHET_BINARY BOARD_DAY_BINARY"""

import os
import re
import signal
import socket
import subprocess
import sys
import tempfile
import time
import unittest

UCHET = sys.argv.pop(1)
BOARD_DAY = sys.argv.pop(1)
WAIT = 30.0  # generous: CI machines build and test in parallel
JOURNAL = re.compile(r"^<([346])>uchet: \d{4}-\d\d-\d\d \d\d:\d\d:\d\d (.+)$")


class Board:
    """One `uchet` with its own runtime and config directories and a fake NOTIFY_SOCKET."""

    def __init__(self, work, watchdog_usec=None, alias_dir=None, name="board", settings=None, arguments=(),
                 watchdog_pid=None):
        self.work = work
        self.runtime = os.path.join(work, "runtime")
        os.makedirs(self.runtime, mode=0o700, exist_ok=True)
        config = os.path.join(work, "config")
        os.makedirs(os.path.join(config, "uchet"), exist_ok=True)
        if alias_dir:
            with open(os.path.join(config, "uchet", "aliases.ini"), "w") as f:
                f.write("[Tolm]\npath=%s\n" % alias_dir)
        if settings is not None:
            with open(os.path.join(config, "uchet", "uchet.ini"), "w") as f:
                f.write(settings)
        self.notify_path = os.path.join(work, name + ".notify")
        self.notify = socket.socket(socket.AF_UNIX, socket.SOCK_DGRAM)
        self.notify.bind(self.notify_path)
        self.notify.settimeout(0.2)
        env = dict(os.environ, XDG_RUNTIME_DIR=self.runtime, XDG_CONFIG_HOME=config,
                   NOTIFY_SOCKET=self.notify_path)
        if watchdog_usec:
            env["WATCHDOG_USEC"] = str(watchdog_usec)
        if watchdog_pid is not None:
            env["WATCHDOG_PID"] = watchdog_pid
        self.stderr_path = os.path.join(work, name + ".stderr")
        self.stderr = open(self.stderr_path, "w")
        self.stdout_path = os.path.join(work, name + ".stdout")
        self.stdout = open(self.stdout_path, "w")
        self.process = subprocess.Popen([UCHET, *arguments], env=env, stdout=self.stdout, stderr=self.stderr)

    def datagrams(self, until, timeout=WAIT):
        """Datagrams received until one equals `until` (or the bound passes)."""
        got = []
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            try:
                got.append(self.notify.recv(4096).decode())
            except socket.timeout:
                continue
            if got[-1] == until:
                break
        return got

    def wait(self, timeout=WAIT):
        try:
            return self.process.wait(timeout)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait(WAIT)
            raise AssertionError("uchet did not end within %s s" % timeout)

    def stderr_text(self):
        with open(self.stderr_path) as f:
            return f.read()

    def stdout_text(self):
        with open(self.stdout_path) as f:
            return f.read()

    def close(self):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait(WAIT)
        self.notify.close()
        self.stderr.close()
        self.stdout.close()


class BoardProcessTest(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory()
        self.boards = []

    def tearDown(self):
        for board in self.boards:
            board.close()
        self.tmp.cleanup()

    def demo_data(self):
        data = os.path.join(self.tmp.name, "data")
        if not os.path.isdir(data):
            os.makedirs(data)
            subprocess.run([BOARD_DAY, data, time.strftime("%Y-%m-%d"), "12:00"], check=True, timeout=WAIT,
                           stdout=subprocess.DEVNULL)
        return data

    def start(self, **kwargs):
        kwargs.setdefault("alias_dir", self.demo_data())
        board = Board(self.tmp.name, **kwargs)
        self.boards.append(board)
        return board

    def test_watchdog_keep_alive_and_sigterm_ends_as_exit_does(self):
        board = self.start(watchdog_usec=200000)
        got = board.datagrams("WATCHDOG=1")
        self.assertEqual(got[:1], ["READY=1"], got)
        self.assertIn("WATCHDOG=1", got)
        # More keep-alives follow, about every 100 ms.
        self.assertEqual(board.datagrams("WATCHDOG=1", timeout=5)[-1:], ["WATCHDOG=1"])
        board.process.send_signal(signal.SIGTERM)
        self.assertEqual(board.wait(), 0)
        self.assertIn("STOPPING=1", board.datagrams("STOPPING=1", timeout=5))

    def test_a_malformed_watchdog_variable_is_one_warning_naming_it(self):
        for usec, pid, named in [("30s", None, "WATCHDOG_USEC '30s'"), ("200000", "12ab", "WATCHDOG_PID '12ab'")]:
            with self.subTest(usec=usec, pid=pid):
                board = self.start(name="watchdog-" + usec, watchdog_usec=usec, watchdog_pid=pid)
                self.assertIn("READY=1", board.datagrams("READY=1"))
                board.process.send_signal(signal.SIGTERM)
                self.assertEqual(board.wait(), 0)
                lines = [line for line in board.stderr_text().splitlines() if "WATCHDOG_" in line]
                self.assertEqual(len(lines), 1, board.stderr_text())
                match = JOURNAL.match(lines[0])
                self.assertTrue(match and match.group(1) == "4", lines[0])
                self.assertIn(named, lines[0])

    def test_sigint_and_sighup_end_it_with_exit_0(self):
        for number in (signal.SIGINT, signal.SIGHUP):
            with self.subTest(signal=number):
                board = self.start(name="board%d" % number)
                self.assertIn("READY=1", board.datagrams("READY=1"))
                board.process.send_signal(number)
                self.assertEqual(board.wait(), 0)

    def test_a_second_board_on_the_display_says_so_and_exits_1(self):
        first = self.start(name="first")
        self.assertIn("READY=1", first.datagrams("READY=1"))
        second = self.start(name="second")
        self.assertEqual(second.wait(), 1)
        self.assertIn("already runs on display", second.stderr_text())
        self.assertEqual(second.datagrams("READY=1", timeout=0.5), [])
        self.assertIsNone(first.process.poll())
        first.process.send_signal(signal.SIGTERM)
        self.assertEqual(first.wait(), 0)
        # The lock goes with the process: the next board starts.
        third = self.start(name="third")
        self.assertIn("READY=1", third.datagrams("READY=1"))

    def test_a_start_up_loading_error_is_a_journal_line_before_its_box(self):
        missing = os.path.join(self.tmp.name, "share-not-mounted")
        board = self.start(alias_dir=missing)
        deadline = time.monotonic() + WAIT
        while time.monotonic() < deadline and "<3>" not in board.stderr_text():
            time.sleep(0.05)
        lines = [l for l in board.stderr_text().splitlines() if l.startswith("<")]
        self.assertTrue(lines, board.stderr_text())
        match = JOURNAL.match(lines[0])
        self.assertIsNotNone(match, lines[0])
        self.assertEqual(match.group(1), "3")
        self.assertTrue(match.group(2).startswith("Alias directory does not exist. / "), match.group(2))
        self.assertIn(" / Path: " + missing + " / ", match.group(2))
        # The box waits for its OK; a stop signal ends the board all the same.
        board.process.send_signal(signal.SIGTERM)
        self.assertEqual(board.wait(), 0)

    def test_a_setting_it_cannot_take_stops_it_with_exit_2_naming_file_and_value(self):
        board = self.start(settings="[board]\nquiet-warning = flase\n")
        self.assertEqual(board.wait(), 2)
        lines = board.stderr_text().splitlines()
        self.assertEqual(len(lines), 1, lines)
        match = JOURNAL.match(lines[0])
        self.assertIsNotNone(match, lines[0])
        self.assertEqual(match.group(2), "Unknown value of a setting. / File: %s / Setting: [board] quiet-warning=flase"
                         " / It takes true or false (also yes/no, on/off, 1/0)."
                         % os.path.join(self.tmp.name, "config", "uchet", "uchet.ini"))
        self.assertEqual(board.datagrams("READY=1", timeout=0.5), [])
        # Mended, the board starts.
        with open(os.path.join(self.tmp.name, "config", "uchet", "uchet.ini"), "w") as f:
            f.write("[board]\nquiet-warning=false\n")
        mended = self.start(name="mended")
        self.assertIn("READY=1", mended.datagrams("READY=1"))
        mended.process.send_signal(signal.SIGTERM)
        self.assertEqual(mended.wait(), 0)

    def test_check_reports_a_setting_the_board_cannot_take_as_a_problem(self):
        settings = os.path.join(self.tmp.name, "config", "uchet", "uchet.ini")
        check = self.start(settings="[board]\nquiet-warning = flase\n", arguments=["--check"])
        self.assertEqual(check.wait(), 1, check.stderr_text())
        self.assertTrue(check.stdout_text().startswith(
            "Board settings (uchet.ini): NOT READ\n  Unknown value of a setting.\n  File: %s\n"
            "  Setting: [board] quiet-warning=flase\n  It takes true or false (also yes/no, on/off, 1/0).\n"
            "Data directory (alias Tolm): " % settings), check.stdout_text())
        self.assertTrue(check.stdout_text().endswith("\n1 problem found.\n"), check.stdout_text())
        # Mended, it says what the board takes, and finds nothing else.
        with open(settings, "w") as f:
            f.write("[board]\nquiet-warning=off\n")
        mended = self.start(name="mended", arguments=["--check"])
        self.assertEqual(mended.wait(), 0, mended.stdout_text())
        self.assertTrue(mended.stdout_text().startswith(
            "Board settings (uchet.ini): %s: quiet-warning=false\n" % settings), mended.stdout_text())


if __name__ == "__main__":
    unittest.main(verbosity=2)
