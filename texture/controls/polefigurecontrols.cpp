#include "texture/controls/polefigurecontrols.hpp"

#include <memory>
#include <optional>

#include "common/error.hpp"
#include "common/numbers.hpp"
#include "crystal/controls/tryfile.hpp"
#include "platform/progress.hpp"
#include "texture/strictnumber.hpp"

namespace velmor::texture {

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

bool PoleFigureControls::refuse(const std::string& message) {
  dialogs_.message(message);
  return false;
}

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
          throw Error(std::string(e.what()) + "\nCrystal not taken in");
        }
      }
    }
    model.takeCrystal({xa, ya, za}, {xb, yb, zb}, {xc, yc, zc}, inspgr, std::move(read));
  } catch (const Error& e) {
    return refuse(e.what());
  }
  fields.txtsymtr = model.systemName;
  return true;
}

bool PoleFigureControls::resetpol() {
  try {
    model.resetGrid(float(numericValue(fields.txtresl)), stripProgress(pictask_));
  } catch (const Error& e) {
    return refuse(e.what());
  }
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
    model.addPreferredPole(pole, float(numericValue(fields.txtresl)), stripProgress(pictask_));
  } catch (const Error& e) {
    return refuse(e.what());
  }
  pictask_.clear();
  return true;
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
  fields.txtfigrot = rotation;
  pictask_.clear();
  return true;
}

bool PoleFigureControls::polprof() {
  try {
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
        showReflection(model.pfh[r], model.pfk[r], model.pfl[r]);
        if (onReflection) onReflection();
      },
      [this] {
        if (onProfile) onProfile();
      });
}

}  // namespace velmor::texture
