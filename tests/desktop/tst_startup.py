# SPDX-License-Identifier: GPL-3.0-or-later
"""The program meets no desktop, a display that does not answer, an X server
that goes away under it, and a session without XDG_RUNTIME_DIR or session bus,
and leaves nothing behind.

    PYTHONPATH=tests /usr/bin/python3 tests/desktop/tst_startup.py --program build/matematika
"""

import os
import subprocess
import tempfile

from harness.checks import Failure, check
from harness.road import TITLE
from harness.runner import main
from harness.session import (SYSTEM_PATH, Session, descendants, limit_time,
                             pass_sanitizer_options, require_desktop, shown_window, wait_until)

PATIENCE = 60
NO_DESKTOP = ("для программы нужен графический рабочий стол", "The program needs a graphical desktop")
LOST = ("связь с графическим рабочим столом прервалась", "connection to the graphical desktop was lost")


class Place:
    """A fresh TMPDIR and HOME for one run, which must stay empty."""

    def __init__(self, root):
        self.home = tempfile.mkdtemp(prefix="home-", dir=root)
        self.temporary = tempfile.mkdtemp(prefix="tmp-", dir=root)
        self.runtime = None

    def env(self, **more):
        env = {"PATH": SYSTEM_PATH, "HOME": self.home, "TMPDIR": self.temporary,
               "LANG": "ru_RU.UTF-8"}
        # A sanitizer build runs with the suite's leak suppressions, which
        # name system libraries' functions: the stacks are unwound in full
        # to find them, since Qt's libraries keep no frame pointers.
        pass_sanitizer_options(env)
        if "LSAN_OPTIONS" in env:
            env["ASAN_OPTIONS"] = "fast_unwind_on_malloc=0"
        env.update(more)
        return env

    def check_empty(self):
        left = []
        for top in filter(None, (self.home, self.temporary, self.runtime)):
            for folder, dirs, files in os.walk(top):
                left += [os.path.join(folder, name) for name in dirs + files]
        check(not left, f"the run left: {left}")


def finished(process):
    try:
        out, err = process.communicate(timeout=PATIENCE)
    except subprocess.TimeoutExpired:
        process.kill()
        out, err = process.communicate()
        raise Failure(f"the program did not end; it wrote {err.decode(errors='replace')!r}")
    return process.returncode, out.decode(errors="replace"), err.decode(errors="replace")


def check_one_line(code, out, err, words):
    check(code == 0, f"exit code {code}, wanted 0; the program wrote {err!r}")
    check(out == "", f"the program wrote to its output: {out!r}")
    lines = err.splitlines()
    check(len(lines) == 1 and err.endswith("\n"), f"wanted one line, got {err!r}")
    for word in words:
        check(word in lines[0], f"the line should say {word!r}: {lines[0]!r}")


def children():
    found = []
    for pid in descendants(os.getpid()):
        try:
            with open(f"/proc/{pid}/stat") as stat:
                if int(stat.read().rsplit(")", 1)[1].split()[1]) == os.getpid():
                    found.append(pid)
        except OSError:
            pass
    return found


def program_window(session, process):
    return shown_window(session.env, process, TITLE, PATIENCE)


def spawn_program(session, program, env):
    return session.spawn([program], env=env, cwd=env["HOME"], stdout=subprocess.PIPE,
                         stderr=subprocess.PIPE)


def without_desktop(args):
    """Neither DISPLAY nor WAYLAND_DISPLAY: one line, not Qt's abort."""
    session = Session()
    place = Place(session.root)
    check_one_line(*finished(spawn_program(session, args.program, place.env())), NO_DESKTOP)
    place.check_empty()


def display_without_server(args):
    """DISPLAY names a socket no server listens on: one line naming it."""
    session = Session()
    place = Place(session.root)
    # A socket path, not a display number another session could take meanwhile.
    display = os.path.join(session.root, "no-server") + ":0"
    code, out, err = finished(spawn_program(session, args.program, place.env(DISPLAY=display)))
    check_one_line(code, out, err, NO_DESKTOP + (display,))
    place.check_empty()


def close_with_keys(session, process):
    """Alt+F4, which openbox turns into a close request, as a pupil would.
    On a newly started X server openbox now and then misses the first key
    chord sent this way (the program then sits idle in its event loop, and a
    second Alt+F4 closes it), so the keys are sent again, as the pupil would
    press them again, until the program has ended."""
    def pressed_and_ended():
        session.run(["xdotool", "key", "alt+F4"], timeout=PATIENCE)
        try:
            process.wait(timeout=5)
        except subprocess.TimeoutExpired:
            return False
        return True
    try:
        wait_until(pressed_and_ended, PATIENCE, "the program to end after Alt+F4")
    except TimeoutError:
        pass  # finished() reports it, with what the program wrote


def without_buses(program, runtime):
    session = Session()
    session.start()
    place = Place(session.root)
    env = place.env(DISPLAY=session.display)
    if runtime:
        env["XDG_RUNTIME_DIR"] = place.runtime = tempfile.mkdtemp(prefix="run-",
                                                                   dir=session.root)
    before = set(children())
    process = spawn_program(session, program, env)
    window = program_window(session, process)
    session.run(["xdotool", "windowactivate", "--sync", window], timeout=PATIENCE)
    close_with_keys(session, process)
    code, out, err = finished(process)
    check(code == 0, f"exit code {code} after Alt+F4; the run wrote {err[-3000:]!r}")
    check(out == "" and err == "", f"the run wrote {out!r} and {err!r}")
    place.check_empty()
    # What the program started and left is handed to this process, the
    # session's subreaper, when the program ends.
    left = [pid for pid in children() if pid not in before]
    commands = []
    for pid in left:
        try:
            with open(f"/proc/{pid}/cmdline", "rb") as cmdline:
                commands.append(cmdline.read().replace(b"\0", b" ").decode().strip())
        except OSError:
            pass
    check(not [command for command in commands if command],
          f"the run left processes behind: {commands}")


def no_runtime_directory(args):
    """No XDG_RUNTIME_DIR and no session bus: silent, and nothing left."""
    without_buses(args.program, runtime=False)


def no_session_bus(args):
    """A runtime directory without a bus, no bus address: nothing left."""
    without_buses(args.program, runtime=True)


def dying_server(args):
    """The X server ends under the window: one line at once, no core dump."""
    session = Session()
    session.start()
    place = Place(session.root)
    env = place.env(DISPLAY=session.display,
                    DBUS_SESSION_BUS_ADDRESS=session.env["DBUS_SESSION_BUS_ADDRESS"],
                    XDG_RUNTIME_DIR=session.runtime)
    process = spawn_program(session, args.program, env)
    program_window(session, process)
    server = session.processes[0]
    check(os.path.basename(server.args[0]) == "Xvfb", f"the first process is {server.args}")
    server.kill()
    server.wait()
    code, out, err = finished(process)
    check(code >= 0, f"the program died of signal {-code}; it wrote {err!r}")
    check_one_line(code, out, err, LOST)
    place.check_empty()


def prepare(args):
    require_desktop()
    args.program = os.path.abspath(args.program)
    limit_time("the start-up test")


if __name__ == "__main__":
    main([without_desktop, display_without_server, no_runtime_directory, no_session_bus,
          dying_server],
         add_arguments=lambda parser: parser.add_argument("--program", required=True),
         prepare=prepare)
