# SPDX-License-Identifier: GPL-3.0-or-later
"""The loop an entry point runs its cases in.

    from harness.runner import Skip, main

    def without_desktop(args): ...
    main([without_desktop, ...], add_arguments=..., prepare=...)

Each case is a function of the parsed arguments, named by its __name__. It
passes by returning, fails by raising Failure (a check that does not hold)
or anything else (an error, shown with its traceback), and is skipped by
raising Skip. Whatever it started through a Session is ended when it ends.
Exit status: 0 when a case passed and none failed, 1 when one failed, 77
(ctest's skip) when every case was skipped.
"""

import argparse
import os
import sys
import traceback

from . import session
from .checks import Failure, Skip

__all__ = ["Skip", "main", "time_limit"]

PASSED, FAILED, SKIPPED = "PASS", "FAIL", "SKIP"
# The harness's own modules, whose lines are not the test's.
_HARNESS = {os.path.join(os.path.dirname(os.path.abspath(__file__)), name + ".py")
            for name in ("checks", "road", "runner", "screen", "session")}


def time_limit(seconds):
    """Marks a case that fails once it has run `seconds`: a case that may
    hang on its own gives the cases after it their time."""
    def mark(case):
        case.time_limit = seconds
        return case
    return mark


def _where(error):
    """The innermost line of the test's own code the error passed through."""
    for frame in reversed(traceback.extract_tb(error.__traceback__)):
        if os.path.abspath(frame.filename) not in _HARNESS:
            return f"{os.path.basename(frame.filename)}:{frame.lineno}, in {frame.name}"
    return None


def _traceback(error):
    """The error's traceback, without the frames of the runner and of the
    signal handler that raised OutOfTime."""
    shown = traceback.TracebackException(type(error), error, error.__traceback__)
    runner = os.path.abspath(__file__)
    shown.stack = traceback.StackSummary.from_list(
        [frame for frame in shown.stack if os.path.abspath(frame.filename) != runner
         and frame.name not in session.SIGNAL_HANDLERS])
    return "".join(shown.format())


def _attempt(function, args, limit=None):
    """function(args), and what came of it: the outcome and its report."""
    try:
        with session.signals_allowed():
            if limit is None:
                function(args)
            else:
                with session.time_limit(function.__name__, limit):
                    function(args)
    except Skip as skip:
        return SKIPPED, str(skip), None
    except session.ProgramDied as died:
        return FAILED, str(died), None
    except Failure as failure:
        death = session.death_of_watched()
        if death:
            return FAILED, death, f"and then: {failure}"
        where = _where(failure)
        return FAILED, str(failure) + (f" ({where})" if where else ""), None
    except BaseException as error:
        if isinstance(error, KeyboardInterrupt):
            session.stop("interrupted")
        # What a dead program's libraries raise (AT-SPI's NotImplementedError,
        # "The application no longer exists") says less than its death.
        death = session.death_of_watched()
        if death:
            return FAILED, death, f"and then: {str(error) or type(error).__name__}"
        return FAILED, str(error) or type(error).__name__, _traceback(error)
    return PASSED, None, None


def _report(name, outcome, message, details):
    line = f"{outcome} {name}" + (f": {message}" if message else "")
    print(line, flush=True)
    if details:
        print(details.rstrip("\n"), flush=True)


def run(cases, argv, add_arguments=None, prepare=None):
    """Parses argv, runs the cases and returns the exit status."""
    names = [case.__name__ for case in cases]
    if len(set(names)) != len(names):
        raise ValueError(f"two cases share a name: {names}")
    entry = sys.modules.get("__main__")
    parser = argparse.ArgumentParser(description=getattr(entry, "__doc__", None),
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--only", action="append", default=[], metavar="NAME", choices=names,
                        help="run this case, and the others named so, only (of: "
                             + ", ".join(names) + ")")
    parser.add_argument("--without", action="append", default=[], metavar="NAME",
                        choices=names, help="leave out this case, e.g. one whose failure on "
                                            "this system is known")
    if add_arguments:
        add_arguments(parser)
    args = parser.parse_args(argv)

    counts = {PASSED: 0, FAILED: 0, SKIPPED: 0}

    def report(name, outcome, message=None, details=None):
        counts[outcome] += 1
        _report(name, outcome, message, details)

    session.handle_signals()
    try:
        # Held back but for the cases and the preparation: a time limit or
        # SIGTERM never cuts a report or an ending short.
        with session.deferred_signals(), session.confined():
            _run_chosen(cases, args, prepare, report)
    except session.OutOfTime:
        pass  # after the last case: what it stopped was reported as not run
    if counts[FAILED]:
        return 1
    return 0 if counts[PASSED] else session.SKIP


def _run_chosen(cases, args, prepare, report):
    prepared = None if prepare else (PASSED, None, None)
    for case in cases:
        name = case.__name__
        if (args.only and name not in args.only) or name in args.without:
            report(name, SKIPPED, "left out")
            continue
        if not prepared:
            # Before the first case that runs: a preparation that fails or
            # skips settles every case.
            prepared = _attempt(prepare, args)
            if prepared[0] == FAILED:
                report("prepare", *prepared)
                return
        if prepared[0] == SKIPPED:
            report(name, SKIPPED, prepared[1])
        elif session.stopped():
            report(name, FAILED, f"not run: {session.stopped()}")
        else:
            with session.confined():
                outcome = _attempt(case, args, getattr(case, "time_limit", None))
            report(name, *outcome)


def main(cases, add_arguments=None, prepare=None):
    """Runs the cases with the command line's arguments and exits with
    their status; add_arguments(parser) adds options beside --only and
    --without, prepare(args) runs once before the cases."""
    sys.exit(run(cases, sys.argv[1:], add_arguments, prepare))
