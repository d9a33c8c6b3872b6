#include "crystal/celledit.hpp"

#include "common/numbers.hpp"
#include "crystal/crystalsystem.hpp"

namespace velmor::crystal {

CellEditor::CellEditor() {
  edit_.clearRows(WorkingCopy::minRows);
  edit_.setRow(0, {78, "Pt", 0, 0, 0});
  setWorking(nearestInt(numericValue(fields_.spgrtxt)),
             static_cast<float>(numericValue(fields_.atxt)),
             static_cast<float>(numericValue(fields_.btxt)),
             static_cast<float>(numericValue(fields_.ctxt)),
             static_cast<float>(numericValue(fields_.txtalpha)),
             static_cast<float>(numericValue(fields_.txtbetha)),
             static_cast<float>(numericValue(fields_.txtganma)));
}

std::string& CellEditor::text(Length which) {
  return which == Length::a ? fields_.atxt : which == Length::b ? fields_.btxt : fields_.ctxt;
}
std::string& CellEditor::text(Angle which) {
  return which == Angle::alpha  ? fields_.txtalpha
         : which == Angle::beta ? fields_.txtbetha
                                : fields_.txtganma;
}
float& CellEditor::value(Length which) {
  return which == Length::a ? edit_.edita : which == Length::b ? edit_.editb : edit_.editc;
}
float& CellEditor::value(Angle which) {
  return which == Angle::alpha  ? edit_.editalpha
         : which == Angle::beta ? edit_.editbeta
                                : edit_.editgamma;
}

bool CellEditor::setSpgrtxt(const std::string& newText) {
  if (fields_.spgrtxt == newText) return true;
  fields_.spgrtxt = newText;
  edit_.editsg = nearestInt(numericValue(newText));
  const auto system = crystalSystem(edit_.editsg);
  if (!system) return false;
  const FixedAngles fixed = fixedAngles(*system);
  const std::pair<Angle, std::optional<float>> angles[] = {
      {Angle::alpha, fixed.alpha}, {Angle::beta, fixed.beta}, {Angle::gamma, fixed.gamma}};
  for (const auto& [which, degrees] : angles) {
    if (!degrees) continue;
    setAngle(which, *degrees == 90.0f ? "90" : "120");
    value(which) = *degrees;
  }
  return true;
}

void CellEditor::setLength(Length which, const std::string& newText) {
  std::string& field = text(which);
  if (field == newText) return;
  field = newText;
  value(which) = static_cast<float>(numericValue(newText));
  tieLengths(which);
}

void CellEditor::setAngle(Angle which, const std::string& newText) {
  std::string& field = text(which);
  if (field == newText) return;
  field = newText;
  value(which) = static_cast<float>(numericValue(newText));
}

void CellEditor::copyLength(Length from, Length to) {
  if (value(to) == value(from)) return;
  setLength(to, leadingBlankText(value(from)));
  // The field's own rule may have copied back a value rounded to seven digits.
  value(to) = value(from);
}

void CellEditor::tieLengths(Length typed) {
  switch (lengthTie(edit_.editsg)) {
    case LengthTie::none:
      return;
    case LengthTie::ab:
      if (typed != Length::c) copyLength(typed, typed == Length::a ? Length::b : Length::a);
      return;
    case LengthTie::abc:
      for (Length other : {Length::a, Length::b, Length::c})
        if (other != typed) copyLength(typed, other);
      return;
  }
}

void CellEditor::setWorking(std::int32_t sg, float a, float b, float c, float alpha, float beta,
                            float gamma) {
  edit_.editsg = sg;
  edit_.edita = a;
  edit_.editb = b;
  edit_.editc = c;
  edit_.editalpha = alpha;
  edit_.editbeta = beta;
  edit_.editgamma = gamma;
}

bool CellEditor::showWorkingValues() {
  for (Length which : {Length::a, Length::b, Length::c})
    setLength(which, generalText(value(which)));
  for (Angle which : {Angle::alpha, Angle::beta, Angle::gamma})
    setAngle(which, generalText(value(which)));
  return setSpgrtxt(generalText(static_cast<float>(edit_.editsg)));
}

}  // namespace velmor::crystal
