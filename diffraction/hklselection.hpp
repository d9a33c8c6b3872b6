// The reciprocal-lattice window's choice of reflections: ten rows of an explicit hkl list
// (read only by the view) and the scan box that every calculation enumerates.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <vector>

namespace velmor::diffraction {

// Texts and visibility of the "HKL List" and "HKL scan" frames.
struct HklFields {
  std::array<std::string, 10> listh, listk, listl;       // rows 0..9, empty at start
  std::string h1txt = "-3", k1txt = "-3", l1txt = "-3";  // "From"
  std::string h2txt = "3", k2txt = "3", l2txt = "3";     // "To"
  bool frlisthkl = true;                                 // "HKL List" visible
  bool frhklscan = true;                                 // "HKL scan" visible
};

// "Reset HKL": empties the list rows and restores the box to -3..3.
void resetHkl(HklFields& fields);
// "switch to  HKL Scan" (every calculation does it first) and "switch to HKL list".
void showScan(HklFields& fields);
void showList(HklFields& fields);

// The box as numbers: each index runs in steps of 1 from its From to its To value.
struct ScanBox {
  float h1 = 0, h2 = 0, k1 = 0, k2 = 0, l1 = 0, l2 = 0;
  // A From above its To ("Ambiguous HKL parmeters").
  bool reversed() const { return h1 > h2 || k1 > k2 || l1 > l2; }
  // Number of hkl in the box (nscan).
  std::size_t count() const;
};

ScanBox readBox(const HklFields& fields);

// The values from..to in steps of 1 (0.5..2 gives 0.5, 1.5); none when from > to.
std::vector<float> boxValues(float from, float to);

}  // namespace velmor::diffraction
