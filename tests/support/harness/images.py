"""Pictures as 8-bit RGB, read from PNG and PPM files and compared pixel by pixel."""

import struct
import zlib
from typing import NamedTuple


class Image(NamedTuple):
    width: int
    height: int
    rgb: bytes  # 3 bytes a pixel, row by row from the top

    def pixel(self, x, y):
        at = 3 * (y * self.width + x)
        return self.rgb[at:at + 3]


class BadImage(ValueError):
    pass


# PNG colour types: channels a pixel.
_CHANNELS = {0: 1, 2: 3, 3: 1, 4: 2, 6: 4}


def _unfilter(raw, stride, height, channels):
    """The rows of stride bytes, their filters undone; channels is the distance in bytes to
    the pixel before."""
    rows, previous = [], bytearray(stride)
    for y in range(height):
        base = y * (stride + 1)
        kind, line = raw[base], bytearray(raw[base + 1:base + 1 + stride])
        if len(line) != stride:
            raise BadImage("the picture's data ends early")
        if kind == 1:
            for x in range(channels, stride):
                line[x] = (line[x] + line[x - channels]) & 0xFF
        elif kind == 2:
            for x in range(stride):
                line[x] = (line[x] + previous[x]) & 0xFF
        elif kind == 3:
            for x in range(stride):
                a = line[x - channels] if x >= channels else 0
                line[x] = (line[x] + (a + previous[x]) // 2) & 0xFF
        elif kind == 4:
            for x in range(stride):
                a = line[x - channels] if x >= channels else 0
                b = previous[x]
                c = previous[x - channels] if x >= channels else 0
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[x] = (line[x] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 0xFF
        elif kind != 0:
            raise BadImage(f"unknown row filter {kind}")
        rows.append(bytes(line))
        previous = line
    return rows


def _unpack(rows, width, height, depth):
    """Pixels of 1, 2 or 4 bits, the leftmost in the high bits, each row from a new byte, as
    a byte each."""
    stride = (width * depth + 7) // 8
    mask = (1 << depth) - 1
    out = bytearray()
    for y in range(height):
        row = rows[y * stride:(y + 1) * stride]
        for x in range(width):
            bit = x * depth
            out.append((row[bit >> 3] >> (8 - depth - (bit & 7))) & mask)
    return bytes(out)


def png(data):
    """A PNG of 8-bit channels (grey, RGB, palette, with or without alpha), or of 1, 2 or 4-bit
    palette or grey pixels, not interlaced, as RGB; alpha dropped."""
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise BadImage("not a PNG")
    pos, idat, palette, header = 8, b"", None, None
    while pos + 8 <= len(data):
        (length,) = struct.unpack(">I", data[pos:pos + 4])
        kind, body = data[pos + 4:pos + 8], data[pos + 8:pos + 8 + length]
        if kind == b"IHDR" and len(body) == 13:
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"PLTE":
            palette = body
        elif kind == b"IDAT":
            idat += body
        elif kind == b"IEND":
            break
        pos += 12 + length
    if header is None:
        raise BadImage("a PNG without its header")
    width, height, depth, colour, _, _, interlace = header
    packed = depth in (1, 2, 4) and colour in (0, 3)
    if not (depth == 8 and colour in _CHANNELS or packed) or interlace:
        raise BadImage(f"a PNG of depth {depth}, colour type {colour}, interlace {interlace}: "
                       "only 8-bit channels or packed palette and grey pixels are read")
    channels = _CHANNELS[colour]
    try:
        raw = zlib.decompress(idat)
    except zlib.error as error:
        raise BadImage(f"the picture's data is damaged ({error})")
    if packed:
        rows = b"".join(_unfilter(raw, (width * depth + 7) // 8, height, 1))
        rows = _unpack(rows, width, height, depth)
        if colour == 0:  # grey levels spread over 0 to 255
            rows = bytes(v * 255 // ((1 << depth) - 1) for v in rows)
    else:
        rows = b"".join(_unfilter(raw, width * channels, height, channels))
    if colour == 3:
        if palette is None:
            raise BadImage("a palette PNG without its palette")
        rgb = b"".join(palette[3 * i:3 * i + 3] for i in rows)
    elif colour in (0, 4):
        rgb = bytes(v for g in rows[::channels] for v in (g, g, g))
    elif colour == 6:
        rgb = bytes(b for i in range(0, len(rows), 4) for b in rows[i:i + 3])
    else:
        rgb = rows
    return Image(width, height, rgb)


def ppm(data):
    """A binary PPM (P6, maxval 255), comments allowed in its header."""
    fields, at = [], 0
    while len(fields) < 4:
        while data[at:at + 1].isspace():
            at += 1
        if data[at:at + 1] == b"#":
            at = data.index(b"\n", at)
            continue
        end = at
        while end < len(data) and not data[end:end + 1].isspace():
            end += 1
        if end == at:
            raise BadImage("a PPM's header ends early")
        fields.append(data[at:end])
        at = end
    if fields[0] != b"P6" or fields[3] != b"255":
        raise BadImage("not an 8-bit binary PPM")
    width, height = int(fields[1]), int(fields[2])
    rgb = data[at + 1:at + 1 + 3 * width * height]
    if len(rgb) != 3 * width * height:
        raise BadImage("the PPM's pixels end early")
    return Image(width, height, rgb)


def read(path):
    """A PNG or PPM file, told apart by its first bytes."""
    with open(path, "rb") as f:
        data = f.read()
    try:
        return png(data) if data.startswith(b"\x89PNG") else ppm(data)
    except BadImage as error:
        raise BadImage(f"{path}: {error}")


def write_ppm(image, path):
    """The picture as a binary PPM file, for a look at what a failed test saw."""
    with open(path, "wb") as f:
        f.write(b"P6 %d %d 255\n" % (image.width, image.height) + image.rgb)


def differences(a, b):
    """The pixels in which two pictures differ: (count, (x0, y0, x1, y1) around them or
    None). Pictures of different sizes differ everywhere."""
    if (a.width, a.height) != (b.width, b.height):
        return a.width * a.height, (0, 0, a.width, a.height)
    count, box, row_bytes = 0, None, 3 * a.width
    for y in range(a.height):
        row = row_bytes * y
        if a.rgb[row:row + row_bytes] == b.rgb[row:row + row_bytes]:
            continue
        for x in range(a.width):
            i = row + 3 * x
            if a.rgb[i:i + 3] != b.rgb[i:i + 3]:
                count += 1
                box = (min(box[0], x), min(box[1], y), max(box[2], x + 1), max(box[3], y + 1)) \
                    if box else (x, y, x + 1, y + 1)
    return count, box


def scaled_down(image, layout, width=320, height=200):
    """The picture that a window shows scaled up into layout (x, y, w, h), read back at
    width x height: each pixel from the middle of the block of window pixels that shows it."""
    x0, y0, w, h = layout
    out = bytearray()
    for j in range(height):
        y = y0 + (j * h // height + (j + 1) * h // height) // 2
        for i in range(width):
            x = x0 + (i * w // width + (i + 1) * w // width) // 2
            out += image.pixel(x, y)
    return Image(width, height, bytes(out))
