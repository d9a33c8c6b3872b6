// Output files of a run appear all together or not at all: each is written into an
// anonymous temporary file beside its target, and only when every one is complete are
// they named and renamed into place, one right after the other. A run that fails, throws
// or is interrupted (SIGINT, SIGTERM, SIGHUP, SIGPIPE) leaves nothing; one killed outright
// (SIGKILL) between naming and renaming can leave TARGET.tmp<pid> files. Targets that
// cannot be replaced (standard output as "-", devices, FIFOs) are written at the commit.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "common/filestream.hpp"
#include "common/image.hpp"

namespace velmor::batch {

class Outputs {
 public:
  Outputs() = default;
  ~Outputs();
  Outputs(const Outputs&) = delete;
  Outputs& operator=(const Outputs&) = delete;

  // Writes bytes for target into its temporary file; throws Error naming target, or
  // UsageError when the target is empty or an output already staged is the same file.
  void stage(const std::string& target, std::string_view bytes);
  // The same for an output written in pieces: write(put) hands its bytes to put, which
  // passes them on to the temporary file as they come, so that a large output is never
  // held whole in memory (a direct target's are still kept until the commit).
  using Put = std::function<void(std::string_view)>;
  void stage(const std::string& target, const std::function<void(const Put&)>& write);
  // Completes every staged file, writes the direct targets, then renames the others into
  // place; throws Error naming the first target that fails.
  void commit();

 private:
  struct Staged {
    std::string target;
    std::unique_ptr<AtomicOutputFile> file;
    std::string bytes;  // a direct target's, written at the commit
    int slot = -1;      // the signal handler's record of the temporary's name
  };
  std::vector<Staged> staged_;
};

// Writes image as a text image (the layout of xrd3d.dat) into a staged output, row by row.
std::function<void(const Outputs::Put&)> textImageWriter(const Image& image);

// Makes SIGINT, SIGTERM, SIGHUP and SIGPIPE (a reader of standard output gone) remove
// every named temporary file, then end the process with status 128 + the signal number.
void cleanUpOnSignals();

}  // namespace velmor::batch
