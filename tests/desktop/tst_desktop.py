# SPDX-License-Identifier: GPL-3.0-or-later
"""End-to-end run of the program on a real X server, as a pupil meets it.

A pupil who uses only the keyboard plays two tests through xdotool, and the
screen is read back through the accessibility tree, the way a screen reader
reads it.  Run with Debian's /usr/bin/python3, which has pyatspi:

    PYTHONPATH=tests /usr/bin/python3 tests/desktop/tst_desktop.py \
        --program build/matematika --screenshots build/screenshots
"""

import os
import re
import subprocess
import tempfile
import threading
import time

from harness import screen
from harness.checks import Failure, check, check_equal
from harness.road import FOCUS_ROWS, TITLE, Keyboard, correct_answer
from harness.runner import main
from harness.session import (DESKTOP_THEMES, Session, alive, desktop_theme_loaded, limit_time,
                             pass_sanitizer_options, require_desktop, run, shown_window,
                             unwatch, wait_until)

APPLICATION_TITLE = "Математика 5-6кл.(v1.0)"
RIGHT, WRONG = " Отлично)!!!", "не верно"
CLIENT_WIDTH, CLIENT_HEIGHT = 712, 499
PUPIL = "Маша Иванова"
KEY_DELAY_MS = 15
# Every wait is for a condition; this only bounds how long a failing run takes
# to say what it waited for, on a machine as loaded as it may be.
PATIENCE = 60


# ---- The program and what it leaves behind ----------------------------------

class InternetSockets(threading.Thread):
    """Polls the program's open sockets against its TCP and UDP tables."""

    TABLES = ("tcp", "tcp6", "udp", "udp6", "udplite", "udplite6", "raw", "raw6")

    def __init__(self, pid):
        super().__init__(daemon=True)
        self.pid = pid
        self.found = []
        self.polls = 0
        self.halt = threading.Event()

    def run(self):
        while not self.halt.is_set() and alive(self.pid):
            self.poll()
            self.halt.wait(0.05)

    def poll(self):
        inodes = set()
        try:
            for fd in os.listdir(f"/proc/{self.pid}/fd"):
                target = os.readlink(f"/proc/{self.pid}/fd/{fd}")
                if target.startswith("socket:["):
                    inodes.add(target[8:-1])
        except OSError:
            return
        for table in self.TABLES:
            try:
                with open(f"/proc/{self.pid}/net/{table}") as lines:
                    rows = lines.read().splitlines()[1:]
            except OSError:
                continue
            for row in rows:
                fields = row.split()
                if len(fields) > 9 and fields[9] in inodes:
                    self.found.append(f"{table}: {row.strip()}")
        self.polls += 1


def network_namespace_available():
    # A fresh network namespace makes sure nothing can reach out; where the
    # machine refuses one, the polling alone has to tell.
    try:
        return run(["unshare", "-n", "true"], {"PATH": os.environ.get("PATH", "")}, timeout=10,
                   check=False).returncode == 0
    except (OSError, subprocess.TimeoutExpired):
        return False


class Program:
    def __init__(self, session, path, isolate_network, desktop=None):
        self.session = session
        self.trace = tempfile.mkdtemp(prefix="home-", dir=session.root)
        env = session.program_env(self.trace, session.folder("runtime-"), desktop)
        for name in ("XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME"):
            env[name] = self.trace
        if desktop == "GNOME":
            env["GTK_THEME"] = "Adwaita:dark"  # the scheme that hid the buttons' texts
            # A sanitizer build is told what GTK's libraries keep until exit.
            pass_sanitizer_options(env)
        argv = (["unshare", "-n"] if isolate_network else []) + [path]
        self.process = session.spawn_program(argv, env=env, cwd=self.trace)
        self.sockets = InternetSockets(self.process.pid)
        self.sockets.start()

    @property
    def pid(self):
        return self.process.pid

    def wait_for_exit(self):
        unwatch(self.process)
        try:
            code = self.process.wait(timeout=PATIENCE)
        except subprocess.TimeoutExpired:
            raise Failure("the program did not end") from None
        self.sockets.halt.set()
        self.sockets.join()
        return code

    def check_no_trace(self):
        left = []
        for folder, dirs, files in os.walk(self.trace):
            left += [os.path.join(folder, name) for name in dirs + files]
        check(not left, f"the run left files in its home: {left}")
        check(self.sockets.polls > 0, "the sockets of the program were never polled")
        check(not self.sockets.found,
              "the program held internet sockets: " + "; ".join(self.sockets.found))


def check_desktop_theme(pid, desktop):
    check(desktop_theme_loaded(pid, desktop),
          f"under {desktop} the program should run with {DESKTOP_THEMES.get(desktop)}")


# ---- The accessibility tree ------------------------------------------------

class Screen:
    """The program as the accessibility tree shows it."""

    def __init__(self, pyatspi, program):
        self.atspi = pyatspi
        # An edit field is a text or, for some versions of Qt's bridge, an
        # entry.
        self.field = (pyatspi.ROLE_TEXT, pyatspi.ROLE_ENTRY)
        self.program = program
        self.known = {}
        self.app = wait_until(self._application, PATIENCE,
                              f"the program (pid {program.pid}) on the accessibility bus",
                              seen=self._applications)
        self.frame = wait_until(lambda: self.find(role=self.atspi.ROLE_FRAME, name=TITLE,
                                                  root=self.app),
                                PATIENCE, "the main window")

    def _application(self):
        desktop = self.atspi.Registry.getDesktop(0)
        for index in range(desktop.childCount):
            app = desktop.getChildAtIndex(index)
            if app is not None and app.get_process_id() == self.program.pid:
                return app
        return None

    def _applications(self):
        desktop = self.atspi.Registry.getDesktop(0)
        found = []
        for index in range(desktop.childCount):
            app = desktop.getChildAtIndex(index)
            if app is not None:
                found.append(f"{app.name} (pid {app.get_process_id()})")
        return found

    @staticmethod
    def fresh(accessible):
        # Texts change behind the cache, which only a main loop would update.
        accessible.clear_cache()
        return accessible

    def all(self, root=None, **match):
        found = []

        def visit(node):
            for index in range(node.childCount):
                child = node.getChildAtIndex(index)
                if child is None:
                    continue
                self.fresh(child)
                if self._matches(child, match):
                    found.append(child)
                visit(child)

        visit(root if root is not None else self.frame)
        return found

    def _matches(self, node, match):
        for key, wanted in match.items():
            if key == "role":
                # The role itself, not its name: AT-SPI renames roles between
                # releases ("push button" became "button").
                value = node.getRole()
            elif key == "name":
                value = node.name
            elif key == "description":
                value = node.description
            elif key == "showing":
                value = self.atspi.STATE_SHOWING in node.getState().getStates()
            else:
                raise KeyError(key)
            if value not in (wanted if isinstance(wanted, tuple) else (wanted,)):
                return False
        return True

    def find(self, root=None, **match):
        found = self.all(root, **match)
        return found[0] if len(found) == 1 else None

    def one(self, what, **match):
        # Controls keep their roles, descriptions and (but for labels) names
        # for the whole run, so each is looked up once.
        key = tuple(sorted(match.items()))
        if key not in self.known:
            found = self.all(**match)
            check(len(found) == 1, f"expected one {what} ({match}), found {len(found)}")
            self.known[key] = found[0]
        return self.known[key]

    def states(self, node):
        return set(self.fresh(node).getState().getStates())

    def showing(self, node):
        return self.atspi.STATE_SHOWING in self.states(node)

    def focused(self, node):
        return self.atspi.STATE_FOCUSED in self.states(node)

    def text(self, node):
        text = self.fresh(node).queryText()
        return text.getText(0, text.characterCount)

    def label(self, description):
        return self.one(description, role=self.atspi.ROLE_LABEL, description=description)

    def label_text(self, description):
        return self.fresh(self.label(description)).name

    def answer_field(self, row):
        prefix = f"Пример {row}: "
        if prefix not in self.known:
            fields = [node for node in self.all(role=self.field)
                      if node.name.startswith(prefix)]
            check(len(fields) == 1,
                  f"expected one answer field named {prefix!r}, found {len(fields)}")
            self.known[prefix] = fields[0]
        return self.known[prefix]

    def extents(self, node):
        box = self.fresh(node).queryComponent().getExtents(self.atspi.DESKTOP_COORDS)
        return box.x, box.y, box.width, box.height

    def dialogs(self):
        # A box is a top-level window of its own, beside the main window.
        found = []
        boxes = (self.atspi.ROLE_DIALOG, self.atspi.ROLE_ALERT)
        app = self.fresh(self.app)
        for index in range(app.childCount):
            child = app.getChildAtIndex(index)
            if child is None:
                continue
            if self.fresh(child).getRole() in boxes and self.showing(child):
                found.append(child)
        return found


# ---- The keyboard and the screen -------------------------------------------

class Desktop:
    def __init__(self, session, screenshots):
        self.session = session
        self.screenshots = screenshots
        self.keyboard = Keyboard(session.env, key_delay_ms=60, type_delay_ms=KEY_DELAY_MS,
                                 timeout=PATIENCE)
        self.xdotool = self.keyboard.xdotool
        self.key = self.keyboard.keys
        self.type = self.keyboard.type

    def placement(self, window):
        result = self.session.run(["xdotool", "getwindowgeometry", "--shell", window])
        values = dict(line.split("=", 1) for line in result.stdout.split())
        return tuple(int(values[key]) for key in ("X", "Y", "WIDTH", "HEIGHT"))

    def geometry(self, window):
        return self.placement(window)[2:]

    def property(self, window, name):
        return self.session.run(["xprop", "-id", window, name]).stdout

    def screenshot(self, name, box):
        # Nothing is checked on the pictures: they show what the run saw.
        left, top, width, height = box
        # A margin shows the frame the window manager drew.
        margin = 24
        left, top = max(0, left - margin), max(0, top - margin)
        width = min(self.session.width - left, width + 2 * margin)
        height = min(self.session.height - top, height + 2 * margin)
        time.sleep(0.3)  # let the last paint reach the server
        image = screen.grab(self.session.display, left, top, width, height)
        os.makedirs(self.screenshots, exist_ok=True)
        image.write_png(os.path.join(self.screenshots, name + ".png"))
        return image


def luminance(rgb):
    def channel(value):
        c = value / 255
        return c / 12.92 if c <= 0.04045 else ((c + 0.055) / 1.055) ** 2.4
    r, g, b = (channel(v) for v in rgb)
    return 0.2126 * r + 0.7152 * g + 0.0722 * b


def text_contrast(image):
    """How well a button's text reads against its face, in a grab of the
    button: the face is its commonest colour around the middle band where the
    text lies, the text its most distinct pixel in that band."""
    inner = image.crop(6, 6, image.width - 12, image.height - 12)
    band = range(inner.height // 4, inner.height - inner.height // 4)
    counts = {}
    for y in range(inner.height):
        if y not in band:
            for x in range(inner.width):
                counts[inner.pixel(x, y)] = counts.get(inner.pixel(x, y), 0) + 1
    face = luminance(max(counts, key=counts.get))
    pixels = (luminance(inner.pixel(x, y)) for y in band for x in range(inner.width))
    return max((max(face, p) + 0.05) / (min(face, p) + 0.05) for p in pixels)


# ---- The arithmetic, done independently -------------------------------------

def separator_of(operands):
    marks = {char for text in operands for char in text if not char.isdigit()}
    check(len(marks) == 1, f"operands should share one decimal separator: {operands}")
    return marks.pop()


def read_examples(ui):
    operands = []
    for row in range(1, 11):
        first = ui.label_text(f"Пример {row}, уменьшаемое")
        second = ui.label_text(f"Пример {row}, вычитаемое")
        operands.append((first, second))
    separator = separator_of([text for pair in operands for text in pair])
    for row, (first, second) in enumerate(operands, start=1):
        pattern = rf"^\d(\{separator}\d+)?$"
        check(re.match(pattern, first) and re.match(pattern, second),
              f"row {row} shows odd operands {first!r} and {second!r}")
        # After a reveal the name goes on with the correct answer.
        name = ui.answer_field(row).name
        check(name.split(", правильно ")[0] == f"Пример {row}: {first} \u2212 {second}",
              f"row {row}'s answer field is named {name!r}")
    answers = [correct_answer(row, first, second, separator)
               for row, (first, second) in enumerate(operands, start=1)]
    return separator, answers


# ---- The scenarios -----------------------------------------------------------

class Run:
    """One program on the prepared desktop, from its start."""

    def __init__(self, args):
        session = args.session
        self.program = Program(session, args.program, args.isolate_network, args.desktop)
        self.ui = Screen(args.pyatspi, self.program)
        self.desktop = args.keyboard_and_screen
        self.window = shown_window(session.env, self.program.process, TITLE, PATIENCE)
        self.faults = []
        self.wait_active(self.ui.frame, "the main window")
        check_desktop_theme(self.program.pid, args.desktop)

    def expect(self, condition, message):
        """A fault that the rest of the scenario can still get past."""
        if not condition:
            print(f"FAULT: {message}")
            self.faults.append(message)
        return condition

    def verdict(self):
        check(not self.faults, "; ".join(self.faults))

    def focus_holders(self):
        return [f"{node.getRoleName()} {node.name!r}" for node in self.ui.all()
                if self.ui.focused(node)]

    def wait_focus(self, node, what):
        wait_until(lambda: self.ui.focused(node), PATIENCE, f"the focus on {what}",
                   seen=self.focus_holders)

    def wait_active(self, window, what):
        """Keys reach a window only once the window manager has given it the
        focus; sent before, they go to a window that drops them."""
        wait_until(lambda: self.ui.atspi.STATE_ACTIVE in self.ui.states(window), PATIENCE,
                   f"{what} to become active",
                   seen=lambda: [str(state) for state in self.ui.states(window)])

    def open_box(self, what):
        boxes = wait_until(lambda: self.ui.dialogs(), PATIENCE, what)
        check_equal(len(boxes), 1, "open boxes")
        self.wait_active(boxes[0], what)
        return boxes[0]

    def close_box(self, key, what):
        self.desktop.key(key)
        wait_until(lambda: not self.ui.dialogs(), PATIENCE, f"{what} to close")
        self.wait_active(self.ui.frame, "the main window after the box")

    def focus_at_start(self, forward):
        """The window opens with the focus on «Вперед!!!»."""
        try:
            wait_until(lambda: self.ui.focused(forward), PATIENCE, "the focus")
            return
        except TimeoutError:
            self.expect(False, f"the focus starts on {self.focus_holders()}, not on «Вперед!!!»")
        # Walk the focus round to «Вперед!!!» to go on with the rest.
        for _ in range(20):
            self.desktop.key("Tab")
            time.sleep(0.1)
            if self.ui.focused(forward):
                return
        raise Failure("Tab never reaches «Вперед!!!»")

    def press(self, keys, node, what):
        self.desktop.key(*keys)
        self.wait_focus(node, what)

    def button(self, name):
        return self.ui.one(f"button {name}", role=self.ui.atspi.ROLE_PUSH_BUTTON, name=name)

    def check_frame(self):
        ui = self.ui
        menu_bar = ui.one("menu bar", role=ui.atspi.ROLE_MENU_BAR)
        # A style may give the window hidden helpers of its own (Breeze adds
        # one for its splitters), which a screen reader passes over.
        client = ui.one("client area", role=ui.atspi.ROLE_FILLER, name="", showing=True)
        fx, fy, fw, fh = ui.extents(ui.frame)
        mx, my, mw, mh = ui.extents(menu_bar)
        cx, cy, cw, ch = ui.extents(client)
        check_equal((cw, ch), (CLIENT_WIDTH, CLIENT_HEIGHT), "client area size")
        check_equal((my, cy), (fy, my + mh), "menu bar on top, client area right under it")
        check_equal((fw, fh), (CLIENT_WIDTH, CLIENT_HEIGHT + mh), "window size")
        size = self.desktop.geometry(self.window)
        check_equal(size, (fw, fh), "X window size")
        title = self.desktop.property(self.window, "_NET_WM_NAME")
        self.expect(title.strip().endswith(f'= "{TITLE}"'), f"the title bar reads {title.strip()}")

        allowed = self.desktop.property(self.window, "_NET_WM_ALLOWED_ACTIONS")
        check("_NET_WM_ACTION_CLOSE" in allowed and "_NET_WM_ACTION_MINIMIZE" in allowed,
              f"the window manager should offer close and minimise: {allowed}")
        check("MAXIMIZE" not in allowed and "_NET_WM_ACTION_RESIZE" not in allowed,
              f"the window manager offers maximise or resize: {allowed}")

        # The window manager answers requests in order: once the move that
        # follows the resize has been made, the resize has been answered too.
        left, top = self.desktop.placement(self.window)[:2]
        self.desktop.xdotool("windowsize", self.window, "900", "700")
        self.desktop.xdotool("windowmove", self.window, str(left + 10), str(top + 10))
        wait_until(lambda: self.desktop.placement(self.window)[:2] != (left, top), PATIENCE,
                   "the window manager to answer a move after the resize",
                   seen=lambda: self.desktop.placement(self.window))
        check_equal(self.desktop.geometry(self.window), size, "window size after a resize request")
        check_equal(ui.extents(client)[2:], (CLIENT_WIDTH, CLIENT_HEIGHT),
                    "client area after a resize request")

    def finish(self):
        """«Завершить», Enter on the warning, and a clean exit."""
        ui = self.ui
        finish = self.button("Завершить")
        if not ui.focused(finish):
            self.press(["Tab"], finish, "«Завершить»")
        self.desktop.key("Return")
        box = self.open_box("the warning box")
        check_equal(ui.fresh(box).name, "Warning", "caption of the warning box")
        texts = [node.name for node in ui.all(root=box, role=ui.atspi.ROLE_LABEL)]
        check("Программа будет закрыта, весь результат - УТЕРЯН!!!" in texts,
              f"the warning's text: {texts}")
        self.desktop.key("Return")
        check_equal(self.program.wait_for_exit(), 0, "exit code after «Завершить»")


def pupil_scenario(args):
    """A name, «Вперед!!!», ten answers with two mistakes, «Проверка»."""
    run = Run(args)
    ui, desktop = run.ui, run.desktop
    forward = run.button("Вперед!!!")
    name_field = ui.one("name field", role=ui.field, name="Имя ученика")
    run.focus_at_start(forward)
    run.check_frame()
    desktop.screenshot("welcome", ui.extents(ui.frame))
    ratio = text_contrast(screen.grab(run.desktop.session.display, *ui.extents(forward)))
    check(ratio >= 3, f"«Вперед!!!» reads at {ratio:.2f}:1 against its face")

    pupil = PUPIL
    run.press(["Tab"], name_field, "the name field")
    desktop.type(pupil)
    wait_until(lambda: ui.text(name_field) == pupil, PATIENCE, "the typed name",
               seen=lambda: ui.text(name_field))
    run.press(["shift+Tab"], forward, "«Вперед!!!» again")
    desktop.key("Return")
    welcome = ui.one("welcome page", role=ui.atspi.ROLE_PANEL, name="Приветствие")
    wait_until(lambda: not ui.showing(welcome), PATIENCE, "the welcome page to go")

    separator, answers = read_examples(ui)
    other = "." if separator != "." else ","
    typed = list(answers)
    typed[2] = answers[2].replace(separator, other)  # the point the welcome page warns about
    typed[8] = answers[8][:-1]  # a decimal short
    check(typed[2] != answers[2] and typed[8] != answers[8], "the mistakes must differ")

    fields = [ui.answer_field(row) for row in range(1, 11)]
    focusable = [forward, name_field, run.button("Завершить"), run.button("Проверка")] + fields
    check(not any(ui.focused(node) for node in focusable),
          "after «Вперед!!!» no control should hold the focus")
    run.press(["Tab"], run.button("Завершить"), "«Завершить», first after «Вперед!!!»")
    for row in FOCUS_ROWS:
        run.press(["Tab"], fields[row - 1], f"row {row}'s answer field")
        desktop.type(typed[row - 1])
        wait_until(lambda: ui.text(fields[row - 1]) == typed[row - 1], PATIENCE,
                   f"the answer typed into row {row}", seen=lambda: ui.text(fields[row - 1]))
    # Enter in an answer field presses no button: the Tab after it has been
    # handled once the focus moves, and so has the Enter before it.
    check_button = run.button("Проверка")
    desktop.key("Return")
    run.press(["Tab"], check_button, "«Проверка»")
    check(ui.showing(check_button), "Enter in an answer field ran the check")
    check(not ui.showing(ui.label("Оценка")), "Enter in an answer field showed a grade")
    desktop.screenshot("answers-typed", ui.extents(ui.frame))

    desktop.key("Return")
    wait_until(lambda: ui.label_text("Оценка") == "3", PATIENCE, "the grade 3",
               seen=lambda: ui.label_text("Оценка"))
    check(not ui.showing(check_button), "«Проверка» should be gone after the check")

    for row in range(1, 11):
        check_equal(ui.label_text(f"Пример {row}, правильный ответ"), answers[row - 1],
                    f"row {row}'s correct answer")
        expected = RIGHT if typed[row - 1] == answers[row - 1] else WRONG
        check_equal(ui.label_text(f"Пример {row}, отметка"), expected, f"row {row}'s mark")
    check_equal(ui.label_text("Имя ученика"), pupil, "the name on the card")
    check_equal(ui.label_text("Комментарий к оценке"), " у меня так же...", "the comment")
    desktop.screenshot("checked", ui.extents(ui.frame))

    run.finish()
    run.program.check_no_trace()
    run.verdict()


def menu_scenario(args):
    """The reveal and a thank-you box by keyboard, then every answer right."""
    run = Run(args)
    ui, desktop = run.ui, run.desktop
    forward = run.button("Вперед!!!")
    run.focus_at_start(forward)

    desktop.key("F10")
    reveal = ui.one("menu item «Читерство»", role=ui.atspi.ROLE_MENU_ITEM, name="Читерство")
    wait_until(lambda: ui.showing(reveal), PATIENCE, "the menu «Дополнительно»")
    desktop.key("Down", "Return")
    welcome = ui.one("welcome page", role=ui.atspi.ROLE_PANEL, name="Приветствие")
    wait_until(lambda: not ui.showing(welcome), PATIENCE, "the reveal to uncover the test page")

    separator, answers = read_examples(ui)
    wait_until(lambda: ui.label_text("Пример 1, правильный ответ") == answers[0], PATIENCE,
               "the revealed answers", seen=lambda: ui.label_text("Пример 1, правильный ответ"))
    for row in range(1, 11):
        check_equal(ui.label_text(f"Пример {row}, правильный ответ"), answers[row - 1],
                    f"row {row}'s revealed answer")
        # An empty mark must read as empty, not as some caption nearby.
        mark = ui.label_text(f"Пример {row}, отметка")
        run.expect(mark == "", f"row {row}'s empty mark reads as {mark!r}")
    check(ui.showing(run.button("Проверка")), "«Проверка» should stay after the reveal")

    # Moving to the next menu opens it with its first item, «Pebble», active.
    desktop.key("F10", "Right", "Return")
    box = run.open_box("the box of «Pebble»")
    check_equal(ui.fresh(box).name, APPLICATION_TITLE, "caption of the information box")
    texts = [node.name for node in ui.all(root=box, role=ui.atspi.ROLE_LABEL)]
    check(" Выражается благодарность Тучкину Глебу, за неограниченную информационную "
          "поддерржку" in texts, f"the text of the box: {texts}")
    screen_centre = (run.desktop.session.width // 2, run.desktop.session.height // 2)

    def centre():
        left, top, width, height = ui.extents(box)
        return left + width // 2, top + height // 2

    # The box moves itself once shown, after the window manager placed it; the
    # frame the window manager adds may shift it by its own few pixels.
    wait_until(lambda: all(abs(a - b) <= 12 for a, b in zip(centre(), screen_centre)), PATIENCE,
               f"the box to be centred on the screen at {screen_centre}", seen=centre)
    left, top, width, height = ui.extents(box)
    check(width <= run.desktop.session.width // 2 + 40, f"the box is {width} pixels wide")
    desktop.screenshot("information-box", (left, top, width, height))
    run.close_box("Return", "the box of «Pebble»")

    fields = [ui.answer_field(row) for row in range(1, 11)]
    run.press(["Tab"], run.button("Завершить"), "«Завершить» after the reveal")
    for row in FOCUS_ROWS:
        run.press(["Tab"], fields[row - 1], f"row {row}'s answer field")
        desktop.type(answers[row - 1])
        wait_until(lambda: ui.text(fields[row - 1]) == answers[row - 1], PATIENCE,
                   f"the answer typed into row {row}")
    run.press(["Tab"], run.button("Проверка"), "«Проверка»")
    desktop.key("space")
    wait_until(lambda: ui.label_text("Оценка") == "5=)", PATIENCE, "the grade 5=)",
               seen=lambda: ui.label_text("Оценка"))
    check_equal(ui.label_text("Комментарий к оценке"), " МОЛОДЕЦ!!!", "the comment")
    for row in range(1, 11):
        check_equal(ui.label_text(f"Пример {row}, отметка"), RIGHT, f"row {row}'s mark")

    run.finish()
    run.program.check_no_trace()
    run.verdict()


def add_arguments(parser):
    parser.add_argument("--program", required=True)
    parser.add_argument("--screenshots", required=True)
    parser.add_argument("--keep", action="store_true", help="keep the session's folder")
    parser.add_argument("--desktop", help="the XDG_CURRENT_DESKTOP the program runs under")


def prepare(args):
    """One desktop for both scenarios; each starts a program of its own."""
    require_desktop(args.desktop)
    args.program = os.path.abspath(args.program)
    limit_time("the desktop test")
    args.session = Session(keep=args.keep)
    args.session.start()
    args.session.bind_characters(PUPIL)
    # pyatspi finds the buses through the environment when it is loaded.
    os.environ.update(args.session.env)
    import pyatspi
    args.pyatspi = pyatspi
    args.keyboard_and_screen = Desktop(args.session, args.screenshots)
    args.isolate_network = network_namespace_available()
    print(f"network namespace: {'yes' if args.isolate_network else 'no, polling only'}; "
          f"screenshots in {args.screenshots}")


if __name__ == "__main__":
    main([pupil_scenario, menu_scenario], add_arguments, prepare)
