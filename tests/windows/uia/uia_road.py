# SPDX-License-Identifier: GPL-3.0-or-later
"""The Windows program under Wine 10, read as a screen reader on Windows
reads it: through UI Automation, from uia_client.exe in a process of its
own, while keys are typed on an X server of the road's own, with no window
manager. The screen is read where the pictures and the text as drawn are
what is checked.

- pupil: a name in Cyrillic letters, «Вперед!!!», ten answers with two
  mistakes, «Проверка», the grade 3, then «Завершить», its warning box and
  a clean exit. The tree of each page (every control the pupil uses, by
  control type and name, and nothing of the page that is covered), the name
  of every control the focus reaches, the examples written with the comma,
  the name, the answers, the marks and the grade read back from the checked
  page, and exactly one UI Automation notification, with the result, and
  nothing before it. Wine delivers no notification to a client, but logs
  each call of UiaRaiseNotificationEvent with its text on its
  fixme:uiautomation channel: the program's log is read for those.
- menu: the answer reveal (the correct answers, no marks, «Проверка» kept,
  nothing notified), an acknowledgement and the author's box, then Alt+F4,
  which ends the program at once.
- scales: at 96 dpi and at Wine's screen resolutions of 120, 144 and 192 dpi
  (Windows' 125, 150 and 200 %), the window's width, the backdrop drawn pixel
  for pixel from its bitmap for that scale, and the heading's size and sharp
  edges, each run ended with the close box.

- stress: UIA clients in two threads of the client's process walk the whole
  raw tree again and again while the pupil's road runs, the program under
  winedbg with its symbols; it fails on a fault, with the backtrace, and on
  an element a walk reaches twice. Every tree the other cases walk, after
  each page and each box, fails on such an element too.

Should the program end unasked, every wait fails at once, naming its exit
code and Wine's last lines (with the backtrace, where there is one).

Every run starts in the same prefix, whose regional separator is the comma;
each compares every file of the prefix, its registry among them, before and
after: the program writes nothing.

    PYTHONPATH=tests python3 tests/windows/uia/uia_road.py --program matematika.exe \\
        --client uia_client.exe --backdrop build-windows/host/tests/windows/road-backdrop \\
        --work DIR
"""

import bisect
import ctypes
import difflib
import hashlib
import os
import re
import shutil
import subprocess
import threading
import time

from harness import runner, session
from harness.checks import Failure, check, check_equal
from harness.road import FOCUS_ROWS, TITLE, correct_answer
from PIL import Image, ImageGrab

# Wine answers a UI Automation client slowly, and slower still where the
# run's other stages take the two cores: a deadline, not a wait.
PATIENCE = 300
BOX_TITLE = "Математика 5-6кл.(v1.0)"
WARNING_TITLE = "Warning"
PUPIL = "Маша Иванова"
# What the pupil sees and hears after two mistakes.
GRADE_TEXT, GRADE_COMMENT = "3", " у меня так же..."
RESULT = "Оценка 3. у меня так же... Верно 8 из 10."
RIGHT_MARK, WRONG_MARK = "Отлично)!!!", "не верно"
NOTIFICATION = re.compile(r'fixme:uiautomation:UiaRaiseNotificationEvent .*?L"((?:[^"\\]|\\.)*)"')
# The start of an answer field's name, whatever the check or the reveal add.
EXAMPLE = re.compile(r"Пример (\d+): (\d+(?:[.,]\d+)?) \u2212 (\d+(?:[.,]\d+)?)(?:$|, )")

# The controls of each page the pupil uses, by control type and name; the
# answer fields, the grade and the name are added once they are known.
WELCOME = {("Button", "Вперед!!!"), ("Edit", "Имя ученика"), ("MenuItem", "Дополнительно")}
WELCOME_ONLY = {("Button", "Вперед!!!"), ("Edit", "Имя ученика")}
TEST = {("Button", "Завершить"), ("Button", "Проверка"), ("MenuItem", "Дополнительно")}
CHECKED = {("Button", "Завершить"), ("Group", "Оценка"), ("Group", "Правильные ответы")}
RESULTS = {("Group", "Оценка"), ("Group", "Правильные ответы")}

# Room for the window at 200 %.
SCREEN = (1600, 1200)
# The pages below the menu bar at 100 %, as the layout has them.
PAGE = (712, 499)
# Boxes on the pages at 100 %: the grade label, the name label on the card,
# the column of the marks, and «Завершить».
GRADE = (544, 320, 712, 429)
NAME_LABEL = (548, 264, 712, 286)
MARKS = (278, 100, 392, 430)
FINISH_BUTTON = (358, 438, 475, 484)
# The welcome page's heading, and a strip of the backdrop's left edge that no
# control covers.
HEADING = (0, 50, 712, 105)
BACKDROP_STRIP = (0, 150, 40, 450)
# Wine's screen resolutions for Windows' scales of 125, 150 and 200 %, after
# its 100 %.
SCALES_DPI = (96, 120, 144, 192)
RED = (255, 0, 0)
REGISTRY = ("system.reg", "user.reg", "userdef.reg")
TOOLS = ("Xvfb", "xdotool", "setxkbmap", "wine", "wineserver")


# ---- What is read back ------------------------------------------------------


def wine_text(quoted):
    """The text of Wine's debugstr_w, which writes what is not ASCII as
    \\HHHH."""
    return re.sub(r"\\([0-9a-fA-F]{4})|\\(.)",
                  lambda found: chr(int(found.group(1), 16)) if found.group(1) else
                  {"n": "\n", "t": "\t", "r": "\r"}.get(found.group(2), found.group(2)), quoted)


# How Wine, and winedbg, report a fault the program did not handle.
FAULT = re.compile(r"^.*Unhandled (exception|page fault).*$", re.MULTILINE)
ENDED_UNDER_DEBUGGER = re.compile(r"^(?:Wine-dbg>)?Process of pid=\w+ has terminated", re.MULTILINE)


# A frame of winedbg's backtrace that it could not name: the static Qt's.
UNNAMED_FRAME = re.compile(r"^(\s*\d+ 0x([0-9a-f]+) in matematika \(\+0x[0-9a-f]+\)).*$")


def name_frames(lines, program):
    """winedbg names the frames it has DWARF for, the program's own; the
    others are named here by the nearest function of the symbol table."""
    if not program or not any(UNNAMED_FRAME.match(line) for line in lines):
        return lines
    listed = subprocess.run(["x86_64-w64-mingw32-nm", "-C", "--defined-only", program],
                            capture_output=True, text=True, check=False).stdout
    functions = sorted((int(address, 16), name) for address, kind, name in
                       (line.split(" ", 2) for line in listed.splitlines() if line.count(" ") >= 2)
                       if kind in "tT")
    starts = [address for address, _ in functions]
    named = []
    for line in lines:
        found = UNNAMED_FRAME.match(line)
        index = bisect.bisect_right(starts, int(found.group(2), 16)) - 1 if found else -1
        if index >= 0:
            address, name = functions[index]
            line = f"{found.group(1)} {name}+{int(found.group(2), 16) - address:#x}\n"
        named.append(line)
    return named


def wine_last_words(path, program=None):
    """What Wine wrote as the program died: from the report of its unhandled
    exception on, with the debugger's backtrace where there is one (its
    frames named from program's symbols), else the last lines of the
    program's log."""
    lines = read_text(path).splitlines(True)
    fault = next((index for index, line in enumerate(lines) if FAULT.match(line)), None)
    if fault is None:
        return "".join(lines[-15:])
    # The fault, then the frames, without the registers and the stack.
    backtrace = next((index for index in range(fault, len(lines))
                      if "Backtrace:" in lines[index]), None)
    if backtrace is None:
        return "".join(lines[fault:fault + 40])
    return "".join([lines[fault]] + name_frames(lines[backtrace:backtrace + 50], program))


class Debugger(threading.Thread):
    """winedbg's commands: it stops the program before its first
    instruction, so it is told to go on; once the program faults it stops
    again, and is asked for the backtrace and to end, which ends the
    watched process; once the program has ended, it is told to end too."""

    def __init__(self, process, log_path):
        super().__init__(daemon=True)
        self.process, self.log_path = process, log_path
        self.tell("cont")

    def tell(self, command):
        try:
            self.process.stdin.write(command.encode() + b"\n")
            self.process.stdin.flush()
        except OSError:
            pass  # it has ended: the watch says how

    def run(self):
        while self.process.poll() is None:
            log = read_text(self.log_path)
            if FAULT.search(log):
                # Let go, the program would fault again into Wine's own
                # handling.
                self.tell("bt")
                self.tell("kill")
                self.tell("quit")
                return
            # Ended, it leaves winedbg at its prompt.
            if ENDED_UNDER_DEBUGGER.search(log):
                self.tell("quit")
                return
            time.sleep(0.2)


def controls(nodes):
    return {(node[1], node[2]) for node in nodes}


def inside_group(nodes, name):
    """The (type, name) of every element below the group of that name."""
    found, depth = [], None
    for level, kind, label in nodes:
        level = int(level)
        if depth is not None and level <= depth:
            break
        if depth is not None:
            found.append((kind, label))
        elif (kind, label) == ("Group", name):
            depth = level
    check(depth is not None, f"the tree has no group «{name}»")
    return found


def correct_column(nodes):
    """The texts of the correct answers' column, in order of their text."""
    return sorted(name for kind, name in inside_group(nodes, "Правильные ответы")
                  if kind == "Text")


def read_text(path):
    with open(path, encoding="utf-8", errors="replace") as stream:
        return stream.read()


def registry_content(path):
    """The keys and values of a registry file, without the times at which
    Wine last wrote each key: Wine writes the display's keys anew whenever a
    window program starts, with the same values but for the moment, to the
    fraction of a second, that dates its display adapter (its day stays),
    and, in Wine 10, the case of its monitor's device name, which Windows
    compares regardless of case."""
    lines = []
    for line in read_text(path).splitlines(True):
        if line.startswith(("#time=", '"DriverDateData"=')):
            continue
        if line.startswith('"DeviceInstance"='):
            line = line.lower()
        if line.startswith("["):
            line = re.sub(r"\] \d+$", "]", line.rstrip("\n")) + "\n"
        lines.append(line)
    return "".join(lines)


def prefix_files(prefix, describe):
    """Every file of the prefix by its path in it: a link by its target,
    any other file as describe(path, relative) tells, unless it tells
    None."""
    files = {}
    for folder, _, names in os.walk(prefix):
        for name in names:
            path = os.path.join(folder, name)
            relative = os.path.relpath(path, prefix)
            if os.path.islink(path):
                files[relative] = "-> " + os.readlink(path)
            elif (value := describe(path, relative)) is not None:
                files[relative] = value
    return files


def digest(path, relative):
    """A file's bytes, or a registry's keys and values, as a digest."""
    if relative in REGISTRY:
        return hashlib.sha256(registry_content(path).encode()).hexdigest()
    with open(path, "rb") as stream:
        return hashlib.sha256(stream.read()).hexdigest()


class PrefixState:
    """Every file of the prefix with a digest of its bytes (of its keys and
    values, for the registry), and the registry's text to show what
    changed."""

    def __init__(self, prefix):
        self.prefix = prefix
        self.files = prefix_files(prefix, digest)
        self.registry = {name: registry_content(os.path.join(prefix, name)) for name in REGISTRY}

    def check_unchanged(self, what):
        after = PrefixState(self.prefix)
        changed = sorted(path for path in self.files.keys() | after.files.keys()
                         if self.files.get(path) != after.files.get(path))
        changes = "".join(
            "".join(difflib.unified_diff(self.registry[name].splitlines(True),
                                         after.registry[name].splitlines(True), name, name, n=1))
            for name in REGISTRY if name in changed)
        check(not changed, f"{what} left these in the prefix: " + ", ".join(changed) + "\n"
              + changes)


# ---- The screen -------------------------------------------------------------


def same(first, second):
    """Whether two RGB images hold the same pixels, whatever else their
    files said."""
    return first.size == second.size and first.tobytes() == second.tobytes()


def scaled(box, scale):
    return tuple(round(value * scale) for value in box)


def is_red(pixel):
    """Red text or its anti-aliased edge."""
    return pixel[0] - max(pixel[1], pixel[2]) > 40


def text_measure(page, scale):
    """The heading's width in pixels, and the share of its red pixels that
    are pure red: an upscaled bitmap of the text blurs every edge and has
    far fewer of those than text drawn at the scale."""
    region = page.crop(scaled(HEADING, scale))
    mask = Image.new("L", region.size)
    mask.putdata([255 if is_red(pixel) else 0 for pixel in region.getdata()])
    box = mask.getbbox()
    ink = [pixel for pixel in region.getdata() if is_red(pixel)]
    pure = sum(1 for pixel in ink if pixel == RED)
    return (box[2] - box[0] if box else 0), pure / max(1, len(ink))


class X11:
    """Just enough of Xlib to keep keys from repeating and to send a window
    what a window manager sends when its close box is pressed."""

    class ClientMessage(ctypes.Structure):
        # Padded to the size of XEvent, all of which XSendEvent reads.
        _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong),
                    ("send_event", ctypes.c_int), ("display", ctypes.c_void_p),
                    ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                    ("format", ctypes.c_int), ("data", ctypes.c_long * 5),
                    ("padding", ctypes.c_long * 12)]

    def __init__(self, display):
        self.lib = ctypes.CDLL("libX11.so.6")
        self.lib.XOpenDisplay.restype = ctypes.c_void_p
        self.lib.XOpenDisplay.argtypes = [ctypes.c_char_p]
        self.lib.XInternAtom.restype = ctypes.c_ulong
        self.lib.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
        self.lib.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int,
                                        ctypes.c_long, ctypes.c_void_p]
        self.lib.XFlush.argtypes = [ctypes.c_void_p]
        self.lib.XCloseDisplay.argtypes = [ctypes.c_void_p]
        self.lib.XAutoRepeatOff.argtypes = [ctypes.c_void_p]
        self.display = self.lib.XOpenDisplay(display.encode())
        check(self.display, f"cannot open the X display {display}")
        # On a loaded machine xdotool may hold a key longer than the delay
        # after which the X server repeats it, and Wine then types it again.
        self.lib.XAutoRepeatOff(self.display)
        self.lib.XFlush(self.display)

    def close_box(self, window):
        protocols = self.lib.XInternAtom(self.display, b"WM_PROTOCOLS", 0)
        delete = self.lib.XInternAtom(self.display, b"WM_DELETE_WINDOW", 0)
        event = X11.ClientMessage(type=33, send_event=1, display=self.display, window=window,
                                  message_type=protocols, format=32)  # 33: ClientMessage
        event.data[0] = delete
        event.data[1] = 0  # CurrentTime
        check(self.lib.XSendEvent(self.display, window, 0, 0, ctypes.byref(event)),
              "the close request could not be sent")
        self.lib.XFlush(self.display)

    def close(self):
        self.lib.XCloseDisplay(self.display)


# ---- The UI Automation client -----------------------------------------------


class Client:
    """uia_client.exe and the lines it has said."""

    def __init__(self, desktop, client):
        self.lines = []
        self.lock = threading.Lock()
        log_path = os.path.join(desktop.work, "client.log")
        with open(log_path, "w") as log:
            self.process = desktop.session.spawn_program(
                ["wine", client, TITLE], env=desktop.env, name="the UIA client",
                stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=log,
                last_words=lambda: wine_last_words(log_path))
        threading.Thread(target=self._read, daemon=True).start()
        self.wait_for(lambda line: line == ["ready"], "the UIA client to reach the window")

    def _read(self):
        for raw in self.process.stdout:
            with self.lock:
                self.lines.append(raw.decode("utf-8", "replace").rstrip("\r\n").split("\t"))

    def mark(self):
        with self.lock:
            return len(self.lines)

    def say(self, command):
        self.process.stdin.write(command.encode() + b"\n")
        self.process.stdin.flush()

    def wait_for(self, matches, what, start=0):
        def search():
            with self.lock:
                found = [line for line in self.lines[start:] if matches(line)]
            check(found or self.process.poll() is None,
                  f"the UIA client ended with {self.process.poll()} before {what}")
            return found[0] if found else None
        return session.wait_until(search, PATIENCE, what, seen=lambda: self.lines[start:][-5:])

    def tree(self):
        """Every element of the window: (depth, control type, name)."""
        start = self.mark()
        self.say("tree")
        self.wait_for(lambda line: line[0] == "end", "the tree", start)
        with self.lock:
            lines = self.lines[start:]
        nodes = [tuple(line[1:]) for line in lines if line[0] == "node"]
        end = next(line for line in lines if line[0] == "end")
        check_equal(len(nodes), int(end[1]), "the elements the tree listed")
        return nodes

    def walk(self):
        """The raw tree walked step by step, and how many elements it has;
        an element reached twice, where the walk would go round forever,
        fails it."""
        start = self.mark()
        self.say("walk")
        self.wait_for(lambda line: line[0] == "walked", "the walk of the tree", start)
        with self.lock:
            lines = self.lines[start:]
        repeated = [tuple(line[1:]) for line in lines if line[0] == "repeat"]
        check(not repeated, f"the tree leads back to elements already walked: {repeated}")
        return int(next(line for line in lines if line[0] == "walked")[1])

    def stress(self, threads):
        self.say(f"stress {threads}")

    def calm(self):
        """Ends the stress: (walks, elements, repeats) its threads made."""
        start = self.mark()
        self.say("calm")
        line = self.wait_for(lambda line: line[0] == "calm", "the stress to end", start)
        return tuple(int(field) for field in line[1:4])

    def quit(self):
        session.unwatch(self.process)
        if self.process.poll() is None:
            self.say("quit")
            self.process.stdin.close()
            self.process.wait(PATIENCE)


# ---- One X server and the prefix --------------------------------------------


class Desktop:
    """An X server of its own, with the Russian keyboard layout, and Wine
    on the road's prefix. Every process is started through the harness's
    session, and stop() ends what is left."""

    def __init__(self, arguments):
        self.arguments = arguments
        self.work = os.path.abspath(arguments.work)
        self.prefix = os.path.join(self.work, "prefix")
        self.session = session.Session(*SCREEN)
        self.program = self.client = self.x11 = None
        self.scale = 1
        self.debugged = False
        try:
            self._start()
        except BaseException:
            self.session.close()
            raise

    def _start(self):
        display = session.start_x_server(self.session.spawn, *SCREEN)
        # A home of the road's own, the same for every run: the prefix links
        # its user folders into it.
        home = os.path.join(self.work, "home")
        os.makedirs(home, exist_ok=True)
        self.env = dict(self.session.env, DISPLAY=display, HOME=home, WINEPREFIX=self.prefix,
                        WINEDEBUG="-all", WINEDLLOVERRIDES="mscoree,mshtml=")
        # Wine reads the keyboard map once, when it starts: the Russian one
        # has the name's letters, and the digits, the comma and the point
        # of the answers, on keys of their own.
        self.run("setxkbmap", "-layout", "ru")
        self.x11 = X11(display)

    def __enter__(self):
        return self

    def __exit__(self, *_):
        self.stop()

    def run(self, *command):
        """command's output, once it has ended well."""
        try:
            return self.session.run(list(command), env=self.env, timeout=PATIENCE).stdout.strip()
        except subprocess.CalledProcessError as error:
            raise RuntimeError(f"{' '.join(command)} ended with {error.returncode}: "
                               + error.stderr[-2000:]) from None

    def wine(self, *command):
        self.run("wine", *command)

    def wait_for_wineserver(self):
        # The registry is written out as the server ends.
        self.run("wineserver", "--wait")

    def set_registry(self, key, value, kind, data):
        self.wine("reg", "add", key, "/v", value, "/t", kind, "/d", data, "/f")
        self.wait_for_wineserver()

    def set_dpi(self, dpi):
        self.set_registry(r"HKCU\Control Panel\Desktop", "LogPixels", "REG_DWORD", str(dpi))
        self.scale = dpi / 96

    def stop(self):
        """The shared end of every run, whatever happened: the client, the
        program, Wine's server, then the X server and what else is left."""
        try:
            if self.client:
                try:
                    self.client.quit()
                except (OSError, subprocess.TimeoutExpired):
                    self.client.process.kill()
            if self.program and self.program.poll() is None:
                self.program.kill()
            try:
                self.wait_for_wineserver()
            except (RuntimeError, subprocess.TimeoutExpired):
                self.run("wineserver", "--kill")
            if self.x11:
                self.x11.close()
        finally:
            self.session.close()

    # ---- Keys ---------------------------------------------------------------

    def xdotool(self, *command):
        return self.run("xdotool", *command)

    def key(self, *keys):
        for key in keys:
            self.xdotool("key", "--delay", "30", key)

    def type(self, text):
        self.xdotool("type", "--delay", "20", text)

    def type_cyrillic(self, text):
        """xdotool types a letter beyond Latin-1 through a key it binds for
        the moment, which Wine, having read the keyboard map at its start,
        takes for the letter first bound there. The keys of the Russian
        layout are pressed instead, with Shift for a capital: X's Cyrillic
        keysyms follow KOI8-R."""
        def key(letter):
            if letter == " ":
                return "space"
            name = hex(0x600 | letter.lower().encode("koi8_r")[0])
            return "shift+" + name if letter.isupper() else name
        self.key(*(key(letter) for letter in text))

    # ---- Windows ------------------------------------------------------------

    def windows(self, pattern):
        """The shown windows whose whole title matches the pattern."""
        # Nothing found is an exit status of 1.
        return self.session.run(["xdotool", "search", "--onlyvisible", "--name", f"^{pattern}$"],
                                env=self.env, timeout=PATIENCE, check=False).stdout.split()

    def window(self, pattern):
        ids = self.windows(pattern)
        return ids[0] if ids else None

    def geometry(self, window):
        values = dict(line.split("=") for line in
                      self.xdotool("getwindowgeometry", "--shell", window).split())
        return tuple(int(values[key]) for key in ("X", "Y", "WIDTH", "HEIGHT"))

    def grab(self, window):
        x, y, width, height = self.geometry(window)
        image = ImageGrab.grab(bbox=(x, y, x + width, y + height), xdisplay=self.env["DISPLAY"])
        return image.convert("RGB")

    def save(self, name, image):
        image.save(os.path.join(self.work, name + ".png"))


# ---- The program ------------------------------------------------------------


class Road(Desktop):
    def start_program(self, name, client=False, debugged=False, heap=False):
        """The program started, its welcome page drawn, and, with client,
        the UIA client reading it. debugged runs the program with its
        symbols under winedbg, which writes the backtrace of a fault into
        the log; heap has Wine fill what is freed, so that a use after free
        faults at once."""
        # The pointer away from every button, which it would light up.
        self.xdotool("mousemove", "0", "0")
        self.log_path = os.path.join(self.work, name + ".log")
        self.debugged = debugged
        channels = "-all,fixme+uiautomation" + (",warn+heap" if heap else "")
        with open(self.log_path, "w") as log:
            # Every wait from here on fails at once, naming the exit code and
            # Wine's last lines, should the program end unasked.
            if debugged:
                argv = ["wine", "winedbg", self.arguments.debug_program]
            else:
                argv = ["wine", self.arguments.program]
            self.program = self.session.spawn_program(
                argv, name="the program under winedbg" if debugged else "the program",
                stdout=log, stderr=subprocess.STDOUT, env=dict(self.env, WINEDEBUG=channels),
                stdin=subprocess.PIPE if debugged else subprocess.DEVNULL,
                last_words=lambda: wine_last_words(
                    self.log_path, self.arguments.debug_program if debugged else None))
        if debugged:
            Debugger(self.program, self.log_path).start()
        self.window_id = session.wait_until(lambda: self.window(TITLE), PATIENCE,
                                            f"a window named «{TITLE}»")
        page = session.wait_until(self.shown_page, PATIENCE, "the welcome page drawn")
        # With no window manager the keys would go where the pointer is.
        self.xdotool("windowfocus", "--sync", self.window_id)
        if client:
            self.client = Client(self, self.arguments.client)
        return page

    def title(self):
        return self.xdotool("getwindowname", self.window_id)

    def pages(self):
        """The part below the menu bar, the layout's 712 × 499 at the scale."""
        image = self.grab(self.window_id)
        width, height = (round(side * self.scale) for side in PAGE)
        check(image.width >= width and image.height >= height, f"the window is {image.size}")
        return image.crop((0, image.height - height, width, image.height))

    def region(self, box):
        return self.pages().crop(scaled(box, self.scale))

    def ink(self, box, colour):
        return sum(1 for pixel in self.region(box).getdata() if pixel == colour)

    def shown_page(self):
        """The page once the backdrop's white field is drawn, else nothing."""
        page = self.pages()
        white = sum(1 for pixel in page.crop(scaled((100, 100, 300, 300), self.scale)).getdata()
                    if pixel == (255, 255, 255))
        return page if white > 20000 * self.scale ** 2 else None

    def click(self, box):
        """A click in the middle of box on the pages."""
        x, y, width, height = self.geometry(self.window_id)
        left, top, right, bottom = scaled(box, self.scale)
        page_top = y + height - round(PAGE[1] * self.scale)
        self.xdotool("mousemove", "--sync", str(x + (left + right) // 2),
                     str(page_top + (top + bottom) // 2), "click", "1")

    def notifications(self):
        return [wine_text(found.group(1))
                for found in NOTIFICATION.finditer(read_text(self.log_path))]

    def press(self, key, expected):
        """key, then the focus on the control expected: (type, name)."""
        start = self.client.mark()
        self.key(key)
        self.client.wait_for(lambda line: line[0] == "focus" and tuple(line[1:3]) == expected,
                             f"the focus on {expected} after {key}", start)

    def page(self, what, present, absent, checked=False):
        """The tree holds every control of present and none of absent; before
        the check, nothing was notified."""
        nodes = self.client.tree()
        # Kept beside the pictures, for reading after a failure.
        path = os.path.join(self.work, re.sub(r"\W+", "-", what).strip("-") + ".tree")
        with open(path, "w") as out:
            out.writelines("  " * int(depth) + f"{kind} «{name}»\n" for depth, kind, name in nodes)
        missing = sorted(present - controls(nodes))
        check(not missing, f"{what}: the tree lacks {missing}")
        shown = sorted(absent & controls(nodes))
        check(not shown, f"{what}: the tree shows the covered page's {shown}")
        check(checked or not self.notifications(),
              f"{what}: notified {self.notifications()} before the check")
        print(f"{what}: {len(nodes)} elements, the pupil's {len(present)} controls among them")
        self.walk_tree(what)
        return nodes

    def examples(self):
        """The test page once the tree has it, and its examples as the answer
        fields are named, «Пример N: a − b»: {row: (a, b)}."""
        session.wait_until(lambda: ("Button", "Проверка") in controls(self.client.tree()),
                           PATIENCE, "the test page in the tree")
        operands = {}
        nodes = self.client.tree()
        for _, kind, name in nodes:
            found = EXAMPLE.match(name)
            if kind == "Edit" and found:
                operands[int(found.group(1))] = (found.group(2), found.group(3))
        check(sorted(operands) == list(range(1, 11)),
              f"the rows of the answer fields: {sorted(operands)}; the tree: {nodes}")
        # The prefix's separator, in every operand that has a fraction.
        points = sorted(row for row, pair in operands.items() if "." in "".join(pair))
        check(not points, f"the examples of rows {points} are written with a point: {operands}")
        check(any("," in "".join(pair) for pair in operands.values()),
              f"no example has a fraction: {operands}")
        return operands

    # ---- Menus and boxes ----------------------------------------------------

    def menu_item(self, move):
        """F10 opens the first menu, and move makes an item active, in that
        menu or by opening the next; Enter takes the item. Each key waits
        for what the last drew, or it reaches a menu not yet there."""
        def popup():
            return self.window("matematika")

        def highlighted():
            window = popup()
            # The active item is drawn in the selection's blue.
            return window and any(blue - red > 100 for red, _, blue in self.grab(window).getdata())

        self.key("F10")
        first = session.wait_until(popup, PATIENCE, "the first menu")
        self.key(move)
        if move != "Down":
            session.wait_until(lambda: popup() not in (None, first), PATIENCE,
                               f"the menu {move} of it")
        session.wait_until(highlighted, PATIENCE, "an active item in the menu")
        self.key("Return")
        session.wait_until(lambda: not popup(), PATIENCE, "the menu to close")

    def box(self, caption, name, what):
        """The one box named caption, saved as name.png and given the focus:
        with no window manager on this X server, none gives it."""
        found = session.wait_until(lambda: self.windows(re.escape(caption)), PATIENCE, what)
        check(len(found) == 1 and found[0] != self.window_id, f"{what}: the windows {found}")
        self.save(name, self.grab(found[0]))
        self.xdotool("windowfocus", "--sync", found[0])
        return found[0]

    def walk_tree(self, when):
        """The whole tree of the window, walked for elements reached twice."""
        if self.client:
            print(f"{when}: the raw tree walked, {self.client.walk()} elements, none twice")

    def close_box_with_enter(self, box, what):
        self.key("Return")
        session.wait_until(lambda: box not in self.windows(".*"), PATIENCE, f"{what} to close")
        session.wait_until(lambda: self.window_id in self.windows(re.escape(TITLE)), PATIENCE,
                           f"the main window shown again after {what}",
                           seen=lambda: self.windows(".*"))
        self.xdotool("windowfocus", "--sync", self.window_id)
        self.walk_tree(f"after {what}")

    def ended(self, how):
        """The program ended cleanly after how, with no box on the way; the
        client ends with it, and then Wine's server."""
        session.unwatch(self.program)
        try:
            code = self.program.wait(PATIENCE)
        except subprocess.TimeoutExpired:
            raise Failure(f"{how} did not end the program; windows shown: "
                          + ", ".join(self.xdotool("getwindowname", window)
                                      for window in self.windows(".*")))
        fault = FAULT.search(read_text(self.log_path))
        check(not fault, f"the program faulted before {how} ended it:\n"
              + wine_last_words(self.log_path))
        # The debugger's own status is no exit code of the program's.
        check(self.debugged or code == 0, f"exit code {code} after {how}")
        if self.client:
            self.client.quit()
            self.client = None
        self.wait_for_wineserver()

    def check_drawn_at_scale(self):
        """The backdrop is its bitmap for this scale, drawn pixel for pixel,
        not a smaller one scaled up. Where the page begins, a fraction of a
        pixel at some scales, rounds either way."""
        percent = round(self.scale * 100)
        folder = self.arguments.backdrop
        bitmaps = sorted((Image.open(os.path.join(folder, name)) for name in os.listdir(folder)),
                         key=lambda image: image.width)
        check(bitmaps, f"no bitmaps of the backdrop in {folder}")
        width = (bitmaps[0].width * percent + 50) // 100
        bitmap = next((image for image in bitmaps if image.width == width), None)
        check(bitmap, f"no bitmap of the backdrop {width} pixels wide for {percent} %")
        bitmap = bitmap.convert("RGB")
        left, top, right, bottom = scaled(BACKDROP_STRIP, self.scale)

        def matches():
            # The first frame shown may still be a step of the window's
            # setting up: the last one counts.
            drawn = self.pages().crop((left, top, right, bottom))
            return any(same(drawn, bitmap.crop((left + dx, top + dy, right + dx, bottom + dy)))
                       for dx in (-1, 0, 1) for dy in (-1, 0, 1))
        try:
            session.wait_until(matches, PATIENCE, "the backdrop")
        except TimeoutError:
            self.save(f"backdrop-{percent}", self.pages())
            raise Failure(f"at {percent} % the backdrop is not its "
                          f"{bitmap.width}×{bitmap.height} bitmap (backdrop-{percent}.png)")


# ---- The cases --------------------------------------------------------------


def prepare(arguments):
    missing = [tool for tool in TOOLS if shutil.which(tool, path=session.SYSTEM_PATH) is None]
    check(not missing, "missing tools: " + ", ".join(missing))
    work = os.path.abspath(arguments.work)
    os.makedirs(work, exist_ok=True)
    # A prefix an earlier road left keeps that road's settings, its last
    # display scale among them: every road starts from a new one.
    shutil.rmtree(os.path.join(work, "prefix"), ignore_errors=True)
    with Road(arguments) as road:
        # On the road's X server, so that Wine registers its display adapter
        # here and not as the first run starts.
        road.wine("wineboot", "--init")
        road.wait_for_wineserver()
        road.set_registry(r"HKCU\Control Panel\International", "sDecimal", "REG_SZ", ",")
        # No debugger for Wine to start on a fault (winedbg --auto, its
        # default, here waits with no backtrace): one that cannot start, so
        # that a program that faults ends at once, and the road with it. The
        # stress runs the program under winedbg itself.
        road.set_registry(r"HKLM\Software\Microsoft\Windows NT\CurrentVersion\AeDebug",
                          "Debugger", "REG_SZ", "no-debugger-here.exe")


@runner.time_limit(900)
def pupil(arguments):
    """A name, «Вперед!!!», ten answers with two mistakes, «Проверка», the
    grade 3, «Завершить» and its warning box."""
    with Road(arguments) as road:
        road.set_dpi(96)
        prefix = PrefixState(road.prefix)
        road.save("welcome", road.start_program("pupil", client=True))
        check_equal(road.title(), TITLE, "the window's title")
        check_equal(road.ink(GRADE, RED), 0, "the grade's red pixels before the check")
        nodes = road.page("the welcome page", WELCOME, TEST - WELCOME)
        examples = [node[2] for node in nodes if node[2].startswith("Пример ")]
        check(not examples, f"the welcome page: the tree shows the covered examples {examples}")

        road.press("Tab", ("Edit", "Имя ученика"))
        road.type_cyrillic(PUPIL)
        road.press("shift+Tab", ("Button", "Вперед!!!"))
        road.key("Return")
        operands = road.examples()
        answers = {row: correct_answer(row, a, b) for row, (a, b) in operands.items()}
        typed = dict(answers)
        typed[3] = answers[3].replace(",", ".")  # the point the welcome page warns about
        typed[9] = answers[9][:-1]  # a decimal short
        fields = {row: ("Edit", f"Пример {row}: {a} \u2212 {b}")
                  for row, (a, b) in operands.items()}
        road.page("the test page", TEST | set(fields.values()), WELCOME_ONLY | RESULTS)

        # No control holds the focus yet: Tab reaches «Завершить» first.
        road.press("Tab", ("Button", "Завершить"))
        for row in FOCUS_ROWS:
            road.press("Tab", fields[row])
            road.type(typed[row])
        road.press("Tab", ("Button", "Проверка"))
        road.save("answers-typed", road.pages())
        check_equal(road.notifications(), [], "the notifications before «Проверка»")
        check_equal(road.ink(GRADE, RED), 0, "the grade's red pixels before «Проверка»")

        road.key("Return")
        session.wait_until(road.notifications, PATIENCE, "a notification after «Проверка»",
                           seen=road.notifications)
        session.wait_until(lambda: road.ink(GRADE, RED) > 200, PATIENCE, "the grade drawn")
        road.save("checked", road.pages())
        checked = {row: ("Edit", f"{fields[row][1]}, ответ {typed[row]}, "
                                 f"{RIGHT_MARK if typed[row] == answers[row] else WRONG_MARK}, "
                                 f"правильно {answers[row]}")
                   for row in operands}
        nodes = road.page("the checked page",
                          CHECKED | set(checked.values()) | {("Text", PUPIL)},
                          WELCOME_ONLY | {("Button", "Проверка")} | set(fields.values()),
                          checked=True)
        # The grade as the label holds it, the comment beside it; the card
        # holds the name as the field did.
        grade = [name for kind, name in inside_group(nodes, "Оценка") if kind == "Text"]
        check_equal(grade, [GRADE_TEXT, GRADE_COMMENT], "the grade and its comment")
        check_equal(correct_column(nodes), sorted(answers.values()), "the correct answers")
        check_equal(road.title(), TITLE, "the window's title after the check")
        check(road.ink(NAME_LABEL, RED) > 40, "the pupil's name is not drawn on the card")

        road.press("Tab", ("Button", "Завершить"))
        road.press("Tab", checked[1])
        # Every focus change above came after the check's: whatever the
        # check raised is in the log by now.
        check_equal(road.notifications(), [RESULT], "the notifications of the check")
        print(f"grade {grade[0]} read for the answers {[typed[row] for row in sorted(typed)]}; "
              f"notified once: «{RESULT}»")

        road.click(FINISH_BUTTON)
        road.box(WARNING_TITLE, "warning", "the warning box of «Завершить»")
        check(road.program.poll() is None, "the program ended before its warning was read")
        road.key("Return")
        road.ended("«Завершить» and Enter on its warning")
        prefix.check_unchanged("the pupil's run")


@runner.time_limit(900)
def menu(arguments):
    """The reveal and both kinds of information box by keyboard, then
    Alt+F4."""
    with Road(arguments) as road:
        road.set_dpi(96)
        prefix = PrefixState(road.prefix)
        welcome = road.start_program("menu", client=True)
        road.menu_item("Down")  # «Дополнительно», «Читерство»
        session.wait_until(lambda: not same(road.pages(), welcome), PATIENCE,
                           "the reveal to uncover the test page")
        operands = road.examples()
        # The correct answers, each in its field's name and in the column
        # the check fills; no marks, and «Проверка» stays.
        revealed = {("Edit", f"Пример {row}: {a} \u2212 {b}, правильно "
                             f"{correct_answer(row, a, b)}") for row, (a, b) in operands.items()}
        nodes = road.page("the revealed page",
                          TEST | revealed | {("Group", "Правильные ответы")},
                          WELCOME_ONLY | {("Group", "Оценка")})
        check_equal(correct_column(nodes),
                    sorted(correct_answer(row, a, b) for row, (a, b) in operands.items()),
                    "the revealed answers")
        marks = sorted({name for _, name in controls(nodes)} & {RIGHT_MARK, WRONG_MARK})
        check(not marks, f"the reveal marked the answers: {marks}")
        road.save("revealed", road.pages())
        check_equal(road.ink(MARKS, RED), 0, "the marks' red pixels after the reveal")

        # The menu to the right opens with its first item active; the one
        # to the left of the first is the last, the author's.
        for move, name, what in (("Right", "thanks", "the acknowledgement box"),
                                 ("Left", "author", "the author's box")):
            road.menu_item(move)
            box = road.box(BOX_TITLE, name, what)
            road.close_box_with_enter(box, what)
        road.key("alt+F4")
        road.ended("Alt+F4")
        check_equal(road.notifications(), [], "the notifications of the reveal, before any check")
        prefix.check_unchanged("the menu's run")


@runner.time_limit(1200)
def scales(arguments):
    """At each scale: the window's size, its pictures and its text, then the
    close box."""
    with Road(arguments) as road:
        heading_at_1 = sharpness_at_1 = None
        for dpi in SCALES_DPI:
            road.set_dpi(dpi)
            prefix = PrefixState(road.prefix)
            page = road.start_program(f"dpi-{dpi}")
            road.save(f"welcome-{dpi}", page)
            width = road.geometry(road.window_id)[2]
            check(abs(width - PAGE[0] * road.scale) <= 1,
                  f"at {dpi} dpi the window is {width} pixels wide")
            road.check_drawn_at_scale()
            heading, sharpness = text_measure(road.pages(), road.scale)
            if heading_at_1 is None:
                heading_at_1, sharpness_at_1 = heading, sharpness
            check(abs(heading - heading_at_1 * road.scale) <= 0.05 * heading,
                  f"at {dpi} dpi the heading is {heading} pixels wide, at 96 dpi {heading_at_1}")
            check(sharpness >= 0.9 * sharpness_at_1,
                  f"at {dpi} dpi the heading's edges are blurred: {sharpness:.2f} of its red is "
                  f"pure, at 96 dpi {sharpness_at_1:.2f}")
            road.x11.close_box(int(road.window_id))
            road.ended("the close box")
            prefix.check_unchanged(f"the run at {dpi} dpi")
            print(f"{dpi} dpi: window {width} wide, heading {heading} wide, "
                  f"{sharpness:.2f} pure red")


@runner.time_limit(900)
def stress(arguments):
    """A screen reader's day, shortened: UIA clients in threads of another
    process walk the whole raw tree again and again, reading each element's
    name, control type and keyboard focus and releasing everything, with a
    focus handler registered, while the pupil's road runs: the name, the
    answers, «Проверка», the reveal, the focus going round the page, and
    «Завершить». The program runs with its symbols under winedbg,
    so that a fault ends the run at once with its backtrace; --heap and
    --load make a use after free fault where it happens."""
    check(arguments.debug_program, "no --debug-program to run under the debugger")
    with Road(arguments) as road:
        road.set_dpi(96)
        started = time.monotonic()
        if arguments.load:
            cores = len(os.sched_getaffinity(0))
            road.session.spawn(["stress-ng", "--quiet", "--cpu", str(cores), "--vm", "1",
                                "--vm-bytes", "64M"], env=road.env,
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        road.start_program("stress", client=True, debugged=True, heap=arguments.heap)
        road.client.stress(arguments.stress_threads)

        road.press("Tab", ("Edit", "Имя ученика"))
        road.type_cyrillic(PUPIL)
        road.press("shift+Tab", ("Button", "Вперед!!!"))
        road.key("Return")
        operands = road.examples()
        fields = {row: ("Edit", f"Пример {row}: {a} \u2212 {b}")
                  for row, (a, b) in operands.items()}
        road.press("Tab", ("Button", "Завершить"))
        for row in FOCUS_ROWS:
            road.press("Tab", fields[row])
            road.type(correct_answer(row, *operands[row]))
        road.press("Tab", ("Button", "Проверка"))
        road.key("Return")
        session.wait_until(road.notifications, PATIENCE, "a notification after «Проверка»",
                           seen=road.notifications)
        # The reveal after the check changes nothing on the page, but its
        # menu's elements come and go while the clients walk.
        road.menu_item("Down")
        # Each focus change raises an event while the clients walk.
        turns = 0
        while time.monotonic() - started < arguments.stress_seconds or turns < 2:
            road.key("Tab")
            start = road.client.mark()
            road.client.wait_for(lambda line: line[0] == "focus", "a focus change after Tab",
                                 start)
            turns += 1
        walks, elements, repeats = road.client.calm()
        print(f"{arguments.stress_threads} threads walked the tree {walks} times, "
              f"{elements} elements, {turns} focus changes, in "
              f"{time.monotonic() - started:.0f} s")
        check(walks > 0, "the stressing threads never walked the whole tree")
        check_equal(repeats, 0, "the elements the stressing walks reached twice")

        road.click(FINISH_BUTTON)
        road.box(WARNING_TITLE, "warning", "the warning box of «Завершить»")
        road.key("Return")
        road.ended("«Завершить» and Enter on its warning")


def add_arguments(parser):
    parser.add_argument("--program", required=True)
    parser.add_argument("--debug-program", help="the program with its symbols, for the stress")
    parser.add_argument("--stress-threads", type=int, default=2,
                        help="the client's threads that walk the tree in the stress")
    parser.add_argument("--stress-seconds", type=float, default=30,
                        help="how long the stress runs at least, from the program's start")
    parser.add_argument("--heap", action="store_true",
                        help="Wine's heap checking in the stress (warn+heap)")
    parser.add_argument("--load", action="store_true",
                        help="stress-ng on this process's cores during the stress")
    parser.add_argument("--client", required=True, help="uia_client.exe")
    parser.add_argument("--backdrop", required=True,
                        help="the folder of the backdrop's bitmaps the program was built with")
    parser.add_argument("--work", required=True)


if __name__ == "__main__":
    runner.main([pupil, menu, scales, stress], add_arguments=add_arguments, prepare=prepare)
