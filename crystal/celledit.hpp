// The Cell window's lattice fields and the working copy behind them. Each field keeps its
// text; setting a text that differs runs the field's rule, as the window does on every
// change, typed or set by the program: the space-group field sets the angles of its
// crystal system, a length field ties the lengths of the system. A window binds its
// fields to the set...() calls and shows the texts back after each call.
#pragma once

#include <string>

#include "crystal/crystal.hpp"

namespace velmor::crystal {

// What the window shows when setSpgrtxt refuses a group.
inline constexpr const char* noSymMessage = "No Sym";

enum class Length { a, b, c };
enum class Angle { alpha, beta, gamma };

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

  const WorkingCopy& edit() const { return edit_; }
  WorkingCopy& rows() { return edit_; }
  const CellFieldTexts& fields() const { return fields_; }

  // Returns false when a new group is outside 1..230; the window then shows "No Sym".
  bool setSpgrtxt(const std::string& text);
  void setLength(Length which, const std::string& text);
  void setAngle(Angle which, const std::string& text);

  // Puts lattice values and group into the working copy without touching the fields.
  void setWorking(std::int32_t sg, float a, float b, float c, float alpha, float beta, float gamma);
  // Writes the working lattice values, then the group, into their fields as general number
  // texts; each changed text runs its rule, so the group's angles are applied last.
  // Returns what setSpgrtxt returns for the group.
  bool showWorkingValues();

 private:
  std::string& text(Length which);
  std::string& text(Angle which);
  float& value(Length which);
  float& value(Angle which);
  void tieLengths(Length typed);
  void copyLength(Length from, Length to);

  WorkingCopy edit_;
  CellFieldTexts fields_;
};

}  // namespace velmor::crystal
