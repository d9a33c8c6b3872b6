// Geometry of the reciprocal-lattice view: the reciprocal vectors of the rotated cell,
// and where a reciprocal-lattice point G = h a* + k b* + l c* lies in the stereographic
// projection of the upper hemisphere and where its diffracted beam meets the flat detector.
// The beam runs along -z, so a point at polar angle χ from +z scatters by 2θ = π − 2χ.
#pragma once

#include "common/vectors.hpp"
#include "experiment/experiment.hpp"

namespace velmor::diffraction {

// mlt: true when the indices have no common whole divisor of 2 or more ((0 0 0) counts as
// true).
bool mlt(float hh, float kk, float ll);

// The cell vectors last given to calcresip (Å) and their reciprocal vectors (1/Å).
struct ReciprocalLattice {
  Vec3 a, b, c;
  ReciprocalBasis basis{0, {}, {}, {}};  // a*, b*, c*; volume 0 until calcresip

  // G = h a* + k b* + l c*.
  RecVec3 point(float h, float k, float l) const;
};

// calcresip's computation: stores the rotated cell vectors, derives a*, b*, c* and
// returns the volume of the vectors, Å³ (1E-06 in place of 0).
float setCellVectors(ReciprocalLattice& lattice, Vec3 a, Vec3 b, Vec3 c);

// Where one reflection goes. Each later stage is meaningful only when the earlier holds.
struct ReflectionPlace {
  bool upper = false;          // Gz ≥ 0.0005: shown in the projection
  float px = 0, py = 0;        // projection point, units of the 2.05-wide view
  bool forward = false;        // 2θ < 90°
  float tth = 0;               // 2θ, radians
  bool onDetector = false;     // inside detectorRadius (and above the centre with "UpHalf")
  float sx = 0, sy = 0;        // spot on the detector, units of detectorRadius
  float pixx = 0, pixy = 0;    // spot in detector pixels
  float lamlo = 0, lamhi = 0;  // wavelengths it diffracts within one rotation step, Å
};

// The reflection at point G for the record's detector geometry.
ReflectionPlace placeReflection(RecVec3 g, const experiment::Experiment& rec, bool upHalf);

}  // namespace velmor::diffraction
