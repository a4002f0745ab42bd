# SPDX-License-Identifier: GPL-3.0-or-later
"""One pupil's road through the Windows program under Wine, on its own X
server, read back from the screen and the window's title: a name,
«Вперед!!!», ten answers with two mistakes, «Проверка», the grade 3.

The clock is fixed, so the examples are known beforehand; the regional
separator is the comma, set in the Wine prefix's registry. Before and after
the run every file of the prefix, its registry among them, is compared:
the program writes nothing.

    python3 wine_road.py --program build-windows/matematika.exe \
        --answers build-windows/host/tests/windows/answers --work DIR
"""

import argparse
import difflib
import hashlib
import os
import re
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "desktop"))

from road import FOCUS_ROWS, Keyboard  # noqa: E402
from session import limit_time, wait_until  # noqa: E402
from PIL import Image, ImageGrab, ImageOps  # noqa: E402

TITLE = "Математика для 5-6 классов"
# Typed through xdotool, which cannot reach Wine with Cyrillic letters on
# this X server: the name is the only text of the road that needs any.
PUPIL = "Masha Ivanova"
CLOCK = "2026-01-05 09:00:00"
SEED = 1767603600  # CLOCK in seconds since 1970, UTC
# The grade label, in the window's client area, and the menu bar above it.
GRADE = (544, 320, 712, 429)
# The name field and the name label on the card.
NAME_FIELD = (474, 442, 631, 462)
NAME_LABEL = (548, 264, 712, 286)
RED = (255, 0, 0)
PATIENCE = 90
FAKETIME = "/usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1"


class Failure(AssertionError):
    pass


def check(condition, message):
    if not condition:
        raise Failure(message)


REGISTRY = ("system.reg", "user.reg", "userdef.reg")


def read_text(path):
    with open(path, encoding="utf-8", errors="replace") as stream:
        return stream.read()


def registry_content(path):
    """The keys and values of a registry file, without the times at which
    Wine last wrote each key: Wine writes the display's keys anew whenever a
    window program starts, with the same values."""
    lines = []
    for line in read_text(path).splitlines(True):
        if line.startswith("#time="):
            continue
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


class Road:
    def __init__(self, arguments):
        self.arguments = arguments
        self.work = os.path.abspath(arguments.work)
        os.makedirs(self.work, exist_ok=True)
        self.prefix = os.path.join(self.work, "prefix")
        self.environment = dict(os.environ, WINEPREFIX=self.prefix, WINEDEBUG="-all",
                                WINEDLLOVERRIDES="mscoree,mshtml=", LANG="C.UTF-8", TZ="UTC")
        self.server = None
        self.program = None
        self.keyboard = Keyboard(self.environment, key_delay_ms=60, type_delay_ms=20)

    # ---- The desktop ------------------------------------------------------

    def start_display(self):
        read, write = os.pipe()
        self.server = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write), "-screen", "0", "1024x768x24", "-nolisten", "tcp"],
            pass_fds=(write,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write)
        with os.fdopen(read) as stream:
            number = stream.readline().strip()
        check(number.isdigit(), "Xvfb gave no display number")
        self.display = ":" + number
        self.environment["DISPLAY"] = self.display
        # Wine reads the keyboard map once, when it starts.
        self.run(["setxkbmap", "-layout", "us"])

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

    # ---- The prefix -------------------------------------------------------

    def prepare_prefix(self):
        self.wine("wineboot", "--init")
        self.wine("reg", "add", r"HKCU\Control Panel\International", "/v", "sDecimal",
                  "/t", "REG_SZ", "/d", ",", "/f")
        self.run(["wineserver", "--wait"])
        # Wine registers its display adapter, dated with the day, whenever a
        # window program starts: Notepad starts first, on the same fixed
        # day, so that only what the quiz writes is left to be seen.
        self.start_wineserver()
        notepad = subprocess.Popen(["wine", "notepad"], env=self.clocked(),
                                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        found = wait_until(lambda: self.window(r".* - Notepad"), PATIENCE, "Notepad's window")
        self.xdotool("windowfocus", "--sync", found)
        self.key("alt+F4")
        notepad.wait(PATIENCE)
        self.run(["wineserver", "--wait"])

    def start_wineserver(self):
        # Started at the real time, lingering a few seconds after its last
        # program: the fixed clock is the program's alone.
        self.run(["wineserver", "--persistent=5"])

    # ---- The window -------------------------------------------------------

    def clocked(self):
        # Only the calendar is fixed: timers and waits run on the real
        # monotonic clock, and files keep their real times, by which Wine
        # decides whether the prefix needs updating.
        return dict(self.environment, FAKETIME=CLOCK, FAKETIME_DONT_FAKE_MONOTONIC="1",
                    NO_FAKE_STAT="1", LD_PRELOAD=FAKETIME)

    def start_program(self):
        clock = self.clocked()
        self.start_wineserver()
        self.log = open(os.path.join(self.work, "program.log"), "w")
        self.program = subprocess.Popen(["wine", self.arguments.program], env=clock,
                                        stdout=self.log, stderr=subprocess.STDOUT)
        found = wait_until(lambda: self.window(TITLE), PATIENCE, f"a window named «{TITLE}»")
        self.window_id = found

    def window(self, pattern):
        """The first shown window whose whole title matches the pattern."""
        result = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", f"^{pattern}$"],
                                env=self.environment, capture_output=True, text=True)
        ids = result.stdout.split()
        return ids[0] if ids else None

    def title(self):
        return self.xdotool("getwindowname", self.window_id)

    def screen(self):
        """The window's client area as shown: the menu bar, then the pages."""
        values = dict(line.split("=") for line in
                      self.xdotool("getwindowgeometry", "--shell", self.window_id).split())
        x, y, width, height = (int(values[key]) for key in ("X", "Y", "WIDTH", "HEIGHT"))
        image = ImageGrab.grab(bbox=(x, y, x + width, y + height), xdisplay=self.display)
        return image.convert("RGB")

    def pages(self):
        """The part below the menu bar, 712 × 499 as the layout has it."""
        image = self.screen()
        check(image.width >= 712 and image.height >= 499, f"the window is {image.size}")
        return image.crop((0, image.height - 499, 712, image.height))

    def save(self, name, image):
        image.save(os.path.join(self.work, name + ".png"))

    def ink(self, box, colour=None):
        """Pixels in box that are colour, or else not white."""
        region = self.pages().crop(box)
        if colour:
            return sum(1 for pixel in region.getdata() if pixel == colour)
        return sum(1 for pixel in region.getdata() if sum(pixel) < 600)

    def red_in_grade(self):
        region = self.pages().crop(GRADE)
        return sum(1 for pixel in region.getdata() if pixel == RED)

    def grade_read(self):
        """The grade label's digit as tesseract reads it."""
        region = self.pages().crop(GRADE)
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

    # ---- The road ---------------------------------------------------------

    def drive(self):
        answers = self.run([self.arguments.answers, str(SEED), ","], capture_output=True,
                           text=True).stdout.split()
        check(len(answers) == 10, f"the answers helper gave {answers}")
        typed = list(answers)
        typed[2] = answers[2].replace(",", ".")  # the point the welcome page warns about
        typed[8] = answers[8][:-1]  # a decimal short

        self.start_program()
        check(self.title() == TITLE, f"the window's title is «{self.title()}»")
        welcome = wait_until(lambda: self.shown_page(), PATIENCE, "the welcome page drawn")
        self.save("welcome", welcome)
        check(self.red_in_grade() == 0, "a grade shows before the check")

        self.key("Tab")  # the name field
        self.type(PUPIL)
        wait_until(lambda: self.ink(NAME_FIELD) > 40, PATIENCE, "the typed name",
                   seen=lambda: self.save("name", self.pages()))
        self.key("shift+Tab", "Return")  # «Вперед!!!»
        wait_until(lambda: self.pages() != welcome, PATIENCE, "the test page")
        self.key("Tab")  # «Завершить»
        for row in FOCUS_ROWS:
            self.key("Tab")
            self.type(typed[row - 1])
        self.key("Tab")  # «Проверка»
        before = self.pages()
        self.save("answers-typed", before)
        check(self.red_in_grade() == 0, "a grade shows before «Проверка»")
        self.key("Return")
        wait_until(lambda: self.red_in_grade() > 200, PATIENCE, "the grade drawn")
        grade = wait_until(lambda: self.grade_read() == "3" and "3", 10, "the grade 3 read back",
                           seen=self.grade_read)
        self.save("checked", self.pages())
        check(self.title() == TITLE, f"after the check the window's title is «{self.title()}»")
        check(self.ink(NAME_LABEL, RED) > 40, "the pupil's name is not on the card")
        print(f"road: grade {grade} shown for answers {typed}")

    def shown_page(self):
        """The page once the backdrop's white field is drawn, else nothing."""
        page = self.pages()
        white = sum(1 for pixel in page.crop((100, 100, 300, 300)).getdata()
                    if pixel == (255, 255, 255))
        return page if white > 20000 else None

    def finish(self):
        # Alt+F4 closes the window at once, as the close box does.
        self.key("alt+F4")
        try:
            self.program.wait(PATIENCE)
        except subprocess.TimeoutExpired:
            raise Failure("Alt+F4 did not end the program")
        self.run(["wineserver", "--wait"])

    def stop(self):
        if self.program and self.program.poll() is None:
            self.program.kill()
        subprocess.run(["wineserver", "--kill"], env=self.environment,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        if self.server:
            self.server.terminate()
            self.server.wait()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", required=True)
    parser.add_argument("--answers", required=True)
    parser.add_argument("--work", required=True)
    arguments = parser.parse_args()
    limit_time("the road under Wine", 600)
    road = Road(arguments)
    try:
        road.start_display()
        road.prepare_prefix()
        before = snapshot(road.prefix)
        registry = {name: registry_content(os.path.join(road.prefix, name)) for name in REGISTRY}
        road.drive()
        road.finish()
        after = snapshot(road.prefix)
        changed = sorted(path for path in before.keys() | after.keys()
                         if before.get(path) != after.get(path))
        changes = "".join(
            "".join(difflib.unified_diff(registry[name].splitlines(True),
                                         registry_content(os.path.join(road.prefix, name)).splitlines(True),
                                         name, name, n=1))
            for name in REGISTRY if name in changed)
        check(not changed, "the run left these in the prefix: " + ", ".join(changed) + "\n" + changes)
    finally:
        road.stop()
    print("road under Wine: passed")


if __name__ == "__main__":
    main()
