#!/usr/bin/env python3
"""Writes the board's icon (src/board/uchet_icon.xpm, the one drawing every platform's icon is
made from) as a Windows .ico for the program's resources: the 32 x 32 drawing and a 16 x 16 one
taken from every second pixel, each as a 32-bit image with its transparency mask.

Usage: xpm_to_ico.py ICON.xpm OUT.ico"""

import re
import struct
import sys


def read_xpm(path):
    strings = re.findall(r'"((?:[^"\\]|\\.)*)"', open(path, encoding="utf-8").read())
    width, height, colours, per_pixel = (int(v) for v in strings[0].split()[:4])
    palette = {}
    for line in strings[1:1 + colours]:
        key, rest = line[:per_pixel], line[per_pixel:].split()
        value = rest[rest.index("c") + 1]
        palette[key] = None if value.lower() == "none" else tuple(int(value[i:i + 2], 16) for i in (1, 3, 5))
    rows = strings[1 + colours:1 + colours + height]
    return [[palette[row[x * per_pixel:(x + 1) * per_pixel]] for x in range(width)] for row in rows]


def icon_image(pixels):
    """BITMAPINFOHEADER (twice the height: image and mask), BGRA rows bottom up, the AND mask."""
    size = len(pixels)
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    colour = b"".join(bytes((p[2], p[1], p[0], 255)) if p else bytes(4) for row in reversed(pixels) for p in row)
    mask_row = ((size + 31) // 32) * 4
    mask = b""
    for row in reversed(pixels):
        bits = 0
        for x, p in enumerate(row):
            if p is None:
                bits |= 1 << (mask_row * 8 - 1 - x)
        mask += bits.to_bytes(mask_row, "big")
    return header + colour + mask


def main():
    pixels = read_xpm(sys.argv[1])
    images = [pixels, [row[::2] for row in pixels[::2]]]
    data = [icon_image(image) for image in images]
    out = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for image, blob in zip(images, data):
        out += struct.pack("<BBBBHHII", len(image), len(image), 0, 0, 1, 32, len(blob), offset)
        offset += len(blob)
    with open(sys.argv[2], "wb") as f:
        f.write(out + b"".join(data))


if __name__ == "__main__":
    main()
