# SPDX-License-Identifier: GPL-3.0-or-later
"""Reads part of an X screen and writes it as a PNG, through Pillow."""

from PIL import ImageGrab

from .session import run, wait_until


class Image:
    """An RGB image of the screen."""

    def __init__(self, image):
        self.image = image

    @property
    def width(self):
        return self.image.width

    @property
    def height(self):
        return self.image.height

    def pixel(self, x, y):
        return self.image.getpixel((x, y))

    def crop(self, left, top, width, height):
        return Image(self.image.crop((left, top, left + width, top + height)))

    def write_png(self, path):
        self.image.save(path, "PNG")


def grab(display_name, left, top, width, height):
    box = (left, top, left + width, top + height)
    return Image(ImageGrab.grab(bbox=box, xdisplay=display_name).convert("RGB"))


def settled(display, box, patience=60):
    """The part of the screen once painting has ended: three grabs agree."""
    frames = []

    def same():
        frames.append(grab(display, *box))
        return len(frames) >= 3 and all(
            frame.image.tobytes() == frames[-1].image.tobytes() for frame in frames[-3:])
    wait_until(same, patience, "the window to finish painting", interval=0.1)
    return frames[-1]


def client_area(env, window):
    """Where the window's client area lies on the screen: xwininfo, unlike
    xdotool, tells it without the window manager's frame."""
    info = run(["xwininfo", "-id", window], env).stdout
    values = dict(line.strip().split(": ", 1) for line in info.splitlines() if ": " in line)
    return tuple(int(values[name]) for name in ("Absolute upper-left X", "Absolute upper-left Y",
                                                 "Width", "Height"))
