#!/usr/bin/python3
"""A year's /history through uchet-web, on loopback only (not a test: it prints figures against targets).

16 connections (--connections) ask /history for the last 365 days over demo tables through wrk
for 20 s (--seconds), while one client asks /api/v1/board every 5 ms and times each answer.
Prints /history's p50 and p99 (target: p99 < 40 ms) and /api/v1/board's p99 beside it (target:
p99 < 3 ms). Several --web binaries (an older build to compare with) are measured in turn on the
same tables, in one run. Exit status 1 when a request was not answered 200; the targets are
printed, not enforced.
"""
import argparse
import datetime
import http.client
import os
import sys
import tempfile
import threading
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "web"))
import webtest  # noqa: E402
import web_load  # noqa: E402

TARGET_HISTORY_P99_MS = 40.0
TARGET_BOARD_P99_MS = 3.0
DAYS = 400
PROBE_EVERY_S = 0.005


def probe(port, stop, latencies, failures):
    connection = http.client.HTTPConnection("127.0.0.1", port, timeout=webtest.TIMEOUT)
    while not stop.is_set():
        started = time.perf_counter()
        connection.request("GET", "/api/v1/board")
        response = connection.getresponse()
        response.read()
        latencies.append((time.perf_counter() - started) * 1000)
        failures[0] += response.status != 200
        time.sleep(PROBE_EVERY_S)
    connection.close()


def measure(web, data, path, seconds, connections):
    daemon = webtest.Daemon(web, data)
    try:
        stop = threading.Event()
        board, failures = [], [0]
        prober = threading.Thread(target=probe, args=(daemon.port, stop, board, failures))
        prober.start()
        figures, _ = web_load.run_wrk(daemon.port, seconds, connections, path=path, script=None)
        stop.set()
        prober.join()
    finally:
        status = daemon.stop()
    return figures, board, failures[0], status


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--web", required=True, action="append", help="a uchet-web binary (repeat to compare)")
    parser.add_argument("--logger", required=True, help="the uchet-logger binary (demo data)")
    parser.add_argument("--seconds", type=int, default=20)
    parser.add_argument("--connections", type=int, default=16)
    args = parser.parse_args()

    today = datetime.date.today()
    path = "/history?from=%s&to=%s" % (today - datetime.timedelta(days=364), today)
    failed = False
    with tempfile.TemporaryDirectory(prefix="uchet-web-year-history-") as tmp:
        webtest.make_data(args.logger, tmp, since=today - datetime.timedelta(days=DAYS))
        # A year's history reads tables long at rest: the access time well past the last change
        # (a table just written is waited on until it has been quiet a while, and read twice).
        for name in os.listdir(tmp):
            st = os.stat(os.path.join(tmp, name))
            os.utime(os.path.join(tmp, name), ns=(st.st_ctime_ns + 7200 * 10**9, st.st_mtime_ns))
        print("%s: %d connections through wrk, %d s, /api/v1/board every %.0f ms beside them" % (
            path, args.connections, args.seconds, PROBE_EVERY_S * 1000))
        for web in args.web:
            figures, board, failures, status = measure(web, tmp, path, args.seconds, args.connections)
            board_p99 = webtest.percentile(board, 0.99)
            print("%s\n  /history       %6d answers  p50 %6.2f ms  p99 %6.2f ms (target p99 < %.0f ms: %s)"
                  "  non-2xx %d, socket errors %d" % (
                      web, figures["requests"], figures["p50"], figures["p99"], TARGET_HISTORY_P99_MS,
                      "met" if figures["p99"] < TARGET_HISTORY_P99_MS else "MISSED", figures["non2xx"],
                      figures["socket_errors"]))
            print("  /api/v1/board  %6d answers  p50 %6.2f ms  p99 %6.2f ms (target p99 < %.0f ms: %s)" % (
                len(board), webtest.percentile(board, 0.5), board_p99, TARGET_BOARD_P99_MS,
                "met" if board_p99 < TARGET_BOARD_P99_MS else "MISSED"))
            failed = failed or failures or figures["non2xx"] or figures["socket_errors"] or status
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
