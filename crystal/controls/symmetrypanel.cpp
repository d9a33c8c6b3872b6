#include "crystal/controls/symmetrypanel.hpp"

#include "common/error.hpp"
#include "common/numbers.hpp"
#include "crystal/controls/tryfile.hpp"

namespace velmor::crystal {

void SymmetryPanel::setTxtfilsym(const std::string& text) {
  if (txtfilsym == text) return;
  txtfilsym = text;
  txfil = sympath = crystal::sympath(txtfilsym, txtgrnm);
}

void SymmetryPanel::setTxtgrnm(const std::string& text) {
  if (txtgrnm == text) return;
  txtgrnm = text;
  txfil = sympath = crystal::sympath(txtfilsym, txtgrnm);
}

std::int32_t SymmetryPanel::groupNumber() const {
  return nearestInt(numericValue(txtgrnm));
}

bool SymmetryPanel::symopr(const std::string& symdir, platform::Screen screen) {
  setTxtfilsym(symdir);
  if (txtfilsym.empty() || (missingFile(sympath) && !tryFile(sympath, screen.dialogs))) {
    screen.picker.showPicker("Space Group location");
    return false;
  }
  try {
    accept(readGenerators(sympath, groupNumber()));
    return true;
  } catch (const Error& e) {
    screen.dialogs.message(e.what());
    return false;
  }
}

void SymmetryPanel::accept(Generators read) {
  generators = std::move(read);
  txtnop = generalText(static_cast<float>(generators.nop()));
}

bool SymmetryPanel::viewGenerator(platform::Dialogs& dialogs) {
  const std::int32_t k = nearestInt(numericValue(txtgennum));
  if (k < 1 || k > generators.nop()) {
    dialogs.message("There is no generator #" + std::to_string(k) + ": the group has " +
                    std::to_string(generators.nop()) + " generators");
    return false;
  }
  const auto g = static_cast<std::size_t>(k - 1);
  for (std::size_t i = 0; i < 9; ++i) matr[i] = generalText(generators.symmat[g][i % 3][i / 3]);
  for (std::size_t i = 0; i < 3; ++i) vectr[i] = generalText(generators.symvec[g][i]);
  return true;
}

}  // namespace velmor::crystal
