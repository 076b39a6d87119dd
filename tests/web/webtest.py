"""Shared helpers of uchet-web's tests: demo data, the daemon as a child, bounded HTTP."""
import datetime
import http.client
import os
import select
import signal
import socket
import subprocess
import time

# How a test stops the daemon: SIGTERM, as systemd does; a Windows program under Wine is stopped
# by Ctrl+C, which Wine hands it for a SIGINT (a SIGTERM ends a Wine process as a kill).
STOP = signal.SIGINT if os.environ.get("UCHET_WINDOWS_PROGRAMS") else signal.SIGTERM
TIMEOUT = 10  # seconds: every wait on a child or a socket is bounded


def percentile(values, fraction):
    """The value below which the given fraction of the values lie (nearest rank); 0 for none."""
    ordered = sorted(values)
    return ordered[min(len(ordered) - 1, int(fraction * len(ordered)))] if ordered else 0.0


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def minute_text(moment):
    return moment.strftime("%Y-%m-%d %H:%M")


def make_data(logger, directory, to=None, since=None):
    """History from yesterday's midnight (or the midnight of `since`, a date) up to `to` (a datetime; default now)."""
    os.makedirs(directory, exist_ok=True)
    to_text = minute_text(to) if to else "now"
    from_text = since.strftime("%Y-%m-%d 00:00") if since else "yesterday"
    subprocess.run([logger, "--data", directory, "--from", from_text, "--to", to_text, "--quiet"],
                   check=True, timeout=120)


def window_around_now(before_hours=3, after_hours=1):
    """From and To texts of a shift window that holds the present minute (overnight if need be)."""
    now = datetime.datetime.now()
    return ((now - datetime.timedelta(hours=before_hours)).strftime("%H:%M"),
            (now + datetime.timedelta(hours=after_hours)).strftime("%H:%M"))


class Daemon:
    """uchet-web as a child process, listening on 127.0.0.1."""

    def __init__(self, binary, data, port=0, extra=(), refresh_ms=None, preexec_fn=None):
        self.args = [binary, "--data", data, "--listen", "127.0.0.1:%d" % port, *extra]
        env = dict(os.environ)
        if refresh_ms:
            env["UCHET_WEB_REFRESH_MS"] = str(refresh_ms)  # the pass interval, shortened for tests
        self.requests = 0  # answered through get()
        self.proc = subprocess.Popen(self.args, stdout=subprocess.PIPE, stderr=subprocess.PIPE, env=env,
                                     preexec_fn=preexec_fn)
        line = self._read_line(self.proc.stdout)
        if not line.startswith(b"uchet-web: serving "):
            self.stop()
            raise RuntimeError("uchet-web did not start: %r %r" % (line, self.proc.stderr.read()))
        self.base = line.split(b" ")[2].decode().strip()
        self.port = int(self.base.rsplit(":", 1)[1].strip("/"))

    def _read_line(self, stream):
        deadline = time.monotonic() + TIMEOUT
        data = b""
        while not data.endswith(b"\n"):
            remaining = deadline - time.monotonic()
            if remaining <= 0 or not select.select([stream], [], [], remaining)[0]:
                break
            chunk = os.read(stream.fileno(), 1)
            if not chunk:
                break
            data += chunk
        return data

    def get(self, path, headers=None, method="GET"):
        connection = http.client.HTTPConnection("127.0.0.1", self.port, timeout=TIMEOUT)
        try:
            connection.request(method, path, headers=headers or {})
            response = connection.getresponse()
            self.requests += 1
            return response.status, dict(response.getheaders()), response.read()
        finally:
            connection.close()

    def stop(self, sig=None):
        """Signals the daemon and gives its exit status."""
        if self.proc.poll() is None:
            self.proc.send_signal(sig or STOP)
        try:
            status = self.proc.wait(timeout=TIMEOUT)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            self.proc.wait(timeout=TIMEOUT)
            raise
        finally:
            self.proc.stdout.close()
            self.proc_stderr = self.proc.stderr.read()
            self.proc.stderr.close()
        return status


def exchange(port, request, source="127.0.0.1"):
    """Sends raw bytes from the source address and reads until the service closes (bounded)."""
    with socket.create_connection(("127.0.0.1", port), timeout=TIMEOUT, source_address=(source, 0)) as s:
        s.sendall(request)
        answer = b""
        try:
            while chunk := s.recv(65536):
                answer += chunk
        except ConnectionResetError:
            pass
        return answer


def pass_labels(uchet_pass, data, instant, window):
    """uchet-pass's labels (name, text) at the instant, over the window."""
    out = subprocess.run([uchet_pass, "--data", data, "--now", instant, "--from", window[0], "--to", window[1]],
                         check=True, timeout=TIMEOUT, capture_output=True).stdout.decode()
    return [tuple(line.split("\t", 1)) for line in out.splitlines()]
