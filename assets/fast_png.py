#!/usr/bin/env python3
"""Rewrites 8-bit RGBA PNG files in place with the same pixels, stored so that they decode fast.

The game decodes its seven images at start and again after every lost device, and with the row
filters and zlib settings rsvg-convert chooses that decoding is most of the wait. Rows without a
filter spare the decoder's unfiltering, and deflate's stored blocks make inflating a copy: a 512 x 512
image decodes about seven times as fast, for files as large as their pixels (a package compresses
them again). Usage: fast_png.py FILE...
"""
import struct
import sys
import zlib

SIGNATURE = b'\x89PNG\r\n\x1a\n'


def chunks(data):
    if data[:8] != SIGNATURE:
        raise ValueError('not a PNG')
    at = 8
    while at < len(data):
        (length,) = struct.unpack('>I', data[at:at + 4])
        yield data[at + 4:at + 8], data[at + 8:at + 8 + length]
        at += 12 + length


def chunk(kind, body):
    return struct.pack('>I', len(body)) + kind + body + struct.pack('>I', zlib.crc32(kind + body))


def unfilter(raw, width, height):
    """The pixel rows of a non-interlaced 8-bit RGBA image's decompressed data."""
    stride, bpp = width * 4, 4
    rows, previous = [], bytearray(stride)
    for y in range(height):
        start = y * (stride + 1)
        kind, row = raw[start], bytearray(raw[start + 1:start + 1 + stride])
        for i in range(stride):
            left = row[i - bpp] if i >= bpp else 0
            up = previous[i]
            if kind == 1:
                row[i] = (row[i] + left) & 255
            elif kind == 2:
                row[i] = (row[i] + up) & 255
            elif kind == 3:
                row[i] = (row[i] + ((left + up) >> 1)) & 255
            elif kind == 4:
                corner = previous[i - bpp] if i >= bpp else 0
                pa, pb, pc = abs(up - corner), abs(left - corner), abs(left + up - 2 * corner)
                row[i] = (row[i] + (left if pa <= pb and pa <= pc else up if pb <= pc else corner)) & 255
            elif kind != 0:
                raise ValueError('unknown row filter %d' % kind)
        rows.append(bytes(row))
        previous = row
    return rows


def rewrite(path):
    with open(path, 'rb') as f:
        data = f.read()
    header, compressed, others = None, b'', []
    for kind, body in chunks(data):
        if kind == b'IHDR':
            header = body
        elif kind == b'IDAT':
            compressed += body
        elif kind != b'IEND' and kind[0] & 0x20 == 0:
            raise ValueError('%s: critical chunk %r' % (path, kind))
    width, height, depth, colour, _, _, interlace = struct.unpack('>IIBBBBB', header)
    if (depth, colour, interlace) != (8, 6, 0):
        raise ValueError('%s: not 8-bit RGBA without interlacing' % path)
    rows = unfilter(zlib.decompress(compressed), width, height)
    stored = zlib.compress(b''.join(b'\0' + row for row in rows), 0)
    with open(path, 'wb') as f:
        f.write(SIGNATURE + chunk(b'IHDR', header) + chunk(b'IDAT', stored) + chunk(b'IEND', b''))
    return rows


if __name__ == '__main__':
    for name in sys.argv[1:]:
        before = rewrite(name)
        with open(name, 'rb') as f:
            after = f.read()
        _, h = struct.unpack('>II', after[16:24])
        w = struct.unpack('>I', after[16:20])[0]
        idat = b''.join(body for kind, body in chunks(after) if kind == b'IDAT')
        if unfilter(zlib.decompress(idat), w, h) != before:
            sys.exit('%s: the pixels changed' % name)
        print(name)
