// "All PF and XRD": the image a flat detector records from a textured polycrystal. The
// reflections of the scan box hand their indices to the pole-figure model, which returns
// each one's density profile; every Debye ring is then modulated around its circumference
// by that density. textrpol ("Express Calc") reads the peaks from a 9000-point profile per
// reflection, each over a background of 1; textrpolpres evaluates them at every pixel's
// exact angle. The image is written as xrd3d.dat in the data folder and loaded into the
// Model window.
#pragma once

#include <vector>

#include "diffraction/redresip.hpp"
#include "diffraction/ringimage.hpp"
#include "platform/screen.hpp"
#include "texture/polefigure.hpp"
#include "textured/poledensity.hpp"

namespace velmor::diffraction {

// The textured model's own part of redresip; the reflection list, the grid and the image
// are the window's (Redresip::ref, tthgrid, modimg).
struct TexturedState {
  PoleTable poltab;            // nres bins per reflection
  std::vector<float> refprof;  // grid variant: refprof(n, g) at (n − 1)·9000 + (g − 1)
};

// Both stop with a message, changing nothing, without a crystal ("No Cell"), for a
// reversed box ("Ambiguos HKL parameters") and for a wavelength, crystallite size or
// pixel scale of 0. They throw Error when f_d_atm.dat cannot be read or a reflection has
// no pole figure (nothing changed then), or when xrd3d.dat cannot be written or loaded.
void textrpol(Redresip& w, TexturedState& t, texture::PoleFigure& polefigr,
              const RedresipLinks& links, const platform::Screen& screen,
              int threads = pixelThreads());
void textrpolpres(Redresip& w, TexturedState& t, texture::PoleFigure& polefigr,
                  const RedresipLinks& links, const platform::Screen& screen,
                  int threads = pixelThreads());

}  // namespace velmor::diffraction
