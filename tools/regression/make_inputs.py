#!/usr/bin/env python3
"""Writes the generated inputs of batch_outputs.sh into FOLDER, the same bytes on every run.

Integer arithmetic only, so that no libm or float formatting can change a byte:

  rings.bin        a 256 x 192 detector image, 16-bit big-endian, first row first, as
                   `velmor integrate --binary` reads it with bin.cfg: three rings around
                   pixel (120.5, 100.5) whose strength varies around the circumference, a
                   background with counting-like noise, counts above 32767 and saturated
                   pixels at 65535 (both bytes matter, and the sign bit)
  rings-short.bin  the same image with its last 1001 bytes cut off (a truncated transfer)
  points-50.txt    50 pixel positions "X,Y X,Y ..." on the circle of radius 325 around
  points-51.txt    (1150, 1140), exact integers; and 51 of them, one too many

usage: make_inputs.py FOLDER
"""
import math
import sys

WIDTH, HEIGHT = 256, 192
# The beam centre of bin.cfg, doubled so that the half pixel stays an integer.
CX2, CY2 = 241, 201
# Ring radii and half widths in tenths of a pixel, peak heights in counts.
RINGS = ((400, 25, 20000), (620, 40, 4000), (850, 30, 2500))


def pixel(x, y, noise):
    dx2, dy2 = 2 * x - CX2, 2 * y - CY2
    r2 = dx2 * dx2 + dy2 * dy2  # (2 r)^2 in pixels
    r10 = math.isqrt(25 * r2)  # 10 r
    value = 20 + 400 // (1 + r10 // 100) + noise
    for radius, half, height in RINGS:
        distance = abs(r10 - radius)
        if distance < half:
            # Up to four times stronger along the vertical axis: a fibre texture.
            strength = height * (r2 + 3 * dy2 * dy2) // (r2 + 1)
            value += strength * (half - distance) // half
    return min(value, 65535)


def image_bytes():
    seed = 12345
    out = bytearray()
    for y in range(1, HEIGHT + 1):
        for x in range(1, WIDTH + 1):
            seed = (seed * 1103515245 + 12345) % 2**31
            out += pixel(x, y, (seed >> 16) % 9).to_bytes(2, "big")
    return bytes(out)


def circle_points(count):
    radius = 325
    points = []
    for x in range(-radius, radius + 1):
        y2 = radius * radius - x * x
        y = math.isqrt(y2)
        if y * y == y2:
            points += [(x, y)] if y == 0 else [(x, y), (x, -y)]
    # Around the circle by quadrant and slope, so that any prefix is spread out.
    points.sort(key=lambda p: (p[0] * p[1] >= 0, p[1] >= 0, p[0]))
    if len(points) < count:
        raise SystemExit(f"only {len(points)} integer points on the circle")
    return " ".join(f"{1150 + x},{1140 + y}" for x, y in points[:count])


def main():
    if len(sys.argv) != 2:
        raise SystemExit(__doc__.rstrip().rsplit("\n", 1)[-1])
    folder = sys.argv[1]
    image = image_bytes()
    with open(f"{folder}/rings.bin", "wb") as f:
        f.write(image)
    with open(f"{folder}/rings-short.bin", "wb") as f:
        f.write(image[:-1001])
    for count in (50, 51):
        with open(f"{folder}/points-{count}.txt", "w") as f:
            f.write(circle_points(count) + "\n")


if __name__ == "__main__":
    main()
