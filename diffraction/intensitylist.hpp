// "Calculate Intensities": the powder lines of the scan box, merged at equal 2θ, sorted
// and written to datahkl.dat in the data folder:
//   title typed at "Face Name" / [*] / dens / [*] / one line per powder line in ascending
//   2θ: 2θ (degrees), seven blanks, intensity / [**]
// numbers as leading-blank number text.
#pragma once

#include <string>
#include <vector>

#include "diffraction/redresip.hpp"
#include "platform/dialogs.hpp"

namespace velmor::diffraction {

// Runs the button: switches to the scan box; refuses a reversed box ("Ambiguous HKL
// parmeters") before asking for the title and a missing crystal ("No Cell") after it,
// then a wavelength of 0, which would divide by zero.
// Throws Error when a data file cannot be read or datahkl.dat cannot be written; the
// window's lists and the file are then unchanged.
void calculateIntensities(Redresip& w, const experiment::Experiment& rec,
                          platform::Dialogs& dialogs);

// The text of datahkl.dat for lists in descending 2θ.
std::string datahklText(const std::string& title, float dens, const std::vector<float>& outtth,
                        const std::vector<float>& outint);

}  // namespace velmor::diffraction
