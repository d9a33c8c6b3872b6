// Operations of other windows as the shell calls them: the Cell window's cell files and
// the Hybrid window's image readers. Tests put recorders in their place.
#pragma once

#include <string>

namespace velmor::shell {

// uncell: load a cell file into the crystal, or save the committed crystal.
class CellFiles {
 public:
  virtual ~CellFiles() = default;
  virtual void ldcell(const std::string& path) = 0;
  virtual void savcell(const std::string& path) = 0;
};

// Hibrid: read the experimental image named by the path (text image or binary image).
// Both throw velmor::Error when the image cannot be read.
class PatternReader {
 public:
  virtual ~PatternReader() = default;
  virtual void loadpatrn(const std::string& path) = 0;
  virtual void loadbin(const std::string& path) = 0;
};

// The child windows in the order start-up shows them.
inline constexpr const char* childWindowOrder[] = {"configwin", "cut1d",    "Hibrid", "model",
                                                   "polefigr",  "redresip", "uncell"};

}  // namespace velmor::shell
