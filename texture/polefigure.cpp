#include "texture/polefigure.hpp"

#include <cmath>

#include "common/error.hpp"
#include "common/numbers.hpp"
#include "crystal/tryfile.hpp"
#include "platform/progress.hpp"
#include "texture/crystalsystem.hpp"
#include "texture/strictnumber.hpp"
#include "texture/symexp.hpp"

namespace velmor::texture {
namespace {

// Beyond this many cells a grid would take hundreds of megabytes and minutes per pole.
constexpr double maxGridCells = 5e7;
constexpr float initialResolution = 280;

float strictIndex(const std::string& text) {
  const auto value = strictNumber(text);
  if (!value) throw Error("The index \"" + text + "\" is not a number");
  return float(*value);
}

Vec3 unitNormal(const ReciprocalBasis& basis, float h, float k, float l) {
  const RecVec3 normal = reciprocalPoint(basis, h, k, l);
  if (isZero(normal)) throw Error("The indices give no plane (h = k = l = 0, or no cell)");
  return unitVector(directionOf(normal));
}

// An index as its field shows it.
float shownIndex(float value) {
  return strictIndex(leadingBlankText(value));
}

}  // namespace

void reflectionProfile(DensityGrid& grid, const ReciprocalBasis& basis, float h, float k, float l) {
  polprof(grid, unitNormal(basis, shownIndex(h), shownIndex(k), shownIndex(l)));
}

PoleFigure::PoleFigure(const experiment::Experiment& rec, platform::Dialogs& dialogs,
                       platform::PickerRequest& picker, platform::Canvas& pictask)
    : grid(emptyGrid(initialResolution)),
      rec_(rec),
      dialogs_(dialogs),
      picker_(picker),
      pictask_(pictask) {}

bool PoleFigure::refuse(const std::string& message) {
  dialogs_.message(message);
  return false;
}

void PoleFigure::datain(float xa, float ya, float za, float xb, float yb, float zb, float xc,
                        float yc, float zc, std::int32_t inspgr) {
  takein(xa, ya, za, xb, yb, zb, xc, yc, zc, inspgr);
}

bool PoleFigure::takein(float xa, float ya, float za, float xb, float yb, float zb, float xc,
                        float yc, float zc, std::int32_t inspgr) {
  const auto system = crystsys(inspgr);
  if (!system)
    return refuse("Space group " + std::to_string(inspgr) +
                  " is outside 1-230: crystal not taken in");
  // Only a missing file keeps the old operators and still takes the crystal in.
  crystal::Generators read = ops;
  if (rec_.symdir.empty()) {
    picker_.showPicker("Space Group location");
  } else {
    const std::string path = crystal::sympath(rec_.symdir, std::to_string(system->representative));
    if (crystal::missingFile(path) && !crystal::tryFile(path, dialogs_)) {
      picker_.showPicker("Space Group location");
    } else {
      try {
        read = crystal::readGenerators(path, system->representative);
      } catch (const Error& e) {
        return refuse(std::string(e.what()) + "\nCrystal not taken in");
      }
    }
  }
  fields.txtsymtr = system->name;
  sgnum = system->representative;
  ops = std::move(read);
  pfa = {xa, ya, za};
  pfb = {xb, yb, zb};
  pfc = {xc, yc, zc};
  basis = reciprocalBasis(pfa, pfb, pfc, VolumeScaling::inverse64Bits);
  cellin = -1;
  return true;
}

bool PoleFigure::takeNewGrid() {
  const float r = float(numericValue(fields.txtresl));
  if (std::floor(double(r)) * std::floor(double(r) / 2) > maxGridCells)
    return refuse("Resolution " + generalText(r) + " is too large");
  grid = emptyGrid(r);
  platform::startProgress(pictask_, 0, grid.resl);
  for (int i = 1; i <= grid.nazim; ++i)
    platform::showProgress(pictask_, 0, i, platform::paletteColour(9));
  pictask_.clear();
  return true;
}

bool PoleFigure::resetpol() {
  return takeNewGrid();
}

Vec3 PoleFigure::planeNormal(const std::string& h, const std::string& k,
                             const std::string& l) const {
  return unitNormal(basis, strictIndex(h), strictIndex(k), strictIndex(l));
}

bool PoleFigure::addpole() {
  if (fields.txth.empty() || fields.txtk.empty() || fields.txtl.empty() || cellin != -1)
    return refuse("No Cell");
  FracVec3 uvw;
  try {
    const Vec3 n = planeNormal(fields.txth, fields.txtk, fields.txtl);
    if (!fractionalFromCartesian(pfa, pfb, pfc, n, uvw))
      throw Error("The cell vectors are coplanar");
    if (ops.nop() <= 0) throw Error("No symmetry operators have been read for this crystal");
  } catch (const Error& e) {
    return refuse(e.what());
  }
  if (pfdone == -1) {
    if (!takeNewGrid()) return false;
    pfdone = 0;
  }
  eq = symexp(ops, uvw);
  const float width = float(numericValue(fields.txtw));
  const float height = float(numericValue(fields.txtrcero));
  platform::startProgress(pictask_, 0, double(eq.size()));
  for (std::size_t m = 0; m < eq.size(); ++m) {
    addGaussian(grid, unitVector(cartesianFromFractional(pfa, pfb, pfc, eq[m])), width, height);
    platform::showProgress(pictask_, 0, double(m + 1), platform::paletteColour(1));
  }
  pictask_.clear();
  return true;
}

void PoleFigure::computeProfile() {
  const Vec3 n = planeNormal(fields.txthpl, fields.txtkpl, fields.txtlpl);
  pfdone = -1;
  texture::polprof(grid, n);
}

bool PoleFigure::polprof() {
  try {
    computeProfile();
  } catch (const Error& e) {
    return refuse(e.what());
  }
  return true;
}

void PoleFigure::numhkl(float numr) {
  pfnum = numr;
  const std::size_t count = numr >= 1 ? std::size_t(std::floor(numr)) : 0;
  pfh.assign(count, 0.0f);
  pfk.assign(count, 0.0f);
  pfl.assign(count, 0.0f);
}

void PoleFigure::polhkl(float mih, float mik, float mil, float inum) {
  if (!(inum >= 1 && inum <= float(pfh.size())))
    throw Error("Reflection " + generalText(inum) + " is outside the announced list");
  const std::size_t at = std::size_t(inum) - 1;
  pfh[at] = mih;
  pfk[at] = mik;
  pfl[at] = mil;
}

void PoleFigure::calcpol(PoleDensityReceiver& to) {
  for (std::size_t r = 0; r < pfh.size(); ++r) {
    fields.txthpl = leadingBlankText(pfh[r]);
    fields.txtkpl = leadingBlankText(pfk[r]);
    fields.txtlpl = leadingBlankText(pfl[r]);
    if (onReflection) onReflection();
    reflectionProfile(grid, basis, pfh[r], pfk[r], pfl[r]);
    pfdone = -1;
    if (onProfile) onProfile();
    for (std::size_t k = 0; k < grid.pfprof.size(); ++k)
      to.indatapol(float(r + 1), float(k + 1), grid.pfprof[k]);
  }
}

}  // namespace velmor::texture
