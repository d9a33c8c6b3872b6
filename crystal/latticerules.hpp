// The Cell window's lattice rules on values: the space-group field sets the angles of its
// crystal system, a length field ties the lengths of the system, and every value is re-read
// from the text it is shown as (seven significant digits, common/numbers.hpp). A rule runs
// only when a value's new text differs from the one shown, so the texts take part; they stay
// with the caller (LatticeTexts), the core keeps values only.
#pragma once

#include <cstdint>
#include <string>

#include "crystal/crystal.hpp"

namespace velmor::crystal {

enum class Length { a, b, c };
enum class Angle { alpha, beta, gamma };

// The texts the lattice values are shown as, in the caller's keeping.
class LatticeTexts {
 public:
  virtual std::string& group() = 0;
  virtual std::string& length(Length which) = 0;
  virtual std::string& angle(Angle which) = 0;

 protected:
  ~LatticeTexts() = default;
};

// A new group text: the group is re-read from it and its system's angles are set. Returns
// false when the group is outside 1..230 (the window's "No Sym").
bool showGroup(WorkingCopy& edit, LatticeTexts& texts, const std::string& text);
// A new length text: the length is re-read from it and the tied lengths follow.
void showLength(WorkingCopy& edit, LatticeTexts& texts, Length which, const std::string& text);
void showAngle(WorkingCopy& edit, LatticeTexts& texts, Angle which, const std::string& text);
// Shows the working lattice values, then the group, as general number texts; each changed
// text runs its rule, so the group's angles are applied last. Returns what showGroup returns.
bool showLatticeValues(WorkingCopy& edit, LatticeTexts& texts);

// The initial working copy (cellinit): ten rows, platinum in row 1, group 225, a = b = c =
// 3.91 Å and right angles.
WorkingCopy initialWorkingCopy();
// A crystal into a working copy as ldcell puts it: the lattice values, the group, then the
// atoms as rows. The lattice still has to pass the fields' rules (showLatticeValues).
void putCrystal(WorkingCopy& edit, const Crystal& crystal);
// ldcell in a Cell window just opened: the working copy the read crystal leaves, its
// lattice values those the fields give back.
WorkingCopy workingCopyAsLoaded(const Crystal& read);

}  // namespace velmor::crystal
