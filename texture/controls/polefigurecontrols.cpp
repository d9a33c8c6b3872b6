/*
 * Drives a pole-figure model from the text fields of a control window. Each action reads the
 * fields and calls the model. If the model throws an Error, the action shows the message through
 * dialogs_ and returns false. leftOut_ holds poles set aside from the figure: poleList shows them
 * after the current poles, and addBack puts them in front again. setPoles builds the new figure on
 * a copy and only then replaces model. calcpol routes the model's per-reflection and profile
 * callbacks into the h, k, l fields and the optional onReflection and onProfile hooks.
 */
#include "texture/controls/polefigurecontrols.hpp"

#include <memory>
#include <optional>

#include "common/error.hpp"
#include "common/numbers.hpp"
#include "crystal/controls/tryfile.hpp"
#include "platform/progress.hpp"
#include "texture/strictnumber.hpp"

namespace velmor::texture {

// The strip is restarted only when a step's range or colour differs from the last one seen. Each
// step then only draws progress. The last stage lives in a shared_ptr, so copies of the returned
// Progress share it. The strip is captured by reference and must outlive the Progress.
Progress stripProgress(platform::Canvas& strip) {
  struct Stage {
    double from, to;
    int colour;
  };
  auto stage = std::make_shared<std::optional<Stage>>();
  return Progress([&strip, stage](const ProgressStep& step) {
    if (!*stage || (*stage)->from != step.from || (*stage)->to != step.to ||
        (*stage)->colour != step.colour) {
      platform::startProgress(strip, step.from, step.to);
      *stage = Stage{step.from, step.to, step.colour};
    }
    platform::showProgress(strip, step.from, step.done, platform::paletteColour(step.colour));
    return true;
  });
}

// Always returns false, so a caller can refuse and return in one statement.
bool PoleFigureControls::refuse(const std::string& message) {
  dialogs_.message(message);
  return false;
}

// Same as takein, with its success flag dropped.
void PoleFigureControls::datain(float xa, float ya, float za, float xb, float yb, float zb,
                                float xc, float yc, float zc, std::int32_t inspgr) {
  takein(xa, ya, za, xb, yb, zb, xc, yc, zc, inspgr);
}

bool PoleFigureControls::takein(float xa, float ya, float za, float xb, float yb, float zb,
                                float xc, float yc, float zc, std::int32_t inspgr) {
  try {
    const CrystalSystem system = crystalSystemOf(inspgr);
    // Only a missing file keeps the old operators and still takes the crystal in.
    std::optional<crystal::Generators> read;
    // With no space-group folder, the picker is offered and read stays empty. The crystal is still
    // taken in.
    if (rec_.symdir.empty()) {
      picker_.showPicker("Space Group location");
    } else {
      const std::string path = crystal::sympath(rec_.symdir, std::to_string(system.representative));
      if (crystal::missingFile(path) && !crystal::tryFile(path, dialogs_)) {
        picker_.showPicker("Space Group location");
      } else {
        try {
          read = crystal::readGenerators(path, system.representative);
        } catch (const Error& e) {
          // A failed read leaves before takeCrystal, so the model keeps its previous crystal. The
          // message gets a line added.
          throw Error(std::string(e.what()) + "\nCrystal not taken in");
        }
      }
    }
    model.takeCrystal({xa, ya, za}, {xb, yb, zb}, {xc, yc, zc}, inspgr, std::move(read));
  } catch (const Error& e) {
    return refuse(e.what());
  }
  // The system name text is updated only once the crystal has been accepted.
  fields.txtsymtr = model.systemName;
  return true;
}

bool PoleFigureControls::resetpol() {
  try {
    model.resetGrid(float(numericValue(fields.txtresl)), stripProgress(pictask_));
  } catch (const Error& e) {
    return refuse(e.what());
  }
  // Set-aside poles and the strip are cleared only after the grid reset succeeds.
  leftOut_.clear();
  pictask_.clear();
  return true;
}

bool PoleFigureControls::addpole() {
  if (fields.txth.empty() || fields.txtk.empty() || fields.txtl.empty() || !model.hasCrystal())
    return refuse("No Cell");
  try {
    PreferredPole pole;
    pole.h = strictIndex(fields.txth);
    pole.k = strictIndex(fields.txtk);
    pole.l = strictIndex(fields.txtl);
    pole.width = float(numericValue(fields.txtw));
    pole.height = float(numericValue(fields.txtrcero));
    // After a profile the pole starts the figure anew: the poles before are kept aside.
    std::vector<PreferredPole> before = model.pfdone == -1 ? model.poles : leftOut_;
    model.addPreferredPole(pole, float(numericValue(fields.txtresl)), stripProgress(pictask_));
    // leftOut_ is assigned only after addPreferredPole returns. A refused pole therefore leaves
    // the set-aside list as it was.
    leftOut_ = std::move(before);
  } catch (const Error& e) {
    return refuse(e.what());
  }
  pictask_.clear();
  return true;
}

namespace {

// For example, 1 1 0 with width 5 and height 2 gives "1 1 0, 5°, 2", with each number formatted by
// generalText.
std::string poleText(const PreferredPole& p) {
  return generalText(p.h) + " " + generalText(p.k) + " " + generalText(p.l) + ", " +
         generalText(p.width) + "\u00b0, " + generalText(p.height);
}

}  // namespace

std::vector<std::string> PoleFigureControls::poleList() const {
  std::vector<std::string> list;
  for (const PreferredPole& p : model.poles) list.push_back(poleText(p));
  for (const PreferredPole& p : leftOut_) list.push_back("left out: " + poleText(p));
  return list;
}

bool PoleFigureControls::rebuild(const std::vector<PreferredPole>& poles) {
  if (!setPoles(poles, fields.txtfigrot)) return false;
  leftOut_.clear();
  return true;
}

bool PoleFigureControls::removePole(std::size_t index) {
  if (index >= model.poles.size()) return false;
  std::vector<PreferredPole> rest = model.poles;
  rest.erase(rest.begin() + static_cast<std::ptrdiff_t>(index));
  // rebuild clears leftOut_, so it is copied first and restored after. The removed pole itself is
  // dropped. For example, poles [A,B,C] with index 1 rebuild as [A,C].
  const std::vector<PreferredPole> kept = leftOut_;
  if (!rebuild(rest)) return false;
  leftOut_ = kept;  // still there to add back
  return true;
}

bool PoleFigureControls::addBack() {
  if (leftOut_.empty()) return false;
  // Set-aside poles go first, then the current ones. For example, leftOut_ [A] and poles [B,C]
  // rebuild as [A,B,C], and rebuild then empties leftOut_.
  std::vector<PreferredPole> all = leftOut_;
  all.insert(all.end(), model.poles.begin(), model.poles.end());
  return rebuild(all);
}

bool PoleFigureControls::setPoles(const std::vector<PreferredPole>& poles,
                                  const std::string& rotation) {
  if (!model.hasCrystal()) return refuse("No Cell");
  try {
    // Built aside, so that a refused pole leaves the figure as it was.
    const float resolution = float(numericValue(fields.txtresl));
    PoleFigure next = model;
    next.resetGrid(resolution, stripProgress(pictask_));
    for (const PreferredPole& pole : poles)
      next.addPreferredPole(pole, resolution, stripProgress(pictask_));
    model = std::move(next);
  } catch (const Error& e) {
    return refuse(e.what());
  }
  // The rotation text changes only on success. rebuild passes the current txtfigrot, so for it
  // this text is unchanged.
  fields.txtfigrot = rotation;
  pictask_.clear();
  return true;
}

bool PoleFigureControls::polprof() {
  try {
    // Each index is parsed by strictIndex, and a bad entry throws before the model is called.
    model.selectedProfile(strictIndex(fields.txthpl), strictIndex(fields.txtkpl),
                          strictIndex(fields.txtlpl));
  } catch (const Error& e) {
    return refuse(e.what());
  }
  return true;
}

void PoleFigureControls::showReflection(float h, float k, float l) {
  fields.txthpl = leadingBlankText(h);
  fields.txtkpl = leadingBlankText(k);
  fields.txtlpl = leadingBlankText(l);
}

void PoleFigureControls::calcpol(PoleDensityReceiver& to) {
  model.calcpol(
      to,
      [this](std::size_t r) {
        // For each reflection r, its indices are written into the profile fields before the
        // optional hook runs.
        showReflection(model.pfh[r], model.pfk[r], model.pfl[r]);
        if (onReflection) onReflection();
      },
      [this] {
        if (onProfile) onProfile();
      });
}

}  // namespace velmor::texture
