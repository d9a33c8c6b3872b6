// The Cell window's lattice fields and the working copy behind them. Each field keeps its
// text; setting a text that differs runs the field's rule (crystal/latticerules.hpp), as the
// window does on every change, typed or set by the program. A window binds its fields to
// the set...() calls and shows the texts back after each call.
#pragma once

#include <string>

#include "crystal/crystal.hpp"
#include "crystal/latticerules.hpp"

namespace velmor::crystal {

// What the window shows when setSpgrtxt refuses a group.
inline constexpr const char* noSymMessage = "No Sym";

struct CellFieldTexts {
  std::string spgrtxt = "225";
  std::string atxt = "3.91", btxt = "3.91", ctxt = "3.91";
  std::string txtalpha = "90", txtbetha = "90", txtganma = "90";
};

class CellEditor {
 public:
  // The initial working copy (cellinit): ten rows, platinum in row 1, the lattice and
  // group read from the fields' initial texts.
  CellEditor();
  // A copy binds its rules to its own fields.
  CellEditor(const CellEditor& other) : edit_(other.edit_), fields_(other.fields_) {}
  CellEditor& operator=(const CellEditor& other) {
    edit_ = other.edit_;
    fields_ = other.fields_;
    return *this;
  }

  const WorkingCopy& edit() const { return edit_; }
  WorkingCopy& rows() { return edit_; }
  const CellFieldTexts& fields() const { return fields_; }

  // Returns false when a new group is outside 1..230; the window then shows "No Sym".
  bool setSpgrtxt(const std::string& text) { return showGroup(edit_, texts_, text); }
  void setLength(Length which, const std::string& text) { showLength(edit_, texts_, which, text); }
  void setAngle(Angle which, const std::string& text) { showAngle(edit_, texts_, which, text); }

  // Writes the working lattice values, then the group, into their fields as general number
  // texts; each changed text runs its rule, so the group's angles are applied last.
  // Returns what setSpgrtxt returns for the group.
  bool showWorkingValues() { return showLatticeValues(edit_, texts_); }

 private:
  // The fields' texts as the rules see them.
  class FieldTexts final : public LatticeTexts {
   public:
    explicit FieldTexts(CellFieldTexts& fields) : fields_(fields) {}
    std::string& group() override { return fields_.spgrtxt; }
    std::string& length(Length which) override;
    std::string& angle(Angle which) override;

   private:
    CellFieldTexts& fields_;
  };

  WorkingCopy edit_;
  CellFieldTexts fields_;
  FieldTexts texts_{fields_};
};

// A crystal into the editor as ldcell and Cancel put it: the lattice through the fields'
// rules (so the values are those the fields give back), then the atoms as rows.
// Returns false when the group has no crystal system (the window's "No Sym").
bool loadIntoEditor(CellEditor& editor, const Crystal& crystal);

}  // namespace velmor::crystal
