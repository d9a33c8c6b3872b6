// The windows' "All PF and XRD": the scan box and the rotation read from their fields,
// computeTexturedImage with its progress on the strip and caption, the results kept in
// the windows' state, the image written as xrd3d.dat in the data folder and handed to the
// Model window in memory. textrpol is the "Express Calc" variant, textrpolpres the exact.
#pragma once

#include <vector>

#include "diffraction/redresip.hpp"
#include "diffraction/steps.hpp"
#include "platform/screen.hpp"
#include "texture/polefigure.hpp"
#include "textured/poledensity.hpp"

namespace velmor::textured {

// The textured model's own part of redresip; the reflection list, the grid and the image
// are the window's (Redresip::ref, tthgrid, modimg).
struct TexturedState {
  PoleTable poltab;            // nres bins per reflection
  std::vector<float> refprof;  // grid variant: refprof(n, g) at (n − 1)·9000 + (g − 1)
};

// Throw velmor::Error, changing nothing, for the refusals of computeTexturedImage (with
// the window's message) and when f_d_atm.dat cannot be read or a reflection has no pole
// figure; throw it too when xrd3d.dat cannot be written, once the results are kept.
void textrpol(diffraction::Redresip& w, TexturedState& t, texture::PoleFigure& polefigr,
              const diffraction::RedresipLinks& links, const platform::Screen& screen,
              int threads = diffraction::pixelThreads());
void textrpolpres(diffraction::Redresip& w, TexturedState& t, texture::PoleFigure& polefigr,
                  const diffraction::RedresipLinks& links, const platform::Screen& screen,
                  int threads = diffraction::pixelThreads());

}  // namespace velmor::textured
