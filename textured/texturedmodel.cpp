#include "textured/texturedmodel.hpp"

#include "common/error.hpp"
#include "common/memory.hpp"
#include "common/numbers.hpp"
#include "diffraction/metric.hpp"
#include "diffraction/peak.hpp"
#include "diffraction/powder.hpp"
#include "diffraction/strfact.hpp"
#include "textured/texturedimage.hpp"
#include "textured/texturedreflections.hpp"

namespace velmor::textured {
namespace {

// Palette entries of the progress strip: the box's h, then the reflections' profiles.
constexpr int boxColour = 11, profileColour = 9;

}  // namespace

void checkTexturedInputs(const diffraction::CrystalState& cell,
                         const experiment::Instrument& instrument, const TextureOptions& options) {
  if (!cell.cellok) throw Error("No Cell");
  if (options.box.reversed()) throw Error("Ambiguos HKL parameters");
  if (instrument.wavelength == 0) throw Error(diffraction::zeroWavelengthMessage);
  if (options.crsz == 0) throw Error(diffraction::zeroSizeMessage);
  if (instrument.pixelsPerMm == 0) throw Error(diffraction::zeroScaleMessage);
}

std::uint64_t texturedImageBytes(const experiment::Instrument& instrument) {
  // The image and the Model window's copy of it; xrd3d.dat is written as it is formatted.
  return detectorPixels(instrument.detectorWidth, instrument.detectorHeight) * 2 * sizeof(float);
}

TexturedModel computeTexturedImage(const diffraction::CrystalState& cell,
                                   const experiment::Instrument& instrument,
                                   const texture::PoleFigure& polefigure,
                                   const TextureOptions& options, const Progress& progress) {
  checkTexturedInputs(cell, instrument, options);
  experiment::checkImageMemory(instrument, texturedImageBytes(instrument));
  TexturedModel out;
  out.cell = cell;
  diffraction::celmetr(out.cell, options.dataFolder);

  const diffraction::ScanBox& box = options.box;
  out.ref = texturedReflections(out.cell, instrument.wavelength, box, [&](float h) {
    progress.report("", box.h1, h, box.h2, boxColour);
  });
  const diffraction::ReflectionList& ref = out.ref;
  const std::size_t numr = ref.nscan();

  // The table takes its bins from the grid itself, which keeps it in step with the
  // profiles even when the resolution field was edited after the last reset.
  out.grid = polefigure.grid;
  out.poltab = PoleTable(out.grid.nbin, int(numr));
  for (std::size_t n = 0; n < numr; ++n) {
    if (options.onReflection) options.onReflection(ref.refh[n], ref.refk[n], ref.refl[n]);
    texture::reflectionProfile(out.grid, polefigure.basis, ref.refh[n], ref.refk[n], ref.refl[n]);
    if (options.onProfile) options.onProfile(out.grid);
    for (std::size_t k = 0; k < out.grid.pfprof.size(); ++k)
      out.poltab.indatapol(float(n + 1), float(k + 1), out.grid.pfprof[k]);
  }

  std::vector<float> w2;
  for (std::size_t n = 0; n < numr; ++n)
    w2.push_back(
        diffraction::peakWidth2(ref.reftth[n], instrument.wavelength, options.bri, options.crsz));
  PeakSource peaks;
  peaks.grid = options.express;
  if (options.express) {
    out.tthgrid = diffraction::makeTthgrid();
    const std::size_t npts = out.tthgrid.size();
    out.refprof.assign(numr * npts, 1.0f);
    for (std::size_t n = 0; n < numr; ++n) {
      progress.report("", 0, double(n + 1), double(numr), profileColour);
      diffraction::addPeak(std::span(out.refprof).subspan(n * npts, npts), out.tthgrid,
                           ref.reftth[n], ref.refint[n], w2[n]);
    }
    peaks.tthgrid = out.tthgrid;
    peaks.refprof = out.refprof;
  } else {
    peaks.w2 = w2;
  }
  out.image = texturedImage(instrument, options.upHalf, ref, out.poltab, options.rotation, peaks,
                            progress, options.threads);
  return out;
}

}  // namespace velmor::textured
