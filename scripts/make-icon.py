#!/usr/bin/env python3
"""Draws the program's icon: a controller chip with a green arrow into it.

Writes app/icon/karven-tool.png (256 px, for the desktop entry) and
app/icon/karven-tool.ico (256, 48, 32 and 16 px, for the Windows programs).
Both are kept in the repository; run this again only to change the picture.
Plain Python, so that drawing it needs no image tools on the build machine.
"""
import os
import struct
import zlib

BODY = (40, 44, 52, 255)
PIN = (190, 196, 204, 255)
NOTCH = (70, 76, 88, 255)
ARROW = (46, 170, 80, 255)


def pixel(x, y):
    """Colour at (x, y) in a 1.0 x 1.0 square, (0, 0) top left."""
    # The arrow lies over the chip, pointing down into it: the flash is written.
    if 0.42 <= x <= 0.58 and 0.10 <= y <= 0.52:
        return ARROW
    if 0.52 <= y <= 0.72 and abs(x - 0.5) <= (0.72 - y) * 1.1:
        return ARROW
    # The chip's body with a notch at the top, pins on both long sides.
    if 0.26 <= x <= 0.74 and 0.18 <= y <= 0.90:
        if (x - 0.5) ** 2 + (y - 0.18) ** 2 <= 0.06 ** 2:
            return NOTCH
        return BODY
    for side in ((0.14, 0.26), (0.74, 0.86)):
        if side[0] <= x <= side[1]:
            for i in range(5):
                top = 0.24 + i * 0.13
                if top <= y <= top + 0.07:
                    return PIN
    return (0, 0, 0, 0)


def png(size):
    # Four samples a pixel for smooth edges.
    rows = bytearray()
    for py in range(size):
        rows.append(0)  # no filter
        for px in range(size):
            acc = [0, 0, 0, 0]
            for sy in (0.25, 0.75):
                for sx in (0.25, 0.75):
                    c = pixel((px + sx) / size, (py + sy) / size)
                    for k in range(4):
                        acc[k] += c[k]
            rows.extend(v // 4 for v in acc)

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(bytes(rows), 9)) + chunk(b"IEND", b"")


def ico(images):
    # Windows reads PNG images inside an icon file (since Vista).
    out = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for size, data in images:
        dim = 0 if size >= 256 else size
        out += struct.pack("<BBBBHHII", dim, dim, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    return out + b"".join(data for _, data in images)


def main():
    folder = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "app", "icon")
    images = [(size, png(size)) for size in (256, 48, 32, 16)]
    with open(os.path.join(folder, "karven-tool.png"), "wb") as f:
        f.write(images[0][1])
    with open(os.path.join(folder, "karven-tool.ico"), "wb") as f:
        f.write(ico(images))


if __name__ == "__main__":
    main()
