// Output files of a run appear all together or not at all: each is first written beside
// its target under a temporary name, and only when every one is complete are they renamed
// into place. A run that fails, throws or is interrupted (SIGINT, SIGTERM, SIGHUP) removes
// what it staged. The cores write their own files into a work folder of their own, so the
// data folder is only read.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace velmor::batch {

class Outputs {
 public:
  Outputs() = default;
  ~Outputs();
  Outputs(const Outputs&) = delete;
  Outputs& operator=(const Outputs&) = delete;

  // Writes bytes for target under a temporary name; throws Error naming target, or
  // UsageError when an output already staged is the same file.
  void stage(const std::string& target, std::string_view bytes);
  // Renames every staged file to its target; throws Error naming a target that is a
  // folder before renaming any, or the first rename that fails.
  void commit();

 private:
  struct Staged {
    std::string target, temporary;
    int slot, atomicSlot;  // the signal handler's records of the two temporary names
  };
  std::vector<Staged> staged_;
};

// A fresh folder under the system's temporary folder holding links to the data folder's
// atomic tables, used as the cores' data folder while they compute; removed with its
// contents at the end.
class WorkFolder {
 public:
  explicit WorkFolder(const std::string& dataFolder);
  ~WorkFolder();
  WorkFolder(const WorkFolder&) = delete;
  WorkFolder& operator=(const WorkFolder&) = delete;

  const std::string& path() const { return path_; }
  // The path of a file the cores write there.
  std::string file(const std::string& name) const;

 private:
  std::string path_;
  std::vector<int> slots_;  // the signal handler's records of the folder and its files
};

// Makes SIGINT, SIGTERM and SIGHUP remove every staged file and work folder, then end the
// process with status 128 + the signal number.
void cleanUpOnSignals();

}  // namespace velmor::batch
