/*
 * Builds the proper rotation groups of a crystal and a sample, with matrices and quaternions kept
 * index for index. It also gives a symmetric misorientation, equivalent directions and the
 * Euler-angle box that symmetry leaves.
 */
#include "odf/symmetrygroup.hpp"

#include <cmath>
#include <numbers>

#include "common/error.hpp"

namespace velmor::odf {
namespace {

bool sameRotation(const Quaternion& a, const Quaternion& b) {
  // The absolute value treats q and −q as one rotation.
  return std::abs(a.coeffs().dot(b.coeffs())) > 1 - 1e-9;
}

bool holds(const std::vector<Quaternion>& list, const Quaternion& q) {
  for (const Quaternion& p : list)
    if (sameRotation(p, q)) return true;
  return false;
}

// Duplicates are dropped, so every rotation appears once.
void add(RotationGroup& group, const Matrix3& m) {
  const Quaternion q = quaternionOf(m);
  if (holds(group.quaternions, q)) return;
  group.matrices.push_back(m);
  group.quaternions.push_back(q);
}

// Rotations of the group that fix the direction v (with the identity).
int stabiliserOrder(const RotationGroup& group, const Vector3& v) {
  int n = 0;
  for (const Matrix3& m : group.matrices) n += (m * v - v).norm() < 1e-9;
  return n;
}

bool turnsOver(const RotationGroup& group, const Vector3& v) {
  for (const Matrix3& m : group.matrices)
    if ((m * v + v).norm() < 1e-9) return true;
  return false;
}

}  // namespace

RotationGroup crystalRotations(const crystal::Generators& operations, const CellParameters& cell) {
  if (operations.symmat.empty()) throw Error("The space group has no symmetry operation");
  const Matrix3 a = cellMatrix(cell);
  const Matrix3 aInverse = a.inverse();
  RotationGroup group;
  // The identity always comes first.
  add(group, Matrix3::Identity());
  for (const auto& rows : operations.symmat) {
    Matrix3 w;
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) w(i, j) = rows[std::size_t(i)][std::size_t(j)];
    const double det = w.determinant();
    // Operations with determinant −1 are skipped: only proper rotations enter the group.
    if (std::abs(std::abs(det) - 1) > 1e-6)
      throw Error("A symmetry operation of the space group is not a rotation");
    if (det < 0) continue;
    // a·w·a⁻¹ turns an operation in cell coordinates into Cartesian ones; it must be orthogonal to
    // within 1e-4.
    const Matrix3 r = a * w * aInverse;
    if ((r * r.transpose() - Matrix3::Identity()).cwiseAbs().maxCoeff() > 1e-4)
      throw Error("The cell does not have the symmetry of its space group");
    // Orthonormalised so that products of rotations stay rotations to the last bit.
    add(group, quaternionOf(r).toRotationMatrix());
  }
  // Closure check: every product of two members must be a member.
  for (const Quaternion& p : group.quaternions)
    for (const Quaternion& q : group.quaternions)
      if (!holds(group.quaternions, p * q))
        throw Error("The rotations of the space group do not form a group");
  return group;
}

RotationGroup sampleRotations(SampleSymmetry symmetry) {
  RotationGroup group;
  add(group, Matrix3::Identity());
  // Orthorhombic adds the three two-fold rotations about x, y and z.
  if (symmetry == SampleSymmetry::orthorhombic) {
    add(group, Vector3(1, -1, -1).asDiagonal());
    add(group, Vector3(-1, 1, -1).asDiagonal());
    add(group, Vector3(-1, -1, 1).asDiagonal());
  }
  return group;
}

double misorientationAngle(const Quaternion& a, const Quaternion& b, const RotationGroup& crystal,
                           const RotationGroup& sample) {
  // The largest |w| of a⁻¹·c·b·s over all symmetric copies gives the smallest angle; min guards
  // acos against rounding above 1.
  double best = 0;  // largest |cos(ω/2)|
  const Quaternion ai = a.conjugate();
  for (const Quaternion& c : crystal.quaternions) {
    const Quaternion left = ai * c * b;
    for (const Quaternion& s : sample.quaternions) best = std::max(best, std::abs((left * s).w()));
  }
  return 2 * std::acos(std::min(1.0, best));
}

std::vector<Vector3> equivalentDirections(const Vector3& h, const RotationGroup& crystal) {
  std::vector<Vector3> out;
  for (const Matrix3& c : crystal.matrices)
    for (const double sign : {1.0, -1.0}) {
      // Both signs are taken and near-duplicates dropped; e.g. six rotations about z acting on
      // [001] give only ±z.
      const Vector3 v = sign * (c * h);
      bool seen = false;
      for (const Vector3& u : out) seen = seen || (u - v).norm() < 1e-9;
      if (!seen) out.push_back(v);
    }
  return out;
}

EulerBox eulerBox(const RotationGroup& crystal, const RotationGroup& sample) {
  const Vector3 z = Vector3::UnitZ();
  const double turn = 2 * std::numbers::pi;
  EulerBox box;
  // E.g. an orthorhombic sample fixes z with 2 rotations and flips it, so φ1 spans π/2. A cubic
  // crystal fixes z with 4 rotations (φ2 spans π/2) and flips it (Φ spans π/2).
  box.phi1 = turn / stabiliserOrder(sample, z);
  if (turnsOver(sample, z)) box.phi1 /= 2;
  box.Phi = turnsOver(crystal, z) ? std::numbers::pi / 2 : std::numbers::pi;
  box.phi2 = turn / stabiliserOrder(crystal, z);
  return box;
}

}  // namespace velmor::odf
