# SPDX-License-Identifier: GPL-3.0-or-later
"""The pupil's road through the test, as the desktop test, the screen reader
test and the screenshots walk it: the answers worked out from the examples
the window shows, the order in which Tab visits the answer fields, and the
keyboard the pupil types on.
"""

from decimal import Decimal

from . import session

# The main window's title.
TITLE = "Математика для 5-6 классов"

# Tab from «Завершить» visits the answer fields of these rows.
FOCUS_ROWS = (1, 2, 3, 4, 5, 6, 10, 9, 8, 7)


def correct_answer(row, first, second, separator=","):
    """The answer to row's example first − second, written as the check wants
    it: with as many decimals as the longer operand shows, as a column
    subtraction is written, trailing zeros included. Raises ValueError where
    the difference needs more decimals than that, which no drawn example may."""
    decimals = max(len(first.partition(separator)[2]), len(second.partition(separator)[2]))
    difference = Decimal(first.replace(separator, ".")) - Decimal(second.replace(separator, "."))
    text = f"{difference.quantize(Decimal(1).scaleb(-decimals)):f}"
    if Decimal(text) != difference:
        raise ValueError(f"row {row}: {first} - {second} needs more than {decimals} decimals")
    return text.replace(".", separator)


class Keyboard:
    """xdotool's keys and typing on one display.

    Every character typed should have a key of its own first
    (Session.bind_characters); the delays then only pace the keystrokes.
    """

    def __init__(self, env, key_delay_ms, type_delay_ms, clear_modifiers=False, timeout=60):
        self.env = env
        self.key_delay, self.type_delay = str(key_delay_ms), str(type_delay_ms)
        self.options = ["--clearmodifiers"] if clear_modifiers else []
        self.timeout = timeout

    def xdotool(self, *args):
        return session.run(["xdotool", *args], self.env, timeout=self.timeout).stdout

    def keys(self, *names):
        for name in names:
            self.xdotool("key", *self.options, "--delay", self.key_delay, name)

    def type(self, text):
        self.xdotool("type", *self.options, "--delay", self.type_delay, text)
