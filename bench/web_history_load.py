#!/usr/bin/python3
"""uchet-web under history load, on loopback only (not a test: it prints figures against targets).

128 clients (--clients) loop on year-long history requests (/history.csv, /api/v1/history,
/history in turn) over 400 days of demo tables, from a few loopback addresses so that the
per-address bound does not refuse them; meanwhile one client asks for /healthz and
/api/v1/board in turn every 5 ms for 20 s (--seconds) and times each answer.

Prints the p50, p99 and worst latency of /healthz and /api/v1/board (target: p99 <= 20 ms)
and how the history requests were answered (200, or 503 when the workers' queue was full).
Exit status 1 when /healthz or /api/v1/board was not answered 200, or no history request
was answered at all; the latency target is printed, not enforced.
"""
import argparse
import datetime
import http.client
import multiprocessing
import os
import sys
import tempfile
import threading
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "web"))
import webtest  # noqa: E402

TARGET_P99_MS = 20.0
DAYS = 400
PROBE_EVERY_S = 0.005
LOAD_ADDRESSES = 8  # 127.0.0.20 and on: 16 clients each for 128


def history_paths():
    today = datetime.date.today()
    period = "from=%s&to=%s" % (today - datetime.timedelta(days=365), today)
    return ["/history.csv?" + period, "/api/v1/history?" + period, "/history?" + period]


def load(port, clients, stop, counts):
    """The history clients, in a process of their own so that they do not slow the probe."""
    paths = history_paths()
    lock = threading.Lock()
    tally = {}

    def client(index):
        source = ("127.0.0.%d" % (20 + index % LOAD_ADDRESSES), 0)
        turn = index
        while not stop.is_set():
            connection = http.client.HTTPConnection("127.0.0.1", port, timeout=60, source_address=source)
            try:
                connection.request("GET", paths[turn % len(paths)])
                response = connection.getresponse()
                response.read()
                status = response.status
            except OSError:
                status = "socket error"
            finally:
                connection.close()
            turn += 1
            with lock:
                tally[status] = tally.get(status, 0) + 1

    threads = [threading.Thread(target=client, args=(i,)) for i in range(clients)]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    counts.update(tally)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--web", required=True, help="the uchet-web binary")
    parser.add_argument("--logger", required=True, help="the uchet-logger binary (demo data)")
    parser.add_argument("--seconds", type=int, default=20)
    parser.add_argument("--clients", type=int, default=128)
    args = parser.parse_args()

    with tempfile.TemporaryDirectory(prefix="uchet-web-history-bench-") as tmp:
        start = datetime.date.today() - datetime.timedelta(days=DAYS)
        webtest.make_data(args.logger, tmp, since=start)
        daemon = webtest.Daemon(args.web, tmp)
        try:
            manager = multiprocessing.Manager()
            counts = manager.dict()
            stop = multiprocessing.Event()
            loader = multiprocessing.Process(target=load, args=(daemon.port, args.clients, stop, counts))
            loader.start()
            time.sleep(2)  # every client in its loop
            latencies = {"/healthz": [], "/api/v1/board": []}
            failures = 0
            connection = http.client.HTTPConnection("127.0.0.1", daemon.port, timeout=webtest.TIMEOUT)
            deadline = time.monotonic() + args.seconds
            turn = 0
            while time.monotonic() < deadline:
                path = "/healthz" if turn % 2 == 0 else "/api/v1/board"
                turn += 1
                started = time.perf_counter()
                connection.request("GET", path)
                response = connection.getresponse()
                response.read()
                latencies[path].append((time.perf_counter() - started) * 1000)
                failures += response.status != 200
                time.sleep(PROBE_EVERY_S)
            connection.close()
            stop.set()
            loader.join(timeout=120)
            history = dict(counts)
        finally:
            status = daemon.stop()

    print("uchet-web under history load: %d clients looping on year-long history requests over %d days "
          "of tables, %d s" % (args.clients, DAYS, args.seconds))
    met = True
    for path, values in latencies.items():
        p99 = webtest.percentile(values, 0.99)
        met = met and p99 <= TARGET_P99_MS
        print("%-14s %5d answers  p50 %.2f ms  p99 %.2f ms  worst %.2f ms (target p99 <= %.0f ms: %s)" % (
            path, len(values), webtest.percentile(values, 0.5), p99, max(values), TARGET_P99_MS,
            "met" if p99 <= TARGET_P99_MS else "MISSED"))
    print("history answers: " + ", ".join("%s: %d" % (k, v) for k, v in sorted(history.items(), key=str)))
    print("/healthz and /api/v1/board answers other than 200: %d" % failures)
    print("daemon exit status after SIGTERM: %d" % status)
    return 1 if failures or not history.get(200) or status else 0


if __name__ == "__main__":
    sys.exit(main())
