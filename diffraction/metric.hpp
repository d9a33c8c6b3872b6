// The reciprocal metric of the crystal (celmetr) and the closing of a hand-over (the mass
// sum of celend). The metric terms are those of 1/d² = (s11 h² + s22 k² + s33 l² +
// 2 s12 hk + 2 s23 kl + 2 s13 hl) / vol² for a triclinic cell.
#pragma once

#include <string>

#include "diffraction/crystalstate.hpp"

namespace velmor::diffraction {

// The path of a data file in the data folder.
std::string dataPath(const std::string& symdir, const std::string& name);

// s11 … s13 and vol from the lattice parameters. Throws Error for a cell whose angles
// leave no volume (a negative or zero value under the root of vol).
void metricTerms(CrystalState& cell);

// celmetr: the metric terms and volume, and every atom's scattering coefficients read
// afresh from f_d_atm.dat in symdir (zero for a symbol the file lacks). Throws Error
// naming the file when it cannot be read or ends inside a block; cell is then unchanged.
void celmetr(CrystalState& cell, const std::string& symdir);

// celend's work after the hand-over: celmetr, then masa from mass_atm.dat (once per atom)
// and dens = masa / vol. Throws as celmetr does, for either file; cell is then unchanged.
void closeCrystal(CrystalState& cell, const std::string& symdir);

}  // namespace velmor::diffraction
