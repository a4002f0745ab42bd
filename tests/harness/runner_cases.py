# SPDX-License-Identifier: GPL-3.0-or-later
"""Cases that pass, fail, hang, err and skip, each leaving processes of the
three kinds a test leaves behind: a child, its child, and an orphan in a
session of its own. tst_runner.py runs them and looks for what survives.

    PYTHONPATH=tests /usr/bin/python3 tests/harness/runner_cases.py [--total S]
"""

import os
import time

from harness.checks import check
from harness.runner import Skip, main, time_limit
from harness.session import Session, alive, descendants, limit_time, unwatch, wait_until


def leave_processes(args, session):
    """A sleeping child, and one that leaves a grandchild and an orphan;
    returns once the orphan has been handed to this process, and keeps the
    pids of all in args.left."""
    session.spawn(["sleep", "1000"])
    marker = os.path.join(session.root, "orphan")
    # Out of its group, unless asked not to: the keeper, which ends a
    # killed run's groups, cannot see it.
    setsid = "" if args.stay_in_group else "setsid "
    session.spawn(["sh", "-c", f'({setsid}sh -c "echo \\$\\$ > {marker}.new && '
                               f'mv {marker}.new {marker} && exec sleep 1002" &) && '
                               'exec sleep 1001'])

    def orphan():
        try:
            with open(marker) as text:
                pid = int(text.read())
            with open(f"/proc/{pid}/stat") as stat:
                handed = int(stat.read().rsplit(")", 1)[1].split()[1]) == os.getpid()
        except (OSError, ValueError):
            return None
        return pid if handed else None
    orphaned = wait_until(orphan, 30, "the orphan to be handed to the runner")
    for process in session.processes:
        args.left += [process.pid] + descendants(process.pid)
    args.left.append(orphaned)


def passes(args):
    leave_processes(args, Session())
    # Spawned into the prepared session, ended all the same.
    args.borrowed = args.shared.spawn(["sleep", "1003"])


def fails(args):
    leave_processes(args, Session())
    check(False, "a deliberate failure")


@time_limit(4)
def hangs(args):
    leave_processes(args, Session())
    print("ready", flush=True)
    while True:
        try:
            time.sleep(100)
        except (TimeoutError, Exception):
            pass  # a test that swallows what it can


def skips(args):
    raise Skip("not here")


def errs(args):
    leave_processes(args, Session())
    raise RuntimeError("a deliberate error")


@time_limit(30)
def dies(args):
    """The program kills itself while a wait's deadline is far off; the
    wait fails at once, saying so and with the program's last words."""
    session = Session()
    log = os.path.join(session.root, "log")
    with open(log, "w") as output:
        session.spawn_program(["sh", "-c", "echo its last line; sleep 0.5; kill -KILL $$"],
                              stdout=output, last_words=lambda: open(log).read())
    wait_until(lambda: False, 300, "what never comes")


@time_limit(30)
def dies_unasked(args):
    """Exits while the case does something else, which fails as a dead
    program's libraries do, and before the exit is complete: they learn of
    it as its sockets close. One that exits when asked is no death."""
    session = Session()
    asked = session.spawn_program(["sh", "-c", "sleep 0.2; exit 4"])
    unwatch(asked)
    asked.wait()
    wait_until(lambda: True, 1, "a wait after an asked-for end")
    session.spawn_program(["sh", "-c", "sleep 0.3; exit 3"])
    raise NotImplementedError


def ended_in_time(args):
    """What the cases before left has ended with each of them, but for
    what the preparation started, which outlives them all."""
    check(args.prepared.poll() is None, "the prepared process ended")
    check(args.borrowed is None or args.borrowed.poll() is not None,
          "a process a case spawned into the prepared session outlived it")
    left = [pid for pid in args.left if alive(pid)]
    check(not left, f"the cases before left {left}")


def add_arguments(parser):
    parser.add_argument("--total", type=float, default=60,
                        help="the time limit of the whole run")
    parser.add_argument("--prepare", choices=("skip", "fail"))
    parser.add_argument("--stay-in-group", action="store_true",
                        help="leave the orphan in its parent's process group")


def prepare(args):
    limit_time("the fixture", args.total)
    if args.prepare == "skip":
        raise Skip("skipped in the preparation")
    args.shared = Session()
    args.prepared = args.shared.spawn(["sleep", "1004"])
    args.borrowed = None
    args.left = []
    check(args.prepare != "fail", "the preparation failed")


if __name__ == "__main__":
    main([passes, fails, hangs, skips, errs, dies, dies_unasked, ended_in_time], add_arguments,
         prepare)
