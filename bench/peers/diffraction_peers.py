#!/usr/bin/python3
"""Times the peers of the diffraction benchmarks on the same sizes, for comparison only.

numpy.savetxt(fmt='%.7g') writes the two 2300 x 2300 arrays of
bench/diffraction_textimage_bench.cpp; pyFAI's AzimuthalIntegrator.calcfrom1d turns a
9000-point profile into a 2300 x 2300 image at the start-up geometry of
bench/diffraction_ringimage_bench.cpp, once with a fresh integrator (the 2-theta array
computed, as the ring image does every time) and once with its 2-theta array cached.
Needs the Debian packages python3-numpy and python3-pyfai.
"""
import os
import tempfile
import time

import numpy


def best_of(runs, work):
    times = []
    for _ in range(runs):
        start = time.perf_counter()
        work()
        times.append(time.perf_counter() - start)
    return min(times)


def images():
    x = numpy.arange(1, 2301, dtype=numpy.float64)[None, :]
    y = numpy.arange(1, 2301, dtype=numpy.float64)[:, None]
    d2 = (x - 1146.5) ** 2 + (y - 1144.9) ** 2
    ring = numpy.where(d2 < 1146.5 ** 2,
                       1 + (numpy.sqrt(d2).astype(numpy.int64) % 97) * 1.25, 0)
    distinct = x * 0.001 + y * 3.7
    return ring.astype(numpy.float32), distinct.astype(numpy.float32)


def savetxt_times():
    path = os.path.join(tempfile.gettempdir(), "velmor-peer-savetxt.txt")
    results = {}
    for name, array in zip(("ring", "distinct"), images()):
        # Bottom row first, x fastest, one value per line, as the text image holds them.
        column = array.reshape(-1)
        results[name] = best_of(1, lambda: numpy.savetxt(path, column, fmt="%.7g"))
    os.remove(path)
    return results


def calcfrom1d_times():
    from pyFAI.azimuthalIntegrator import AzimuthalIntegrator
    pixel = 1 / 6.6666665 * 1e-3  # metres
    grid = numpy.arange(1, 9001, dtype=numpy.float64) / 100
    profile = 1 + 100 * numpy.exp(-(numpy.fmod(grid, 7.0) - 3) ** 2)

    def integrator():
        return AzimuthalIntegrator(dist=0.1238, poni1=1144.9 * pixel, poni2=1146.5 * pixel,
                                   pixel1=pixel, pixel2=pixel, wavelength=0.97354e-10)

    def fresh():
        integrator().calcfrom1d(grid, profile, shape=(2300, 2300), dim1_unit="2th_deg",
                                correctSolidAngle=False)

    cached_ai = integrator()
    cached_ai.calcfrom1d(grid, profile, shape=(2300, 2300), dim1_unit="2th_deg",
                         correctSolidAngle=False)

    def cached():
        cached_ai.calcfrom1d(grid, profile, shape=(2300, 2300), dim1_unit="2th_deg",
                             correctSolidAngle=False)

    return {"fresh": best_of(3, fresh), "cached": best_of(5, cached)}


if __name__ == "__main__":
    for name, seconds in savetxt_times().items():
        print(f"numpy.savetxt %.7g 2300x2300 {name}: {seconds * 1000:.0f} ms")
    for name, seconds in calcfrom1d_times().items():
        print(f"pyFAI calcfrom1d 2300x2300 {name}: {seconds * 1000:.0f} ms")
