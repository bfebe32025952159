"""Checks that two 800x600 frames of the same screen, one drawn on Linux and one on Windows, are the
same pixels wherever no text is drawn: every pixel that differs must lie near a dark pixel of one of
the frames (the kit's text is black), within the reach of a glyph's anti-aliased edge.
Usage: frames_outside_text.py LINUX.png WINDOWS.png"""
import struct
import sys
import zlib

REACH = 3  # pixels around a dark one that count as its glyph's
DARK = 96  # a channel sum below 3 x this is dark


def read_png(path):
    data = open(path, "rb").read()
    assert data[:8] == b"\x89PNG\r\n\x1a\n", path
    at, idat = 8, b""
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
            assert depth == 8 and colour in (2, 6) and interlace == 0, path
        elif kind == b"IDAT":
            idat += body
        at += 12 + length
    size = 3 if colour == 2 else 4
    raw = zlib.decompress(idat)
    stride = width * size
    rows, previous = [], bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            left = line[i - size] if i >= size else 0
            up = previous[i]
            corner = previous[i - size] if i >= size else 0
            if kind == 1:
                line[i] = (line[i] + left) & 0xFF
            elif kind == 2:
                line[i] = (line[i] + up) & 0xFF
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 0xFF
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                line[i] = (line[i] + (left if pa <= pb and pa <= pc else up if pb <= pc else corner)) & 0xFF
        rows.append([tuple(line[x * size:x * size + 3]) for x in range(width)])
        previous = line
    return width, height, rows


def main():
    width, height, linux = read_png(sys.argv[1])
    other_width, other_height, windows = read_png(sys.argv[2])
    if (width, height) != (other_width, other_height):
        print(f"sizes differ: {width}x{height} and {other_width}x{other_height}")
        return 1
    dark = [[sum(linux[y][x]) < 3 * DARK or sum(windows[y][x]) < 3 * DARK for x in range(width)]
            for y in range(height)]
    near = [[False] * width for _ in range(height)]
    for y in range(height):
        for x in range(width):
            if dark[y][x]:
                for yy in range(max(0, y - REACH), min(height, y + REACH + 1)):
                    row = near[yy]
                    for xx in range(max(0, x - REACH), min(width, x + REACH + 1)):
                        row[xx] = True
    outside = [(x, y) for y in range(height) for x in range(width)
               if linux[y][x] != windows[y][x] and not near[y][x]]
    if outside:
        x, y = outside[0]
        print(f"{len(outside)} pixels differ away from any text, the first at ({x}, {y}): "
              f"{linux[y][x]} on Linux, {windows[y][x]} on Windows")
        return 1
    return 0


sys.exit(main())
