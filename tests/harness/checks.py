# SPDX-License-Identifier: GPL-3.0-or-later
"""What the Python tests assert. A check that does not hold raises Failure,
which tells a fault of the program from an error of the test's own
machinery; Skip tells that a case cannot run here."""


class Failure(AssertionError):
    pass


class Skip(Exception):
    """Raised by a case, or by the preparation of all, to skip it; the
    message says why."""


def check(condition, message):
    if not condition:
        raise Failure(message)


def check_equal(actual, expected, what):
    check(actual == expected, f"{what}: expected {expected!r}, got {actual!r}")
