// "All PF and XRD" as one operation: the reflections of the scan box hand their indices to
// the pole-figure model, which returns each one's density profile, and every Debye ring of
// the detector disc is modulated around its circumference by that density. The express
// variant ("Express Calc") reads the peaks from a 9000-point profile per reflection, each
// over a background of 1; the exact variant evaluates them at every pixel's own angle.
// Values in, values out: it shows, asks and writes nothing, and touches no shared state,
// so that it may run on a worker thread.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "common/image.hpp"
#include "common/progress.hpp"
#include "diffraction/crystalstate.hpp"
#include "diffraction/hklselection.hpp"
#include "diffraction/reflections.hpp"
#include "diffraction/steps.hpp"
#include "experiment/experiment.hpp"
#include "texture/polefigure.hpp"
#include "textured/poledensity.hpp"

namespace velmor::textured {

struct TextureOptions {
  bool express = true;       // "Express Calc"
  bool upHalf = true;        // "UpHalf"
  diffraction::ScanBox box;  // the reflections' indices
  float rotation = 0;        // "Rotation" of the pole figure, radians
  float bri = 0.02f;         // instrumental broadening, degrees 2θ
  float crsz = 80;           // crystallite size, Å
  std::string dataFolder;    // holds f_d_atm.dat, read afresh for each run
  int threads = diffraction::pixelThreads();
  // Called on the operation's thread with each reflection's indices before its profile,
  // then with the grid holding that profile, so that a window can show both as it goes.
  std::function<void(float h, float k, float l)> onReflection;
  std::function<void(const texture::DensityGrid& grid)> onProfile;
};

// The image and what a window keeps of the run.
struct TexturedModel {
  Image image;
  diffraction::CrystalState cell;   // with the metric and scattering factors it used
  diffraction::ReflectionList ref;  // retained reflections, ascending 2θ
  PoleTable poltab;                 // nres bins per reflection
  std::vector<float> tthgrid;       // express: the 9000-point grid, degrees
  std::vector<float> refprof;       // express: refprof(n, g) at (n − 1)·9000 + (g − 1)
  texture::DensityGrid grid;        // the pole figure's grid as the profiles leave it
};

// Throws velmor::Error with the window's message, as computeTexturedImage does first,
// without a crystal, for a reversed box and for a wavelength, crystallite size or pixel
// scale of 0.
void checkTexturedInputs(const diffraction::CrystalState& cell,
                         const experiment::Instrument& instrument, const TextureOptions& options);

// Bytes a run for the instrument's detector holds at its peak besides the profiles: the
// image, its painted picture and its text file.
std::uint64_t texturedImageBytes(const experiment::Instrument& instrument);

// Throws velmor::Error with the window's message without a crystal ("No Cell"), for a
// reversed box ("Ambiguos HKL parameters") and for a wavelength, crystallite size or pixel
// scale of 0; and when f_d_atm.dat cannot be read or a reflection has no pole figure.
// Reports progress per h of the box, per reflection's profile (express) and as the pixel
// loop's "Calc-Paint "; throws Cancelled when told to stop.
TexturedModel computeTexturedImage(const diffraction::CrystalState& cell,
                                   const experiment::Instrument& instrument,
                                   const texture::PoleFigure& polefigure,
                                   const TextureOptions& options, const Progress& progress = {});

}  // namespace velmor::textured
