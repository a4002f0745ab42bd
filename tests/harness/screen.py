# SPDX-License-Identifier: GPL-3.0-or-later
"""Reads part of an X screen and writes it as a PNG, through Pillow."""

from PIL import ImageGrab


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
