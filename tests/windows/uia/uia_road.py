# SPDX-License-Identifier: GPL-3.0-or-later
"""The Windows program under Wine as a screen reader on Windows reads it:
through UI Automation, from uia_client.exe in a process of its own, while
the pupil's keyboard road of the desktop tests is typed on its own X
server.

- the tree of each page: every control the pupil uses, by control type and
  name, and nothing of the page that is covered;
- the name of every control the focus reaches along the road;
- after «Проверка», exactly one UI Automation notification, carrying the
  result as Orca hears it. Wine delivers no notification to a client, but
  logs each call of UiaRaiseNotificationEvent with its text on its
  fixme:uiautomation channel: the program's log is read for those.

    python3 uia_road.py --program matematika.exe --client uia_client.exe --work DIR
"""

import argparse
import os
import re
import subprocess
import sys
import threading

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "desktop"))

from checks import Failure, check, check_equal  # noqa: E402
from road import FOCUS_ROWS, TITLE, Keyboard, correct_answer  # noqa: E402
from session import limit_time, start_x_server, wait_until  # noqa: E402

PATIENCE = 90
# What the pupil hears after typing every answer but the first right.
RESULT = "Оценка 4. Не плохо=)! Верно 9 из 10."
NOTIFICATION = re.compile(r'fixme:uiautomation:UiaRaiseNotificationEvent .*?L"((?:[^"\\]|\\.)*)"')

# The controls of each page the pupil uses, by control type and name; the
# answer fields and the marks are added once the examples are read.
WELCOME = {("Button", "Вперед!!!"), ("Edit", "Имя ученика"), ("MenuItem", "Дополнительно")}
TEST = {("Button", "Завершить"), ("Button", "Проверка"), ("MenuItem", "Дополнительно")}
CHECKED = {("Button", "Завершить"), ("Group", "Оценка"), ("Group", "Правильные ответы")}


def wine_text(quoted):
    """The text of Wine's debugstr_w, which writes what is not ASCII as
    \\HHHH."""
    return re.sub(r"\\([0-9a-fA-F]{4})|\\(.)",
                  lambda found: chr(int(found.group(1), 16)) if found.group(1) else
                  {"n": "\n", "t": "\t", "r": "\r"}.get(found.group(2), found.group(2)), quoted)


class Client:
    """uia_client.exe and the lines it has said."""

    def __init__(self, environment, client):
        self.lines = []
        self.lock = threading.Lock()
        self.process = subprocess.Popen(["wine", client, TITLE], env=environment,
                                        stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                        stderr=subprocess.DEVNULL)
        threading.Thread(target=self._read, daemon=True).start()
        self.wait_for(lambda line: line == ["ready"], "the UIA client to reach the window")

    def _read(self):
        for raw in self.process.stdout:
            with self.lock:
                self.lines.append(raw.decode("utf-8", "replace").rstrip("\r\n").split("\t"))

    def mark(self):
        with self.lock:
            return len(self.lines)

    def wait_for(self, matches, what, start=0):
        def search():
            with self.lock:
                found = [line for line in self.lines[start:] if matches(line)]
            check(found or self.process.poll() is None,
                  f"the UIA client ended with {self.process.poll()} before {what}")
            return found[0] if found else None
        return wait_until(search, PATIENCE, what, seen=lambda: self.lines[start:][-5:])

    def tree(self):
        """Every element of the window: (depth, control type, name)."""
        start = self.mark()
        self.process.stdin.write(b"tree\n")
        self.process.stdin.flush()
        self.wait_for(lambda line: line[0] == "end", "the tree", start)
        with self.lock:
            lines = self.lines[start:]
        nodes = [tuple(line[1:]) for line in lines if line[0] == "node"]
        end = next(line for line in lines if line[0] == "end")
        check_equal(len(nodes), int(end[1]), "the elements the tree listed")
        return nodes

    def quit(self):
        if self.process.poll() is None:
            self.process.stdin.write(b"quit\n")
            self.process.stdin.close()
            self.process.wait(PATIENCE)


class Road:
    def __init__(self, arguments):
        self.arguments = arguments
        self.work = os.path.abspath(arguments.work)
        os.makedirs(self.work, exist_ok=True)
        self.environment = dict(os.environ, WINEPREFIX=os.path.join(self.work, "prefix"),
                                WINEDEBUG="-all", WINEDLLOVERRIDES="mscoree,mshtml=",
                                LANG="C.UTF-8")
        self.server = self.program = self.client = None
        self.keyboard = Keyboard(self.environment, key_delay_ms=30, type_delay_ms=20)

    def start(self):
        def spawn(argv, **options):
            self.server = subprocess.Popen(argv, **options)
        self.environment["DISPLAY"] = start_x_server(spawn, 1280, 1024)
        subprocess.run(["wine", "wineboot", "--init"], env=self.environment, check=True,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.log_path = os.path.join(self.work, "program.log")
        with open(self.log_path, "w") as log:
            self.program = subprocess.Popen(
                ["wine", self.arguments.program], stdout=log, stderr=subprocess.STDOUT,
                env=dict(self.environment, WINEDEBUG="-all,fixme+uiautomation"))
        window = wait_until(self.window, PATIENCE, f"a window named «{TITLE}»")
        # With no window manager the keys would go where the pointer is.
        self.keyboard.xdotool("windowfocus", "--sync", window)
        self.client = Client(self.environment, self.arguments.client)

    def window(self):
        result = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", f"^{TITLE}$"],
                                env=self.environment, capture_output=True, text=True)
        return result.stdout.split()[0] if result.stdout.split() else None

    def notifications(self):
        with open(self.log_path, encoding="utf-8", errors="replace") as log:
            return [wine_text(found.group(1)) for found in NOTIFICATION.finditer(log.read())]

    def press(self, key, expected):
        """key, then the focus on the control expected: (type, name)."""
        start = self.client.mark()
        self.keyboard.keys(key)
        self.client.wait_for(lambda line: line[0] == "focus" and tuple(line[1:3]) == expected,
                             f"the focus on {expected} after {key}", start)

    def page(self, what, present, absent, checked=False):
        """The tree holds every control of present and none of absent; before
        the check, nothing was notified."""
        nodes = self.client.tree()
        controls = {(node[1], node[2]) for node in nodes}
        missing = sorted(present - controls)
        check(not missing, f"{what}: the tree lacks {missing}")
        shown = sorted(absent & controls)
        check(not shown, f"{what}: the tree shows the covered page's {shown}")
        check(checked or not self.notifications(),
              f"{what}: notified {self.notifications()} before the check")
        print(f"{what}: {len(nodes)} elements, the pupil's {len(present)} controls among them")
        return nodes

    def run(self):
        welcome_only = {("Button", "Вперед!!!"), ("Edit", "Имя ученика")}
        nodes = self.page("the welcome page", WELCOME, TEST - WELCOME)
        examples = [node[2] for node in nodes if node[2].startswith("Пример ")]
        check(not examples, f"the welcome page: the tree shows the covered examples {examples}")
        self.press("Tab", ("Edit", "Имя ученика"))
        self.keyboard.type("Masha")
        self.press("shift+Tab", ("Button", "Вперед!!!"))
        self.keyboard.keys("Return")
        wait_until(lambda: ("Button", "Проверка") in {(n[1], n[2]) for n in self.client.tree()},
                   PATIENCE, "the test page in the tree")

        # The examples as the answer fields are named: «Пример N: a − b».
        operands, answers = {}, {}
        for node in self.client.tree():
            found = re.fullmatch(r"Пример (\d+): ([\d.,]+) \u2212 ([\d.,]+)", node[2])
            if node[1] == "Edit" and found:
                row, first, second = int(found.group(1)), found.group(2), found.group(3)
                separator = "," if "," in first + second else "."
                operands[row] = (first, second)
                answers[row] = correct_answer(row, first, second, separator)
        check_equal(sorted(operands), list(range(1, 11)), "the rows of the answer fields")
        fields = {row: ("Edit", f"Пример {row}: {a} \u2212 {b}")
                  for row, (a, b) in operands.items()}
        self.page("the test page", TEST | set(fields.values()), welcome_only)

        self.press("Tab", ("Button", "Завершить"))
        for row in FOCUS_ROWS:
            self.press("Tab", fields[row])
            # The one mistake, in row 1: a digit too many.
            self.keyboard.type(answers[row] + "1" if row == 1 else answers[row])
        self.press("Tab", ("Button", "Проверка"))
        check_equal(self.notifications(), [], "the notifications before «Проверка»")

        self.keyboard.keys("Return")
        wait_until(self.notifications, PATIENCE, "a notification after «Проверка»",
                   seen=self.notifications)
        self.page("the checked page", CHECKED | {("Text", "4")},
                  welcome_only | {("Button", "Проверка")}, checked=True)
        self.press("Tab", ("Button", "Завершить"))
        a, b = operands[1]
        start = self.client.mark()
        self.keyboard.keys("Tab")
        checked = self.client.wait_for(
            lambda line: line[0] == "focus" and line[2].startswith(f"Пример 1: {a} \u2212 {b}, "),
            "the focus on row 1's answer field after the check", start)
        check(", не верно, правильно " + answers[1] in checked[2],
              f"row 1's answer field after the check is named «{checked[2]}»")
        # Every focus change above came after the check's: whatever the
        # check raised is in the log by now.
        check_equal(self.notifications(), [RESULT], "the notifications of the check")
        print(f"the check notified once: «{RESULT}»")

    def stop(self):
        if self.client:
            try:
                self.client.quit()
            except (OSError, subprocess.TimeoutExpired):
                self.client.process.kill()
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
    parser.add_argument("--client", required=True)
    parser.add_argument("--work", required=True)
    arguments = parser.parse_args()
    limit_time("the UI Automation road under Wine", 600)
    road = Road(arguments)
    try:
        road.start()
        road.run()
    except (Failure, TimeoutError) as failure:
        print(f"FAIL: {failure}", file=sys.stderr)
        return 1
    finally:
        road.stop()
    print("UI Automation under Wine: passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
