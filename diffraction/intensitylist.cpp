#include "diffraction/intensitylist.hpp"

#include <utility>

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

void calculateIntensities(Redresip& w, const experiment::Experiment& rec,
                          platform::Dialogs& dialogs) {
  showScan(w.hkl);
  const ScanBox box = readBox(w.hkl);
  if (box.reversed()) {
    dialogs.message("Ambiguous HKL parmeters");
    return;
  }
  const std::string title = dialogs.input("Face Name").value_or("");
  if (!w.cell.cellok) {
    dialogs.message("No Cell");
    return;
  }
  if (rec.lamb == 0) {
    // strfact divides by the wavelength.
    dialogs.message(zeroWavelengthMessage);
    return;
  }
  celmetr(w.cell, rec.symdir);
  ReflectionList list = enumerateBox(w.cell, rec.lamb, box);
  mergeEqualAngles(list, listMergeTolerance);

  std::vector<float> outtth, outint;
  for (std::size_t i = 0; i < list.nscan(); ++i) {
    if (list.refoff[i]) continue;
    outtth.push_back(list.reftth[i]);
    outint.push_back(list.refint[i]);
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
  writeFileAtomically(dataPath(rec.symdir, "datahkl.dat"),
                      datahklText(title, w.cell.dens, outtth, outint));
  w.ref = std::move(list);
  w.outtth = std::move(outtth);
  w.outint = std::move(outint);
}

}  // namespace velmor::diffraction
