# SPDX-License-Identifier: GPL-3.0-or-later
"""Plays one pupil's test on an X server of its own and photographs it.

Started by screenshots.sh. Starts Xvfb, openbox, a D-Bus session and the
accessibility bus, opens the program under Russian number formats and, with
xdotool, types a name, opens the test, types the answers and checks them.
The answers are worked out from the examples the program shows (read through
the accessibility bus): all right but two, which carry the two commonest
slips, a point for the comma and a missing last decimal. The marks and the
grade on the last picture are the program's own. The desktop tests' harness
serves here as well:

    PYTHONPATH=tests /usr/bin/python3 scripts/screenshots.py \
        --program build/matematika --output docs/screenshots
"""

import os
import re
import subprocess

from harness import screen
from harness.road import FOCUS_ROWS, TITLE, Keyboard, correct_answer
from harness.runner import main
from harness.session import Session, limit_time, require_desktop, shown_window, wait_until

PATIENCE = 60  # seconds; the machine may be loaded
PUPIL = "Маша Иванова"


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


def photographs(args):
    desktop = Session(1024, 768)
    desktop.start()
    desktop.bind_characters(PUPIL)

    keyboard = Keyboard(desktop.env, key_delay_ms=80, type_delay_ms=80,
                        clear_modifiers=True, timeout=PATIENCE)
    key, typed = keyboard.keys, keyboard.type
    # pyatspi finds the buses through the environment when it is loaded.
    os.environ.update(desktop.env)
    import pyatspi

    env = dict(desktop.env, LC_NUMERIC="ru_RU.UTF-8", QT_QPA_PLATFORM="xcb",
               QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
    program = desktop.spawn([args.program], env=env, stdout=subprocess.DEVNULL,
                            stderr=subprocess.DEVNULL)
    window = shown_window(desktop.env, program, TITLE, PATIENCE)
    keyboard.xdotool("windowactivate", "--sync", window)

    def frame():
        # The window with the title bar and border openbox draws round it.
        x, y, width, height = screen.client_area(desktop.env, window)
        extents = desktop.run(["xprop", "-id", window, "_NET_FRAME_EXTENTS"],
                              check=False).stdout
        left, right, top, bottom = map(int, re.findall(r"\d+", extents.split("=")[-1]))
        return (max(0, x - left), max(0, y - top), width + left + right, height + top + bottom)

    def shot(name):
        picture = screen.settled(desktop.display, frame(), PATIENCE)
        picture.write_png(os.path.join(args.output, name + ".png"))
        print(f"screenshots: {name}.png")

    ui = Accessible(pyatspi, program.pid)
    examples = wait_until(ui.examples, PATIENCE, "the ten examples on the accessibility bus",
                          interval=0.5)
    answers = [correct_answer(k + 1, *examples[k + 1]) for k in range(10)]
    answers[0] = answers[0].replace(",", ".")  # a point for the comma
    answers[9] = answers[9][:-1]  # the last decimal left out
    names = {f"Пример {k + 1}: {a} \u2212 {b}": answers[k] for k, (a, b) in
             ((k, examples[k + 1]) for k in range(10))}

    os.makedirs(args.output, exist_ok=True)
    # The focus starts on "Вперед!!!"; Tab leads to the name field.
    key("Tab")
    typed(PUPIL)
    wait_until(lambda: ui.field_texts().get("Имя ученика") == PUPIL, PATIENCE,
               "the name typed")
    key("shift+Tab")
    shot("welcome")

    key("space")
    # The window keeps the focus; Tab goes to "Завершить", then row 1.
    key("Tab", "Tab")
    for row in FOCUS_ROWS:
        typed(answers[row - 1])
        key("Tab")
    wait_until(lambda: all(ui.field_texts().get(name) == text
                           for name, text in names.items()), PATIENCE, "the answers typed")
    shot("test")

    key("space")  # the Tab after row 7 reached "Проверка"
    wait_until(lambda: ui.described("Комментарий к оценке"), PATIENCE, "the grade")
    shot("checked")


def prepare(args):
    require_desktop(tools=("Xvfb", "openbox", "dbus-daemon", "xdotool", "xprop", "xwininfo"))
    limit_time("the screenshots")


def add_arguments(parser):
    parser.add_argument("--program", required=True)
    parser.add_argument("--output", required=True)


if __name__ == "__main__":
    main([photographs], add_arguments, prepare)
