#include "crystal/latticerules.hpp"

#include <utility>

#include "common/numbers.hpp"
#include "crystal/crystalsystem.hpp"

namespace velmor::crystal {
namespace {

float& value(WorkingCopy& edit, Length which) {
  return which == Length::a ? edit.edita : which == Length::b ? edit.editb : edit.editc;
}
float& value(WorkingCopy& edit, Angle which) {
  return which == Angle::alpha  ? edit.editalpha
         : which == Angle::beta ? edit.editbeta
                                : edit.editgamma;
}

void copyLength(WorkingCopy& edit, LatticeTexts& texts, Length from, Length to) {
  if (value(edit, to) == value(edit, from)) return;
  showLength(edit, texts, to, leadingBlankText(value(edit, from)));
  // The field's own rule may have copied back a value rounded to seven digits.
  value(edit, to) = value(edit, from);
}

void tieLengths(WorkingCopy& edit, LatticeTexts& texts, Length typed) {
  switch (lengthTie(edit.editsg)) {
    case LengthTie::none:
      return;
    case LengthTie::ab:
      if (typed != Length::c)
        copyLength(edit, texts, typed, typed == Length::a ? Length::b : Length::a);
      return;
    case LengthTie::abc:
      for (Length other : {Length::a, Length::b, Length::c})
        if (other != typed) copyLength(edit, texts, typed, other);
      return;
  }
}

// The texts of a Cell window just opened: those of the initial working copy.
class OpenedWindowTexts final : public LatticeTexts {
 public:
  explicit OpenedWindowTexts(const WorkingCopy& initial)
      : group_(generalText(static_cast<float>(initial.editsg))),
        lengths_{generalText(initial.edita), generalText(initial.editb),
                 generalText(initial.editc)},
        angles_{generalText(initial.editalpha), generalText(initial.editbeta),
                generalText(initial.editgamma)} {}
  std::string& group() override { return group_; }
  std::string& length(Length which) override { return lengths_[static_cast<int>(which)]; }
  std::string& angle(Angle which) override { return angles_[static_cast<int>(which)]; }

 private:
  std::string group_;
  std::string lengths_[3];
  std::string angles_[3];
};

}  // namespace

bool showGroup(WorkingCopy& edit, LatticeTexts& texts, const std::string& text) {
  if (texts.group() == text) return true;
  texts.group() = text;
  edit.editsg = nearestInt(numericValue(text));
  const auto system = crystalSystem(edit.editsg);
  if (!system) return false;
  const FixedAngles fixed = fixedAngles(*system);
  const std::pair<Angle, std::optional<float>> angles[] = {
      {Angle::alpha, fixed.alpha}, {Angle::beta, fixed.beta}, {Angle::gamma, fixed.gamma}};
  for (const auto& [which, degrees] : angles) {
    if (!degrees) continue;
    showAngle(edit, texts, which, *degrees == 90.0f ? "90" : "120");
    value(edit, which) = *degrees;
  }
  return true;
}

void showLength(WorkingCopy& edit, LatticeTexts& texts, Length which, const std::string& text) {
  std::string& shown = texts.length(which);
  if (shown == text) return;
  shown = text;
  value(edit, which) = static_cast<float>(numericValue(text));
  tieLengths(edit, texts, which);
}

void showAngle(WorkingCopy& edit, LatticeTexts& texts, Angle which, const std::string& text) {
  std::string& shown = texts.angle(which);
  if (shown == text) return;
  shown = text;
  value(edit, which) = static_cast<float>(numericValue(text));
}

bool showLatticeValues(WorkingCopy& edit, LatticeTexts& texts) {
  for (Length which : {Length::a, Length::b, Length::c})
    showLength(edit, texts, which, generalText(value(edit, which)));
  for (Angle which : {Angle::alpha, Angle::beta, Angle::gamma})
    showAngle(edit, texts, which, generalText(value(edit, which)));
  return showGroup(edit, texts, generalText(static_cast<float>(edit.editsg)));
}

WorkingCopy initialWorkingCopy() {
  WorkingCopy edit;
  edit.clearRows(WorkingCopy::minRows);
  edit.setRow(0, {78, "Pt", 0, 0, 0});
  edit.editsg = 225;
  edit.edita = edit.editb = edit.editc = 3.91f;
  edit.editalpha = edit.editbeta = edit.editgamma = 90.0f;
  return edit;
}

void putCrystal(WorkingCopy& edit, const Crystal& c) {
  edit.editsg = c.cellsg;
  edit.edita = c.cella;
  edit.editb = c.cellb;
  edit.editc = c.cellc;
  edit.editalpha = c.cellalpha;
  edit.editbeta = c.cellbeta;
  edit.editgamma = c.cellgamma;
  edit.clearRows(c.nasu());
  for (std::int32_t k = 0; k < c.nasu(); ++k) edit.setRow(k, c.atom(k));
}

WorkingCopy workingCopyAsLoaded(const Crystal& read) {
  WorkingCopy edit = initialWorkingCopy();
  OpenedWindowTexts texts(edit);
  putCrystal(edit, read);
  showLatticeValues(edit, texts);
  return edit;
}

}  // namespace velmor::crystal
