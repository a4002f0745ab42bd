# SPDX-License-Identifier: GPL-3.0-or-later
"""Plays one pupil's test on an X server of its own and photographs it.

Started by screenshots.sh. Starts Xvfb, openbox, a D-Bus session and the
accessibility bus, opens the program under Russian number formats and, with
xdotool, types a name, opens the test, types the answers and checks them.
The answers are worked out from the examples the program shows (read through
the accessibility bus): all right but two, which carry the two commonest
slips, a point for the comma and a missing last decimal. The marks and the
grade on the last picture are the program's own.
"""

import argparse
import ctypes
import os
import re
import select
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import time
import zlib
from decimal import Decimal

PATIENCE = 60  # seconds; the machine may be loaded
# Decimals of each example's answer, rows 1 to 10.
ANSWER_DECIMALS = [1, 2, 2, 2, 2, 1, 2, 2, 3, 3]
# The focus visits the answer fields of rows 1 to 6, then 10, 9, 8 and 7.
FOCUS_ORDER = [0, 1, 2, 3, 4, 5, 9, 8, 7, 6]
PUPIL = "Маша Иванова"


def wait_until(predicate, what, timeout=PATIENCE, interval=0.05):
    deadline = time.monotonic() + timeout
    while True:
        value = predicate()
        if value:
            return value
        if time.monotonic() > deadline:
            sys.exit(f"screenshots: timed out after {timeout} s waiting for {what}")
        time.sleep(interval)


class Desktop:
    def __init__(self, width=1024, height=768):
        self.width, self.height = width, height
        self.processes = []
        self.root = tempfile.mkdtemp(prefix="matematika-screenshots-")
        runtime = os.path.join(self.root, "runtime")
        home = os.path.join(self.root, "home")
        for folder in (runtime, home):
            os.makedirs(folder, mode=0o700)
        self.env = {
            "PATH": "/usr/sbin:/usr/bin:/sbin:/bin",
            "HOME": home,
            "XDG_RUNTIME_DIR": runtime,
            "LANG": "C.UTF-8",
        }

    def spawn(self, argv, **kwargs):
        kwargs.setdefault("stdout", subprocess.DEVNULL)
        kwargs.setdefault("stderr", subprocess.DEVNULL)
        process = subprocess.Popen(argv, env=kwargs.pop("env", self.env),
                                   stdin=subprocess.DEVNULL, **kwargs)
        self.processes.append(process)
        return process

    def start(self):
        read_end, write_end = os.pipe()
        self.spawn(["Xvfb", "-displayfd", str(write_end), "-nolisten", "tcp",
                    "-screen", "0", f"{self.width}x{self.height}x24"], pass_fds=(write_end,))
        os.close(write_end)
        number = b""
        deadline = time.monotonic() + PATIENCE
        while not number.endswith(b"\n"):
            remaining = deadline - time.monotonic()
            if remaining <= 0 or not select.select([read_end], [], [], remaining)[0]:
                sys.exit("screenshots: Xvfb did not report its display")
            chunk = os.read(read_end, 16)
            if not chunk:
                sys.exit("screenshots: Xvfb ended before reporting its display")
            number += chunk
        os.close(read_end)
        self.display = ":" + number.decode().strip()
        self.env["DISPLAY"] = self.display

        self.spawn(["openbox", "--sm-disable"])
        bus = self.spawn(["dbus-daemon", "--session", "--nofork", "--nopidfile",
                          "--address=unix:path=" + os.path.join(self.env["XDG_RUNTIME_DIR"], "bus"),
                          "--print-address=1"], stdout=subprocess.PIPE)
        self.env["DBUS_SESSION_BUS_ADDRESS"] = bus.stdout.readline().decode().strip()
        self.spawn(["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"])
        wait_until(lambda: b"window id" in self.root_property("_NET_SUPPORTING_WM_CHECK"),
                   "openbox")
        wait_until(lambda: b"AT_SPI_BUS" in self.root_property("AT_SPI_BUS"),
                   "the accessibility bus")

    def root_property(self, name):
        out = subprocess.run(["xprop", "-root", name], env=self.env,
                             capture_output=True).stdout
        return b"" if b"not found" in out else out

    def xdotool(self, *args, check=True):
        return subprocess.run(["xdotool", *args], env=self.env, check=check,
                              capture_output=True, text=True).stdout

    def close(self):
        # Later processes lean on earlier ones: end them in reverse order.
        for process in reversed(self.processes):
            if process.poll() is None:
                process.terminate()
                try:
                    process.wait(timeout=5)
                except subprocess.TimeoutExpired:
                    process.kill()
                    process.wait()
        shutil.rmtree(self.root, ignore_errors=True)


class Screen:
    """Reads the X screen through Xlib and writes parts of it as PNG."""

    class _XImage(ctypes.Structure):
        _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int),
                    ("xoffset", ctypes.c_int), ("format", ctypes.c_int),
                    ("data", ctypes.POINTER(ctypes.c_ubyte)), ("byte_order", ctypes.c_int),
                    ("bitmap_unit", ctypes.c_int), ("bitmap_bit_order", ctypes.c_int),
                    ("bitmap_pad", ctypes.c_int), ("depth", ctypes.c_int),
                    ("bytes_per_line", ctypes.c_int), ("bits_per_pixel", ctypes.c_int)]

    def __init__(self, display):
        x = ctypes.CDLL("libX11.so.6")
        x.XOpenDisplay.restype = ctypes.c_void_p
        x.XOpenDisplay.argtypes = [ctypes.c_char_p]
        x.XDefaultRootWindow.restype = ctypes.c_ulong
        x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        x.XGetImage.restype = ctypes.POINTER(self._XImage)
        x.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int,
                                ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
        x.XDestroyImage = None
        x.XFree.argtypes = [ctypes.c_void_p]
        self.x = x
        self.connection = x.XOpenDisplay(display.encode())
        if not self.connection:
            sys.exit(f"screenshots: cannot open {display}")
        self.rootwindow = x.XDefaultRootWindow(self.connection)

    def grab(self, left, top, width, height):
        image = self.x.XGetImage(self.connection, self.rootwindow, left, top, width, height,
                                 ctypes.c_ulong(0xFFFFFFFF), 2)  # ZPixmap
        if not image:
            sys.exit("screenshots: XGetImage failed")
        picture = image.contents
        if picture.bits_per_pixel != 32:
            sys.exit(f"screenshots: {picture.bits_per_pixel} bits per pixel are not handled")
        raw = ctypes.string_at(picture.data, picture.bytes_per_line * height)
        rows = []
        for y in range(height):
            line = raw[y * picture.bytes_per_line:y * picture.bytes_per_line + width * 4]
            rgb = bytearray(width * 3)
            rgb[0::3], rgb[1::3], rgb[2::3] = line[2::4], line[1::4], line[0::4]
            rows.append(bytes(rgb))
        self.x.XFree(picture.data)
        self.x.XFree(image)
        return rows

    def settled(self, box):
        # Painting has ended once three grabs in a row agree.
        frames = []

        def same():
            frames.append(self.grab(*box))
            return len(frames) >= 3 and frames[-1] == frames[-2] == frames[-3]
        wait_until(same, "the window to finish painting", interval=0.1)
        return frames[-1]

    @staticmethod
    def write_png(rows, path):
        width, height = len(rows[0]) // 3, len(rows)
        raw = b"".join(b"\0" + row for row in rows)

        def chunk(kind, data):
            return (struct.pack(">I", len(data)) + kind + data
                    + struct.pack(">I", zlib.crc32(kind + data)))
        header = struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)
        with open(path, "wb") as png:
            png.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header)
                      + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


class Accessible:
    """The program's controls as the accessibility bus shows them."""

    def __init__(self, pyatspi, pid):
        self.atspi, self.pid = pyatspi, pid

    def application(self):
        desktop = self.atspi.Registry.getDesktop(0)
        for index in range(desktop.childCount):
            app = desktop.getChildAtIndex(index)
            try:
                if app is not None and app.get_process_id() == self.pid:
                    return app
            except Exception:
                continue
        return None

    def nodes(self):
        app = self.application()
        todo = [app] if app is not None else []
        while todo:
            node = todo.pop()
            yield node
            todo.extend(node.getChildAtIndex(i) for i in range(node.childCount))

    @staticmethod
    def text(node):
        try:
            return node.queryText().getText(0, -1)
        except NotImplementedError:
            return node.name or ""

    def examples(self):
        """Row number to the two operand texts, from the answer fields' names."""
        pattern = re.compile(r"^Пример (\d+): (\S+) \u2212 (\S+)$")
        found = {}
        for node in self.nodes():
            match = pattern.match(node.name or "")
            if match:
                found[int(match.group(1))] = (match.group(2), match.group(3))
        return found if len(found) == 10 else None

    def field_texts(self):
        """Accessible name of every edit field to its text."""
        return {node.name: self.text(node) for node in self.nodes()
                if node.getRole() in (self.atspi.ROLE_TEXT, self.atspi.ROLE_ENTRY)}

    def described(self, description):
        for node in self.nodes():
            if node.description == description:
                return node.name or ""
        return ""


def correct_answer(first, second, decimals):
    difference = Decimal(first.replace(",", ".")) - Decimal(second.replace(",", "."))
    return f"{difference:.{decimals}f}".replace(".", ",")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", required=True)
    parser.add_argument("--output", required=True)
    args = parser.parse_args()

    desktop = Desktop()
    signal.signal(signal.SIGTERM, lambda *_: sys.exit("screenshots: stopped"))
    try:
        desktop.start()
        # pyatspi finds the buses through the environment when it is loaded.
        os.environ.update(desktop.env)
        import pyatspi

        env = dict(desktop.env, LC_NUMERIC="ru_RU.UTF-8", QT_QPA_PLATFORM="xcb",
                   QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
        program = desktop.spawn([args.program], env=env)

        def window_of_program():
            if program.poll() is not None:
                sys.exit(f"screenshots: the program ended with status {program.returncode}")
            return desktop.xdotool("search", "--onlyvisible", "--pid", str(program.pid),
                                   "--name", "Математика", check=False).split()
        window = wait_until(window_of_program, "the window")[0]
        desktop.xdotool("windowactivate", "--sync", window)
        screen = Screen(desktop.display)

        def frame():
            # The window with the title bar and border openbox draws round it.
            info = subprocess.run(["xwininfo", "-id", window], env=desktop.env,
                                  capture_output=True, text=True, check=True).stdout
            field = {name: int(re.search(name + r":\s+(-?\d+)", info).group(1))
                     for name in ("Absolute upper-left X", "Absolute upper-left Y",
                                  "Width", "Height")}
            extents = subprocess.run(["xprop", "-id", window, "_NET_FRAME_EXTENTS"],
                                     env=desktop.env, capture_output=True, text=True).stdout
            left, right, top, bottom = map(int, re.findall(r"\d+", extents.split("=")[-1]))
            x = field["Absolute upper-left X"] - left
            y = field["Absolute upper-left Y"] - top
            return (max(0, x), max(0, y), field["Width"] + left + right,
                    field["Height"] + top + bottom)

        def key(*names):
            for name in names:
                desktop.xdotool("key", "--clearmodifiers", "--delay", "80", name)

        def typed(text):
            # Keys that xdotool must remap (Cyrillic) are lost when typed fast.
            desktop.xdotool("type", "--clearmodifiers", "--delay", "120", text)

        def shot(name):
            Screen.write_png(screen.settled(frame()), os.path.join(args.output, name + ".png"))
            print(f"screenshots: {name}.png")

        ui = Accessible(pyatspi, program.pid)
        examples = wait_until(ui.examples, "the ten examples on the accessibility bus",
                              interval=0.5)
        answers = [correct_answer(*examples[k + 1], ANSWER_DECIMALS[k]) for k in range(10)]
        answers[0] = answers[0].replace(",", ".")  # a point for the comma
        answers[9] = answers[9][:-1]  # the last decimal left out
        names = {f"Пример {k + 1}: {a} \u2212 {b}": answers[k] for k, (a, b) in
                 ((k, examples[k + 1]) for k in range(10))}

        os.makedirs(args.output, exist_ok=True)
        # The focus starts on "Вперед!!!"; Tab leads to the name field.
        key("Tab")
        typed(PUPIL)
        wait_until(lambda: ui.field_texts().get("Имя ученика") == PUPIL, "the name typed")
        key("shift+Tab")
        shot("welcome")

        key("space")
        # The window keeps the focus; Tab goes to "Завершить", then row 1.
        key("Tab", "Tab")
        for k in FOCUS_ORDER:
            typed(answers[k])
            key("Tab")
        wait_until(lambda: all(ui.field_texts().get(name) == text
                               for name, text in names.items()), "the answers typed")
        shot("test")

        key("space")  # the Tab after row 7 reached "Проверка"
        wait_until(lambda: ui.described("Комментарий к оценке"), "the grade")
        shot("checked")
    finally:
        desktop.close()


if __name__ == "__main__":
    main()
