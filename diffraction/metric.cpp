#include "diffraction/metric.hpp"

#include <cmath>

#include "common/error.hpp"
#include "diffraction/atomdata.hpp"

namespace velmor::diffraction {

std::string dataPath(const std::string& symdir, const std::string& name) {
  return symdir + "/" + name;
}

void metricTerms(CrystalState& cell) {
  const double a = cell.apar, b = cell.bpar, c = cell.cpar;
  const double ca = std::cos(static_cast<double>(cell.alfr));
  const double cb = std::cos(static_cast<double>(cell.betr));
  const double cg = std::cos(static_cast<double>(cell.gamr));
  const double sa = std::sin(static_cast<double>(cell.alfr));
  const double sb = std::sin(static_cast<double>(cell.betr));
  const double sg = std::sin(static_cast<double>(cell.gamr));
  const double radicand = 1 - ca * ca - cb * cb - cg * cg + 2 * ca * cb * cg;
  const double vol = a * b * c * std::sqrt(radicand);
  // Every later 1/d² divides by vol², so a flat cell is refused here.
  if (!(radicand > 0) || vol == 0)
    throw Error("Impossible cell: the angles and lengths give no volume");
  cell.s11 = static_cast<float>(b * b * c * c * sa * sa);
  cell.s22 = static_cast<float>(a * a * c * c * sb * sb);
  cell.s33 = static_cast<float>(a * a * b * b * sg * sg);
  cell.s12 = static_cast<float>(a * b * c * c * (ca * cb - cg));
  cell.s23 = static_cast<float>(a * a * b * c * (cb * cg - ca));
  cell.s13 = static_cast<float>(a * b * b * c * (cg * ca - cb));
  cell.vol = static_cast<float>(vol);
}

void celmetr(CrystalState& cell, const std::string& symdir) {
  CrystalState next = cell;
  metricTerms(next);
  const auto coefficients = readScatteringCoefficients(dataPath(symdir, "f_d_atm.dat"), cell.atsym);
  const auto n = static_cast<std::size_t>(cell.natm);
  next.fa.assign(n, {});
  next.fb.assign(n, {});
  next.fc.assign(n, 0.0f);
  next.fat.assign(n, 0.0f);
  for (std::size_t i = 0; i < n && i < coefficients.size(); ++i) {
    next.fa[i] = coefficients[i].a;
    next.fb[i] = coefficients[i].b;
    next.fc[i] = coefficients[i].c;
  }
  cell = std::move(next);
}

void closeCrystal(CrystalState& cell, const std::string& symdir) {
  CrystalState next = cell;
  celmetr(next, symdir);
  const auto masses = readAtomicMasses(dataPath(symdir, "mass_atm.dat"), next.atsym);
  next.masa = 0;
  for (const auto& atom : masses)
    for (double mass : atom) next.masa = static_cast<float>(next.masa + mass);
  next.dens = static_cast<float>(static_cast<double>(next.masa) / next.vol);
  cell = std::move(next);
}

}  // namespace velmor::diffraction
