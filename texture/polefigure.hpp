// The pole-figure model of "PF & IPF": the crystal taken in from the Cell window, the
// operators of its crystal system, the density grid built from preferred poles, and the
// profiles of reflections handed to the textured model. Plain operations on values; the
// window's fields, messages and strip are in texture/controls.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "common/progress.hpp"
#include "crystal/symmetry.hpp"
#include "texture/crystalsystem.hpp"
#include "texture/densitygrid.hpp"
#include "texture/densityreceiver.hpp"
#include "texture/directions.hpp"

namespace velmor::texture {

// The resolution of the grid a new pole figure starts with.
inline constexpr float initialResolution = 280;

// The profile of the plane (h k l) of the crystal with reciprocal basis `basis`: the grid
// normalised again, then its profile in grid.pfprof (polprof). The indices count as their
// fields show them (7 significant digits), as every profile has taken them. Throws
// velmor::Error, with the grid unchanged, when the indices give no plane.
void reflectionProfile(DensityGrid& grid, const ReciprocalBasis& basis, float h, float k, float l);

// The unit normal of the plane (h k l) as a profile takes it: the indices as their fields show
// them. Throws velmor::Error when the indices give no plane.
Vec3 profileNormal(const ReciprocalBasis& basis, float h, float k, float l);

// The unit normal of the plane (h k l) as "Pref Pole" takes it. Throws velmor::Error when the
// indices give no plane.
Vec3 poleNormal(const ReciprocalBasis& basis, float h, float k, float l);

// The crystal system of a space group; throws velmor::Error for a number outside 1..230.
CrystalSystem crystalSystemOf(std::int32_t spaceGroup);

// A preferred pole ("Pref Pole"): the plane (h k l), the half width at half height of its
// peak in degrees and the peak's height.
struct PreferredPole {
  float h = 1, k = 1, l = 1;
  float width = 3, height = 1;
};

class PoleFigure {
 public:
  // No crystal, an empty grid at the initial resolution.
  PoleFigure() : grid(emptyGrid(initialResolution)) {}

  // Takes in a crystal (cell vectors in Å, unrotated) of the space group, with the
  // operators of its crystal system; without operators (no symmetry file) those in use
  // stay. Throws velmor::Error, changing nothing, for a group outside 1..230.
  void takeCrystal(Vec3 a, Vec3 b, Vec3 c, std::int32_t spaceGroup,
                   std::optional<crystal::Generators> operators);
  bool hasCrystal() const { return cellin == -1; }

  // "Restart IPF": an empty grid at the resolution. Reports each azimuth step (palette
  // colour 9). Throws velmor::Error, with the grid unchanged, for a resolution too large.
  void resetGrid(float resolution, const Progress& progress = {});

  // "Pref Pole": adds the Gaussians of the pole and of its equivalents, after a profile
  // into a fresh grid at `resolution`. Reports each equivalent (palette colour 1). Throws
  // velmor::Error ("No Cell" without a crystal), with the grid unchanged, when refused.
  void addPreferredPole(const PreferredPole& pole, float resolution, const Progress& progress = {});

  // The unit directions (Cartesian) of the pole and its equivalents, as "Pref Pole" paints
  // them. Throws velmor::Error as addPreferredPole refuses.
  std::vector<Vec3> poleDirections(const PreferredPole& pole) const;

  // "Selected PF": the profile of (h k l) into grid.pfprof. Throws velmor::Error, with the
  // grid unchanged, when the indices give no plane.
  void selectedProfile(float h, float k, float l);

  // The reflection list of the textured model, then every profile handed to `to`.
  void numhkl(float numr);
  void polhkl(float mih, float mik, float mil, float inum);
  // Throws velmor::Error, with nothing handed over for the failing reflection, when one
  // of the reflections has no profile (indices 0 0 0). onReflection is told each
  // reflection's index before its profile, onProfile once the profile is in the grid.
  void calcpol(PoleDensityReceiver& to,
               const std::function<void(std::size_t reflection)>& onReflection = {},
               const std::function<void()>& onProfile = {});

  // Crystal.
  Vec3 pfa, pfb, pfc;
  std::string systemName;   // the crystal system, as "Cryst Syst" shows it
  std::int32_t sgnum = 0;   // representative group of the crystal system
  ReciprocalBasis basis;    // volume, astar, bstar, cstar
  crystal::Generators ops;  // the operators: nsymop, symrot, symtra
  std::int16_t cellin = 0;

  // Density grid (resl, nbin, ipfgrid, pfprof) and the state of the last profile.
  DensityGrid grid;
  std::int16_t pfdone = 0;

  // The preferred poles the grid was built from, in the order they were added.
  std::vector<PreferredPole> poles;

  // Equivalents of the last preferred pole, cell coordinates (eqx, eqy, eqz); npole = size.
  std::vector<FracVec3> eq;

  // Reflections handed over by the textured model.
  float pfnum = 0;
  std::vector<float> pfh, pfk, pfl;

 private:
  std::vector<FracVec3> equivalentsOf(const PreferredPole& pole) const;
  Vec3 directionOfEquivalent(const FracVec3& uvw) const;
};

}  // namespace velmor::texture
