#!/usr/bin/env python3
"""Makes standin.gif, the animation the viewer shows for media without video: sound bars that
rise and fall over a dark background. Plain Python, no libraries; run it again after a change
and commit its output."""
import math
import os
import struct

W, H = 200, 120
FRAMES = 16
DELAY = 8  # hundredths of a second per frame
BARS = 9
# Background, the bars from low to high, and the line beneath them.
PALETTE = [(0x10, 0x16, 0x22), (0x1f, 0x6f, 0x8b), (0x3f, 0x9f, 0xbf), (0x8f, 0xd8, 0xe8),
           (0x2a, 0x33, 0x44), (0, 0, 0), (0, 0, 0), (0, 0, 0)]


def frame(t):
    px = bytearray(W * H)  # all background
    base = H - 22
    for x in range(16, W - 16):
        px[(base + 3) * W + x] = 4
    bar_w, gap = 14, 6
    left = (W - (BARS * bar_w + (BARS - 1) * gap)) // 2
    for b in range(BARS):
        phase = 2 * math.pi * (t / FRAMES)
        level = 0.5 + 0.45 * math.sin(phase * (1 + b % 3) + b * 1.3)
        h = int(8 + level * (base - 18))
        x0 = left + b * (bar_w + gap)
        for y in range(base - h, base):
            # Brighter towards the top of each bar.
            share = (base - y) / max(h, 1)
            colour = 1 if share < 0.5 else (2 if share < 0.85 else 3)
            row = y * W
            for x in range(x0, x0 + bar_w):
                px[row + x] = colour
    return bytes(px)


def lzw(data, min_size=3):
    """GIF's variable-length LZW, with a clear code whenever the table is full."""
    clear, end = 1 << min_size, (1 << min_size) + 1
    out, bits, nbits = bytearray(), 0, 0

    def emit(code, size):
        nonlocal bits, nbits
        bits |= code << nbits
        nbits += size
        while nbits >= 8:
            out.append(bits & 0xFF)
            bits >>= 8
            nbits -= 8

    table = {bytes([i]): i for i in range(clear)}
    size, next_code = min_size + 1, end + 1
    emit(clear, size)
    w = b""
    for c in data:
        wc = w + bytes([c])
        if wc in table:
            w = wc
            continue
        emit(table[w], size)
        if next_code < 4096:
            table[wc] = next_code
            if next_code == (1 << size) and size < 12:
                size += 1
            next_code += 1
        else:
            emit(clear, size)
            table = {bytes([i]): i for i in range(clear)}
            size, next_code = min_size + 1, end + 1
        w = bytes([c])
    if w:
        emit(table[w], size)
    emit(end, size)
    if nbits:
        out.append(bits & 0xFF)
    return bytes(out)


def blocks(data):
    out = bytearray()
    for i in range(0, len(data), 255):
        chunk = data[i:i + 255]
        out.append(len(chunk))
        out += chunk
    out.append(0)
    return bytes(out)


def main():
    gif = bytearray(b"GIF89a")
    gif += struct.pack("<HHBBB", W, H, 0xF2, 0, 0)  # global table of 8 colours
    for r, g, b in PALETTE:
        gif += bytes([r, g, b])
    gif += b"\x21\xFF\x0BNETSCAPE2.0\x03\x01\x00\x00\x00"  # loop for ever
    for t in range(FRAMES):
        gif += b"\x21\xF9\x04\x00" + struct.pack("<H", DELAY) + b"\x00\x00"
        gif += b"\x2C" + struct.pack("<HHHHB", 0, 0, W, H, 0)
        gif += bytes([3]) + blocks(lzw(frame(t)))
    gif += b"\x3B"
    path = os.path.join(os.path.dirname(os.path.abspath(__file__)), "standin.gif")
    with open(path, "wb") as f:
        f.write(gif)
    print(path, len(gif), "bytes")


if __name__ == "__main__":
    main()
