#include "diffraction/intensitylist.hpp"

#include <utility>

#include "common/error.hpp"
#include "common/numbers.hpp"
#include "common/textfile.hpp"
#include "diffraction/metric.hpp"
#include "diffraction/strfact.hpp"

namespace velmor::diffraction {

std::string datahklText(const std::string& title, float dens, const std::vector<float>& outtth,
                        const std::vector<float>& outint) {
  TextWriter out;
  out.line(title);
  out.line("[*]");
  out.line(leadingBlankText(dens));
  out.line("[*]");
  for (std::size_t i = outtth.size(); i-- > 0;)
    out.line(leadingBlankText(outtth[i]) + "       " + leadingBlankText(outint[i]));
  out.line("[**]");
  return out.text();
}

std::optional<std::string> intensityRefusal(const CrystalState& cell,
                                            const experiment::Instrument& instrument,
                                            const ScanBox& box) {
  if (box.reversed()) return reversedBoxMessage;
  if (!cell.cellok) return "No Cell";
  if (instrument.wavelength == 0) return zeroWavelengthMessage;
  return std::nullopt;
}

IntensityList computeIntensityList(const CrystalState& cell,
                                   const experiment::Instrument& instrument, const ScanBox& box,
                                   const std::string& dataFolder) {
  if (const auto refused = intensityRefusal(cell, instrument, box)) throw Error(*refused);
  IntensityList out;
  out.cell = cell;
  celmetr(out.cell, dataFolder);
  out.ref = enumerateBox(out.cell, instrument.wavelength, box);
  mergeEqualAngles(out.ref, listMergeTolerance);

  std::vector<float>& outtth = out.outtth;
  std::vector<float>& outint = out.outint;
  for (std::size_t i = 0; i < out.ref.nscan(); ++i) {
    if (out.ref.refoff[i]) continue;
    outtth.push_back(out.ref.reftth[i]);
    outint.push_back(out.ref.refint[i]);
  }
  // Exchange sort into descending 2θ; the file is written from the end.
  for (std::size_t i = 0; i + 1 < outtth.size(); ++i) {
    for (std::size_t j = i + 1; j < outtth.size(); ++j) {
      if (outtth[i] < outtth[j]) {
        std::swap(outtth[i], outtth[j]);
        std::swap(outint[i], outint[j]);
      }
    }
  }
  return out;
}

}  // namespace velmor::diffraction
