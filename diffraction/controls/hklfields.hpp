// The texts of the reciprocal-lattice window's "HKL List" and "HKL scan" frames, and their
// reading into the values the calculations use.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "diffraction/hklselection.hpp"

namespace velmor::diffraction {

struct HklFields {
  std::array<std::string, 10> listh, listk, listl;       // rows 0..9, empty at start
  std::string h1txt = "-3", k1txt = "-3", l1txt = "-3";  // "From"
  std::string h2txt = "3", k2txt = "3", l2txt = "3";     // "To"
};

// "Reset HKL": empties the list rows and restores the box texts to -3..3.
void resetHkl(HklFields& fields);

// Each text with the lenient conversion of the window's fields, stored as 32 bits.
ScanBox readBox(const HklFields& fields);
// The rows whose three texts are all filled in; the others are skipped.
std::vector<HklEntry> readList(const HklFields& fields);
// Box and list into the selection; which frames are shown stays.
void readSelection(const HklFields& fields, HklSelection& selection);

}  // namespace velmor::diffraction
