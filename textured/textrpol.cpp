#include "textured/textrpol.hpp"

#include "common/numbers.hpp"
#include "diffraction/metric.hpp"
#include "diffraction/peak.hpp"
#include "diffraction/powder.hpp"
#include "diffraction/textimage.hpp"
#include "platform/progress.hpp"
#include "textured/texturedimage.hpp"
#include "textured/texturedreflections.hpp"

namespace velmor::diffraction {
namespace {

void run(bool express, Redresip& w, TexturedState& t, texture::PoleFigure& polefigr,
         const RedresipLinks& links, const platform::Screen& screen, int threads) {
  const experiment::Experiment& rec = links.rec;
  const float phi0 = float(numericValue(polefigr.fields.txtfigrot) * pi / 180);
  showScan(w.hkl);
  const ScanBox box = readBox(w.hkl);
  if (!w.cell.cellok) {
    screen.dialogs.message("No Cell");
    return;
  }
  if (box.reversed()) {
    screen.dialogs.message("Ambiguos HKL parameters");
    return;
  }
  if (rec.lamb == 0 || w.crsz == 0 || rec.picmil == 0) {
    screen.dialogs.message(rec.lamb == 0 ? zeroWavelengthMessage
                           : w.crsz == 0 ? zeroSizeMessage
                                         : zeroScaleMessage);
    return;
  }
  celmetr(w.cell, rec.symdir);

  platform::startProgress(screen.progress, box.h1, box.h2);
  ReflectionList ref = texturedReflections(w.cell, rec.lamb, box, [&](float h) {
    platform::showProgress(screen.progress, box.h1, h, platform::paletteColour(11));
  });
  const std::size_t numr = ref.nscan();

  // The table takes its bins from the grid itself, which keeps it in step with the
  // profiles even when the resolution field was edited after the last reset.
  PoleTable table(polefigr.grid.nbin, int(numr));
  polefigr.numhkl(float(numr));
  for (std::size_t n = 0; n < numr; ++n)
    polefigr.polhkl(ref.refh[n], ref.refk[n], ref.refl[n], float(n + 1));
  polefigr.calcpol(table);

  std::vector<float> tthgrid, refprof, w2;
  for (std::size_t n = 0; n < numr; ++n)
    w2.push_back(peakWidth2(ref.reftth[n], rec.lamb, w.bri, w.crsz));
  PeakSource peaks;
  peaks.grid = express;
  if (express) {
    tthgrid = makeTthgrid();
    refprof.assign(numr * tthgrid.size(), 1.0f);
    platform::startProgress(screen.progress, 0, double(numr));
    for (std::size_t n = 0; n < numr; ++n) {
      platform::showProgress(screen.progress, 0, double(n + 1), platform::paletteColour(9));
      addPeak(std::span(refprof).subspan(n * tthgrid.size(), tthgrid.size()), tthgrid,
              ref.reftth[n], ref.refint[n], w2[n]);
    }
    peaks.tthgrid = tthgrid;
    peaks.refprof = refprof;
  } else {
    peaks.w2 = w2;
  }

  Image image = texturedImage(rec, links.shared.upHalf, ref, table, phi0, peaks, screen.status,
                              screen.progress, threads);

  w.ref = std::move(ref);
  t.poltab = std::move(table);
  if (express) {
    w.npts = float(tthgrid.size());
    w.tthgrid = std::move(tthgrid);
    t.refprof = std::move(refprof);
  }
  w.modimg = std::move(image);

  const std::string path = dataPath(rec.symdir, "xrd3d.dat");
  writeTextImage(path, w.modimg, "Paint 3D ", screen.status, screen.progress);
  handOverImage(path, links.model, links.shared, screen.progress);
}

}  // namespace

void textrpol(Redresip& w, TexturedState& t, texture::PoleFigure& polefigr,
              const RedresipLinks& links, const platform::Screen& screen, int threads) {
  run(true, w, t, polefigr, links, screen, threads);
}

void textrpolpres(Redresip& w, TexturedState& t, texture::PoleFigure& polefigr,
                  const RedresipLinks& links, const platform::Screen& screen, int threads) {
  run(false, w, t, polefigr, links, screen, threads);
}

}  // namespace velmor::diffraction
