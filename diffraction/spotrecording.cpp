#include "diffraction/spotrecording.hpp"

#include "common/numbers.hpp"
#include "common/textfile.hpp"
#include "diffraction/metric.hpp"
#include "diffraction/spotimage.hpp"
#include "diffraction/strfact.hpp"

namespace velmor::diffraction {
namespace {

void resizeLists(SpotList& s, std::size_t n) {
  for (auto* list : {&s.spx, &s.spy, &s.spi, &s.sph, &s.spk, &s.spl}) list->resize(n, 0.0f);
}

}  // namespace

void datbegn(SpotList& spots) {
  spots = SpotList{};
  resizeLists(spots, 50);
  spots.spcap = 50;
  spots.recflag = -1;
}

bool addspot(SpotList& s, CrystalState& cell, float wavelength, float intspos, float x, float y,
             float h, float k, float l) {
  const StructureFactor sf = strfact(cell, wavelength, h, k, l);
  const auto intensity =
      static_cast<float>(static_cast<double>(sf.f2) * sf.lp * static_cast<double>(intspos));
  // Written as "not above" so that a NaN (no wavelength yet) is never recorded either.
  if (!(intensity > 0.1f)) return false;
  s.nspot += 1;
  if (s.nspot > s.spcap) {
    s.spcap += 150;
    resizeLists(s, static_cast<std::size_t>(s.spcap));
  }
  const auto i = static_cast<std::size_t>(s.nspot) - 1;
  s.spx[i] = x;
  s.spy[i] = y;
  s.spi[i] = intensity;
  s.sph[i] = h;
  s.spk[i] = k;
  s.spl[i] = l;
  return true;
}

std::string spotListText(const SpotList& s) {
  TextWriter out;
  const auto n = static_cast<std::size_t>(s.nspot);
  for (std::size_t i = 0; i < n && i < s.spi.size(); ++i) {
    if (!(s.spi[i] > 0.1f)) continue;
    const float values[] = {
        static_cast<float>(i + 1), s.spx[i], s.spy[i], s.spi[i], s.sph[i], s.spk[i], s.spl[i]};
    for (std::size_t f = 0; f < spotLabels.size(); ++f) {
      out.line(spotLabels[f]);
      out.line(leadingBlankText(values[f]));
    }
  }
  return out.text();
}

std::string enddatQuestion(float nspot) {
  const auto est = static_cast<float>(static_cast<double>(nspot) * 0.01 + 0.5);
  return "total of points = " + leadingBlankText(nspot) +
         "\restimated time = " + leadingBlankText(est) + "min\r\r\r continue ?";
}

float endRecording(SpotList& spots, const std::string& folder) {
  const std::string text = spotListText(spots);
  const float nspot = spots.nspot;
  resizeLists(spots, 0);
  resizeLists(spots, 2);
  spots.spcap = 2;
  spots.recflag = 0;
  writeFileAtomically(dataPath(folder, "intspos.dat"), text);
  return nspot;
}

}  // namespace velmor::diffraction
