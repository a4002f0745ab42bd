# SPDX-License-Identifier: GPL-3.0-or-later
"""A throw-away desktop: Xvfb, openbox, a D-Bus session and the AT-SPI bus,
and the processes the tests start on it or without one.

Every process is started through Session.spawn (or, for a short command,
run), which records it and ties it to this process: this process is the
subreaper of everything its children leave behind, so that what a run
leaves can be found by ancestry and ended by pid, whatever happened; within
a run, confined() ends whatever a block started, and limit_time and
time_limit bound it in time, raising OutOfTime where the clean-up still runs.

Should this process be killed outright (SIGKILL, which no clean-up sees),
each child it spawned is killed with it (PR_SET_PDEATHSIG), and what those
children started in turn, such as the accessibility bus's own dbus-daemon,
by a keeper: a small process in a session of its own that holds the process
group each spawned child heads, and kills those groups once this process is
gone without having ended them. A child in a group of its own also keeps a
terminal's Ctrl+C, which reaches this process alone, from killing the
desktop before the clean-up ends it in order.
"""

import contextlib
import ctypes
import glob
import os
import re
import select
import shutil
import signal
import subprocess
import tempfile
import threading
import time

from .checks import Failure, Skip

PR_SET_PDEATHSIG = 1
PR_SET_CHILD_SUBREAPER = 36

_libc = ctypes.CDLL(None, use_errno=True)

# The exit status ctest counts as a skip.
SKIP = 77
# Only the system's own tools, whatever the caller's PATH holds.
SYSTEM_PATH = "/usr/sbin:/usr/bin:/sbin:/bin"
# What a session of Xvfb, openbox and the buses is started and read with.
DESKTOP_TOOLS = ("Xvfb", "openbox", "dbus-daemon", "xdotool", "xprop")
# How long a short command (xdotool, xprop) may take on a loaded machine.
COMMAND_PATIENCE = 60
# How long an ended process has for SIGTERM, and then for SIGKILL.
GRACE = 3.0


def missing_tools(tools=DESKTOP_TOOLS):
    return [tool for tool in tools if shutil.which(tool, path=SYSTEM_PATH) is None]


# ---- Time ----------------------------------------------------------------------

class OutOfTime(BaseException):
    """A time limit ran out, or the run was told to stop (SIGTERM). Not an
    Exception: a test's own `except Exception` or `except TimeoutError`
    round a wait must not swallow it and go on past its limit."""


class _Limit:
    def __init__(self, what, seconds, whole_run):
        self.what, self.whole_run = what, whole_run
        self.deadline = time.monotonic() + seconds
        self.fired = False


_limits = []
_stopped = []


class _Signals:
    """Blocks that hold back the alarm and SIGTERM, and what came meanwhile.
    Held in Python rather than by the signal mask: the threads a test starts
    would take a masked signal in the main thread's place."""
    held = 0
    pending = None


def _interrupt(error):
    if _Signals.held:
        _Signals.pending = _Signals.pending or error
    else:
        raise error


def _arm():
    waiting = [limit.deadline for limit in _limits if not limit.fired]
    delay = max(min(waiting) - time.monotonic(), 0.001) if waiting else 0
    signal.setitimer(signal.ITIMER_REAL, delay)


def _on_alarm(*_):
    now = time.monotonic()
    expired = [limit for limit in _limits if not limit.fired and limit.deadline <= now + 0.005]
    for limit in expired:
        limit.fired = True
        if limit.whole_run:
            _stopped.append(f"{limit.what} ran out of time")
    _arm()
    if expired:
        _interrupt(OutOfTime(f"{expired[0].what} ran out of time"))


def _on_term(*_):
    _stopped.append("stopped by SIGTERM")
    _interrupt(OutOfTime("stopped by SIGTERM"))


# Where OutOfTime comes from, which a traceback need not show.
SIGNAL_HANDLERS = ("_on_alarm", "_on_term", "_interrupt")


def handle_signals():
    """The alarm of the time limits, and SIGTERM, raise OutOfTime."""
    signal.signal(signal.SIGALRM, _on_alarm)
    signal.signal(signal.SIGTERM, _on_term)


def limit_time(what, seconds=240):
    """Ends the run with OutOfTime naming it after `seconds`, well inside
    ctest's own limit, so that its clean-up still runs; SIGTERM ends it
    the same way."""
    handle_signals()
    _limits.append(_Limit(what, seconds, whole_run=True))
    _arm()


@contextlib.contextmanager
def time_limit(what, seconds):
    """Raises OutOfTime in the block once `seconds` have passed."""
    handle_signals()
    limit = _Limit(what, seconds, whole_run=False)
    _limits.append(limit)
    _arm()
    try:
        yield
    finally:
        with deferred_signals():
            _limits.remove(limit)
            _arm()


def stop(reason):
    """Tells the runner to run no further case."""
    _stopped.append(reason)


def stopped():
    """Why the whole run has to stop (its time limit ran out, or it was
    told to), or None."""
    return _stopped[0] if _stopped else None


@contextlib.contextmanager
def deferred_signals():
    """Holds back OutOfTime in the block: an ending that is itself cut short
    would leave processes behind. What came meanwhile is raised as the
    block ends, unless it ends with an exception of its own."""
    _Signals.held += 1
    try:
        yield
    except BaseException:
        _release(raise_pending=False)
        raise
    _release(raise_pending=True)


def _release(raise_pending):
    _Signals.held -= 1
    if _Signals.held == 0 and _Signals.pending is not None:
        error, _Signals.pending = _Signals.pending, None
        if raise_pending:
            raise error


@contextlib.contextmanager
def signals_allowed():
    """Lets OutOfTime through in the block, inside deferred_signals: the
    runner holds it back but for the cases themselves. What came before is
    not raised in the block: a limit of the whole run shows in stopped()."""
    held, _Signals.held, _Signals.pending = _Signals.held, 0, None
    try:
        yield
    finally:
        _Signals.held = held


# ---- The program under test ------------------------------------------------------

class ProgramDied(Failure):
    """A watched process ended while nothing had asked it to: every wait
    fails at once with this, naming how it ended, instead of waiting out
    its deadline or failing on what the dead program no longer answers."""


class _Watch:
    def __init__(self, process, name, last_words):
        self.process, self.name, self.last_words = process, name, last_words


_watched = []


def how_it_ended(code):
    """An exit status as Popen gives it, in words."""
    if code < 0:
        try:
            name = signal.Signals(-code).name
        except ValueError:
            name = "an unknown signal"
        return f"was killed by {name} (signal {-code})"
    return f"ended with exit code {code}"


def watch(process, name="the program", last_words=None):
    """From now on, until unwatch(process) or the harness ends it, every
    wait_until fails with ProgramDied as soon as process has ended, and the
    runner reports a case that failed otherwise after that end as that
    death. last_words(), when given, tells what the process left (the end of
    its log), for the message."""
    _watched.append(_Watch(process, name, last_words))


def unwatch(process):
    """Before an end that is asked for: the program may now exit."""
    _watched[:] = [entry for entry in _watched if entry.process is not process]


def _death(entry):
    message = f"{entry.name} (pid {entry.process.pid}) {how_it_ended(entry.process.returncode)}"
    if entry.last_words:
        try:
            words = entry.last_words()
        except Exception as error:  # what it left may be unreadable, the death is not
            words = f"(what it left could not be read: {error!r})"
        if words:
            message += "; its last words:\n" + words.rstrip("\n")
    return message


def last_lines(path, count=15):
    """The end of a log, for a watched program's last words."""
    with open(path, errors="replace") as log:
        return "".join(log.readlines()[-count:])


def check_watched():
    """Raises ProgramDied, once, for the first watched process that has
    ended; it is watched no longer."""
    for entry in list(_watched):
        if entry.process.poll() is not None:
            unwatch(entry.process)
            raise ProgramDied(_death(entry))


def death_of_watched(grace=2.0):
    """The message of ProgramDied for a watched process that has ended, or
    None: for the runner, after a case failed on something else. A library
    tells of the program's end as its sockets close, a moment before the
    process is seen to end: it is given grace seconds for that."""
    deadline = time.monotonic() + grace
    while True:
        try:
            check_watched()
        except ProgramDied as died:
            return str(died)
        if not _watched or time.monotonic() > deadline:
            return None
        time.sleep(0.05)


def wait_until(predicate, timeout, what, interval=0.05, seen=None):
    """Polls predicate until it holds; `seen`, when given, tells what there
    was instead, for the message of a timeout. A watched process that ends
    meanwhile fails it at once (ProgramDied), before and after each poll: a
    predicate asking a dead program raises whatever its library raises."""
    deadline = time.monotonic() + timeout
    while True:
        check_watched()
        try:
            value = predicate()
        except Exception:
            check_watched()
            raise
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


# ---- Processes -------------------------------------------------------------------

def _become_subreaper():
    _libc.prctl(PR_SET_CHILD_SUBREAPER, 1, 0, 0, 0)


def _child_setup(parent, own_group=False):
    """What a child does between fork and exec."""
    def setup():
        if own_group:
            os.setpgid(0, 0)
        # A child outlives a killed test otherwise (a caller may end a test
        # with SIGKILL, which no finally block sees). The signal comes when
        # the thread that forked ends: children are spawned from the main
        # thread only. A parent that died before the request was made sends
        # none: the child sees it has been handed on and ends at once.
        _libc.prctl(PR_SET_PDEATHSIG, signal.SIGKILL, 0, 0, 0)
        if os.getppid() != parent:
            os._exit(1)
    return setup


def _from_main_thread():
    if threading.current_thread() is not threading.main_thread():
        raise RuntimeError("processes are started from the main thread only: a child is "
                           "killed when the thread that started it ends")


def run(argv, env, timeout=COMMAND_PATIENCE, **kwargs):
    """A short command to its end, its output captured as text; a failing
    one raises. Ended, like subprocess.run, on its timeout or any exception
    (OutOfTime included) that comes while it runs."""
    _from_main_thread()
    _become_subreaper()
    options = dict(text=True, check=True)
    if "stdout" not in kwargs and "stderr" not in kwargs:
        options["capture_output"] = True
    options.update(kwargs)
    return subprocess.run(argv, env=env, stdin=subprocess.DEVNULL, timeout=timeout,
                          preexec_fn=_child_setup(os.getpid()), **options)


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


def _reap(pid):
    try:
        os.waitpid(pid, os.WNOHANG)
    except ChildProcessError:
        pass


def _running(pid, started):
    """Whether pid still runs; what has ended is reaped (through its Popen,
    if this process started it, so that the Popen knows)."""
    if pid in started:
        return started[pid].poll() is None
    if alive(pid):
        return True
    _reap(pid)
    return False


def end_processes(processes, others=()):
    """Ends processes (the Popen objects spawn returned), all that descend
    from them and the pids in others: SIGTERM, and after a grace SIGKILL,
    the last started first, since later ones depend on earlier ones (the
    program on the server). Returns once each has ended and been reaped;
    holds back the alarm and SIGTERM meanwhile."""
    with deferred_signals():
        # Ended here, not dead by themselves.
        for process in processes:
            unwatch(process)
        started = {process.pid: process for process in processes}
        order = []
        for pid in list(others) + [process.pid for process in reversed(processes)]:
            # Of a reaped Popen the pid may belong to another process by now.
            if pid in started and started[pid].poll() is not None:
                continue
            for member in descendants(pid)[::-1] + [pid]:
                if member not in order:
                    order.append(member)
        for sig in (signal.SIGTERM, signal.SIGKILL):
            running = [pid for pid in order if _running(pid, started)]
            for pid in running:
                try:
                    os.kill(pid, sig)
                except ProcessLookupError:
                    pass
            deadline = time.monotonic() + GRACE
            while any(_running(pid, started) for pid in running) and time.monotonic() < deadline:
                time.sleep(0.02)
        for process in processes:
            if process.poll() is not None:
                _Keeper.tell(f"-{process.pid}")


class _Keeper:
    """The keeper of the spawned children's process groups: told of each
    group as it is made (+pid) and ended (-pid), it kills, once this
    process is gone, the groups still held. Ended groups are told at once,
    so that no number it holds can have gone to another process's group."""

    CODE = """
import os, signal
groups, pending = set(), b""
while True:
    data = os.read(0, 4096)
    if not data:
        break
    pending += data
    *lines, pending = pending.split(b"\\n")
    for line in lines:
        (groups.add if line[:1] == b"+" else groups.discard)(int(line[1:]))
for group in groups:
    try:
        os.killpg(group, signal.SIGKILL)
    except OSError:
        pass
"""
    process = None

    @classmethod
    def pid(cls):
        return cls.process.pid if cls.process else None

    @classmethod
    def tell(cls, line):
        if cls.process is None:
            # In a session of its own, beyond a signal to this process's
            # group; not tied to this process, which it has to outlive.
            cls.process = subprocess.Popen(
                ["/usr/bin/python3", "-c", cls.CODE], stdin=subprocess.PIPE,
                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, start_new_session=True,
                env={"PATH": SYSTEM_PATH})
        try:
            cls.process.stdin.write(line.encode() + b"\n")
            cls.process.stdin.flush()
        except OSError:
            pass


def keeper_pid():
    """The keeper's pid, once a child has been spawned: a process of the
    harness's own, which no test leaves behind."""
    return _Keeper.pid()


_sessions = []


@contextlib.contextmanager
def confined():
    """Ends, when the block ends however it ends, every process started in
    it: the sessions opened in it are closed; of the sessions open before,
    the processes spawned in the block are ended; and what was handed to
    this process in the block, orphaned, goes too."""
    _become_subreaper()
    before = {id(session): len(session.processes) for session in _sessions}
    present = set(descendants(os.getpid()))
    try:
        yield
    finally:
        with deferred_signals():
            for session in [s for s in _sessions if id(s) not in before][::-1]:
                session.close()
            for session in [s for s in _sessions if id(s) in before]:
                spawned = session.processes[before[id(session)]:]
                del session.processes[before[id(session)]:]
                end_processes(spawned)
            kept = set(present) | {_Keeper.pid()}
            for session in _sessions:
                for process in session.processes:
                    kept.add(process.pid)
                    kept.update(descendants(process.pid))
            end_processes([], [pid for pid in descendants(os.getpid()) if pid not in kept])


class Session:
    """A folder of its own and the processes spawned into it; start() makes
    it a desktop. Open until close(), which confined() calls for the
    sessions opened in its block."""

    def __init__(self, width=1280, height=1024, keep=False):
        _become_subreaper()
        self.processes = []
        self.keep = keep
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
        _sessions.append(self)

    def spawn(self, argv, env=None, **kwargs):
        """Starts argv, by default in the session's environment and with
        nothing to read; the session ends it when it closes."""
        _from_main_thread()
        options = dict(stdin=subprocess.DEVNULL)
        options.update(kwargs)
        process = subprocess.Popen(argv, env=env if env is not None else self.env,
                                   preexec_fn=_child_setup(os.getpid(), own_group=True),
                                   **options)
        self.processes.append(process)
        _Keeper.tell(f"+{process.pid}")
        return process

    def spawn_program(self, argv, env=None, name="the program", last_words=None, **kwargs):
        """spawn, for the program under test: watched (see watch) from its
        start until the session ends it, or unwatch before an end the test
        asks for."""
        process = self.spawn(argv, env=env, **kwargs)
        watch(process, name, last_words)
        return process

    def run(self, argv, **kwargs):
        """A short command in the session's environment: harness.session.run."""
        return run(argv, kwargs.pop("env", self.env), **kwargs)

    def folder(self, prefix):
        """A new folder in the session's, for the owner only: a home or a
        runtime folder."""
        path = tempfile.mkdtemp(prefix=prefix, dir=self.root)
        os.chmod(path, 0o700)
        return path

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
        result = self.run(["xprop", "-root", name], text=False, check=False)
        return result.stdout if b"not found" not in result.stdout else b""

    def bind_characters(self, text):
        """Gives every character of text outside the keymap a key of its own.

        xdotool otherwise types such a character by remapping a spare key for
        each keystroke and back; a program that reads the key after the
        mapping has moved on sees another character, which happens whenever
        the machine is slow. Bound before the program starts, the keymap
        stays as it is for the whole run.
        """
        table = self.run(["xmodmap", "-pke"]).stdout.splitlines()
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
            self.run(["xmodmap", *expressions])

    def _wait_for_window_manager(self):
        wait_until(lambda: b"window id" in self._root_property("_NET_SUPPORTING_WM_CHECK"),
                   30, "openbox")

    def program_env(self, home, runtime, desktop=None):
        """The program's environment on this desktop: Russian, with its
        accessibility on whether or not a screen reader asks, a home and
        runtime folder of its own, and the caller's faces where it names
        them."""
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
        # The faces a test draws with (tests/fonts/fontset.sh), where it
        # names them.
        if os.environ.get("FONTCONFIG_FILE"):
            env["FONTCONFIG_FILE"] = os.environ["FONTCONFIG_FILE"]
        return env

    def close(self, keep=None):
        """Ends every process the session started, and all that descend
        from them, and removes its folder unless asked to keep it."""
        with deferred_signals():
            if self in _sessions:
                _sessions.remove(self)
            end_processes(self.processes)
            self.processes.clear()
            if not (self.keep if keep is None else keep):
                shutil.rmtree(self.root, ignore_errors=True)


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
        result = run(["xdotool", "search", "--onlyvisible", "--pid", str(process.pid),
                      "--name", re.escape(title)], env, check=False)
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


# The platform theme Qt loads for a desktop. A run under that desktop tests
# nothing of it unless the theme is in the program's process; where the
# machine lacks it (Plasma's Qt 6 theme before Debian 13), the run is skipped.
DESKTOP_THEMES = {"GNOME": "libqgtk3.so", "KDE": "KDEPlasmaPlatformTheme6.so"}


def desktop_theme_installed(desktop):
    return desktop not in DESKTOP_THEMES or bool(
        glob.glob(f"/usr/lib/*/qt6/plugins/platformthemes/{DESKTOP_THEMES[desktop]}"))


def require_desktop(desktop=None, tools=DESKTOP_TOOLS):
    """For a preparation: a failure where the session's tools are missing
    (a skip would hide a missing package), a skip where the program's
    desktop has no theme installed."""
    missing = missing_tools(tools)
    if missing:
        raise Failure("missing tools: " + ", ".join(missing))
    if not desktop_theme_installed(desktop):
        raise Skip(f"no Qt 6 platform theme for {desktop} ({DESKTOP_THEMES[desktop]})")


def desktop_theme_loaded(pid, desktop):
    if desktop not in DESKTOP_THEMES:
        return True
    with open(f"/proc/{pid}/maps") as maps:
        return DESKTOP_THEMES[desktop] in maps.read()
