// The powder lines of platinum (fcc, Fm-3m, a = 3.9242 Å, four atoms at 0,0,0 and the face
// centres) for the sample detector image: where each ring lies and how strong it is.
//
// Intensity of a ring = multiplicity × |F|² × Lorentz-polarisation × Debye-Waller factor,
// with F = 4 f(s) for h, k, l all even or all odd (0 otherwise), s = sin θ / λ, f the
// four-Gaussian fit of International Tables Vol. C table 6.1.1.4, LP = (1 + cos² 2θ) /
// (sin² θ cos θ) for an unpolarised beam and exp(−2 B s²) with B = 0.32 Å² for room
// temperature. Written apart from the workbench's own model so that the sample can check it.
#pragma once

#include <vector>

namespace velmor::sampleimage {

inline constexpr double platinumCell = 3.9242;  // Å

struct Ring {
  int h = 0, k = 0, l = 0;  // the family's representative, h >= k >= l >= 0
  int multiplicity = 0;
  double twoTheta = 0;   // radians
  double intensity = 0;  // arbitrary units
};

// Atomic scattering factor of neutral platinum, electrons; s = sin θ / λ in Å⁻¹.
double platinumScattering(double s);

// The rings of platinum with 2θ up to maxTwoTheta (radians) at wavelength λ (Å), by
// increasing 2θ.
std::vector<Ring> platinumRings(double wavelength, double maxTwoTheta);

}  // namespace velmor::sampleimage
