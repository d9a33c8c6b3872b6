// The cell file: the committed crystal as CR LF text lines. Headers "Space Group",
// "a, b, c", "alpha, beta, gamma", "Num of Atoms", then seven lines per atom
// ("<**************>", "Symbol", symbol, "Number", Z, "x,y,z", coordinates). Numbers are
// leading-blank number texts; three on a line are joined by ", ".
#pragma once

#include <string>

#include "crystal/crystal.hpp"

namespace velmor::crystal {

// The file's lines, without their ends.
std::string cellFileText(const Crystal& crystal);
// savcell's writing: replaces the file whole or leaves it untouched; throws Error naming it.
void writeCellFile(const Crystal& crystal, const std::string& path);

inline constexpr const char* wrongFormat = "Wrong Format";

// ldcell's reading, into a crystal aside. A header line that differs throws Error
// wrongFormat with the file and line; an unreadable or truncated file, a space group
// outside 1..230 or a number beyond the 32-bit range throws an Error naming it.
Crystal readCellFile(const std::string& path);

}  // namespace velmor::crystal
