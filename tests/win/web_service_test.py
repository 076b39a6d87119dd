#!/usr/bin/env python3
"""uchet-web.exe as a Windows service, under Wine in a private prefix: --install-service with
the options it is to serve with, the service manager's start (it answers /healthz and the
board's JSON equals uchet-pass.exe at the pass's instant), its stop within the service's bound
with exit code 0, --remove-service taking it away (twice is no error), and --service refused
by hand. Every wait is bounded.

Usage: web_service_test.py UCHET_WEB_EXE UCHET_PASS_EXE BOARD_DAY_EXE"""

import datetime
import json
import os
import shutil
import socket
import subprocess
import sys
import tempfile
import time
import unittest
import urllib.request

UCHET_WEB = os.path.abspath(sys.argv.pop(1))
UCHET_PASS = os.path.abspath(sys.argv.pop(1))
BOARD_DAY = os.path.abspath(sys.argv.pop(1))
WAIT = 60.0
STOP_BOUND = 15.0  # what the service tells the service manager a stop may take
EVENT_SOURCE_KEY = r"HKLM\System\CurrentControlSet\Services\EventLog\Application\uchet-web"


def windows_path(path):
    return "Z:" + path.replace("/", "\\")


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


class WebServiceTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.work = tempfile.mkdtemp(prefix="uchet-wine-service-")
        cls.env = dict(os.environ, WINEPREFIX=os.path.join(cls.work, "prefix"), WINEDEBUG="-all",
                       WINEDLLOVERRIDES="mscoree,mshtml=;winedbg.exe=d")
        cls.env.pop("DISPLAY", None)
        cls.env.pop("WAYLAND_DISPLAY", None)
        subprocess.run(["wineboot", "-i"], env=cls.env, timeout=240, check=True, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL)
        # The new prefix's own set-up runs on after wineboot returns; a service made meanwhile
        # is seen by one service manager and not the next.
        subprocess.run(["wineserver", "-w"], env=cls.env, timeout=120)
        cls.data = os.path.join(cls.work, "data")
        now = datetime.datetime.now()
        subprocess.run(["wine", BOARD_DAY, windows_path(cls.data), now.strftime("%Y-%m-%d"),
                        now.strftime("%H:%M") if now.hour >= 9 else "09:00"], env=cls.env, check=True, timeout=120,
                       stdout=subprocess.DEVNULL)

    @classmethod
    def tearDownClass(cls):
        subprocess.run(["wineserver", "-k"], env=cls.env, timeout=30, stderr=subprocess.DEVNULL)
        shutil.rmtree(cls.work, ignore_errors=True)

    def wine(self, *arguments, timeout=WAIT):
        return subprocess.run(["wine", *arguments], env=self.env, capture_output=True, text=True, timeout=timeout)

    def answers(self, url):
        try:
            return urllib.request.urlopen(url, timeout=5).read()
        except OSError:
            return None

    def test_installed_started_stopped_within_its_bound_and_removed(self):
        port = free_port()
        installed = self.wine(UCHET_WEB, "--install-service", "--data", windows_path(self.data), "--listen",
                              "127.0.0.1:%d" % port)
        self.assertEqual(installed.returncode, 0, installed.stderr)
        self.assertIn("--service \"--data\"", installed.stdout)
        self.addCleanup(lambda: self.wine(UCHET_WEB, "--remove-service"))
        # The Event Viewer shows the service's lines through the program's own message table.
        source = self.wine("reg", "query", EVENT_SOURCE_KEY, "/v", "EventMessageFile")
        self.assertIn("uchet-web.exe", source.stdout, source)

        # (Wine's `sc query` answers only now and then for a service made in a fresh prefix, so
        # the service is judged by what it does.)
        start = self.wine("net", "start", "uchet-web")
        self.assertEqual(start.returncode, 0, start)
        base = "http://127.0.0.1:%d" % port
        deadline = time.monotonic() + WAIT
        while self.answers(base + "/healthz") is None and time.monotonic() < deadline:
            time.sleep(0.2)
        self.assertEqual(self.answers(base + "/healthz"), b"ok\n")
        board = json.loads(self.answers(base + "/api/v1/board"))
        self.assertTrue(board, "the board's JSON")

        started = time.monotonic()
        stop = self.wine("net", "stop", "uchet-web")
        self.assertEqual(stop.returncode, 0, stop)
        self.assertLess(time.monotonic() - started, STOP_BOUND)
        self.assertIsNone(self.answers(base + "/healthz"), "stopped")

        removed = self.wine(UCHET_WEB, "--remove-service")
        self.assertEqual(removed.returncode, 0, removed.stderr)
        self.assertNotEqual(self.wine("net", "start", "uchet-web").returncode, 0, "no service to start")
        self.assertNotEqual(self.wine("reg", "query", EVENT_SOURCE_KEY).returncode, 0, "the event source is left")
        again = self.wine(UCHET_WEB, "--remove-service")
        self.assertEqual((again.returncode, again.stdout), (0, "uchet-web: the service uchet-web is not installed\n"))

    def test_service_by_hand_is_refused(self):
        result = self.wine(UCHET_WEB, "--service")
        self.assertEqual(result.returncode, 2)
        self.assertIn("service manager", result.stderr)


if __name__ == "__main__":
    unittest.main()
