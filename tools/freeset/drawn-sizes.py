#!/usr/bin/env python3
"""Drawn size of sprite animations in a free pack: the box round every pixel
that any frame draws (palette entry 255, magenta, is the empty pixel), in
frame coordinates. Each animation goes through `bktool sheet` and ImageMagick
reads the sheet, so the sizes do not depend on the project's FLC reader.

Usage: drawn-sizes.py BKTOOL PACK [PATH ...]
PATH is a file's path inside the pack (gfx/Flics/...); without any, the paths
are read from standard input, one a line. One line is printed per file:
    path <TAB> frame WxH <TAB> drawn WxH <TAB> left top right bottom
The sprite frames test's table of the heights of the buildings with a tower
was measured with it.
"""

import os
import re
import subprocess
import sys
import tempfile

EMPTY = b"\xff\x00\xff"


def drawn_box(bktool, flc, sheet):
    said = subprocess.run([bktool, "sheet", flc, sheet], capture_output=True, text=True, check=True).stdout
    n, w, h = map(int, re.match(r"(\d+) frames, (\d+)x(\d+)", said).groups())
    rgb = subprocess.run(["convert", sheet, "-depth", "8", "rgb:-"], capture_output=True, check=True).stdout
    cols = min(n, 16)
    stride = cols * w * 3
    left = top = None
    right = bottom = -1
    for i in range(n):
        x0, y0 = (i % cols) * w, (i // cols) * h
        for y in range(h):
            row = rgb[(y0 + y) * stride + x0 * 3:(y0 + y) * stride + (x0 + w) * 3]
            drawn = [x for x in range(w) if row[3 * x:3 * x + 3] != EMPTY]
            if not drawn:
                continue
            left = drawn[0] if left is None else min(left, drawn[0])
            right = max(right, drawn[-1])
            top = y if top is None else min(top, y)
            bottom = max(bottom, y)
    return w, h, (left, top, right, bottom) if left is not None else None


def main():
    if len(sys.argv) < 3:
        sys.exit("usage: drawn-sizes.py BKTOOL PACK [PATH ...]")
    bktool, pack = sys.argv[1], sys.argv[2]
    paths = sys.argv[3:] or [p for p in sys.stdin.read().splitlines() if p]
    with tempfile.TemporaryDirectory() as tmp:
        sheet = os.path.join(tmp, "sheet.png")
        for path in paths:
            w, h, box = drawn_box(bktool, os.path.join(pack, path), sheet)
            if box is None:
                print("%s\t%dx%d\t0x0\t-" % (path, w, h), flush=True)
                continue
            left, top, right, bottom = box
            print("%s\t%dx%d\t%dx%d\t%d %d %d %d" % (path, w, h, right - left + 1, bottom - top + 1, left, top, right,
                                                     bottom), flush=True)


if __name__ == "__main__":
    main()
