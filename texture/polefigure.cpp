#include "texture/polefigure.hpp"

#include <cmath>

#include "common/error.hpp"
#include "common/numbers.hpp"
#include "texture/strictnumber.hpp"
#include "texture/symexp.hpp"

namespace velmor::texture {
namespace {

// Beyond this many cells a grid would take hundreds of megabytes and minutes per pole.
constexpr double maxGridCells = 5e7;

Vec3 unitNormal(const ReciprocalBasis& basis, float h, float k, float l) {
  const RecVec3 normal = reciprocalPoint(basis, h, k, l);
  if (isZero(normal)) throw Error("The indices give no plane (h = k = l = 0, or no cell)");
  return unitVector(directionOf(normal));
}

// An index as its field shows it.
float shownIndex(float value) {
  return strictIndex(leadingBlankText(value));
}

DensityGrid freshGrid(float resolution, const Progress& progress) {
  if (std::floor(double(resolution)) * std::floor(double(resolution) / 2) > maxGridCells)
    throw Error("Resolution " + generalText(resolution) + " is too large");
  DensityGrid fresh = emptyGrid(resolution);
  for (int i = 1; i <= fresh.nazim; ++i) progress.report("", 0, i, fresh.resl, 9);
  return fresh;
}

}  // namespace

Vec3 profileNormal(const ReciprocalBasis& basis, float h, float k, float l) {
  return unitNormal(basis, shownIndex(h), shownIndex(k), shownIndex(l));
}

Vec3 poleNormal(const ReciprocalBasis& basis, float h, float k, float l) {
  return unitNormal(basis, h, k, l);
}

void reflectionProfile(DensityGrid& grid, const ReciprocalBasis& basis, float h, float k, float l) {
  polprof(grid, profileNormal(basis, h, k, l));
}

CrystalSystem crystalSystemOf(std::int32_t spaceGroup) {
  const auto system = crystsys(spaceGroup);
  if (!system)
    throw Error("Space group " + std::to_string(spaceGroup) +
                " is outside 1-230: crystal not taken in");
  return *system;
}

void PoleFigure::takeCrystal(Vec3 a, Vec3 b, Vec3 c, std::int32_t spaceGroup,
                             std::optional<crystal::Generators> operators) {
  const CrystalSystem system = crystalSystemOf(spaceGroup);
  systemName = system.name;
  sgnum = system.representative;
  if (operators) ops = std::move(*operators);
  pfa = a;
  pfb = b;
  pfc = c;
  basis = reciprocalBasis(pfa, pfb, pfc, VolumeScaling::inverse64Bits);
  cellin = -1;
}

void PoleFigure::resetGrid(float resolution, const Progress& progress) {
  grid = freshGrid(resolution, progress);
  pfdone = 0;
  poles.clear();
}

std::vector<FracVec3> PoleFigure::equivalentsOf(const PreferredPole& pole) const {
  if (!hasCrystal()) throw Error("No Cell");
  const Vec3 n = poleNormal(basis, pole.h, pole.k, pole.l);
  FracVec3 uvw;
  if (!fractionalFromCartesian(pfa, pfb, pfc, n, uvw)) throw Error("The cell vectors are coplanar");
  if (ops.nop() <= 0) throw Error("No symmetry operators have been read for this crystal");
  return symexp(ops, uvw);
}

Vec3 PoleFigure::directionOfEquivalent(const FracVec3& uvw) const {
  return unitVector(cartesianFromFractional(pfa, pfb, pfc, uvw));
}

std::vector<Vec3> PoleFigure::poleDirections(const PreferredPole& pole) const {
  std::vector<Vec3> directions;
  for (const FracVec3& uvw : equivalentsOf(pole)) directions.push_back(directionOfEquivalent(uvw));
  return directions;
}

void PoleFigure::addPreferredPole(const PreferredPole& pole, float resolution,
                                  const Progress& progress) {
  std::vector<FracVec3> equivalents = equivalentsOf(pole);
  // Built aside, so that a refused or stopped pole leaves the grid as it was.
  const bool fresh = pfdone == -1;
  DensityGrid next = fresh ? freshGrid(resolution, progress) : grid;
  for (std::size_t m = 0; m < equivalents.size(); ++m) {
    addGaussian(next, directionOfEquivalent(equivalents[m]), pole.width, pole.height);
    progress.report("", 0, double(m + 1), double(equivalents.size()), 1);
  }
  grid = std::move(next);
  pfdone = 0;
  eq = std::move(equivalents);
  if (fresh) poles.clear();
  poles.push_back(pole);
}

void PoleFigure::selectedProfile(float h, float k, float l) {
  const Vec3 n = unitNormal(basis, h, k, l);
  pfdone = -1;
  polprof(grid, n);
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

void PoleFigure::calcpol(PoleDensityReceiver& to,
                         const std::function<void(std::size_t reflection)>& onReflection,
                         const std::function<void()>& onProfile) {
  for (std::size_t r = 0; r < pfh.size(); ++r) {
    if (onReflection) onReflection(r);
    reflectionProfile(grid, basis, pfh[r], pfk[r], pfl[r]);
    pfdone = -1;
    if (onProfile) onProfile();
    for (std::size_t k = 0; k < grid.pfprof.size(); ++k)
      to.indatapol(float(r + 1), float(k + 1), grid.pfprof[k]);
  }
}

}  // namespace velmor::texture
