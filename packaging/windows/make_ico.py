#!/usr/bin/env python3
"""Writes a Windows icon file holding the given PNG images (Vista's format): make_ico.py OUT PNG..."""
import struct
import sys


def size_of(png):
    width, height = struct.unpack(">II", png[16:24])
    return width, height


def main(out, pngs):
    images = [open(p, "rb").read() for p in pngs]
    header = struct.pack("<HHH", 0, 1, len(images))
    offset = len(header) + 16 * len(images)
    entries = b""
    for png in images:
        width, height = size_of(png)
        # 256 is written as 0, as the format says.
        entries += struct.pack("<BBBBHHII", width % 256, height % 256, 0, 0, 1, 32, len(png), offset)
        offset += len(png)
    with open(out, "wb") as f:
        f.write(header + entries + b"".join(images))


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2:])
