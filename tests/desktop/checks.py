# SPDX-License-Identifier: GPL-3.0-or-later
"""What the desktop tests and the Wine road assert. A check that does not
hold raises Failure, which tells a fault of the program from an error of the
test's own machinery."""


class Failure(AssertionError):
    pass


def check(condition, message):
    if not condition:
        raise Failure(message)


def check_equal(actual, expected, what):
    check(actual == expected, f"{what}: expected {expected!r}, got {actual!r}")
