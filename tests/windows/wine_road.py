# SPDX-License-Identifier: GPL-3.0-or-later
"""The Windows program under Wine, on its own X server, read back from the
screen, the clipboard and the windows' titles:

- one pupil's road: a name in Cyrillic letters, «Вперед!!!», ten answers
  with two mistakes, «Проверка», the grade 3, then «Завершить», its warning
  box and a clean exit;
- the menu: the answer reveal, an acknowledgement and the author's box,
  then Alt+F4, which ends the program at once;
- at Windows' scales of 125, 150 and 200 %: the window, its pictures and its
  text drawn at that scale, then the close box, which ends it at once.

The clock is fixed, so the examples are known beforehand; the regional
separator is the comma, set in the Wine prefix's registry. Before and after
the first two runs every file of the prefix, its registry among them, is
compared: the program writes nothing.

    python3 wine_road.py --program build-windows/matematika.exe \
        --answers build-windows/host/tests/windows/answers \
        --backdrop build-windows/host/tests/windows/road-backdrop --work DIR
"""

import argparse
import ctypes
import difflib
import hashlib
import os
import re
import shutil
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "desktop"))

from checks import Failure, check  # noqa: E402
from road import FOCUS_ROWS, TITLE, Keyboard  # noqa: E402
from session import limit_time, start_x_server, wait_until  # noqa: E402
from PIL import Image, ImageGrab, ImageOps  # noqa: E402

BOX_TITLE = "Математика 5-6кл.(v1.0)"
WARNING_TITLE = "Warning"
PUPIL = "Маша Иванова"
CLOCK = "2026-01-05 09:00:00"
SEED = 1767603600  # CLOCK in seconds since 1970, UTC
# Room for the window at 200 %.
SCREEN = (1600, 1200)
# The pages below the menu bar at 100 %, as the layout has them.
PAGE = (712, 499)
# Boxes on the pages at 100 %: the grade label, in the window's client area,
# and the menu bar above it.
GRADE = (544, 320, 712, 429)
# The name field and the name label on the card.
NAME_FIELD = (474, 442, 631, 462)
NAME_LABEL = (548, 264, 712, 286)
# The column of the correct answers, and the one of the marks beside it.
CORRECT_ANSWERS = (392, 100, 476, 430)
MARKS = (278, 100, 392, 430)
# «Проверка» and «Завершить» on the test page.
CHECK_BUTTON = (190, 438, 307, 484)
FINISH_BUTTON = (358, 438, 475, 484)
# The welcome page's heading, and a strip of the backdrop's left edge that no
# control covers.
HEADING = (0, 50, 712, 105)
BACKDROP_STRIP = (0, 150, 40, 450)
# Wine's screen resolutions for Windows' scales of 125, 150 and 200 %; 96
# is 100 %.
SCALED_DPI = (120, 144, 192)
RED = (255, 0, 0)
PATIENCE = 90
FAKETIME = "/usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1"


REGISTRY = ("system.reg", "user.reg", "userdef.reg")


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


def snapshot(prefix):
    """Every file of the prefix with a digest of its bytes (of its keys and
    values, for the registry)."""
    files = {}
    for folder, _, names in os.walk(prefix):
        for name in names:
            path = os.path.join(folder, name)
            relative = os.path.relpath(path, prefix)
            if os.path.islink(path):
                files[relative] = "-> " + os.readlink(path)
            elif relative in REGISTRY:
                files[relative] = hashlib.sha256(registry_content(path).encode()).hexdigest()
            else:
                with open(path, "rb") as stream:
                    files[relative] = hashlib.sha256(stream.read()).hexdigest()
    return files


def same(first, second):
    """Whether two RGB images hold the same pixels, whatever else their
    files said."""
    return first.size == second.size and first.tobytes() == second.tobytes()


def scaled(box, scale):
    return tuple(round(value * scale) for value in box)


def reddish(image):
    """The pixels of image that are red text or its anti-aliased edge."""
    return [pixel for pixel in image.getdata() if pixel[0] - max(pixel[1], pixel[2]) > 40]


def text_measure(page, scale):
    """The heading's width in pixels, and the share of its red pixels that
    are pure red: an upscaled bitmap of the text blurs every edge and has
    far fewer of those than text drawn at the scale."""
    region = page.crop(scaled(HEADING, scale))
    mask = Image.new("L", region.size)
    mask.putdata([255 if pixel[0] - max(pixel[1], pixel[2]) > 40 else 0
                  for pixel in region.getdata()])
    box = mask.getbbox()
    ink = reddish(region)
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


class Road:
    def __init__(self, arguments):
        self.arguments = arguments
        self.work = os.path.abspath(arguments.work)
        os.makedirs(self.work, exist_ok=True)
        self.prefix = os.path.join(self.work, "prefix")
        # A prefix an earlier road left keeps that road's settings, its last
        # display scale among them: every road starts from a new one.
        shutil.rmtree(self.prefix, ignore_errors=True)
        self.environment = dict(os.environ, WINEPREFIX=self.prefix, WINEDEBUG="-all",
                                WINEDLLOVERRIDES="mscoree,mshtml=", LANG="C.UTF-8", TZ="UTC")
        self.server = None
        self.x11 = None
        self.program = None
        self.scale = 1
        self.keyboard = Keyboard(self.environment, key_delay_ms=60, type_delay_ms=20)

    # ---- The desktop ------------------------------------------------------

    def start_display(self):
        def spawn(argv, **options):
            self.server = subprocess.Popen(argv, **options)
        self.display = start_x_server(spawn, *SCREEN)
        self.environment["DISPLAY"] = self.display
        # Wine reads the keyboard map once, when it starts: the Russian one
        # has the name's letters, and the digits, the comma and the point
        # of the answers, on keys of their own.
        self.run(["setxkbmap", "-layout", "ru"])
        self.x11 = X11(self.display)

    def run(self, command, **options):
        return subprocess.run(command, env=self.environment, check=True, **options)

    def wine(self, *command):
        self.run(["wine", *command], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    def xdotool(self, *command):
        return self.run(["xdotool", *command], capture_output=True, text=True).stdout.strip()

    def key(self, *keys):
        self.keyboard.keys(*keys)

    def type(self, text):
        self.keyboard.type(text)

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

    def clipboard(self):
        result = subprocess.run(["xclip", "-out", "-selection", "clipboard"], env=self.environment,
                                capture_output=True, text=True, timeout=PATIENCE)
        return result.stdout

    # ---- The prefix -------------------------------------------------------

    def prepare_prefix(self):
        self.wine("wineboot", "--init")
        self.wine("reg", "add", r"HKCU\Control Panel\International", "/v", "sDecimal",
                  "/t", "REG_SZ", "/d", ",", "/f")
        self.run(["wineserver", "--wait"])
        # Wine registers its display adapter, dated with the day, whenever a
        # window program starts: Notepad starts first, on the same day, so
        # that only what the quiz writes is left to be seen.
        self.start_wineserver()
        notepad = subprocess.Popen(["wine", "notepad"], env=self.clocked(running=True),
                                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        found = wait_until(lambda: self.window(r".* - Notepad"), PATIENCE, "Notepad's window")
        self.xdotool("windowfocus", "--sync", found)
        self.key("alt+F4")
        notepad.wait(PATIENCE)
        self.run(["wineserver", "--wait"])

    def set_dpi(self, dpi):
        self.wine("reg", "add", r"HKCU\Control Panel\Desktop", "/v", "LogPixels",
                  "/t", "REG_DWORD", "/d", str(dpi), "/f")
        self.run(["wineserver", "--wait"])
        self.scale = dpi / 96

    def start_wineserver(self):
        # Started at the real time, lingering a few seconds after its last
        # program: the fixed clock is the program's alone.
        self.run(["wineserver", "--persistent=5"])

    # ---- The window -------------------------------------------------------

    def clocked(self, running=False):
        # Only the calendar is fixed: timers and waits run on the real
        # monotonic clock, and files keep their real times, by which Wine
        # decides whether the prefix needs updating. Notepad only has to see
        # the day: its calendar starts at CLOCK and runs. The quiz has to
        # draw the examples of CLOCK's second however long it takes to
        # start: its calendar stands still where Wine allows (Wine 8 then
        # takes every key), and runs a thousand times slower than time where
        # Wine's own programs divide by the time they have run (Wine 9 on).
        if running:
            clock = "@" + CLOCK
        elif self.wine_version() >= 9:
            clock = f"@{CLOCK} x0.001"
        else:
            clock = CLOCK
        return dict(self.environment, FAKETIME=clock, FAKETIME_DONT_FAKE_MONOTONIC="1",
                    NO_FAKE_STAT="1", LD_PRELOAD=FAKETIME)

    def wine_version(self):
        text = self.run(["wine", "--version"], capture_output=True, text=True).stdout
        found = re.match(r"wine-(\d+)\.", text)
        check(found, f"wine --version says {text!r}")
        return int(found.group(1))

    def start_program(self, name):
        # The pointer away from every button, which it would light up.
        self.xdotool("mousemove", "0", "0")
        self.start_wineserver()
        self.log = open(os.path.join(self.work, name + ".log"), "w")
        self.program = subprocess.Popen(["wine", self.arguments.program], env=self.clocked(),
                                        stdout=self.log, stderr=subprocess.STDOUT)
        self.window_id = wait_until(lambda: self.window(TITLE), PATIENCE,
                                    f"a window named «{TITLE}»")
        page = wait_until(lambda: self.shown_page(), PATIENCE, "the welcome page drawn")
        # With no window manager the keys would go where the pointer is.
        self.xdotool("windowfocus", "--sync", self.window_id)
        return page

    def window(self, pattern):
        """The first shown window whose whole title matches the pattern."""
        ids = self.windows(pattern)
        return ids[0] if ids else None

    def windows(self, pattern):
        result = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", f"^{pattern}$"],
                                env=self.environment, capture_output=True, text=True)
        return result.stdout.split()

    def title(self):
        return self.xdotool("getwindowname", self.window_id)

    def geometry(self, window):
        values = dict(line.split("=") for line in
                      self.xdotool("getwindowgeometry", "--shell", window).split())
        return tuple(int(values[key]) for key in ("X", "Y", "WIDTH", "HEIGHT"))

    def grab(self, window):
        x, y, width, height = self.geometry(window)
        image = ImageGrab.grab(bbox=(x, y, x + width, y + height), xdisplay=self.display)
        return image.convert("RGB")

    def screen(self):
        """The window's client area as shown: the menu bar, then the pages."""
        return self.grab(self.window_id)

    def pages(self):
        """The part below the menu bar, the layout's 712 × 499 at the scale."""
        image = self.screen()
        width, height = (round(side * self.scale) for side in PAGE)
        check(image.width >= width and image.height >= height, f"the window is {image.size}")
        return image.crop((0, image.height - height, width, image.height))

    def region(self, box):
        return self.pages().crop(scaled(box, self.scale))

    def save(self, name, image):
        image.save(os.path.join(self.work, name + ".png"))

    def ink(self, box, colour=None):
        """Pixels in box that are colour, or else not white."""
        region = self.region(box)
        if colour:
            return sum(1 for pixel in region.getdata() if pixel == colour)
        return sum(1 for pixel in region.getdata() if sum(pixel) < 600)

    def grade_read(self):
        """The grade label's digit as tesseract reads it."""
        region = self.region(GRADE)
        ink = Image.new("L", region.size, 255)
        ink.putdata([0 if pixel == RED else 255 for pixel in region.getdata()])
        box = ImageOps.invert(ink).getbbox()
        if not box:
            return ""
        glyph = ink.crop(box)
        framed = Image.new("L", (glyph.width + 40, glyph.height + 40), 255)
        framed.paste(glyph, (20, 20))
        path = os.path.join(self.work, "grade.png")
        framed.save(path)
        result = subprocess.run(["tesseract", path, "-", "--psm", "10", "-c",
                                 "tessedit_char_whitelist=2345"],
                                capture_output=True, text=True)
        return result.stdout.strip()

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

    # ---- The menu, boxes and the end ---------------------------------------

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
        first = wait_until(popup, PATIENCE, "the first menu")
        self.key(move)
        if move != "Down":
            wait_until(lambda: popup() not in (None, first), PATIENCE, f"the menu {move} of it")
        wait_until(highlighted, PATIENCE, "an active item in the menu")
        self.key("Return")
        wait_until(lambda: not popup(), PATIENCE, "the menu to close")

    def box(self, caption, name, what):
        """The one box named caption, saved as name.png and given the focus:
        with no window manager on this X server, none gives it."""
        found = wait_until(lambda: self.windows(re.escape(caption)), PATIENCE, what)
        check(len(found) == 1 and found[0] != self.window_id, f"{what}: the windows {found}")
        self.save(name, self.grab(found[0]))
        self.xdotool("windowfocus", "--sync", found[0])
        return found[0]

    def close_box_with_enter(self, box, what):
        self.key("Return")
        wait_until(lambda: box not in self.windows(".*"), PATIENCE, f"{what} to close")
        wait_until(lambda: self.window_id in self.windows(re.escape(TITLE)), PATIENCE,
                   f"the main window shown again after {what}", seen=lambda: self.windows(".*"))
        self.xdotool("windowfocus", "--sync", self.window_id)

    def ended(self, how):
        """The program ended cleanly after how, with no box on the way."""
        try:
            code = self.program.wait(PATIENCE)
        except subprocess.TimeoutExpired:
            raise Failure(f"{how} did not end the program; windows shown: "
                          + ", ".join(self.xdotool("getwindowname", window)
                                      for window in self.windows(".*")))
        check(code == 0, f"exit code {code} after {how}")
        self.run(["wineserver", "--wait"])

    # ---- The roads --------------------------------------------------------

    def pupil(self):
        """A name, «Вперед!!!», ten answers with two mistakes, «Проверка»,
        «Завершить»."""
        answers = self.run([self.arguments.answers, str(SEED), ","], capture_output=True,
                           text=True).stdout.split()
        check(len(answers) == 10, f"the answers helper gave {answers}")
        typed = list(answers)
        typed[2] = answers[2].replace(",", ".")  # the point the welcome page warns about
        typed[8] = answers[8][:-1]  # a decimal short

        welcome = self.start_program("pupil")
        check(self.title() == TITLE, f"the window's title is «{self.title()}»")
        self.save("welcome", welcome)
        self.welcome = welcome
        self.check_drawn_at_scale(welcome)
        check(self.ink(GRADE, RED) == 0, "a grade shows before the check")

        self.key("Tab")  # the name field
        self.type_cyrillic(PUPIL)
        # The name as the field holds it, copied with keys that mean the
        # same on every keyboard layout.
        self.key("Home", "shift+End", "ctrl+Insert")
        wait_until(lambda: self.clipboard() == PUPIL, PATIENCE, f"«{PUPIL}» in the name field",
                   seen=self.clipboard)
        self.key("shift+Tab", "Return")  # «Вперед!!!»
        wait_until(lambda: self.pages() != welcome, PATIENCE, "the test page")
        # No control holds the focus yet, as after the reveal.
        self.check_button = self.region(CHECK_BUTTON)
        self.key("Tab")  # «Завершить»
        for row in FOCUS_ROWS:
            self.key("Tab")
            self.type(typed[row - 1])
        self.key("Tab")  # «Проверка»
        before = self.pages()
        self.save("answers-typed", before)
        check(self.ink(GRADE, RED) == 0, "a grade shows before «Проверка»")
        self.key("Return")
        wait_until(lambda: self.ink(GRADE, RED) > 200, PATIENCE, "the grade drawn")
        grade = wait_until(lambda: self.grade_read() == "3" and "3", 10, "the grade 3 read back",
                           seen=self.grade_read)
        self.save("checked", self.pages())
        self.correct_answers = self.region(CORRECT_ANSWERS)
        check(self.title() == TITLE, f"after the check the window's title is «{self.title()}»")
        check(self.ink(NAME_LABEL, RED) > 40, "the pupil's name is not on the card")
        print(f"road: grade {grade} shown for answers {typed}")

        self.click(FINISH_BUTTON)
        self.box(WARNING_TITLE, "warning", "the warning box of «Завершить»")
        check(self.program.poll() is None, "the program ended before its warning was read")
        self.key("Return")
        self.ended("«Завершить» and Enter on its warning")

    def menu(self):
        """The reveal and both kinds of information box by keyboard, then
        Alt+F4."""
        welcome = self.start_program("menu")
        self.menu_item("Down")  # «Дополнительно», «Читерство»
        wait_until(lambda: self.pages() != welcome, PATIENCE, "the reveal to uncover the test page")
        # The same examples as the pupil's, on the same day: the reveal
        # shows what the check showed, and no marks.
        wait_until(lambda: same(self.region(CORRECT_ANSWERS), self.correct_answers), PATIENCE,
                   "the revealed answers to read as the check showed them",
                   seen=lambda: self.save("revealed", self.pages()) or "revealed.png")
        check(self.ink(MARKS, RED) == 0, "the reveal marked the answers")
        check(same(self.region(CHECK_BUTTON), self.check_button),
              "«Проверка» is gone after the reveal")

        # The menu to the right opens with its first item active; the one
        # to the left of the first is the last, the author's.
        for move, name, what in (("Right", "thanks", "the acknowledgement box"),
                                 ("Left", "author", "the author's box")):
            self.menu_item(move)
            box = self.box(BOX_TITLE, name, what)
            self.close_box_with_enter(box, what)
        self.key("alt+F4")
        self.ended("Alt+F4")

    def check_drawn_at_scale(self, page):
        """The backdrop is its bitmap for this scale, drawn pixel for pixel,
        not a smaller one scaled up. Where the page begins, a fraction of a
        pixel at some scales, rounds either way."""
        percent = round(self.scale * 100)
        bitmaps = sorted((Image.open(os.path.join(self.arguments.backdrop, name))
                          for name in os.listdir(self.arguments.backdrop)),
                         key=lambda image: image.width)
        check(bitmaps, f"no bitmaps of the backdrop in {self.arguments.backdrop}")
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
            wait_until(matches, PATIENCE, "the backdrop")
        except TimeoutError:
            raise Failure(f"at {percent} % the backdrop is not its "
                          f"{bitmap.width}×{bitmap.height} bitmap")

    def scaled_window(self, dpi):
        """At the scale of dpi: the window's size, its pictures and its text,
        then the close box."""
        self.set_dpi(dpi)
        page = self.start_program(f"dpi-{dpi}")
        self.save(f"welcome-{dpi}", page)
        width = self.geometry(self.window_id)[2]
        check(abs(width - PAGE[0] * self.scale) <= 1,
              f"at {dpi} dpi the window is {width} pixels wide")
        self.check_drawn_at_scale(page)
        heading, sharpness = text_measure(page, self.scale)
        heading_at_1, sharpness_at_1 = text_measure(self.welcome, 1)
        check(abs(heading - heading_at_1 * self.scale) <= 0.05 * heading,
              f"at {dpi} dpi the heading is {heading} pixels wide, at 96 dpi {heading_at_1}")
        check(sharpness >= 0.9 * sharpness_at_1,
              f"at {dpi} dpi the heading's edges are blurred: {sharpness:.2f} of its red is "
              f"pure, at 96 dpi {sharpness_at_1:.2f}")
        self.x11.close_box(int(self.window_id))
        self.ended("the close box")
        print(f"{dpi} dpi: window {width} wide, heading {heading} wide, {sharpness:.2f} pure red")

    def stop(self):
        if self.program and self.program.poll() is None:
            self.program.kill()
        subprocess.run(["wineserver", "--kill"], env=self.environment,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        if self.x11:
            self.x11.close()
        if self.server:
            self.server.terminate()
            self.server.wait()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", required=True)
    parser.add_argument("--answers", required=True)
    parser.add_argument("--backdrop", required=True,
                        help="the folder of the backdrop's bitmaps the program was built with")
    parser.add_argument("--work", required=True)
    arguments = parser.parse_args()
    limit_time("the road under Wine", 900)
    road = Road(arguments)
    try:
        road.start_display()
        road.prepare_prefix()
        before = snapshot(road.prefix)
        registry = {name: registry_content(os.path.join(road.prefix, name)) for name in REGISTRY}
        road.pupil()
        road.menu()
        after = snapshot(road.prefix)
        changed = sorted(path for path in before.keys() | after.keys()
                         if before.get(path) != after.get(path))
        changes = "".join(
            "".join(difflib.unified_diff(registry[name].splitlines(True),
                                         registry_content(os.path.join(road.prefix, name)).splitlines(True),
                                         name, name, n=1))
            for name in REGISTRY if name in changed)
        check(not changed,
              "the runs left these in the prefix: " + ", ".join(changed) + "\n" + changes)
        for dpi in SCALED_DPI:
            road.scaled_window(dpi)
    finally:
        road.stop()
    print("road under Wine: passed")


if __name__ == "__main__":
    main()
