// Reading the atomic radii table of the data folder for the Cell window, with the
// window's messages and the picker for a folder that lacks it.
#pragma once

#include <string>

#include "crystal/radii.hpp"
#include "platform/screen.hpp"

namespace velmor::crystal {

// loadradii: reads the table of the data folder into `table`. A missing file shows the
// platform's error text and "Need to browse atomic_radi.dat location", then asks for the
// picker in "Space Group location" mode; a malformed or unreadable one (a folder) shows
// what is wrong. In both cases the table keeps what it held. Returns whether the table was
// read.
bool loadradii(RadiiTable& table, const std::string& folder, platform::Screen screen);

}  // namespace velmor::crystal
