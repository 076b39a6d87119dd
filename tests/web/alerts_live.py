#!/usr/bin/env python3
"""The shipped alert rules in Debian's Prometheus against uchet-web itself, for a dead logger:
ПЭТ-12's logger dies at 19:40; the service runs through the window's end, is restarted outside
the window, and then freezes long enough for scrapes to fail. Read from Prometheus' API all the
while: the quiet alert fires once and never resolves (nor starts anew) while the line stays
dead, and Линия 1, whose logger runs, is never alerted.

Prometheus runs as a child of this script (never its system service) with a private
configuration and storage under --work, on a loopback port, scraping and evaluating every
second; every wait is bounded and the whole check takes well under a minute."""
import argparse
import datetime
import json
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import urllib.parse
import urllib.request

import webtest

DAY = datetime.date(2026, 12, 24)
BOUND = 30  # seconds: the longest any one step may take


def wait_until(what, check, bound=BOUND):
    return webtest.wait_for(check, bound, what)


class Prometheus:
    def __init__(self, binary, work, target, rules):
        os.makedirs(work, exist_ok=True)
        storage = os.path.join(work, "data")
        shutil.rmtree(storage, ignore_errors=True)
        config = os.path.join(work, "prometheus.yml")
        with open(config, "w") as out:
            out.write("global:\n  scrape_interval: 1s\n  scrape_timeout: 900ms\n  evaluation_interval: 1s\n"
                      "rule_files:\n  - %s\n"
                      "scrape_configs:\n  - job_name: uchet\n    static_configs:\n      - targets: [\"%s\"]\n"
                      % (json.dumps(rules), target))
        self.port = webtest.free_port()
        self.log = open(os.path.join(work, "prometheus.log"), "wb")
        self.proc = subprocess.Popen([binary, "--config.file", config, "--storage.tsdb.path", storage,
                                      "--web.listen-address", "127.0.0.1:%d" % self.port,
                                      "--storage.tsdb.retention.time", "1h"],
                                     stdout=self.log, stderr=subprocess.STDOUT)
        wait_until("Prometheus to be ready", self.ready)

    def ready(self):
        if self.proc.poll() is not None:
            raise SystemExit("alerts_live: Prometheus exited with %d (see its log)" % self.proc.returncode)
        try:
            with urllib.request.urlopen("http://127.0.0.1:%d/-/ready" % self.port, timeout=2) as answer:
                return answer.status == 200
        except OSError:
            return False

    def api(self, path, **query):
        url = "http://127.0.0.1:%d/api/v1/%s" % (self.port, path)
        if query:
            url += "?" + urllib.parse.urlencode(query)
        with urllib.request.urlopen(url, timeout=5) as answer:
            return json.load(answer)["data"]

    def query(self, expression):
        return {sample["metric"].get("line", ""): float(sample["value"][1])
                for sample in self.api("query", query=expression)["result"]}

    def stop(self):
        self.proc.terminate()
        try:
            self.proc.wait(timeout=webtest.TIMEOUT)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            self.proc.wait(timeout=webtest.TIMEOUT)
        self.log.close()


class Watch:
    """Every reading of the quiet alerts, each checked: once ПЭТ-12 fires, it fires on, from the
    same start; Линия 1 never."""

    def __init__(self, prometheus):
        self.prometheus = prometheus
        self.started = None
        self.readings = 0

    def read(self):
        alerts = [alert for alert in self.prometheus.api("alerts")["alerts"]
                  if alert["labels"]["alertname"] == "UchetLineQuiet"]
        lines = {alert["labels"]["line"]: alert for alert in alerts}
        if "Линия 1" in lines:
            raise SystemExit("alerts_live: Линия 1 alerted, its logger running: %r" % lines["Линия 1"])
        pet = lines.get("ПЭТ-12")
        self.readings += 1
        if self.started is None:
            if pet and pet["state"] == "firing":
                self.started = pet["activeAt"]
            return pet
        if not pet or pet["state"] != "firing":
            raise SystemExit("alerts_live: ПЭТ-12's quiet alert resolved while its logger stays dead: %r" % pet)
        if pet["activeAt"] != self.started:
            raise SystemExit("alerts_live: ПЭТ-12's quiet alert started anew (%s, first %s)"
                             % (pet["activeAt"], self.started))
        return pet

    def during(self, seconds):
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            self.read()
            time.sleep(0.25)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--web", required=True)
    parser.add_argument("--logger", required=True)
    parser.add_argument("--prometheus", default="prometheus")
    parser.add_argument("--rules", default=os.path.join(os.path.dirname(__file__), "../../tools/uchet-web/uchet-alerts.yml"))
    parser.add_argument("--work", required=True, help="a directory of its own for Prometheus' configuration and data")
    args = parser.parse_args()

    begun = time.monotonic()
    with tempfile.TemporaryDirectory(prefix="uchet-alerts-live-") as tmp:
        # ПЭТ-12's logger died at 19:40; Линия 1's runs past the window's end (20:30).
        data = webtest.make_lines(args.logger, tmp, DAY - datetime.timedelta(days=1),
                                  datetime.datetime.combine(DAY, datetime.time(19, 41)),
                                  datetime.datetime.combine(DAY, datetime.time(23, 0)))
        port = webtest.free_port()
        start = lambda now: webtest.Daemon(args.web, data, port=port, refresh_ms=1000,
                                           extra=["--from", "08:00", "--to", "20:30", "--now", now])
        daemon = start("2026-12-24 20:30:45")  # the window's last minute
        prometheus = Prometheus(args.prometheus, args.work, "127.0.0.1:%d" % port, os.path.abspath(args.rules))
        watch = Watch(prometheus)
        try:
            wait_until("ПЭТ-12's quiet alert to fire", lambda: watch.read() and watch.started)
            # The service's clock passes the window's end: the alert stays.
            wait_until("the window to close", lambda: watch.read() is not None and
                       prometheus.query("uchet_shift_window_open == 0"))
            watch.during(2)

            # A restart outside the window, its port closed for a few scrapes meanwhile.
            daemon.stop()
            watch.during(3)
            daemon = start("2026-12-24 22:00:00")
            wait_until("the restarted service's standing", lambda: watch.read() is not None and
                       prometheus.query("uchet_line_quiet == 1 and on(instance) resets(uchet_passes_total[1m]) > 0")
                       == {"ПЭТ-12": 1})
            watch.during(2)

            # A scrape gap: the service frozen (SIGSTOP) past several scrape timeouts.
            daemon.proc.send_signal(signal.SIGSTOP)
            try:
                wait_until("a failed scrape", lambda: watch.read() is not None and prometheus.query("up == 0"))
                watch.during(4)
            finally:
                daemon.proc.send_signal(signal.SIGCONT)
            wait_until("scrapes again", lambda: watch.read() is not None and prometheus.query("up == 1"))
            watch.during(3)
            if prometheus.query("uchet_line_quiet") != {"ПЭТ-12": 1, "Линия 1": 0}:
                raise SystemExit("alerts_live: the service's own standing: %r" % prometheus.query("uchet_line_quiet"))
        finally:
            if daemon.proc.poll() is None:
                daemon.stop()
            prometheus.stop()
    print("alerts_live: ПЭТ-12's quiet alert firing from %s throughout: the window's end, a restart outside it "
          "and a scrape gap, %d readings in %.0f s; Линия 1 never alerted"
          % (watch.started, watch.readings, time.monotonic() - begun))


if __name__ == "__main__":
    sys.exit(main())
