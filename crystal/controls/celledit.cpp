#include "crystal/controls/celledit.hpp"

#include "common/numbers.hpp"

namespace velmor::crystal {

CellEditor::CellEditor() {
  edit_.clearRows(WorkingCopy::minRows);
  edit_.setRow(0, {78, "Pt", 0, 0, 0});
  edit_.editsg = nearestInt(numericValue(fields_.spgrtxt));
  edit_.edita = static_cast<float>(numericValue(fields_.atxt));
  edit_.editb = static_cast<float>(numericValue(fields_.btxt));
  edit_.editc = static_cast<float>(numericValue(fields_.ctxt));
  edit_.editalpha = static_cast<float>(numericValue(fields_.txtalpha));
  edit_.editbeta = static_cast<float>(numericValue(fields_.txtbetha));
  edit_.editgamma = static_cast<float>(numericValue(fields_.txtganma));
}

std::string& CellEditor::FieldTexts::length(Length which) {
  return which == Length::a ? fields_.atxt : which == Length::b ? fields_.btxt : fields_.ctxt;
}
std::string& CellEditor::FieldTexts::angle(Angle which) {
  return which == Angle::alpha  ? fields_.txtalpha
         : which == Angle::beta ? fields_.txtbetha
                                : fields_.txtganma;
}

bool loadIntoEditor(CellEditor& editor, const Crystal& c) {
  putCrystal(editor.rows(), c);
  return editor.showWorkingValues();
}

}  // namespace velmor::crystal
