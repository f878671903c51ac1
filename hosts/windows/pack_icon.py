#!/usr/bin/env python3
"""Packs PNG pictures of the icon, each square, into one Windows .ico file.

An .ico file is a directory of pictures; since Windows Vista each may be a PNG file as it is.
Usage: pack_icon.py OUT.ico SIZE=PICTURE.png...
"""
import struct
import sys


def main(arguments):
    if len(arguments) < 2:
        sys.exit("usage: pack_icon.py OUT.ico SIZE=PICTURE.png...")
    pictures = []
    for argument in arguments[1:]:
        size, _, path = argument.partition("=")
        with open(path, "rb") as picture:
            pictures.append((int(size), picture.read()))
    offset = 6 + 16 * len(pictures)
    directory = struct.pack("<HHH", 0, 1, len(pictures))
    for size, data in pictures:
        if not 1 <= size <= 256 or not data.startswith(b"\x89PNG"):
            sys.exit(f"pack_icon.py: {size}: an icon picture is a PNG of 1 to 256 pixels")
        side = 0 if size == 256 else size  # 0 stands for 256
        directory += struct.pack("<BBBBHHII", side, side, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    with open(arguments[0], "wb") as out:
        out.write(directory)
        for _, data in pictures:
            out.write(data)


if __name__ == "__main__":
    main(sys.argv[1:])
