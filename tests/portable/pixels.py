# SPDX-License-Identifier: GPL-3.0-or-later
"""The window's welcome page at 1x and 2x, as the pixels on an X server of its
own show it, written as PNG files into a folder, or compared with those of
another program written there before:

    /usr/bin/python3 pixels.py --program build-werror/matematika --write DIR
    /usr/bin/python3 pixels.py --program matematika-linux-x86_64 --compare DIR

The one-file program must draw what the program built for this Debian
draws, on a system with other fonts or none. A pupil's name is typed into
the name field first, so that its face is drawn as well.
"""

import argparse
import os
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "desktop"))

import screen  # noqa: E402
from PIL import Image  # noqa: E402
from checks import Failure, check  # noqa: E402
from road import TITLE, Keyboard  # noqa: E402
from session import Session, limit_time, shown_window, wait_until  # noqa: E402

PATIENCE = 60
# In the name field's face, which nothing else on the page is drawn in. No
# letter with dots or accents: one FreeType release places them a pixel
# apart from another (Debian unstable's from Debian 12's), whatever the face.
PUPIL = "Маша Белкина 5Б"

# Each scale on a screen the window fits at that scale, so that it is not
# fitted to another.
SCALES = {"1x": ("1", 1280, 1024), "2x": ("2", 1600, 1200)}


def client_area(env, window):
    """Where the window's client area lies on the screen: xwininfo, unlike
    xdotool, tells it without the window manager's frame."""
    info = subprocess.run(["xwininfo", "-id", window], env=env, check=True,
                          capture_output=True, text=True).stdout
    values = dict(line.strip().split(": ", 1) for line in info.splitlines() if ": " in line)
    return tuple(int(values[name]) for name in ("Absolute upper-left X", "Absolute upper-left Y",
                                                 "Width", "Height"))


def settled(display, box):
    """The part of the screen once painting has ended: three grabs agree."""
    frames = []

    def same():
        frames.append(screen.grab(display, *box))
        return len(frames) >= 3 and all(
            frame.image.tobytes() == frames[-1].image.tobytes() for frame in frames[-3:])
    wait_until(same, PATIENCE, "the window to finish painting", interval=0.1)
    return frames[-1]


def welcome_page(program, factor, width, height):
    session = Session(width, height)
    try:
        session.start()
        home = tempfile.mkdtemp(prefix="home-", dir=session.root)
        runtime = tempfile.mkdtemp(prefix="runtime-", dir=session.root)
        os.chmod(runtime, 0o700)
        env = session.program_env(home, runtime)
        env["QT_SCALE_FACTOR"] = factor
        session.bind_characters(PUPIL)
        process = session.spawn([program], env=env)
        window = shown_window(session.env, process, TITLE, PATIENCE)
        keyboard = Keyboard(session.env, 20, 20)
        wait_until(lambda: keyboard.xdotool("getwindowfocus").strip() == window, PATIENCE,
                   "the window to take the keyboard")
        # From «Вперед!!!», which has the focus at the start, to the name
        # field and back, so that no cursor blinks in the picture.
        keyboard.keys("Tab")
        keyboard.type(PUPIL)
        keyboard.keys("shift+Tab")
        return settled(session.display, client_area(session.env, window))
    finally:
        session.close()


# The system's FreeType smooths the glyphs' edges, and one release of it may
# round a shade one step apart from another; a face that is not the same
# draws other shapes altogether.
ROUNDING = 1


def differing(first, second):
    if (first.width, first.height) != (second.width, second.height):
        return None
    return sum(1 for a, b in zip(first.image.getdata(), second.image.getdata())
               if max(abs(x - y) for x, y in zip(a, b)) > ROUNDING)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", required=True)
    action = parser.add_mutually_exclusive_group(required=True)
    action.add_argument("--write", metavar="DIR")
    action.add_argument("--compare", metavar="DIR")
    args = parser.parse_args()
    limit_time("the welcome page's pixels")
    failures = []
    for name, (factor, width, height) in SCALES.items():
        page = welcome_page(args.program, factor, width, height)
        if args.write:
            os.makedirs(args.write, exist_ok=True)
            page.write_png(os.path.join(args.write, f"welcome-{name}.png"))
            print(f"{name}: {page.width}x{page.height}")
            continue
        expected = screen.Image(Image.open(os.path.join(args.compare, f"welcome-{name}.png")).convert("RGB"))
        page.write_png(os.path.join(args.compare, f"welcome-{name}-here.png"))
        count = differing(page, expected)
        if count is None:
            failures.append(f"{name}: {page.width}x{page.height} instead of "
                            f"{expected.width}x{expected.height}")
        elif count:
            failures.append(f"{name}: {count} pixels differ")
        else:
            print(f"{name}: the same {page.width}x{page.height} pixels")
    try:
        check(not failures, "the welcome page differs: " + "; ".join(failures))
    except Failure as failure:
        print(f"FAIL: {failure}")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
