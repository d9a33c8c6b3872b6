#!/usr/bin/python3
"""Times a numpy peer of the textured model's grid pixel loop, for comparison only.

Same sizes as bench/texture_bench.cpp: a 2300 x 2300 detector at the start-up geometry
with "UpHalf" on, 7 reflections, a 9000-point profile per reflection and 140 density bins.
Every pixel of the disc sums, over the reflections, the profile value at its 2-theta grid
point times the density interpolated at the angle arccos(cos(theta) cos(phi)).
Needs the Debian package python3-numpy.
"""
import numpy

from diffraction_peers import best_of

XC, YC, SIZE = 1146.5, 1144.9, 2300
PICMIL, DISDET = 2300 / 345, 123.8
NRES, NPTS = 140, 9000
TTH = numpy.array([22.6, 26.2, 37.5, 44.2, 46.3, 59.4, 72.3], dtype=numpy.float32)


def pixel_loop(refprof, poltab):
    x = numpy.arange(1, SIZE + 1, dtype=numpy.float32)[None, :]
    y = numpy.arange(1, SIZE + 1, dtype=numpy.float32)[:, None]
    dx, dy = x - XC, y - YC
    d2 = dx * dx + dy * dy
    disc = (d2 < XC * XC) & (y > YC)
    dxs, dys, d2s = numpy.broadcast_to(dx, d2.shape)[disc], numpy.broadcast_to(dy, d2.shape)[disc], d2[disc]
    tth = numpy.degrees(numpy.arctan(numpy.maximum(numpy.sqrt(d2s) / PICMIL, 1e-8) / DISDET))
    g = numpy.minimum(numpy.floor(tth * 100).astype(numpy.int64), NPTS - 1)
    phi = numpy.arctan2(dxs, dys)
    cos_phi = numpy.cos(phi)
    total = numpy.zeros_like(d2s)
    for n, cos_theta in enumerate(numpy.cos(numpy.radians(TTH / 2))):
        psi = numpy.arccos(cos_theta * cos_phi)
        b = numpy.clip(0.5 + NRES * psi / numpy.pi, 1, NRES)
        e = numpy.minimum(b.astype(numpy.int64), NRES - 1)
        dens = poltab[n, e - 1] + (poltab[n, e] - poltab[n, e - 1]) * (b - e)
        total += refprof[n, g] * dens
    image = numpy.zeros_like(d2)
    image[disc] = total
    return image


def main():
    rng = numpy.random.default_rng(1)
    refprof = (1 + rng.random((len(TTH), NPTS))).astype(numpy.float32)
    poltab = rng.random((len(TTH), NRES)).astype(numpy.float32)
    seconds = best_of(3, lambda: pixel_loop(refprof, poltab))
    print(f"numpy grid pixel loop, 2300 x 2300 UpHalf, 7 reflections: {seconds * 1000:.0f} ms")


if __name__ == "__main__":
    main()
