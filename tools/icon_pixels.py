#!/usr/bin/env python3
"""Writes the pixels of an 8-bit RGBA PNG as a C++ header: kGameIconWidth, kGameIconHeight and
kGameIconPixels (0xAARRGGBB words, top row first), so that the game carries its window icon without a
PNG decoder in the window layer. Usage: icon_pixels.py PNG OUTPUT
"""
import os
import struct
import sys
import zlib

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'assets'))
from fast_png import chunks, unfilter  # noqa: E402


def main(source, output):
    with open(source, 'rb') as f:
        data = f.read()
    header, compressed = None, b''
    for kind, body in chunks(data):
        if kind == b'IHDR':
            header = body
        elif kind == b'IDAT':
            compressed += body
    width, height, depth, colour, _, _, interlace = struct.unpack('>IIBBBBB', header)
    if (depth, colour, interlace) != (8, 6, 0):
        sys.exit('%s: not 8-bit RGBA without interlacing' % source)
    rows = unfilter(zlib.decompress(compressed), width, height)
    words = []
    for row in rows:
        for x in range(width):
            r, g, b, a = row[x * 4:x * 4 + 4]
            words.append('0x%02X%02X%02X%02Xu' % (a, r, g, b))
    lines = ['// Made by tools/icon_pixels.py from %s; not to be edited.' % os.path.basename(source),
             '#pragma once', '', '#include <cstdint>', '',
             'inline constexpr int32_t kGameIconWidth = %d;' % width,
             'inline constexpr int32_t kGameIconHeight = %d;' % height,
             'inline constexpr uint32_t kGameIconPixels[] = {']
    lines += ['    ' + ', '.join(words[i:i + 8]) + ',' for i in range(0, len(words), 8)]
    lines += ['};']
    os.makedirs(os.path.dirname(os.path.abspath(output)), exist_ok=True)
    with open(output + '.new', 'w') as f:
        f.write('\n'.join(lines) + '\n')
    os.replace(output + '.new', output)


if __name__ == '__main__':
    main(sys.argv[1], sys.argv[2])
