#include "batch/workbench.hpp"

#include <cmath>

#include "common/error.hpp"
#include "common/numbers.hpp"
#include "crystal/cellfile.hpp"
#include "crystal/tryfile.hpp"
#include "diffraction/redresip.hpp"

namespace velmor::batch {
namespace {

// "--box H1:H2,K1:K2,L1:L2" into the "HKL scan" fields.
void setBox(diffraction::HklFields& hkl, const std::string& text) {
  const std::vector<std::string> axes = split(text, ',');
  std::vector<std::string> ends;
  for (const std::string& axis : axes) {
    const std::vector<std::string> range = split(axis, ':');
    if (range.size() == 2) ends.insert(ends.end(), range.begin(), range.end());
  }
  if (axes.size() != 3 || ends.size() != 6)
    throw UsageError("--box takes H1:H2,K1:K2,L1:L2, not '" + text + "'");
  for (const std::string& end : ends)
    if (std::abs(strictNumber(end, "--box")) > maxBoxIndex)
      throw UsageError("--box takes indices from -" + std::to_string(maxBoxIndex) + " to " +
                       std::to_string(maxBoxIndex) + ", not '" + end + "'");
  hkl.h1txt = ends[0];
  hkl.h2txt = ends[1];
  hkl.k1txt = ends[2];
  hkl.k2txt = ends[3];
  hkl.l1txt = ends[4];
  hkl.l2txt = ends[5];
}

}  // namespace

Workbench::Workbench(Session& session, const Arguments& args)
    : session_(session),
      handoff_(w.cell, session.rec()),
      poleIntake_(session, polefigr),
      uncell_({handoff_, poleIntake_, view_}) {
  if (args.has("--box")) setBox(w.hkl, args.text("--box"));
  if (args.has("--broadening")) {
    if (strictNumber(args.text("--broadening"), "--broadening") < 0)
      throw UsageError("--broadening needs a width of 0 or more");
    w.bri = float(numericValue(args.text("--broadening")));
  }
  if (args.has("--size")) {
    if (!(strictNumber(args.text("--size"), "--size") > 0))
      throw UsageError("--size needs a crystallite size above 0");
    w.crsz = float(numericValue(args.text("--size")));
  }
}

void Workbench::PoleIntake::datain(float xa, float ya, float za, float xb, float yb, float zb,
                                   float xc, float yc, float zc, std::int32_t inspgr) {
  const std::string& symdir = session.rec().symdir;
  try {
    const texture::CrystalSystem system = texture::crystalSystemOf(inspgr);
    // Only a missing file keeps the old operators and still takes the crystal in.
    std::optional<crystal::Generators> read;
    const std::string path =
        symdir.empty() ? "" : crystal::sympath(symdir, std::to_string(system.representative));
    if (symdir.empty() ||
        (crystal::missingFile(path) && !crystal::tryFile(path, session.screen.dialogs))) {
      session.screen.picker.showPicker("Space Group location");
    } else {
      try {
        read = crystal::readGenerators(path, system.representative);
      } catch (const Error& e) {
        throw Error(std::string(e.what()) + "\nCrystal not taken in");
      }
    }
    model.takeCrystal({xa, ya, za}, {xb, yb, zb}, {xc, yc, zc}, inspgr, std::move(read));
  } catch (const Error& e) {
    static_cast<platform::Dialogs&>(session.screen.dialogs).message(e.what());
  }
}

void Workbench::loadCell(const std::string& path) {
  // The reader's own Error names the line; the Cell window shows only "Wrong Format".
  if (!path.empty()) crystal::readCellFile(path);
  BatchDialogs& dialogs = session_.screen.dialogs;
  const std::size_t before = dialogs.messages.size();
  const platform::Screen screen = session_.screen.screen();
  const bool committed = path.empty() ? uncell_.ok(session_.dataFolder, screen)
                                      : uncell_.ldcell(path, session_.dataFolder, screen);
  if (!committed || !w.cell.cellok || dialogs.messages.size() != before)
    throw Error(dialogs.last("The crystal could not be handed over"),
                path.empty() ? session_.dataFolder : path);
  cellFile_ = path;
}

}  // namespace velmor::batch
