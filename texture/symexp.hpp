// The symmetry-equivalent copies of a direction in cell coordinates [u v w]: every operator
// applied once, translation added as read, no folding into the cell, near-coincident
// copies (within 0.0005 in each coordinate) dropped in favour of the earlier one.
#pragma once

#include <vector>

#include "crystal/symmetry.hpp"
#include "texture/directions.hpp"

namespace velmor::texture {

// Entry m is (eqx(m), eqy(m), eqz(m)); npole is the size.
std::vector<FracVec3> symexp(const crystal::Generators& ops, FracVec3 uvw);

}  // namespace velmor::texture
