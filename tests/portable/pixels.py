# SPDX-License-Identifier: GPL-3.0-or-later
"""The window's welcome page at 1x and 2x, and its test page under an Arabic
locale, as the pixels on an X server of its own show them, written as PNG
files into a folder, or compared with those of another program written there
before:

    PYTHONPATH=tests /usr/bin/python3 tests/portable/pixels.py \
        --program build-werror/matematika --write DIR
    PYTHONPATH=tests /usr/bin/python3 tests/portable/pixels.py \
        --program matematika-linux-x86_64 --compare DIR

The one-file program must draw what the program built for this Debian
draws, on a system with other fonts or none. A pupil's name is typed into
the name field first, so that its face is drawn as well. The test page's
examples carry the Arabic decimal separator, which only DejaVu Sans draws;
both programs start at one frozen calendar second (libfaketime), so that
they draw the same examples. The one file carries DejaVu Sans upright and
light alone, so the reference of that page is drawn with the faces it
carries (scripts/stages/portable.sh; --pages draws one page).
"""

import os
import tempfile

from PIL import Image

from harness import screen
from harness.checks import check
from harness.road import TITLE, Keyboard
from harness.runner import main
from harness.session import Session, limit_time, require_desktop, shown_window, wait_until

PATIENCE = 60
# In the name field's face, which nothing else on the page is drawn in. No
# letter with dots or accents: one FreeType release places them a pixel
# apart from another (Debian unstable's from Debian 12's), whatever the face.
PUPIL = "Маша Белкина 5Б"

# Each scale on a screen the window fits at that scale, so that it is not
# fitted to another.
SCALES = {"1x": ("1", 1280, 1024), "2x": ("2", 1600, 1200)}


# The window's client area under its menu bar, in logical pixels.
PAGE_HEIGHT = 499

# The calendar second both programs start at, frozen; the event loop's own
# clock runs on.
FROZEN_CLOCK = {
    "LD_PRELOAD": "/usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1",
    "FAKETIME": "2026-12-21 08:30:00",
    "FAKETIME_DONT_FAKE_MONOTONIC": "1",
}


def shown_page(program, factor, width, height, arabic=False):
    session = Session(width, height)
    session.start()
    home = tempfile.mkdtemp(prefix="home-", dir=session.root)
    env = session.program_env(home, session.folder("runtime-"))
    env["QT_SCALE_FACTOR"] = factor
    if arabic:
        env.update(FROZEN_CLOCK, LANG="ar_EG.UTF-8")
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
    area = screen.client_area(session.env, window)
    welcome = screen.settled(session.display, area, PATIENCE)
    if not arabic:
        return welcome
    keyboard.keys("space")
    wait_until(lambda: screen.grab(session.display, *area).image.tobytes()
               != welcome.image.tobytes(), PATIENCE, "the test page")
    page = screen.settled(session.display, area, PATIENCE)
    # The page under the menu bar: that is drawn in the desktop's font, which
    # the faces the one file carries do not decide.
    shown = round(PAGE_HEIGHT * float(factor))
    return page.crop(0, page.height - shown, page.width, shown)


# The system's FreeType smooths the glyphs' edges, and one release of it may
# round a shade one step apart from another; a face that is not the same
# draws other shapes altogether.
ROUNDING = 1


def differing(first, second):
    if (first.width, first.height) != (second.width, second.height):
        return None
    return sum(1 for a, b in zip(first.image.getdata(), second.image.getdata())
               if max(abs(x - y) for x, y in zip(a, b)) > ROUNDING)


def page_case(page_name, name, factor, width, height):
    arabic = page_name == "arabic"
    what = "the test page under an Arabic locale" if arabic else "the welcome page"

    def case(args):
        if page_name not in args.pages:
            print(f"{page_name} {name}: not asked for")
            return
        page = shown_page(args.program, factor, width, height, arabic)
        if args.write:
            os.makedirs(args.write, exist_ok=True)
            page.write_png(os.path.join(args.write, f"{page_name}-{name}.png"))
            print(f"{page_name} {name}: {page.width}x{page.height}")
            return
        expected = screen.Image(Image.open(os.path.join(args.compare, f"{page_name}-{name}.png"))
                                .convert("RGB"))
        page.write_png(os.path.join(args.compare, f"{page_name}-{name}-here.png"))
        count = differing(page, expected)
        check(count is not None, f"{what} at {name} is {page.width}x{page.height} "
                                 f"instead of {expected.width}x{expected.height}")
        check(count == 0, f"{what} at {name} differs: {count} pixels differ")
        print(f"{page_name} {name}: the same {page.width}x{page.height} pixels")
    case.__name__ = f"{page_name}_{name}"
    return case


def add_arguments(parser):
    parser.add_argument("--program", required=True)
    action = parser.add_mutually_exclusive_group(required=True)
    action.add_argument("--write", metavar="DIR")
    action.add_argument("--compare", metavar="DIR")
    parser.add_argument("--pages", choices=("welcome", "arabic", "all"), default="all")


def prepare(args):
    require_desktop(tools=("Xvfb", "openbox", "dbus-daemon", "xdotool", "xprop", "xwininfo"))
    if not os.path.exists(FROZEN_CLOCK["LD_PRELOAD"]):
        raise SystemExit("pixels.py needs libfaketime")
    args.program = os.path.abspath(args.program)
    args.pages = ("welcome", "arabic") if args.pages == "all" else (args.pages,)
    limit_time("the welcome page's pixels")


if __name__ == "__main__":
    main([page_case("welcome", name, *scale) for name, scale in SCALES.items()]
         + [page_case("arabic", "1x", *SCALES["1x"])], add_arguments, prepare)
