// Pole density of a fibre-textured cubic polycrystal (a drawn wire, a sputtered film): the
// grains share one or more crystal directions, the fibres, along one sample axis, each
// spread by a Gaussian of the misorientation angle, and the rest of the grains are random.
#pragma once

#include <array>
#include <vector>

namespace velmor::sampleimage {

struct Fibre {
  std::array<int, 3> direction;  // crystal direction [uvw] along the fibre axis
  double weight = 0;             // volume fraction of grains in this fibre
};

class FibreTexture {
 public:
  // Density of the normals of the plane family {hkl}; the random fraction is 1 minus the
  // fibres' weights; spread is the Gaussian's standard deviation in radians.
  FibreTexture(std::array<int, 3> plane, const std::vector<Fibre>& fibres, double spread);

  // Density at rho radians (0..π) from the fibre axis, in multiples of a random
  // sample: its average over the sphere is 1.
  double density(double rho) const;

 private:
  std::vector<double> table_;  // density on an even grid of rho over 0..π
};

}  // namespace velmor::sampleimage
