// "Calculate Intensities": the powder lines of the scan box, merged at equal 2θ, sorted
// and written to datahkl.dat in the data folder:
//   title typed at "Face Name" / [*] / dens / [*] / one line per powder line in ascending
//   2θ: 2θ (degrees), seven blanks, intensity / [**]
// numbers as leading-blank number text.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "diffraction/hklselection.hpp"
#include "diffraction/redresip.hpp"

namespace velmor::diffraction {

// The powder lines of the box and what the window keeps of them.
struct IntensityList {
  CrystalState cell;                  // with the metric and scattering factors it used
  ReflectionList ref;                 // the box's enumeration, merged
  std::vector<float> outtth, outint;  // the lines, descending 2θ (degrees)
};

inline constexpr const char* reversedBoxMessage = "Ambiguous HKL parmeters";

// The window's message refusing the box (reversedBoxMessage), a crystal not handed over
// ("No Cell") or a wavelength of 0, which would divide by zero; none when all is well.
std::optional<std::string> intensityRefusal(const CrystalState& cell,
                                            const experiment::Instrument& instrument,
                                            const ScanBox& box);

// The lines of the box for the crystal, reading f_d_atm.dat from dataFolder. Throws
// velmor::Error with the refusal's message, and the reader's Error when f_d_atm.dat cannot
// be read.
IntensityList computeIntensityList(const CrystalState& cell,
                                   const experiment::Instrument& instrument, const ScanBox& box,
                                   const std::string& dataFolder);

// The text of datahkl.dat for lists in descending 2θ.
std::string datahklText(const std::string& title, float dens, const std::vector<float>& outtth,
                        const std::vector<float>& outint);

}  // namespace velmor::diffraction
