#!/usr/bin/python3
"""uchet-web with every place held (on loopback; not a test: it prints figures against a bound).

544 keep-alive connections from 17 loopback addresses (127.0.0.20 to 127.0.0.36, 32 each: within
the per-address bound) ask /healthz once, then again every 25 s, and open again whenever the
service closes one, so that together they hold more than its 512 places all the time. Meanwhile
a new client (from 127.0.0.2) opens a connection and asks /healthz, one after another, for
--seconds: the p50, p99 and worst times to its answer, and how many were not answered.

With --non-readers, the connections (31 from each address) instead have a 1 KiB receive
buffer, pipeline 1,500 /favicon.ico each and never read an answer, opening again whenever the
service closes one: clients that would sit in the service's writes.

Exit status 1 when a new client was not answered or its p99 exceeds 1 s.
"""
import argparse
import os
import select
import selectors
import socket
import sys
import tempfile
import threading
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "web"))
import webtest  # noqa: E402

ADDRESSES = 17
PER_ADDRESS = 32
ASK_EVERY_S = 25.0
BOUND_S = 1.0
REQUEST = b"GET /healthz HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n"
PIPELINED = b"GET /favicon.ico HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n" * 1500


class Holders:
    """The held connections, on one thread: each reads its answers and asks again on time."""

    def __init__(self, port, non_readers=False):
        self.port = port
        self.non_readers = non_readers
        self.per_address = PER_ADDRESS - 1 if non_readers else PER_ADDRESS
        self.selector = selectors.DefaultSelector()
        self.stop = threading.Event()
        self.reopened = 0
        self.held = 0
        self.thread = threading.Thread(target=self.run)

    def open(self, source):
        try:
            s = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
            if self.non_readers:
                s.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, 1024)
            s.bind((source, 0))
            s.settimeout(webtest.TIMEOUT)
            s.connect(("127.0.0.1", self.port))
            s.setblocking(False)
            if self.non_readers:
                try:
                    s.send(PIPELINED)  # what the service takes; never read
                except BlockingIOError:
                    pass
            else:
                s.sendall(REQUEST)
        except OSError:
            return False
        self.selector.register(s, selectors.EVENT_READ, {"source": source, "asked": time.monotonic()})
        return True

    def closed_by_service(self, s):
        """A non-reader's connection ended, seen without reading its answers."""
        poller = select.poll()
        poller.register(s, select.POLLRDHUP | select.POLLHUP | select.POLLERR)
        return bool(poller.poll(0))

    def start(self):
        for i in range(ADDRESSES * self.per_address):
            self.open("127.0.0.%d" % (20 + i % ADDRESSES))
        self.thread.start()

    def run(self):
        while not self.stop.is_set():
            now = time.monotonic()
            if self.non_readers:
                time.sleep(0.2)
                for key in list(self.selector.get_map().values()):
                    if self.closed_by_service(key.fileobj):
                        self.selector.unregister(key.fileobj)
                        key.fileobj.close()
                        self.reopened += 1
                        self.open(key.data["source"])
                self.held = len(self.selector.get_map())
                continue
            for key, _ in self.selector.select(timeout=0.2):
                s, state = key.fileobj, key.data
                try:
                    chunk = s.recv(65536)
                except (BlockingIOError, InterruptedError):
                    continue
                except OSError:
                    chunk = b""
                if not chunk:  # closed by the service: held again at once
                    self.selector.unregister(s)
                    s.close()
                    self.reopened += 1
                    self.open(state["source"])
            for key in list(self.selector.get_map().values()):
                if now - key.data["asked"] >= ASK_EVERY_S:
                    key.data["asked"] = now
                    try:
                        key.fileobj.send(REQUEST)
                    except OSError:
                        pass
            self.held = len(self.selector.get_map())

    def close(self):
        self.stop.set()
        self.thread.join()
        for key in list(self.selector.get_map().values()):
            key.fileobj.close()
        self.selector.close()


def new_client(port):
    """Seconds to the answer of one new connection's /healthz, or None when it got none."""
    started = time.monotonic()
    try:
        with socket.create_connection(("127.0.0.1", port), timeout=BOUND_S * 5,
                                      source_address=("127.0.0.2", 0)) as s:
            s.sendall(REQUEST.replace(b"\r\n\r\n", b"\r\nConnection: close\r\n\r\n"))
            answer = b""
            while chunk := s.recv(65536):
                answer += chunk
    except OSError:
        return None
    return time.monotonic() - started if answer.startswith(b"HTTP/1.1 200") else None


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--web", required=True, help="the uchet-web binary")
    parser.add_argument("--logger", required=True, help="the uchet-logger binary (demo data)")
    parser.add_argument("--seconds", type=int, default=30)
    parser.add_argument("--non-readers", action="store_true",
                        help="held by clients that pipeline requests and never read the answers")
    args = parser.parse_args()

    with tempfile.TemporaryDirectory(prefix="uchet-web-held-") as tmp:
        webtest.make_data(args.logger, tmp)
        daemon = webtest.Daemon(args.web, tmp)
        holders = Holders(daemon.port, args.non_readers)
        times, unanswered = [], 0
        try:
            holders.start()
            time.sleep(1.0)
            end = time.monotonic() + args.seconds
            while time.monotonic() < end:
                waited = new_client(daemon.port)
                if waited is None:
                    unanswered += 1
                else:
                    times.append(waited)
                time.sleep(0.02)
            held, reopened = holders.held, holders.reopened
        finally:
            holders.close()
            status = daemon.stop()

    asked = len(times) + unanswered
    print("uchet-web with %d held connections from %d addresses (%d each%s), %d s" % (
        ADDRESSES * holders.per_address, ADDRESSES, holders.per_address,
        ", never reading their answers" if args.non_readers else "", args.seconds))
    print("held connections at the end: %d, opened again after the service closed them: %d" % (held, reopened))
    if times:
        print("new client's /healthz: %d asked, %d unanswered; p50 %.2f ms, p99 %.2f ms, worst %.2f ms "
              "(p99 bound %.0f ms: %s)" % (
                  asked, unanswered, webtest.percentile(times, 0.5) * 1000, webtest.percentile(times, 0.99) * 1000,
                  max(times) * 1000, BOUND_S * 1000, "met" if webtest.percentile(times, 0.99) <= BOUND_S else "MISSED"))
    else:
        print("new client's /healthz: %d asked, none answered" % asked)
    print("daemon exit status after SIGTERM: %d" % status)
    failed = unanswered or not times or webtest.percentile(times, 0.99) > BOUND_S or status
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
