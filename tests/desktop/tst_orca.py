# SPDX-License-Identifier: GPL-3.0-or-later
"""A blind pupil takes the test with Orca, the screen reader, by keys only.

Everything the pupil learns comes from what Orca says: its debug log holds
each utterance as a line «SPEECH OUTPUT: '…'». The examples are read from
Orca's speech, worked out, typed with one mistake and checked; the result,
the marks and the boxes must then be heard without any further key. Run with
Debian's /usr/bin/python3:

    PYTHONPATH=tests /usr/bin/python3 tests/desktop/tst_orca.py \
        --program build/matematika --log build/orca.log
"""

import os
import re
import shutil
import subprocess
import threading
import tty

from harness.checks import Failure, check, check_equal
from harness.road import FOCUS_ROWS, Keyboard, correct_answer
from harness.runner import Skip, main
from harness.session import (DESKTOP_THEMES, SYSTEM_PATH, Session, desktop_theme_loaded,
                             limit_time, last_lines, pass_sanitizer_options, require_desktop,
                             run, unwatch, wait_until)

PATIENCE = 30
STARTUP_PATIENCE = 120
RIGHT_MARK, WRONG_MARK = "Отлично)!!!", "не верно"
# The text, then the voice it is spoken in.
SPOKEN = re.compile(r"SPEECH OUTPUT: '(.*?)' ?(?:\{.*\})?$")
# Logged once Orca listens to every event it presents, in Orca 43 and 47 alike.
LISTENING = "SCRIPT MANAGER: Activated"
OPERAND = r"\d(?:,\d+)?"
# What Orca calls each kind of control: its words differ between releases
# (a push button was "push button" up to Orca 43 and is "button" since).
BUTTON = r"(?:push button|button)"
FIELD = r"(?:text|entry|editable text)"
ALERT = r"(?:alert|dialog)"


def silent_speech_home(root):
    """A home whose speech server speaks through a module that makes no
    sound, into libao's null device: the test reads what Orca says from its
    log. With the machine's own configuration the server takes the voice
    installed, and espeak-ng's module, on a machine without a sound device,
    never finishes its first utterance: Orca then waits on the server and
    says nothing more."""
    home = os.path.join(root, "orca")
    modules = os.path.join(home, ".config", "speech-dispatcher", "modules")
    os.makedirs(modules)
    with open(os.path.join(modules, "..", "speechd.conf"), "w") as conf:
        conf.write('AudioOutputMethod "libao"\n'
                   'AddModule "silent" "sd_generic" "silent.conf"\n'
                   'DefaultModule "silent"\n')
    with open(os.path.join(modules, "silent.conf"), "w") as conf:
        conf.write('GenericExecuteSynth "true"\n'
                   'AddVoice "ru" "female1" "silent"\n'
                   'AddVoice "en" "male1" "silent"\n'
                   'DefaultVoice "silent"\n')
    with open(os.path.join(home, ".libao"), "w") as conf:
        conf.write("default_driver=null\n")
    return home


def own_orcas_only(home):
    """A folder whose pgrep sees only the Orcas this test started.

    Orca's check for another instance is «pgrep -u UID -x orca» over the
    whole machine, not a look at its session's buses; where no process
    namespace hides the rest, an Orca of another session would stop it.
    """
    folder = os.path.join(home, "bin")
    os.makedirs(folder)
    path = os.path.join(folder, "pgrep")
    with open(path, "w") as script:
        script.write(f"#!/bin/sh\nexec /usr/bin/pgrep --parent {os.getpid()} \"$@\"\n")
    os.chmod(path, 0o755)
    return folder


class Orca:
    """Orca on the session's buses, its log read through a terminal.

    Orca writes its debug file through Python's buffered files, which hold
    back the last few kilobytes until more comes; a terminal is written line
    by line, so every utterance is here as soon as it is made.
    """

    def __init__(self, session, log_path):
        self.lines = []
        self.listening = False
        self.lock = threading.Lock()
        self.log = open(log_path, "w", encoding="utf-8")
        self.master, self.slave = os.openpty()
        tty.setraw(self.slave)
        threading.Thread(target=self._read, daemon=True).start()
        argv = ["orca", "--debug-file", os.ttyname(self.slave)]
        env = dict(session.env, HOME=silent_speech_home(session.root))
        # Orca refuses to start beside another Orca of the user; in a process
        # namespace of its own it sees none but itself. It is not asked to
        # replace others: --replace leaves a two-second alarm behind whose
        # handler writes to the debug file, and when that lands inside another
        # write Orca drops the event it was presenting, unspoken.
        namespace = ["unshare", "--mount", "--pid", "--fork", "--mount-proc", "--kill-child"]
        if run(namespace + ["true"], env, check=False).returncode == 0:
            argv = namespace + argv
        else:
            env["PATH"] = own_orcas_only(env["HOME"]) + ":" + env["PATH"]
        self.output = open(os.path.join(session.root, "orca-output"), "w")
        self.process = session.spawn(argv, env=env, stdout=self.output,
                                     stderr=subprocess.STDOUT)
        # Its first start on a new machine also starts the speech server and
        # fills caches, which takes long on a loaded one. An installed Orca
        # that never starts is a failure: a skip would hide a missing package.
        # Orca 47 says so before it registers its listeners. A program that
        # starts in between may read the registry before Orca's wish for
        # focus events is in it, and its bridge then never sends them: the
        # pupil would hear the window and never the button. A pupil's Orca
        # has been listening long before the program starts.
        try:
            self.wait_for(lambda text: text == "Screen reader on.", "Orca to start", start=0,
                          patience=STARTUP_PATIENCE)
            wait_until(lambda: self.listening or self.process.poll() is not None,
                       STARTUP_PATIENCE, "Orca to listen")
            check(self.listening, f"Orca ended with {self.process.poll()} before it listened")
        except (TimeoutError, Failure):
            self.output.flush()
            with open(self.output.name, errors="replace") as output:
                said = output.read()[-3000:]
            raise Failure("Orca did not start: it never said «Screen reader on.» and logged "
                          f"«{LISTENING}» (exit status {self.process.poll()}, log in {log_path}); "
                          f"its output:\n{said}") from None

    def _read(self):
        pending = b""
        while True:
            try:
                data = os.read(self.master, 65536)
            except OSError:
                return
            if not data:
                return
            pending += data
            *complete, pending = pending.split(b"\n")
            for raw in complete:
                line = raw.decode("utf-8", "replace").rstrip("\r")
                self.log.write(line + "\n")
                found = SPOKEN.search(line)
                if found:
                    with self.lock:
                        self.lines.append(found.group(1))
                elif LISTENING in line:
                    self.listening = True
            self.log.flush()

    def utterances(self):
        with self.lock:
            return list(self.lines)

    def mark(self):
        return len(self.utterances())

    def wait_for(self, matches, what, start, patience=PATIENCE):
        """The first utterance from index start on that matches."""
        def search():
            ended = self.process.poll()
            for text in self.utterances()[start:]:
                found = matches(text)
                if found:
                    return found
            if ended is not None:
                raise Failure(f"Orca ended with {ended} before it said {what}")
            return None
        try:
            return wait_until(search, patience, what)
        except TimeoutError:
            heard = self.utterances()[start:]
            raise TimeoutError(f"Orca never said {what}; it said since: {heard}") from None


class Pupil:
    def __init__(self, session, orca, program, desktop=None):
        self.session, self.orca, self.desktop = session, orca, desktop
        home = os.path.join(session.root, "pupil")
        os.makedirs(home, mode=0o700)
        env = session.program_env(home, session.runtime, desktop)
        # A sanitizer build runs with the suite's suppressions. Leaks are not
        # looked for in this run: Qt's accessibility bridge keeps a copy of
        # every key event it has asked the reader about until the reader
        # answers, Orca leaves some unanswered at exit, and the bridge's
        # functions carry no symbols by which to tell them apart; naming its
        # library would hide every leak of the program that passes through Qt
        # in every run.
        pass_sanitizer_options(env)
        if "LSAN_OPTIONS" in env:
            env["ASAN_OPTIONS"] = "detect_leaks=0"
        # Qt complains on its output whenever Orca is slow to answer about a
        # key; that is kept out of the test's own output.
        self.output_path = os.path.join(session.root, "program-output")
        with open(self.output_path, "w") as output:
            self.program = session.spawn_program([os.path.abspath(program)], env=env, cwd=home,
                                                 stdout=output, stderr=subprocess.STDOUT,
                                                 last_words=lambda: last_lines(self.output_path))

        keyboard = Keyboard(session.env, key_delay_ms=12, type_delay_ms=15, timeout=PATIENCE)
        self.keys, self.type = keyboard.keys, keyboard.type

    def hear(self, expected, start, exact=False):
        """Waits for an utterance holding the text, or, given exact, being
        it; expected is a regular expression."""
        pattern = re.compile(expected)

        def matches(text):
            # Orca closes what it says about a control with a full stop.
            return pattern.fullmatch(text.removesuffix(".")) if exact else pattern.search(text)
        self.orca.wait_for(matches, f"«{expected}»", start)

    def press_and_hear(self, key, expected, exact=False):
        start = self.orca.mark()
        self.keys(key)
        self.hear(expected, start, exact)


def control(name, kind):
    """What Orca says on reaching a control: its name, then its kind."""
    return re.escape(name) + " " + kind


def blind_pupil(args):
    session = Session()
    session.start()
    session.bind_characters("Маша")
    orca = Orca(session, args.log)
    pupil = Pupil(session, orca, args.program, args.desktop)
    try:
        walk(pupil)
    except Exception:
        with open(pupil.output_path, errors="replace") as output:
            said = [line for line in output if "keyEventError" not in line]
        print("the program's output:\n" + "".join(said[-40:]))
        print(f"Orca's log is in {args.log}")
        raise


def walk(pupil):
    orca = pupil.orca
    pupil.hear(control("Вперед!!!", BUTTON), 0)
    check(desktop_theme_loaded(pupil.program.pid, pupil.desktop),
          f"under {pupil.desktop} the program should run with {DESKTOP_THEMES.get(pupil.desktop)}")
    pupil.press_and_hear("Tab", control("Имя ученика", FIELD))
    pupil.type("Маша")
    pupil.press_and_hear("shift+Tab", control("Вперед!!!", BUTTON))
    pupil.keys("Return")
    pupil.press_and_hear("Tab", control("Завершить", BUTTON))

    operands, typed = {}, {}
    for row in FOCUS_ROWS:
        start = orca.mark()
        pupil.keys("Tab")
        pattern = re.compile(rf"^Пример {row}: ({OPERAND}) \u2212 ({OPERAND}) {FIELD}")
        first, second = orca.wait_for(lambda text: (found := pattern.match(text)) and
                                      found.groups(), f"the example of row {row}", start)
        operands[row] = (first, second)
        answer = correct_answer(row, first, second)
        # The one mistake, in row 1: the point the welcome page warns about.
        typed[row] = answer.replace(",", ".") if row == 1 else answer
        pupil.type(typed[row])
    pupil.press_and_hear("Tab", control("Проверка", BUTTON))

    start = orca.mark()
    pupil.keys("Return")
    result = "Оценка 4. Не плохо=)! Верно 9 из 10."
    pupil.hear(re.escape(result), start)

    # The marks, the answers and the correct answers, field by field.
    pupil.press_and_hear("Tab", control("Завершить", BUTTON), exact=True)
    checked = start
    for row in (1, 2):
        first, second = operands[row]
        answer = correct_answer(row, first, second)
        mark = WRONG_MARK if row == 1 else RIGHT_MARK
        pupil.press_and_hear("Tab", re.escape(
            f"Пример {row}: {first} \u2212 {second}, ответ {typed[row]}, {mark}, правильно {answer}"))

    # The warning box, caption and text, and out.
    pupil.press_and_hear("shift+Tab", re.escape(f"Пример 1: {operands[1][0]}"))
    pupil.press_and_hear("shift+Tab", control("Завершить", BUTTON), exact=True)
    start = orca.mark()
    pupil.keys("Return")
    pupil.hear(rf"\b{ALERT} Warning|\bWarning {ALERT}", start)
    pupil.hear(re.escape("Программа будет закрыта, весь результат - УТЕРЯН!!!"), start)
    unwatch(pupil.program)
    pupil.keys("Return")
    try:
        code = pupil.program.wait(timeout=PATIENCE)
    except subprocess.TimeoutExpired:
        raise Failure("the program did not end after the warning") from None
    check_equal(code, 0, "the program's exit code")
    # Said once, from the check to the end.
    check_equal(sum(result in text for text in orca.utterances()[checked:]), 1,
                "the times Orca said the result")


def add_arguments(parser):
    parser.add_argument("--program", required=True)
    parser.add_argument("--log", required=True, help="where Orca's debug log is kept")
    parser.add_argument("--desktop", help="the XDG_CURRENT_DESKTOP the program runs under")


def prepare(args):
    require_desktop(args.desktop)
    if shutil.which("orca", path=SYSTEM_PATH) is None:
        raise Skip("Orca is not installed (Debian package orca)")
    limit_time("the screen reader test")


if __name__ == "__main__":
    main([blind_pupil], add_arguments, prepare)
