# SPDX-License-Identifier: GPL-3.0-or-later
"""The runner itself: runner_cases.py run with each of these options must
print one line per case, in order and once, exit with the status ctest
reads, and leave no process behind, whether its cases passed, failed, ran
out of their time or of the whole run's, or it was stopped with SIGTERM.

    PYTHONPATH=tests /usr/bin/python3 tests/harness/tst_runner.py
"""

import os
import re
import signal
import subprocess
import sys

from harness.checks import check, check_equal
from harness.runner import main, time_limit
from harness.session import Session, alive, descendants, keeper_pid, wait_until

FIXTURE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "runner_cases.py")
CASES = ("passes", "fails", "hangs", "skips", "errs", "dies", "dies_unasked", "ended_in_time")


def left_out(*running):
    """The lines of the cases not among running, by name."""
    return {name: f"SKIP {name}: left out" for name in CASES if name not in running}


def lines(**by_name):
    """A line per case, in the fixture's order, as regular expressions."""
    return [by_name[name] for name in CASES if name in by_name]


# name: (options, the signal sent once a case is ready, exit status, the lines)
ROWS = {
    "every_outcome": ([], None, 1, lines(
        passes="PASS passes",
        fails=r"FAIL fails: a deliberate failure \(runner_cases\.py:\d+, in fails\)",
        hangs="FAIL hangs: hangs ran out of time",
        skips="SKIP skips: not here",
        errs="FAIL errs: a deliberate error",
        dies=r"FAIL dies: the program \(pid \d+\) was killed by SIGKILL \(signal 9\); "
             "its last words:",
        dies_unasked=r"FAIL dies_unasked: the program \(pid \d+\) ended with exit code 3",
        ended_in_time="PASS ended_in_time")),
    "passes_only": (["--only", "passes", "--only", "ended_in_time"], None, 0, lines(
        passes="PASS passes", ended_in_time="PASS ended_in_time",
        **left_out("passes", "ended_in_time"))),
    "skips_only": (["--only", "skips"], None, 77, lines(
        skips="SKIP skips: not here", **left_out("skips"))),
    "preparation_skips": (["--prepare", "skip", "--without", "errs"], None, 77, lines(
        errs="SKIP errs: left out",
        **{name: f"SKIP {name}: skipped in the preparation" for name in CASES
           if name != "errs"})),
    "preparation_fails": (["--prepare", "fail"], None, 1, [
        r"FAIL prepare: the preparation failed \(runner_cases\.py:\d+, in prepare\)"]),
    "whole_run_out_of_time": (["--total", "3", "--only", "hangs", "--only", "errs"], None, 1,
                              lines(hangs="FAIL hangs: the fixture ran out of time",
                                    errs="FAIL errs: not run: the fixture ran out of time",
                                    **left_out("hangs", "errs"))),
    "stopped": (["--without", "errs"], signal.SIGTERM, 1, lines(
        passes="PASS passes",
        fails=r"FAIL fails: a deliberate failure \(runner_cases\.py:\d+, in fails\)",
        hangs="FAIL hangs: stopped by SIGTERM",
        skips="FAIL skips: not run: stopped by SIGTERM",
        errs="SKIP errs: left out",
        dies="FAIL dies: not run: stopped by SIGTERM",
        dies_unasked="FAIL dies_unasked: not run: stopped by SIGTERM",
        ended_in_time="FAIL ended_in_time: not run: stopped by SIGTERM")),
    # Killed outright, the run ends nothing itself: its children die with
    # it, and the keeper kills their groups.
    "killed": (["--only", "hangs", "--stay-in-group"], signal.SIGKILL, -signal.SIGKILL,
               lines(passes="SKIP passes: left out", fails="SKIP fails: left out")),
}


def command_line(pid):
    try:
        with open(f"/proc/{pid}/cmdline", "rb") as text:
            return text.read().replace(b"\0", b" ").decode(errors="replace").strip()
    except OSError:
        return "?"


def row_case(name, options, stop, status, expected):
    @time_limit(60)
    def case(args):
        session = Session()
        # A file, not a pipe: an orphan left holding a pipe would keep its
        # reader waiting.
        path = os.path.join(session.root, "output")
        with open(path, "w") as output:
            process = session.spawn([sys.executable, FIXTURE, *options], env=dict(os.environ),
                                    stdout=output, stderr=subprocess.STDOUT)

        def written():
            with open(path, errors="replace") as text:
                return text.read()
        if stop:
            wait_until(lambda: "ready" in written().splitlines() or process.poll() is not None, 30,
                       "a case to be ready", seen=written)
            process.send_signal(stop)
        code = process.wait()
        output = written().splitlines()
        said = "".join(f"\n    {line}" for line in output)

        def left():
            return [f"{pid} {command_line(pid)}" for pid in descendants(os.getpid())
                    if alive(pid) and pid != keeper_pid()]
        # The run's keeper, handed to this process, ends once it has read
        # the end of the run.
        try:
            wait_until(lambda: not left(), 5, "the run's processes to end")
        except TimeoutError:
            pass
        check(not left(), f"the run left {left()}; it said:{said}")
        check_equal(code, status, f"the exit status; the run said:{said}\n")
        reports = [line for line in output if re.match(r"(PASS|FAIL|SKIP) ", line)]
        check(len(reports) == len(expected) and all(
            re.fullmatch(pattern, line) for pattern, line in zip(expected, reports)),
            f"the reports: expected {expected}, got {reports}")
    case.__name__ = name
    return case


if __name__ == "__main__":
    main([row_case(name, *row) for name, row in ROWS.items()])
