// The reciprocal-lattice window's choice of reflections as values: the scan box that every
// calculation enumerates and the explicit hkl list (read only by the view). Their texts are
// the window's (diffraction/controls/hklfields.hpp).
#pragma once

#include <cstddef>
#include <vector>

namespace velmor::diffraction {

// The box as numbers: each index runs in steps of 1 from its From to its To value.
struct ScanBox {
  float h1 = 0, h2 = 0, k1 = 0, k2 = 0, l1 = 0, l2 = 0;
  // A From above its To ("Ambiguous HKL parmeters").
  bool reversed() const { return h1 > h2 || k1 > k2 || l1 > l2; }
  // Number of hkl in the box (nscan).
  std::size_t count() const;
};

// One complete row of the "HKL List".
struct HklEntry {
  float h = 0, k = 0, l = 0;
};

struct HklSelection {
  ScanBox box{-3, 3, -3, 3, -3, 3};  // "HKL scan": From -3 -3 -3 To 3 3 3 at start
  std::vector<HklEntry> list;        // the complete rows of "HKL List", top to bottom
  bool listVisible = true;           // frlisthkl: "HKL List" shown
  bool scanVisible = true;           // frhklscan: "HKL scan" shown
};

// "Reset HKL": empties the list and restores the box to -3..3; the frames stay as they are.
void resetHkl(HklSelection& selection);
// "switch to  HKL Scan" (every calculation does it first) and "switch to HKL list".
void showScan(HklSelection& selection);
void showList(HklSelection& selection);

// The values from..to in steps of 1 (0.5..2 gives 0.5, 1.5); none when from > to.
std::vector<float> boxValues(float from, float to);

}  // namespace velmor::diffraction
