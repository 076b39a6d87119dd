#!/usr/bin/python3
"""uchet-web under load, on loopback only (not a test: it prints figures against targets).

1. 50 concurrent clients for 30 s (--seconds) on /api/v1/board and /metrics through wrk:
   requests/s, p50/p99 latency, errors, and the daemon's resident memory along the run.
2. 200 connections that open and never finish a request (from ten loopback addresses, 20
   each, under the per-address bound), then a normal client: answered within 1 s?

Exit status 1 when a request failed, the normal client waited longer than 1 s, or the
resident memory grew by more than 2 MiB after the first seconds; the speed targets
(>= 5,000 requests/s, p99 <= 20 ms) are printed, not enforced.
"""
import argparse
import os
import re
import socket
import subprocess
import sys
import tempfile
import threading
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "web"))
import webtest  # noqa: E402

TARGET_RPS = 5000
TARGET_P99_MS = 20.0
HALF_OPEN = 200
NORMAL_CLIENT_BOUND_S = 1.0
RSS_GROWTH_LIMIT_KIB = 2048


def rss_kib(pid):
    with open("/proc/%d/status" % pid) as status:
        for line in status:
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    return 0


def to_ms(text):
    value, unit = re.match(r"([\d.]+)(us|ms|s)", text).groups()
    return float(value) * {"us": 0.001, "ms": 1.0, "s": 1000.0}[unit]


def run_wrk(port, seconds, connections, path="/", script="web_load.lua"):
    """wrk on `path` (or the paths of `script`, a file beside this one; None for `path` alone)."""
    command = ["wrk", "-t", "4", "-c", str(connections), "-d", "%ds" % seconds, "--latency", "--timeout", "5s"]
    if script:
        command += ["-s", os.path.join(os.path.dirname(os.path.abspath(__file__)), script)]
    result = subprocess.run(command + ["http://127.0.0.1:%d%s" % (port, path)],
                            capture_output=True, text=True, timeout=seconds + 60)
    out = result.stdout
    figures = {
        "rps": float(re.search(r"Requests/sec:\s+([\d.]+)", out).group(1)),
        "requests": int(re.search(r"(\d+) requests in", out).group(1)),
        "p50": to_ms(re.search(r"\s50%\s+(\S+)", out).group(1)),
        "p99": to_ms(re.search(r"\s99%\s+(\S+)", out).group(1)),
        "non2xx": int(m.group(1)) if (m := re.search(r"Non-2xx or 3xx responses: (\d+)", out)) else 0,
        "socket_errors": sum(int(n) for n in m.groups()) if (m := re.search(
            r"Socket errors: connect (\d+), read (\d+), write (\d+), timeout (\d+)", out)) else 0,
    }
    return figures, out


def half_open_check(port):
    sockets = []
    try:
        for _ in range(HALF_OPEN):
            s = socket.create_connection(("127.0.0.1", port), timeout=webtest.TIMEOUT,
                                         source_address=("127.0.0.%d" % (10 + len(sockets) % 10), 0))
            s.sendall(b"GET /api/v1/board HTTP/1.1\r\nHost: 127.0.0.1\r\n")  # never finished
            sockets.append(s)
        time.sleep(0.2)
        started = time.monotonic()
        with socket.create_connection(("127.0.0.1", port), timeout=NORMAL_CLIENT_BOUND_S * 5) as client:
            client.sendall(b"GET /api/v1/board HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n")
            answer = b""
            while True:
                chunk = client.recv(65536)
                if not chunk:
                    break
                answer += chunk
        return time.monotonic() - started, answer.startswith(b"HTTP/1.1 200")
    finally:
        for s in sockets:
            s.close()


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--web", required=True, help="the uchet-web binary")
    parser.add_argument("--logger", required=True, help="the uchet-logger binary (demo data)")
    parser.add_argument("--seconds", type=int, default=30)
    parser.add_argument("--connections", type=int, default=50)
    args = parser.parse_args()

    with tempfile.TemporaryDirectory(prefix="uchet-web-bench-") as tmp:
        webtest.make_data(args.logger, tmp)
        # wrk's connections all come from 127.0.0.1: the per-address bound is raised for them.
        daemon = webtest.Daemon(args.web, tmp, extra=["--connections-per-address", str(max(32, args.connections + 1))])
        try:
            samples = []
            stop = threading.Event()

            def sample():
                while not stop.wait(1.0):
                    samples.append(rss_kib(daemon.proc.pid))
            sampler = threading.Thread(target=sample)
            sampler.start()
            figures, out = run_wrk(daemon.port, args.seconds, args.connections)
            stop.set()
            sampler.join()
            waited, answered = half_open_check(daemon.port)
        finally:
            status = daemon.stop()

    steady = samples[min(3, len(samples) - 1):] if samples else [0]
    growth = steady[-1] - steady[0]
    errors = figures["non2xx"] + figures["socket_errors"]
    print("uchet-web load: %d clients, %d s, /api/v1/board and /metrics" % (args.connections, args.seconds))
    print("requests: %d  requests/s: %.0f (target >= %d: %s)" % (
        figures["requests"], figures["rps"], TARGET_RPS, "met" if figures["rps"] >= TARGET_RPS else "MISSED"))
    print("latency p50: %.2f ms  p99: %.2f ms (target <= %.0f ms: %s)" % (
        figures["p50"], figures["p99"], TARGET_P99_MS, "met" if figures["p99"] <= TARGET_P99_MS else "MISSED"))
    print("errors: %d (non-2xx %d, socket %d)" % (errors, figures["non2xx"], figures["socket_errors"]))
    print("resident memory: %d KiB after warm-up, %d KiB at the end, peak %d KiB (growth %+d KiB)" % (
        steady[0], steady[-1], max(samples or [0]), growth))
    print("with %d half-open connections a normal client was answered in %.3f s (bound %.1f s): %s" % (
        HALF_OPEN, waited, NORMAL_CLIENT_BOUND_S, "ok" if answered and waited <= NORMAL_CLIENT_BOUND_S else "FAILED"))
    print("daemon exit status after SIGTERM: %d" % status)
    failed = errors or not answered or waited > NORMAL_CLIENT_BOUND_S or growth > RSS_GROWTH_LIMIT_KIB or status
    if failed:
        print(out, file=sys.stderr)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
