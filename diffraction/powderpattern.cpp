#include "diffraction/powderpattern.hpp"

#include "common/error.hpp"
#include "common/memory.hpp"
#include "common/numbers.hpp"
#include "diffraction/metric.hpp"
#include "diffraction/peak.hpp"
#include "diffraction/ringimage.hpp"
#include "diffraction/strfact.hpp"

namespace velmor::diffraction {
namespace {

constexpr int boxColour = 4;  // the strip's colour while the box is scanned

}  // namespace

std::optional<std::string> powderRefusal(const CrystalState& cell,
                                         const experiment::Instrument& instrument, float crsz) {
  if (!cell.cellok) return "No Cell";
  if (instrument.wavelength == 0) return zeroWavelengthMessage;
  if (crsz == 0) return zeroSizeMessage;
  return std::nullopt;
}

PowderProfile computePowderProfile(const CrystalState& cell,
                                   const experiment::Instrument& instrument,
                                   const PowderOptions& options, const Progress& progress) {
  if (const auto refused = powderRefusal(cell, instrument, options.crsz)) throw Error(*refused);
  PowderProfile out;
  out.cell = cell;
  celmetr(out.cell, options.dataFolder);
  out.tthgrid = makeTthgrid();
  out.powprof.assign(gridPoints, 1.0f);

  const ScanBox& box = options.box;
  const std::vector<float> ks = boxValues(box.k1, box.k2);
  const std::vector<float> ls = boxValues(box.l1, box.l2);
  const float first = out.tthgrid.front(), last = out.tthgrid.back();
  for (float h : boxValues(box.h1, box.h2)) {
    progress.report("", box.h1, h, box.h2, boxColour);
    for (float k : ks) {
      for (float l : ls) {
        const StructureFactor sf = strfact(out.cell, instrument.wavelength, h, k, l);
        const auto xc = static_cast<float>(static_cast<double>(sf.tth) * 180 / pi);
        const auto ymax = static_cast<float>(static_cast<double>(sf.f2) * sf.lp);
        // sumpic: a peak counts only strictly inside the grid.
        if (!(first < xc && xc < last)) continue;
        addPeak(out.powprof, out.tthgrid, xc, ymax,
                peakWidth2(xc, instrument.wavelength, options.bri, options.crsz));
      }
    }
  }
  return out;
}

Image computeRingImage(const experiment::Instrument& instrument, bool upHalf,
                       std::span<const float> tthgrid, std::span<const float> powprof,
                       const Progress& progress, int threads) {
  if (instrument.pixelsPerMm == 0) throw Error(zeroScaleMessage);
  experiment::checkImageMemory(instrument, powderBytes(instrument, true));
  return ringImage(instrument, upHalf, tthgrid, powprof, progress, threads);
}

std::uint64_t powderBytes(const experiment::Instrument& instrument, bool image) {
  const std::uint64_t profile = 2 * gridPoints * sizeof(float);
  if (!image) return profile;
  // The image and the Model window's copy; the text file is written as it is formatted.
  return profile +
         detectorPixels(instrument.detectorWidth, instrument.detectorHeight) * 2 * sizeof(float);
}

}  // namespace velmor::diffraction
