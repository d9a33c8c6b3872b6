// The hand-off of the committed crystal to the diffraction side (newcell, asgnxyz and
// asgnatm per atom, celend) and of the unrotated cell vectors to the pole-figure side
// (datain).
#pragma once

#include "crystal/crystal.hpp"
#include "crystal/geometry.hpp"
#include "crystal/handoff.hpp"
#include "crystal/symmetry.hpp"

namespace velmor::crystal {

// An Error from celend is passed on after datain has still run, so the pole-figure side
// always follows the committed cell.
void celltrans(const Crystal& crystal, const FullCell& full, const CellVectors& vectors,
               CellReceiver& redresip, CellVectorReceiver& polefigr);

}  // namespace velmor::crystal
