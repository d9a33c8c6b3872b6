// The rotations that leave a crystal or a sample as it is.
//
// The crystal's proper rotation group comes from its space group: the rotation parts W of
// the operations (fractional coordinates) with det W = +1, taken to the Cartesian frame as
// A·W·A⁻¹ with A the cell matrix (cellframe.hpp), without repeats. An orientation g and
// c·g·s (c of the crystal's group, s of the sample's) describe the same crystallites.
// Pole figures are centrosymmetric besides (Friedel's law): h and −h give one pole figure,
// whether or not the space group holds the inversion.
#pragma once

#include <vector>

#include "crystal/symmetry.hpp"
#include "odf/cellframe.hpp"

namespace velmor::odf {

struct RotationGroup {
  std::vector<Matrix3> matrices;
  std::vector<Quaternion> quaternions;  // the same rotations
  std::size_t order() const { return matrices.size(); }
};

// From the operations of a space group as crystal::readGenerators gives them. Throws Error
// when there is no operation, when an operation is not a rotation of the cell (a cell of
// another system than the group's) or when the rotations do not form a group.
RotationGroup crystalRotations(const crystal::Generators& operations, const CellParameters& cell);

enum class SampleSymmetry {
  triclinic,     // the identity alone
  orthorhombic,  // two-fold axes along sample x, y and z (rolling)
};
RotationGroup sampleRotations(SampleSymmetry symmetry);

// The angle between two orientations as the symmetries leave it: the smallest angle from
// a to any c·b·s, [0, π].
double misorientationAngle(const Quaternion& a, const Quaternion& b, const RotationGroup& crystal,
                           const RotationGroup& sample);

// The distinct directions ±c·h (c of the group) of a unit crystal direction h: the poles
// one pole figure holds.
std::vector<Vector3> equivalentDirections(const Vector3& h, const RotationGroup& crystal);

// The Euler box (radians) holding every orientation at least once under both symmetries:
// φ1 up to 2π over the sample's rotations about z, halved again by a sample two-fold axis
// normal to z; Φ up to π/2 when the crystal has a two-fold axis normal to z, else π; φ2 up
// to 2π over the crystal's rotations about z (cubic with orthorhombic sample: 90°, 90°,
// 90°; cubic with triclinic: 360°, 90°, 90°).
struct EulerBox {
  double phi1 = 0, Phi = 0, phi2 = 0;
};
EulerBox eulerBox(const RotationGroup& crystal, const RotationGroup& sample);

}  // namespace velmor::odf
