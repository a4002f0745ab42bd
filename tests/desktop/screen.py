# SPDX-License-Identifier: GPL-3.0-or-later
"""Reads the X screen through Xlib (ctypes) and writes it as a PNG."""

import ctypes
import struct
import zlib

ZPIXMAP = 2
ALL_PLANES = ctypes.c_ulong(~0 & 0xFFFFFFFFFFFFFFFF)


class _XImage(ctypes.Structure):
    # The leading fields of Xlib's XImage, as far as the pixels need.
    _fields_ = [
        ("width", ctypes.c_int),
        ("height", ctypes.c_int),
        ("xoffset", ctypes.c_int),
        ("format", ctypes.c_int),
        ("data", ctypes.POINTER(ctypes.c_ubyte)),
        ("byte_order", ctypes.c_int),
        ("bitmap_unit", ctypes.c_int),
        ("bitmap_bit_order", ctypes.c_int),
        ("bitmap_pad", ctypes.c_int),
        ("depth", ctypes.c_int),
        ("bytes_per_line", ctypes.c_int),
        ("bits_per_pixel", ctypes.c_int),
        ("red_mask", ctypes.c_ulong),
        ("green_mask", ctypes.c_ulong),
        ("blue_mask", ctypes.c_ulong),
    ]


def _xlib():
    xlib = ctypes.CDLL("libX11.so.6")
    xlib.XOpenDisplay.restype = ctypes.c_void_p
    xlib.XOpenDisplay.argtypes = [ctypes.c_char_p]
    xlib.XDefaultRootWindow.restype = ctypes.c_ulong
    xlib.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
    xlib.XGetImage.restype = ctypes.POINTER(_XImage)
    xlib.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int,
                               ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
    xlib.XFree.argtypes = [ctypes.c_void_p]
    xlib.XCloseDisplay.argtypes = [ctypes.c_void_p]
    return xlib


class Image:
    """An RGB image: rows of bytes, three per pixel."""

    def __init__(self, width, height, rgb):
        self.width, self.height, self.rgb = width, height, rgb

    def pixel(self, x, y):
        offset = (y * self.width + x) * 3
        return tuple(self.rgb[offset:offset + 3])

    def crop(self, left, top, width, height):
        rows = []
        for y in range(top, top + height):
            start = (y * self.width + left) * 3
            rows.append(self.rgb[start:start + width * 3])
        return Image(width, height, b"".join(rows))

    def write_png(self, path):
        raw = b"".join(b"\0" + self.rgb[y * self.width * 3:(y + 1) * self.width * 3]
                       for y in range(self.height))

        def chunk(kind, data):
            body = kind + data
            return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

        header = struct.pack(">IIBBBBB", self.width, self.height, 8, 2, 0, 0, 0)
        with open(path, "wb") as png:
            png.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header)
                      + chunk(b"IDAT", zlib.compress(raw, 6)) + chunk(b"IEND", b""))


def grab(display_name, left, top, width, height):
    xlib = _xlib()
    display = xlib.XOpenDisplay(display_name.encode())
    if not display:
        raise RuntimeError(f"cannot open display {display_name}")
    try:
        root = xlib.XDefaultRootWindow(display)
        image = xlib.XGetImage(display, root, left, top, width, height, ALL_PLANES, ZPIXMAP)
        if not image:
            raise RuntimeError("XGetImage failed")
        try:
            return _to_rgb(image.contents)
        finally:
            xlib.XFree(ctypes.cast(image.contents.data, ctypes.c_void_p))
            xlib.XFree(image)
    finally:
        xlib.XCloseDisplay(display)


def _to_rgb(image):
    if image.bits_per_pixel != 32:
        raise RuntimeError(f"unexpected {image.bits_per_pixel} bits per pixel")
    shifts = [(mask & -mask).bit_length() - 1
              for mask in (image.red_mask, image.green_mask, image.blue_mask)]
    stride = image.bytes_per_line
    data = ctypes.string_at(image.data, stride * image.height)
    order = "<" if image.byte_order == 0 else ">"
    rgb = bytearray(image.width * image.height * 3)
    out = 0
    for y in range(image.height):
        for value in struct.unpack_from(f"{order}{image.width}I", data, y * stride):
            rgb[out] = (value >> shifts[0]) & 0xFF
            rgb[out + 1] = (value >> shifts[1]) & 0xFF
            rgb[out + 2] = (value >> shifts[2]) & 0xFF
            out += 3
    return Image(image.width, image.height, bytes(rgb))
