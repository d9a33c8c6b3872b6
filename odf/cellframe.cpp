#include "odf/cellframe.hpp"

#include <algorithm>
#include <cmath>

#include "common/error.hpp"

namespace velmor::odf {

Matrix3 cellMatrix(const CellParameters& cell) {
  const double al = radians(cell.alpha), be = radians(cell.beta), ga = radians(cell.gamma);
  // b·a = ab cos γ and b·c = bc cos α fix bx and bz; by completes the length b.
  const double bx = std::cos(ga);
  const double bz = (std::cos(al) - std::cos(ga) * std::cos(be)) / std::sin(be);
  const double by2 = 1 - bx * bx - bz * bz;
  if (!(cell.a > 0 && cell.b > 0 && cell.c > 0) || !(by2 > 1e-12) || !(std::sin(be) > 1e-6))
    throw Error("The cell has no volume");
  Matrix3 m;
  m.col(0) = Vector3(cell.a, 0, 0);
  m.col(1) = cell.b * Vector3(bx, std::sqrt(by2), bz);
  m.col(2) = Vector3(cell.c * std::cos(be), 0, cell.c * std::sin(be));
  return m;
}

Vector3 planeNormal(const CellParameters& cell, double h, double k, double l) {
  if (h == 0 && k == 0 && l == 0) throw Error("The indices 0 0 0 give no plane");
  // The reciprocal basis is the rows of the inverse cell matrix (Giacovazzo et al.,
  // Fundamentals of Crystallography, 3rd ed., ch. 2).
  const Vector3 g = cellMatrix(cell).inverse().transpose() * Vector3(h, k, l);
  return g.normalized();
}

}  // namespace velmor::odf
