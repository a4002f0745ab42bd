# SPDX-License-Identifier: GPL-3.0-or-later
"""A throw-away desktop: Xvfb, openbox, a D-Bus session and the AT-SPI bus.

Every process is started through Session.spawn, which records its pid; the
session makes itself the subreaper of everything its children leave behind,
so that close() can find and end each of them by pid, whatever happened.
"""

import ctypes
import glob
import os
import re
import select
import shutil
import signal
import subprocess
import sys
import tempfile
import time

from checks import Failure

PR_SET_PDEATHSIG = 1
PR_SET_CHILD_SUBREAPER = 36

_libc = ctypes.CDLL(None, use_errno=True)

# The exit status ctest counts as a skip.
SKIP = 77
# Only the system's own tools, whatever the caller's PATH holds.
SYSTEM_PATH = "/usr/sbin:/usr/bin:/sbin:/bin"
# What a session of Xvfb, openbox and the buses is started and read with.
DESKTOP_TOOLS = ("Xvfb", "openbox", "dbus-daemon", "xdotool", "xprop")


def missing_tools(tools=DESKTOP_TOOLS):
    return [tool for tool in tools if shutil.which(tool, path=SYSTEM_PATH) is None]


def _die_with_parent():
    # A child outlives a killed test otherwise (ctest ends a timed-out test
    # with SIGKILL, which no finally block sees).
    _libc.prctl(PR_SET_PDEATHSIG, signal.SIGKILL, 0, 0, 0)


def descendants(pid):
    children = {}
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open(f"/proc/{entry}/stat") as stat:
                fields = stat.read().rsplit(")", 1)[1].split()
        except OSError:
            continue
        children.setdefault(int(fields[1]), []).append(int(entry))
    found, todo = [], [pid]
    while todo:
        for child in children.get(todo.pop(), []):
            found.append(child)
            todo.append(child)
    return found


def alive(pid):
    try:
        with open(f"/proc/{pid}/stat") as stat:
            return stat.read().rsplit(")", 1)[1].split()[0] != "Z"
    except OSError:
        return False


def wait_until(predicate, timeout, what, interval=0.05, seen=None):
    """Polls predicate until it holds; `seen`, when given, tells what there
    was instead, for the message of a timeout."""
    deadline = time.monotonic() + timeout
    while True:
        value = predicate()
        if value:
            return value
        if time.monotonic() > deadline:
            message = f"timed out after {timeout} s waiting for {what}"
            if seen is not None:
                try:
                    message += f"; last seen: {seen()!r}"
                except Exception as error:  # the state itself may be unreadable
                    message += f"; the state could not be read: {error!r}"
            raise TimeoutError(message)
        time.sleep(interval)


class Session:
    def __init__(self, width=1280, height=1024):
        _libc.prctl(PR_SET_CHILD_SUBREAPER, 1, 0, 0, 0)
        self.processes = []
        self.root = tempfile.mkdtemp(prefix="matematika-desktop-")
        # The helpers get a home of their own: openbox and the buses may write
        # there, unlike the program under test.
        self.helper_home = os.path.join(self.root, "helpers")
        self.runtime = os.path.join(self.root, "runtime")
        for folder in (self.helper_home, self.runtime):
            os.makedirs(folder, mode=0o700)
        self.env = {
            "PATH": SYSTEM_PATH,
            "HOME": self.helper_home,
            "XDG_RUNTIME_DIR": self.runtime,
            "LANG": "C.UTF-8",
        }
        self.width, self.height = width, height

    def spawn(self, argv, env=None, **kwargs):
        process = subprocess.Popen(
            argv,
            env=env if env is not None else self.env,
            stdin=subprocess.DEVNULL,
            preexec_fn=_die_with_parent,
            **kwargs,
        )
        self.processes.append(process)
        return process

    def start(self):
        self._start_x()
        self.spawn(["openbox", "--sm-disable"], stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL)
        self._start_bus()
        self._start_accessibility_bus()
        self._wait_for_window_manager()

    def _start_x(self):
        self.display = start_x_server(self.spawn, self.width, self.height)
        self.env["DISPLAY"] = self.display

    def _start_bus(self):
        address = "unix:path=" + os.path.join(self.runtime, "session-bus")
        bus = self.spawn(
            ["dbus-daemon", "--session", "--nofork", "--nopidfile",
             "--address=" + address, "--print-address=1"],
            stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
        )
        # Read as it comes, so that a bus that never answers ends in the
        # deadline rather than in a read that never returns.
        printed = b""
        deadline = time.monotonic() + 30
        while not printed.endswith(b"\n"):
            remaining = deadline - time.monotonic()
            if remaining <= 0 or not select.select([bus.stdout], [], [], remaining)[0]:
                raise TimeoutError("dbus-daemon printed no address")
            chunk = os.read(bus.stdout.fileno(), 256)
            if not chunk:
                raise RuntimeError("dbus-daemon ended before printing its address")
            printed += chunk
        printed = printed.decode().strip()
        self.env["DBUS_SESSION_BUS_ADDRESS"] = printed

    def _start_accessibility_bus(self):
        self.spawn(["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"],
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        # The launcher announces the bus on the root window once it runs.
        wait_until(lambda: b"AT_SPI_BUS" in self._root_property("AT_SPI_BUS"), 30,
                   "the accessibility bus")

    def _root_property(self, name):
        result = subprocess.run(["xprop", "-root", name], env=self.env,
                                capture_output=True)
        return result.stdout if b"not found" not in result.stdout else b""

    def bind_characters(self, text):
        """Gives every character of text outside the keymap a key of its own.

        xdotool otherwise types such a character by remapping a spare key for
        each keystroke and back; a program that reads the key after the
        mapping has moved on sees another character, which happens whenever
        the machine is slow. Bound before the program starts, the keymap
        stays as it is for the whole run.
        """
        table = subprocess.run(["xmodmap", "-pke"], env=self.env, capture_output=True,
                               text=True, check=True).stdout.splitlines()
        mapped = set()
        free = []
        for line in table:
            code, _, symbols = line.partition("=")
            symbols = symbols.split()
            if symbols:
                mapped.update(symbols)
            else:
                free.append(int(code.split()[1]))
        wanted = sorted({f"U{ord(char):04X}" for char in text if ord(char) > 127} - mapped)
        if len(wanted) > len(free):
            raise RuntimeError(f"no spare keys for {len(wanted)} characters")
        expressions = []
        for symbol, code in zip(wanted, free):
            expressions += ["-e", f"keycode {code} = {symbol} {symbol}"]
        if expressions:
            subprocess.run(["xmodmap", *expressions], env=self.env, check=True,
                           capture_output=True)

    def _wait_for_window_manager(self):
        wait_until(lambda: b"window id" in self._root_property("_NET_SUPPORTING_WM_CHECK"),
                   30, "openbox")

    def program_env(self, home, runtime, desktop=None):
        """The program's environment on this desktop: Russian, with its
        accessibility on whether or not a screen reader asks, and a home
        and runtime folder of its own."""
        env = {
            "PATH": self.env["PATH"],
            "DISPLAY": self.env["DISPLAY"],
            "DBUS_SESSION_BUS_ADDRESS": self.env["DBUS_SESSION_BUS_ADDRESS"],
            "LANG": "ru_RU.UTF-8",
            "QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1",
            "HOME": home,
            "XDG_RUNTIME_DIR": runtime,
        }
        if desktop:
            env["XDG_CURRENT_DESKTOP"] = desktop
        return env

    def close(self, keep=False):
        """Ends every process the session started or was left, and removes
        its folder unless asked to keep it."""
        pids = []
        for process in self.processes:
            pids.append(process.pid)
        pids += descendants(os.getpid())
        # The program first, the server last: later processes depend on
        # earlier ones, so they are ended in reverse order of starting.
        ordered = []
        for pid in reversed(pids):
            if pid not in ordered:
                ordered.append(pid)
        for pid in ordered:
            self._end(pid)
        for process in self.processes:
            try:
                process.wait(timeout=5)
            except subprocess.TimeoutExpired:
                pass
        self.processes.clear()
        if not keep:
            shutil.rmtree(self.root, ignore_errors=True)

    @staticmethod
    def _end(pid):
        if not alive(pid):
            _reap(pid)
            return
        for sig, grace in ((signal.SIGTERM, 3.0), (signal.SIGKILL, 3.0)):
            try:
                os.kill(pid, sig)
            except ProcessLookupError:
                return
            deadline = time.monotonic() + grace
            while alive(pid) and time.monotonic() < deadline:
                _reap(pid)
                time.sleep(0.02)
            if not alive(pid):
                _reap(pid)
                return


def start_x_server(spawn, width, height):
    """Starts Xvfb through spawn and returns its display once it has one.

    -displayfd lets the server take the first free display number itself,
    checking the lock files and sockets without racing other sessions."""
    read_end, write_end = os.pipe()
    spawn(["Xvfb", "-displayfd", str(write_end), "-noreset", "-nolisten", "tcp",
           "-screen", "0", f"{width}x{height}x24"],
          pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write_end)
    number = b""
    deadline = time.monotonic() + 30
    try:
        while not number.endswith(b"\n"):
            remaining = deadline - time.monotonic()
            if remaining <= 0 or not select.select([read_end], [], [], remaining)[0]:
                raise TimeoutError("Xvfb did not report its display")
            chunk = os.read(read_end, 16)
            if not chunk:
                raise RuntimeError("Xvfb ended before reporting its display")
            number += chunk
    finally:
        os.close(read_end)
    return ":" + number.decode().strip()


def shown_window(env, process, title, patience):
    """The one shown X window of process whose name holds title, once there
    is one; a process that ends first is a failure, with what it wrote."""
    def search():
        if process.poll() is not None:
            said = process.communicate()[1] if process.stderr else b""
            raise Failure(f"the program (pid {process.pid}) ended with {process.returncode} "
                          f"before its window showed: {said.decode(errors='replace')[-2000:]!r}")
        result = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(process.pid),
                                 "--name", re.escape(title)],
                                env=env, capture_output=True, text=True)
        ids = result.stdout.split()
        return ids[0] if len(ids) == 1 else None
    return wait_until(search, patience, f"the window of the program (pid {process.pid})")


def pass_sanitizer_options(env):
    """A sanitizer build's options, as the suite runs it with, into env. The
    suite's strict string checks stay out: Qt's X11 plugin trips them in
    strndup on every start on a real X server."""
    for name in ("LSAN_OPTIONS", "UBSAN_OPTIONS"):
        if name in os.environ:
            env[name] = os.environ[name]


def _reap(pid):
    try:
        os.waitpid(pid, os.WNOHANG)
    except ChildProcessError:
        pass


def limit_time(what, seconds=240):
    """Ends the test with an error naming it after `seconds`, well inside
    ctest's own limit, so that its clean-up still runs; also on SIGTERM."""
    def out_of_time(*_):
        raise TimeoutError(f"{what} ran out of time")
    signal.signal(signal.SIGALRM, out_of_time)
    signal.signal(signal.SIGTERM, out_of_time)
    signal.alarm(seconds)


# The platform theme Qt loads for a desktop. A run under that desktop tests
# nothing of it unless the theme is in the program's process; where the
# machine lacks it (Plasma's Qt 6 theme before Debian 13), the run is skipped.
DESKTOP_THEMES = {"GNOME": "libqgtk3.so", "KDE": "KDEPlasmaPlatformTheme6.so"}


def desktop_theme_installed(desktop):
    return desktop not in DESKTOP_THEMES or bool(
        glob.glob(f"/usr/lib/*/qt6/plugins/platformthemes/{DESKTOP_THEMES[desktop]}"))


def cannot_start(desktop):
    """The exit status of a test that cannot run here: a failure without the
    session's tools, a skip without the desktop's theme; None where it can."""
    missing = missing_tools()
    if missing:
        print("missing tools: " + ", ".join(missing), file=sys.stderr)
        return 1
    if not desktop_theme_installed(desktop):
        print(f"SKIP: no Qt 6 platform theme for {desktop} ({DESKTOP_THEMES[desktop]})")
        return SKIP
    return None


def desktop_theme_loaded(pid, desktop):
    if desktop not in DESKTOP_THEMES:
        return True
    with open(f"/proc/{pid}/maps") as maps:
        return DESKTOP_THEMES[desktop] in maps.read()
