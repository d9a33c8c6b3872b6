#include "diffraction/powder.hpp"

#include <utility>

#include "common/numbers.hpp"
#include "diffraction/metric.hpp"
#include "diffraction/modelhandover.hpp"
#include "diffraction/peak.hpp"
#include "diffraction/powderpattern.hpp"
#include "diffraction/ringimage.hpp"
#include "diffraction/textimage.hpp"

namespace velmor::diffraction {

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
  addPeak(w.powprof, w.tthgrid, xc, ymax, peakWidth2(xc, rec.wavelength, w.bri, w.crsz));
}

PowderImageJob powderImageJob(const Redresip& w, const RedresipLinks& links, int threads) {
  return {
      links.rec, links.shared.upHalf, w.tthgrid, w.powprof, dataPath(links.rec.symdir, "xrd3d.dat"),
      threads};
}

PowderImage runPowderImageJob(const PowderImageJob& job, const Progress& progress) {
  PowderImage out;
  out.image =
      computeRingImage(job.instrument, job.upHalf, job.tthgrid, job.powprof, progress, job.threads);
  out.written = writeForHandOver(out.image, job.path, progress, job.threads);
  return out;
}

void keepPowderImage(PowderImage result, const PowderImageJob& job, Redresip& w,
                     const RedresipLinks& links) {
  w.modimg = std::move(result.image);
  if (result.written.failed) throw *result.written.failed;
  links.model.showModel(result.written.shown, job.path);
  links.shared.l = -1;
  links.picprogr.clear();
}

}  // namespace velmor::diffraction
