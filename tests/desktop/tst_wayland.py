# SPDX-License-Identifier: GPL-3.0-or-later
"""The program in a Wayland session, on a headless weston: with XWayland it
shows its window through X, framed by the window manager at a fixed size;
without XWayland it shows it natively, or says in one line what it needs.

    PYTHONPATH=tests /usr/bin/python3 tests/desktop/tst_wayland.py --program build/matematika
"""

import glob
import os
import re
import shutil
import subprocess
import threading

from harness.checks import Failure, check
from harness.road import TITLE
from harness.runner import Skip, main
from harness.session import Session, limit_time, shown_window, wait_until

PATIENCE = 60


def read(path):
    try:
        with open(path, errors="replace") as text:
            return text.read()
    except OSError:
        return ""


class Weston:
    def __init__(self, session, xwayland):
        self.session = session
        self.socket = "matematika-" + os.path.basename(session.root)
        self.log = os.path.join(session.root, "weston-" + ("x" if xwayland else "w") + ".log")
        argv = ["weston", "--backend=headless-backend.so", "--no-config", "--idle-time=0",
                f"--socket={self.socket}", f"--log={self.log}"]
        if xwayland:
            argv.append("--xwayland")
        self.process = session.spawn(argv, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        path = os.path.join(session.runtime, self.socket)

        def ready():
            if self.process.poll() is not None:
                raise Skip(f"weston cannot start here: it ended at once "
                           f"({self.process.returncode}): " + read(self.log)[-2000:])
            return os.path.exists(path)
        wait_until(ready, PATIENCE, f"weston's socket {path}", seen=lambda: read(self.log)[-500:])
        self.display = None
        if xwayland:
            # Weston takes the first free X display itself and says which.
            found = wait_until(lambda: re.search(r"xserver listening on display (:\d+)",
                                                 read(self.log)),
                               PATIENCE, "weston's XWayland display",
                               seen=lambda: read(self.log)[-500:])
            self.display = found.group(1)

    def env(self, **more):
        env = {"PATH": self.session.env["PATH"], "HOME": self.session.helper_home,
               "XDG_RUNTIME_DIR": self.session.runtime, "WAYLAND_DISPLAY": self.socket,
               "LANG": "ru_RU.UTF-8"}
        if self.display:
            env["DISPLAY"] = self.display
        env.update(more)
        return env


def output_of(process):
    process.kill()
    return process.communicate()[1].decode(errors="replace")


def through_xwayland(args):
    """DISPLAY and WAYLAND_DISPLAY both set, nothing chosen: X, silently."""
    session = Session()
    weston = Weston(session, xwayland=True)
    env = weston.env()
    process = session.spawn([args.program], env=env, stdout=subprocess.PIPE,
                            stderr=subprocess.PIPE)
    found = shown_window(env, process, TITLE, PATIENCE)

    def hints():
        return session.run(["xprop", "-id", found, "WM_NORMAL_HINTS"], env=env).stdout

    def fixed():
        text = hints()
        smallest = re.search(r"minimum size: (\d+) by (\d+)", text)
        largest = re.search(r"maximum size: (\d+) by (\d+)", text)
        return smallest and largest and smallest.groups() == largest.groups()
    # Qt sets the hints of the window it has mapped once it has its size.
    wait_until(fixed, PATIENCE, "the window to ask for one fixed size", seen=hints)
    err = output_of(process)
    check(err == "", f"the program wrote {err!r}")


def wayland_only(args):
    """Only WAYLAND_DISPLAY: a native window of fixed size with the title, or,
    without Qt's Wayland plugin, one line saying a desktop is needed."""
    session = Session()
    weston = Weston(session, xwayland=False)
    native = bool(glob.glob("/usr/lib/*/qt6/plugins/platforms/libqwayland-generic.so"))
    print(f"Qt's Wayland plugin: {'present' if native else 'absent'}")
    process = session.spawn([args.program], env=weston.env(WAYLAND_DEBUG="client"),
                            stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    if not native:
        out, err = process.communicate(timeout=PATIENCE)
        check(process.returncode == 0, f"exit code {process.returncode}: {err!r}")
        lines = err.decode(errors="replace").splitlines()
        check(len(lines) == 1 and "графический рабочий стол" in lines[0],
              f"wanted one line saying a desktop is needed, got {lines}")
        return
    # The protocol log tells what the program asks of the compositor; the
    # last size bounds it sent are the ones that hold. A thread reads it, so
    # that a program gone quiet ends in the deadline below and not in a read
    # that never returns.
    protocol = []
    lock = threading.Lock()

    def read_protocol():
        for line in iter(process.stderr.readline, b""):
            with lock:
                protocol.append(line.decode(errors="replace"))
    reader = threading.Thread(target=read_protocol, daemon=True)
    reader.start()

    def text():
        with lock:
            return "".join(protocol)

    def last(request):
        # libwayland writes an object as interface@id, and from 1.23 on as
        # interface#id.
        found = re.findall(r"xdg_toplevel[@#]\d+\." + request + r"\((\d+), (\d+)\)", text())
        return found[-1] if found else None

    def titled():
        return f'set_title("{TITLE}")' in text()

    def asked():
        smallest, largest = last("set_min_size"), last("set_max_size")
        if titled() and smallest and smallest == largest and smallest[0] != "0":
            return True
        if process.poll() is not None and not reader.is_alive():
            raise Failure("the program ended: " + text()[-2000:])
        return False
    wait_until(asked, PATIENCE, "a titled window of one fixed size",
               seen=lambda: (titled(), last("set_min_size"), last("set_max_size")))


def prepare(args):
    if shutil.which("weston") is None:
        raise Skip("weston is not installed")
    args.program = os.path.abspath(args.program)
    limit_time("the Wayland test")


if __name__ == "__main__":
    main([through_xwayland, wayland_only],
         add_arguments=lambda parser: parser.add_argument("--program", required=True),
         prepare=prepare)
