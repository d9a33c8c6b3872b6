// The main components of a distribution: its local maxima (on the Euler grid, neighbours
// across the box's edges by symmetry, then refined on the continuous distribution), each
// with its peak value and the volume fraction within a radius of it, symmetry included.
#pragma once

#include <string>
#include <vector>

#include "odf/eulergrid.hpp"

namespace velmor::odf {

struct Component {
  Quaternion orientation = Quaternion::Identity();
  EulerAngles angles;  // of the orientation's copy in the Euler box
  double peak = 0;     // f there
  double volumeFraction = 0;
};

struct ComponentSettings {
  double radius = 15 * 0.017453292519943295;  // of the volume fraction, radians
  double minimumPeak = 2;                     // maxima lower than this are not components
};

// Components by decreasing peak; maxima within the grid step of a higher one (symmetry
// included) are the same component.
std::vector<Component> findComponents(const KernelOdf& odf, const EulerGrid& grid,
                                      const ComponentSettings& settings = {});

// ∫ f dg over the orientations within radius of g or of any of its copies c·g·s: a
// quadrature over the ball about g (radial Gauss–Legendre in the angle, a Fibonacci
// lattice of axes) with the Haar density (1 − cos ω)/(4π²ω²) of rotation vectors, counted
// once where copies' balls overlap and multiplied by the number of distinct copies.
double volumeFraction(const KernelOdf& odf, const Quaternion& g, double radius);

// The copy of g in the Euler box (the first found), its Euler angles.
EulerAngles boxAngles(const Quaternion& g, const RotationGroup& crystal,
                      const RotationGroup& sample);

// The components' JSON: {"components": [{"phi1", "Phi", "phi2", "volume_fraction",
// "peak"}], "uniform_fraction", "texture_index"}, angles in degrees.
std::string componentsJson(const std::vector<Component>& components, double uniformFraction,
                           double textureIndex);

}  // namespace velmor::odf
