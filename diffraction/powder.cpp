#include "diffraction/powder.hpp"

#include <utility>

#include "common/numbers.hpp"
#include "diffraction/metric.hpp"
#include "diffraction/modelhandover.hpp"
#include "diffraction/peak.hpp"
#include "diffraction/ringimage.hpp"
#include "diffraction/strfact.hpp"
#include "diffraction/textimage.hpp"
#include "platform/progress.hpp"

namespace velmor::diffraction {
namespace {

void handProfile(const Redresip& w, profile::ProfileReceiver& cut1d) {
  for (std::size_t i = 0; i < w.powprof.size(); ++i) {
    cut1d.asngmod(static_cast<float>(i + 1), w.powprof[i],
                  static_cast<float>(static_cast<double>(w.tthgrid[i]) * pi / 180));
  }
  cut1d.asngend("pwd");
}

}  // namespace

void setTxtbri(Redresip& w, std::string text) {
  w.bri = static_cast<float>(numericValue(text));
  w.txtbri = std::move(text);
}

void setTxtcrsz(Redresip& w, std::string text) {
  w.crsz = static_cast<float>(numericValue(text));
  w.txtcrsz = std::move(text);
}

void sumpic(Redresip& w, const experiment::Experiment& rec, float xc, float ymax) {
  if (w.tthgrid.empty() || !(w.tthgrid.front() < xc && xc < w.tthgrid.back())) return;
  addPeak(w.powprof, w.tthgrid, xc, ymax, peakWidth2(xc, rec.lamb, w.bri, w.crsz));
}

void calculatePowder(Redresip& w, const RedresipLinks& links, const platform::Screen& screen) {
  const experiment::Experiment& rec = links.rec;
  showScan(w.hkl);
  const ScanBox box = readBox(w.hkl);
  if (!w.cell.cellok) {
    screen.dialogs.message("No Cell");
    return;
  }
  if (box.reversed()) screen.dialogs.message("Ambiguos HKL parameters");
  if (rec.lamb == 0 || w.crsz == 0) {
    screen.dialogs.message(rec.lamb == 0 ? zeroWavelengthMessage : zeroSizeMessage);
    return;
  }
  celmetr(w.cell, rec.symdir);
  w.npts = gridPoints;
  w.tthgrid = makeTthgrid();
  w.powprof.assign(gridPoints, 1.0f);

  links.cut1d.arnewmod(gridPoints);
  if (links.cut1d.imgpnt() == "arc") {
    // An arc cut's abscissa is an azimuth: replace it by an empty two-point profile.
    links.cut1d.arnew(2);
    links.cut1d.asng(1, 0, 0);
    links.cut1d.asng(2, 0, 0);
    links.cut1d.asngend("pwd");
  }

  platform::startProgress(links.picprogr, box.h1, box.h2);
  const std::vector<float> ks = boxValues(box.k1, box.k2);
  const std::vector<float> ls = boxValues(box.l1, box.l2);
  for (float h : boxValues(box.h1, box.h2)) {
    platform::showProgress(links.picprogr, box.h1, h, platform::paletteColour(4));
    for (float k : ks) {
      for (float l : ls) {
        const StructureFactor sf = strfact(w.cell, rec.lamb, h, k, l);
        sumpic(w, rec, static_cast<float>(static_cast<double>(sf.tth) * 180 / pi),
               static_cast<float>(static_cast<double>(sf.f2) * sf.lp));
      }
    }
  }
  links.picprogr.clear();
  handProfile(w, links.cut1d);

  if (screen.dialogs.message("2D Detector Model ?", platform::Buttons::YesNo) !=
      platform::Answer::Yes)
    return;
  if (rec.picmil == 0) {
    screen.dialogs.message(zeroScaleMessage);
    return;
  }
  w.modimg =
      ringImage(rec, links.shared.upHalf, w.tthgrid, w.powprof, screen.status, links.picprogr);
  const std::string path = dataPath(rec.symdir, "xrd3d.dat");
  writeTextImage(path, w.modimg, "Paint 3D", screen.status, links.picprogr);
  handOverModel(w.modimg, path, links.model, links.shared, links.picprogr);
}

}  // namespace velmor::diffraction
