// What a detector image file may hold, for the readers' refusal of larger files.
#pragma once

#include <string>

namespace velmor::imageview {

// Says what sets the limit: "the most a X x Y detector image takes".
std::string detectorNote(int xsize, int ysize);

}  // namespace velmor::imageview
