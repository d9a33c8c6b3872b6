#!/usr/bin/python3
"""Peers for bench/imageview_bench: pandas.read_csv of the same 2300 x 2300 text image and
pyFAI's integrate1d (method "csr", after its warm-up call) of the same binary image, over
as many bins as the workbench's integration. Run the C++ benchmark first: it writes the
images to $TMPDIR/velmor_imageview_bench."""
import os
import tempfile

import numpy
import pandas
from pyFAI.azimuthalIntegrator import AzimuthalIntegrator

from diffraction_peers import best_of

SIDE = 2300
XC, YC = 1146.5, 1144.9          # beam centre, pixels counted from 1, y up
PIXEL_MM, DISTANCE_MM = 0.15, 123.8
BINS = 1156                      # the workbench's ring count for this centre


def main():
    folder = os.path.join(tempfile.gettempdir(), "velmor_imageview_bench")
    text = os.path.join(folder, "image.asc")
    binary = os.path.join(folder, "image.bin")

    read = best_of(3, lambda: pandas.read_csv(text, skiprows=6, header=None,
                                           dtype=numpy.float32))
    print(f"pandas.read_csv text image: {read * 1000:.1f} ms")

    image = numpy.fromfile(binary, dtype=">u2").astype(numpy.float32).reshape(SIDE, SIDE)
    ai = AzimuthalIntegrator(dist=DISTANCE_MM / 1000, pixel1=PIXEL_MM / 1000,
                             pixel2=PIXEL_MM / 1000,
                             poni1=(YC - 0.5) * PIXEL_MM / 1000,
                             poni2=(XC - 0.5) * PIXEL_MM / 1000)
    integrate = lambda: ai.integrate1d(image, BINS, unit="r_mm", method="csr")
    integrate()  # warm-up: builds the sparse matrix
    print(f"pyFAI integrate1d csr: {best_of(10, integrate) * 1000:.1f} ms")


if __name__ == "__main__":
    main()
