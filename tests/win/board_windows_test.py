#!/usr/bin/env python3
"""The Windows board (uchet.exe) as a hall PC meets it, under Wine on a private Xvfb: the
window's size and place, the figures after «Обновить данные» against uchet-pass.exe --now of
the same instant, the interval dialog, a second start, «Выход», the end of the Windows session,
and the error box of a missing table while the board stays on the screen. The board tells a
test what it shows through --dump-texts; the window itself is found and clicked through X.
Every wait is bounded.

Usage: board_windows_test.py UCHET_EXE UCHET_PASS_EXE BOARD_DAY_BINARY [unittest options]
(BOARD_DAY_BINARY is uchet-board-day, which writes a demo day of tables: the Windows build's,
run under Wine too, or the host's.)
With UCHET_BOARD_PICTURE=FILE.png it also writes a picture of the board to FILE.png."""

import datetime
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import time
import unittest
import zlib

UCHET = os.path.abspath(sys.argv.pop(1))
UCHET_PASS = os.path.abspath(sys.argv.pop(1))
BOARD_DAY = os.path.abspath(sys.argv.pop(1))
WAIT = 60.0  # generous: Wine starts slowly on a busy CI machine
SCREEN = (1024, 768)
BOARD_SIZE = (800, 527)
TAHOMA = ["/usr/share/wine/fonts/tahoma.ttf", "/usr/share/wine/fonts/tahomabd.ttf"]


def wait_for(what, condition, timeout=WAIT, step=0.1):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        value = condition()
        if value:
            return value
        time.sleep(step)
    raise AssertionError("not within %.0f s: %s" % (timeout, what))


def windows_path(path):
    return "Z:" + path.replace("/", "\\")


class Session:
    """A private X display and Wine prefix, made once for the whole test."""

    def __init__(self):
        self.work = tempfile.mkdtemp(prefix="uchet-wine-board-")
        read, write = os.pipe()
        self.xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-screen", "0", "%dx%dx24" % SCREEN,
                                      "-nolisten", "tcp"], pass_fds=[write], stderr=subprocess.DEVNULL)
        os.close(write)
        number = b""
        deadline = time.monotonic() + 30
        while not number.endswith(b"\n") and time.monotonic() < deadline:
            chunk = os.read(read, 16)
            if not chunk:
                break
            number += chunk
        os.close(read)
        if not number.strip():
            raise RuntimeError("Xvfb gave no display number")
        self.display = ":" + number.decode().strip()
        self.prefix = os.path.join(self.work, "prefix")
        self.env = dict(os.environ, DISPLAY=self.display, WINEPREFIX=self.prefix, WINEDEBUG="-all",
                        WINEDLLOVERRIDES="mscoree,mshtml=;winedbg.exe=d", LC_ALL="C.UTF-8")
        self.env.pop("WAYLAND_DISPLAY", None)
        subprocess.run(["wineboot", "-i"], env=self.env, timeout=240, check=True,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        subprocess.run(["wineserver", "-w"], env=self.env, timeout=120)  # the new prefix's set-up ends
        # A Windows PC has Tahoma, the face the layout is measured in; a fresh Wine prefix only
        # has it in Wine's own folder, which its font lookup may not search.
        fonts = os.path.join(self.prefix, "drive_c", "windows", "Fonts")
        for face in TAHOMA:
            if os.path.exists(face):
                shutil.copy(face, fonts)
        # The user's settings folder, %APPDATA%\\uchet, as the prefix has it.
        self.settings = os.path.join(self.prefix, "drive_c", "users", os.environ.get("USER", "root"), "AppData",
                                     "Roaming", "uchet")
        os.makedirs(self.settings, exist_ok=True)

    def set_alias(self, directory, settings=None):
        """aliases.ini naming `directory`, and uchet.ini with `settings` (none without)."""
        with open(os.path.join(self.settings, "aliases.ini"), "w") as f:
            f.write("[Tolm]\npath=%s\n" % windows_path(directory))
        ini = os.path.join(self.settings, "uchet.ini")
        if settings is None:
            if os.path.exists(ini):
                os.remove(ini)
        else:
            with open(ini, "w") as f:
                f.write(settings)

    def wine_env(self):
        return self.env

    def end(self):
        subprocess.run(["wineserver", "-k"], env=self.env, timeout=30, stderr=subprocess.DEVNULL)
        self.xvfb.terminate()
        self.xvfb.wait(timeout=30)
        shutil.rmtree(self.work, ignore_errors=True)

    def xdotool(self, *arguments):
        return subprocess.run(["xdotool", *arguments], env=self.env, capture_output=True, text=True,
                              timeout=30).stdout

    def windows_named(self, name):
        return [w for w in self.xdotool("search", "--onlyvisible", "--name", "^%s$" % name).split() if w]

    def geometry(self, window):
        values = {}
        for line in self.xdotool("getwindowgeometry", "--shell", window).splitlines():
            key, _, value = line.partition("=")
            values[key] = int(value)
        return values["X"], values["Y"], values["WIDTH"], values["HEIGHT"]

    def picture(self, window, out):
        """The window as the X server shows it, as a PNG, read with libX11's XGetImage."""
        x, y, width, height = self.geometry(window)
        write_png(out, width, height, x_image(self.display, x, y, width, height))


def x_image(display_name, x, y, width, height):
    """Rows of RGB bytes of the root window's rectangle (a 24-bit TrueColor display)."""
    import ctypes
    import ctypes.util

    x11 = ctypes.CDLL(ctypes.util.find_library("X11"))
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XDefaultRootWindow.restype = ctypes.c_ulong
    x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
    x11.XGetImage.restype = ctypes.c_void_p
    x11.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                              ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
    x11.XGetPixel.restype = ctypes.c_ulong
    x11.XGetPixel.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int]
    display = x11.XOpenDisplay(display_name.encode())
    z_pixmap, all_planes = 2, 0xFFFFFFFF
    image = x11.XGetImage(display, x11.XDefaultRootWindow(display), x, y, width, height, all_planes, z_pixmap)
    rows = []
    for row in range(height):
        line = bytearray()
        for column in range(width):
            pixel = x11.XGetPixel(image, column, row)
            line += bytes(((pixel >> 16) & 0xFF, (pixel >> 8) & 0xFF, pixel & 0xFF))
        rows.append(bytes(line))
    x11.XCloseDisplay(ctypes.c_void_p(display))
    return rows


def write_png(out, width, height, rows):
    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)

    raw = b"".join(b"\0" + row for row in rows)
    with open(out, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">2I5B", width, height, 8, 2, 0, 0, 0)) +
                chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


SESSION = None


def read_dump(path):
    """The board's --dump-texts file, once it is whole: a dict of its lines."""
    try:
        with open(path, encoding="utf-8") as f:
            lines = f.read().split("\n")
    except FileNotFoundError:
        return None
    if "end" not in lines:
        return None
    dump = {"labels": {}}
    for line in lines:
        fields = line.split("\t")
        if fields[0] == "label":
            dump["labels"][fields[1]] = {"text": fields[2], "px": int(fields[3]), "ink": fields[4],
                                         "width": int(fields[5])}
        elif fields[0]:
            dump[fields[0]] = fields[1:]
    return dump


class Board:
    def __init__(self, name, arguments=()):
        self.dump_path = os.path.join(SESSION.work, name + ".dump")
        self.stderr_path = os.path.join(SESSION.work, name + ".stderr")
        self.stderr = open(self.stderr_path, "w")
        self.process = subprocess.Popen(["wine", UCHET, "--dump-texts", windows_path(self.dump_path), *arguments],
                                        env=SESSION.wine_env(), stdout=subprocess.DEVNULL, stderr=self.stderr)

    def dump(self, what="the board's texts", condition=lambda dump: True, timeout=WAIT):
        return wait_for(what, lambda: (lambda d: d if d and condition(d) else None)(read_dump(self.dump_path)),
                        timeout)

    def shown(self):
        dump = self.dump("the board shown", lambda d: d["window"][4] == "shown")
        windows = wait_for("the board's X window", lambda: SESSION.windows_named("Монитор"))
        return dump, windows[0]

    def menu(self, downs):
        """Right click in the header, then the item `downs` steps down, by keyboard."""
        _, window = self.shown()
        x, y, _, _ = SESSION.geometry(window)
        SESSION.xdotool("mousemove", "--sync", str(x + 600), str(y + 20), "click", "3")
        time.sleep(0.5)  # the menu's X window maps; there is no event to wait for through xdotool
        SESSION.xdotool("key", *(["Down"] * downs), "Return")

    def refresh(self):
        before = (read_dump(self.dump_path) or {}).get("pass")
        self.menu(1)
        return self.dump("a pass after «Обновить данные»", lambda d: d["pass"] != before and d["pass"] != [""])

    def journal(self):
        self.stderr.flush()
        with open(self.stderr_path, encoding="utf-8", errors="replace") as f:
            return f.read()

    def wait(self, timeout=WAIT):
        return self.process.wait(timeout=timeout)

    def stop(self):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait(timeout=30)
        self.stderr.close()


def pass_labels(data, instant, from_text="08:00", to_text="20:30"):
    result = subprocess.run(["wine", UCHET_PASS, "--data", windows_path(data), "--now", instant, "--from", from_text,
                             "--to", to_text], env=SESSION.wine_env(), capture_output=True, text=True, timeout=120)
    labels = {}
    for line in result.stdout.splitlines():
        name, _, text = line.partition("\t")
        labels[name] = text
    return labels


class WindowsBoardTest(unittest.TestCase):
    def setUp(self):
        self.data = tempfile.mkdtemp(prefix="data-", dir=SESSION.work)
        now = datetime.datetime.now()
        # A day up to the minute before now, so that the board's pass sees a whole last minute.
        until = now.strftime("%H:%M") if now.hour >= 9 else "09:00"
        day = [now.strftime("%Y-%m-%d"), until]
        if BOARD_DAY.lower().endswith(".exe"):
            subprocess.run(["wine", BOARD_DAY, windows_path(self.data), *day], env=SESSION.wine_env(), check=True,
                           timeout=120, stdout=subprocess.DEVNULL)
        else:
            subprocess.run([BOARD_DAY, self.data, *day], check=True, timeout=60)
        SESSION.set_alias(self.data)
        self.boards = []

    def tearDown(self):
        for board in self.boards:
            board.stop()
        subprocess.run(["wineserver", "-w"], env=SESSION.env, timeout=60)

    def start(self, name="board", arguments=()):
        board = Board(self.id().rpartition(".")[2] + "-" + name, arguments)
        self.boards.append(board)
        return board

    def test_the_window_is_800_by_527_in_the_middle_of_the_screen(self):
        board = self.start()
        dump, window = board.shown()
        left, top = (SCREEN[0] - BOARD_SIZE[0]) // 2, (SCREEN[1] - BOARD_SIZE[1]) // 2
        self.assertEqual(SESSION.geometry(window), (left, top, *BOARD_SIZE))
        self.assertEqual(dump["window"][:4], [str(left), str(top), *map(str, BOARD_SIZE)])
        # The initial captions until the first tick, in the layout's faces where Windows has them.
        self.assertEqual(dump["labels"]["LabelDate"]["text"], "00.00.0000")
        self.assertEqual(dump["pass"], [""])
        self.assertEqual(len(dump["labels"]), 53)
        if os.environ.get("UCHET_BOARD_PICTURE"):
            board.refresh()
            time.sleep(0.5)
            SESSION.picture(window, os.environ["UCHET_BOARD_PICTURE"])

    def test_the_figures_after_refresh_are_those_of_uchet_pass_at_that_instant(self):
        board = self.start()
        board.shown()
        dump = board.refresh()
        instant = dump["pass"][0]
        expected = pass_labels(self.data, instant)
        self.assertEqual(len(expected), 22, "uchet-pass.exe wrote every receiving label")
        shown = {name: dump["labels"][name]["text"] for name in expected}
        self.assertEqual(shown, expected)
        self.assertNotEqual(shown["LabelAll"], "0", "the demo day has packs")
        # The figures in the layout's blue, the sums in its red.
        self.assertEqual(dump["labels"]["LabelAll"]["ink"], "#0000ff")
        self.assertEqual(dump["labels"]["LabelPrice"]["ink"], "#ff0000")

    def test_the_dialog_shows_its_texts_and_the_next_pass_takes_what_was_typed(self):
        board = self.start()
        board.shown()
        board.menu(2)  # «Временной интервал»
        dump = board.dump("the dialog shown", lambda d: d.get("dialog", [""])[0] == "shown")
        self.assertEqual(dump["dialog"][3:5], ["202", "74"])
        self.assertEqual((dump["from"], dump["to"]), (["08:00"], ["20:30"]))
        windows = wait_for("the dialog's X window", lambda: SESSION.windows_named("Временной интервал"))
        x, y, width, height = SESSION.geometry(windows[0])
        self.assertLessEqual(abs(x + width // 2 - SCREEN[0] // 2), 2, "centred")
        # The first field has the focus: a sixth character cannot be typed in.
        SESSION.xdotool("key", "End", *(["BackSpace"] * 5))
        SESSION.xdotool("type", "--delay", "50", "09:000")
        board.dump("the typed text in the dump", lambda d: True, timeout=1)
        dump = board.refresh()
        self.assertEqual(dump["from"], ["09:00"])
        self.assertEqual(pass_labels(self.data, dump["pass"][0], "09:00")["LabelAll"],
                         dump["labels"]["LabelAll"]["text"])

    def test_a_second_board_in_the_session_ends_with_1_and_says_why(self):
        board = self.start()
        board.shown()
        second = self.start("second")
        self.assertEqual(second.wait(), 1)
        self.assertIn("already runs", second.journal())
        self.assertIsNone(board.process.poll())

    def test_exit_ends_the_board_with_0(self):
        board = self.start()
        board.shown()
        board.menu(3)  # the separator is stepped over: «Выход»
        self.assertEqual(board.wait(), 0)

    def test_the_end_of_the_windows_session_ends_the_board_with_0(self):
        board = self.start()
        board.shown()
        subprocess.run(["wine", "wineboot", "--end-session"], env=SESSION.env, timeout=120,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.assertEqual(board.wait(), 0)

    def test_a_missing_table_is_one_error_box_while_the_board_stays_and_its_title_says_so(self):
        cases = [(None, "#ff0000", "Нет связи с данными с "),
                 # quiet-warning=false in uchet.ini: the title stays as it always was.
                 ("[board]\nquiet-warning=false\n", "#000000", "Система учета")]
        for settings, ink, title in cases:
            with self.subTest(settings=settings):
                SESSION.set_alias(self.data, settings)
                table = os.path.join(self.data, "4705%d.dbf" % datetime.date.today().year)
                saved = None
                if os.path.exists(table):
                    with open(table, "rb") as f:
                        saved = f.read()
                    os.remove(table)
                board = self.start(str(len(self.boards)))
                board.shown()
                dump = board.refresh()
                self.assertIn("4705", dump["errorbox"][0])
                self.assertTrue(dump["labels"]["LabelMainText"]["text"].startswith(title), dump["labels"])
                self.assertEqual(dump["labels"]["LabelMainText"]["ink"], ink)
                wait_for("the error box titled uchet", lambda: SESSION.windows_named("uchet"))
                # A second failing pass while the box waits opens no second box.
                board.menu(1)
                board.dump("the second pass", lambda d: d["pass"] != dump["pass"])
                time.sleep(1)
                self.assertEqual(len(SESSION.windows_named("uchet")), 1)
                self.assertTrue(SESSION.windows_named("Монитор"), "the board is still shown")
                self.assertIsNone(board.process.poll())
                journal = board.journal()
                self.assertEqual(journal.count("4705"), 2, journal)  # each error on the journal
                # The table back: the next pass reads it, and the box closes by itself.
                if saved is not None:
                    with open(table, "wb") as f:
                        f.write(saved)
                    last = board.dump("the pass before", lambda d: True)
                    board.menu(1)
                    board.dump("the box closed by a pass that worked",
                               lambda d: d["pass"] != last["pass"] and d["errorbox"] == [""])
                    wait_for("no box titled uchet", lambda: not SESSION.windows_named("uchet"))
                    self.assertTrue(SESSION.windows_named("Монитор"), "the board is still shown")
                board.stop()
                subprocess.run(["wineserver", "-w"], env=SESSION.env, timeout=60)

    def test_a_missing_reference_table_at_start_up_is_one_box_before_the_window(self):
        os.remove(os.path.join(self.data, "Tarif.DBF"))
        board = self.start()
        dump = board.dump("the start-up error", lambda d: d["errorbox"] != [""])
        self.assertIn("Tarif.DBF", dump["errorbox"][0])
        self.assertEqual(dump["window"][4], "hidden")
        box = wait_for("the error box titled uchet", lambda: SESSION.windows_named("uchet"))
        self.assertFalse(SESSION.windows_named("Монитор"))
        # Confirmed, start-up goes on: the board comes up and runs.
        x, y, width, height = SESSION.geometry(box[0])
        SESSION.xdotool("mousemove", "--sync", str(x + width // 2), str(y + height - 20), "click", "1")
        SESSION.xdotool("key", "Return")
        dump, _ = board.shown()
        self.assertEqual(dump["errorbox"], [""])
        self.assertIn("Tarif.DBF", board.journal())


if __name__ == "__main__":
    SESSION = Session()
    try:
        unittest.main()
    finally:
        SESSION.end()
