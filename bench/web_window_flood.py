#!/usr/bin/python3
"""A page's window under a flood of random windows, on loopback (not a test: it prints figures).

One address (127.0.0.1, through wrk) asks /api/v1/board for random HH:MM windows at full speed
for --seconds; meanwhile a page from another address (127.0.0.2) polls its own window
(07:35-20:05) once a second. Printed: the flood's requests per second, and what each of the
page's polls was answered.

With --addresses N (N > 1), the flood comes from N addresses instead (127.0.0.200 on, after the
page's address in text order, one
keep-alive connection each, each asking a new random window as soon as it has its answer), so
that every address holds about one window: the case where the tie between addresses decides
which window gives way.

With --page-address 127.0.0.1 the page asks from the flood's own address (one flood address),
as every client does behind a reverse proxy.

Exit status 1 when a poll of the page from its first pass on was not answered 200, or the page
waited for its first pass longer than one poll (its first answer may be pending, the next must
not be).
"""
import argparse
import http.client
import random
import json
import re
import os
import socket
import subprocess
import sys
import tempfile
import threading
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "web"))
import webtest  # noqa: E402

PAGE_WINDOW = ("07:35", "20:05")
PAGE_ADDRESS = "127.0.0.2"
POLL_INTERVAL_S = 1.0
FLOOD_CONNECTIONS = 16


def poll(port, path, source):
    """One request from the page's address: (status, seconds taken)."""
    started = time.monotonic()
    request = ("GET %s HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n" % path).encode()
    answer = webtest.exchange(port, request, source=source)
    status = int(answer.split(b" ", 2)[1]) if answer.startswith(b"HTTP/1.1 ") else 0
    body = answer.split(b"\r\n\r\n", 1)[1] if b"\r\n\r\n" in answer else b""
    if status == 503 and json.loads(body or b"{}").get("status") != "pending":
        status = -503  # busy for another reason
    return status, time.monotonic() - started


class AddressFlood:
    """Random windows asked from many addresses at once, one thread and connection each."""

    def __init__(self, port, addresses):
        self.port, self.stop, self.requests = port, threading.Event(), 0
        self.threads = [threading.Thread(target=self.run, args=("127.0.0.%d" % (200 + i),)) for i in range(addresses)]

    def run(self, source):
        chance = random.Random(source)
        while not self.stop.is_set():
            connection = http.client.HTTPConnection("127.0.0.1", self.port, timeout=5, source_address=(source, 0))
            try:
                while not self.stop.is_set():
                    window = "from=%02d:%02d&to=%02d:%02d" % tuple(chance.randrange(n) for n in (24, 60, 24, 60))
                    connection.request("GET", "/api/v1/board?" + window)
                    connection.getresponse().read()
                    self.requests += 1
            except (OSError, http.client.HTTPException):
                pass
            finally:
                connection.close()

    def start(self):
        for thread in self.threads:
            thread.start()

    def finish(self):
        self.stop.set()
        for thread in self.threads:
            thread.join()


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--web", required=True, help="the uchet-web binary")
    parser.add_argument("--logger", required=True, help="the uchet-logger binary (demo data)")
    parser.add_argument("--seconds", type=int, default=20)
    parser.add_argument("--addresses", type=int, default=1, help="addresses the flood comes from")
    parser.add_argument("--page-address", default=PAGE_ADDRESS,
                        help="the page's address (127.0.0.1: the flood's own, as behind a proxy)")
    args = parser.parse_args()

    script = os.path.join(os.path.dirname(os.path.abspath(__file__)), "web_window_flood.lua")
    path = "/api/v1/board?from=%s&to=%s" % PAGE_WINDOW
    with tempfile.TemporaryDirectory(prefix="uchet-web-flood-") as tmp:
        webtest.make_data(args.logger, tmp)
        daemon = webtest.Daemon(args.web, tmp)
        polls = []
        many = AddressFlood(daemon.port, args.addresses) if args.addresses > 1 else None
        out, err, started = "", "", time.monotonic()
        try:
            if many:
                many.start()
            flood = None if many else subprocess.Popen(["wrk", "-t", "2", "-c", str(FLOOD_CONNECTIONS), "-d", "%ds" % (args.seconds + 2),
                                      "--timeout", "5s", "-s", script, "http://127.0.0.1:%d/" % daemon.port],
                                     stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
            time.sleep(1.0)  # the flood at full speed before the page's first poll
            next_poll = time.monotonic()
            for _ in range(args.seconds):
                polls.append(poll(daemon.port, path, args.page_address))
                next_poll += POLL_INTERVAL_S
                time.sleep(max(0.0, next_poll - time.monotonic()))
            if flood:
                out, err = flood.communicate(timeout=args.seconds + 60)
        finally:
            if many:
                many.finish()
                out = "%d requests in\nRequests/sec: %.1f\n" % (many.requests,
                                                                many.requests / (time.monotonic() - started))
            status = daemon.stop()


    rps = float(m.group(1)) if (m := re.search(r"Requests/sec:\s+([\d.]+)", out)) else 0.0
    flood_requests = int(m.group(1)) if (m := re.search(r"(\d+) requests in", out)) else 0
    statuses = [s for s, _ in polls]
    first_good = statuses.index(200) if 200 in statuses else len(statuses)
    after = statuses[first_good:]
    good_after = sum(1 for s in after if s == 200)
    if args.addresses > 1:
        print("uchet-web window flood: %d addresses asking random windows, one connection each, %d s" % (
            args.addresses, args.seconds))
    else:
        print("uchet-web window flood: one address asking random windows over %d connections, %d s" % (
            FLOOD_CONNECTIONS, args.seconds))
    print("flood: %d requests, %.0f requests/s" % (flood_requests, rps))
    print("page %s-%s from %s, one poll a second: %d polls; %d pending before its first pass "
          "(bound 1: %s)" % (PAGE_WINDOW[0], PAGE_WINDOW[1], args.page_address, len(polls), first_good,
                             "met" if first_good <= 1 else "MISSED"))
    print("from its first pass on: %d of %d polls answered 200 (target all: %s); statuses %s" % (
        good_after, len(after), "met" if after and good_after == len(after) else "MISSED", " ".join(map(str, statuses))))
    print("page's poll latency p50: %.2f ms  p99: %.2f ms  max: %.2f ms" % (
        webtest.percentile([t for _, t in polls], 0.5) * 1000, webtest.percentile([t for _, t in polls], 0.99) * 1000,
        max([t for _, t in polls] or [0]) * 1000))
    print("daemon exit status after SIGTERM: %d" % status)
    failed = first_good > 1 or good_after != len(after) or not after or status
    if failed and err:
        print(err, file=sys.stderr)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
