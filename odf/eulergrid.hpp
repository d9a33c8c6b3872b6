// The distribution on a regular grid of Bunge Euler angles over the box of its symmetries
// (symmetrygroup.hpp: eulerBox), both ends of each range included, with the weights of a
// quadrature over the rotations (Haar measure: dg = sin Φ dφ1 dΦ dφ2 / 8π²), and the text
// file of the grid.
#pragma once

#include <string>
#include <vector>

#include "odf/kernelodf.hpp"

namespace velmor::odf {

struct EulerGrid {
  double step = 0;  // radians
  EulerBox box;
  // Points with φ2 running fastest, then Φ, then φ1.
  std::vector<EulerAngles> points;
  std::vector<double> values;   // f, multiples of a random distribution
  std::vector<double> weights;  // quadrature weights, summing to 1
};

// Throws Error for a step outside 0.5°..30°.
EulerGrid eulerGrid(const KernelOdf& odf, double step);

// ∫ f² dg by the grid's quadrature.
double textureIndex(const EulerGrid& grid);
// ∫ f dg by the grid's quadrature (1 when the grid resolves the distribution).
double gridMean(const EulerGrid& grid);
// The smallest value on the grid.
double gridMinimum(const EulerGrid& grid);

// The grid as text: comment lines starting with '%' (what the file holds, the symmetries
// and Euler ranges, the number of header lines, the column names), then one line
// "phi1 Phi phi2 value" per point, angles in degrees. A generic ODF text loader reads it
// when told the header line count (headerLines) and the columns as Bunge angles in
// degrees followed by the value.
std::string eulerGridText(const EulerGrid& grid, const std::string& description);
inline constexpr int headerLines = 5;

}  // namespace velmor::odf
