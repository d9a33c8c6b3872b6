// The "Symmetry Info" frame of the Cell window: the data folder and group number that
// name the symmetry file, the generators last read ("Sym Opr") and one generator shown
// ("View generator #").
#pragma once

#include <array>
#include <string>

#include "crystal/symmetry.hpp"
#include "platform/screen.hpp"

namespace velmor::crystal {

class SymmetryPanel {
 public:
  // Field texts as the frame shows them.
  std::string txtfilsym = "*no*";   // data folder
  std::string txtgrnm = "161";      // group number
  std::string txfil = "Text1";      // the symmetry file path
  std::string txtnop = "Text1";     // number of generators
  std::string txtgennum = "1";      // generator to view
  std::array<std::string, 9> matr;  // matr(i) shows row i mod 3 + 1, column i div 3 + 1
  std::array<std::string, 3> vectr;

  std::string sympath = crystal::sympath(txtfilsym, txtgrnm);
  Generators generators;

  // Changing either field rebuilds sympath and shows it in txfil.
  void setTxtfilsym(const std::string& text);
  void setTxtgrnm(const std::string& text);
  std::int32_t groupNumber() const;

  // "Sym Opr": reads the generators of the group in txtgrnm from the data folder. A missing
  // file (or no folder) asks for the picker in "Space Group location" mode; a malformed or
  // unreadable one shows what is wrong. The generators change only on success.
  bool symopr(const std::string& symdir, platform::Screen screen);
  // Puts generators read elsewhere in place and shows their count.
  void accept(Generators read);
  // "View generator #": numbers outside 1..nop are refused with a message.
  bool viewGenerator(platform::Dialogs& dialogs);
};

}  // namespace velmor::crystal
