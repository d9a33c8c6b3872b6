// Files read and written piece by piece, for the large detector images: a reader that
// hands out the file in chunks, and a writer that replaces its file only once it is
// complete, like writeFileAtomically, without holding the whole content in memory.
// Failures are Errors naming the file, with the texts of readWholeFile and
// writeFileAtomically.
#pragma once

#include <cstddef>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

#include "common/error.hpp"

namespace velmor {

// An open descriptor of path for reading, refused with an Error naming the file when the
// path is a folder, a FIFO or a device (which could block or never end), or cannot be
// opened. The open itself never waits for a FIFO's writer.
int openRegularFile(const std::string& path);

// The refusal of a file larger than limit bytes; note, when given, says what sets the limit.
Error fileTooLarge(const std::string& path, std::size_t limit, std::string_view note = {});

class InputFile {
 public:
  // Throws Error when path is a folder or cannot be opened, and fileTooLarge(path, limit,
  // note) when it is larger than limit bytes, before anything is read.
  explicit InputFile(const std::string& path, std::size_t limit = std::size_t(-1),
                     std::string_view note = {});
  ~InputFile();
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;

  // Reads up to size bytes into to; 0 at the end of the file. Throws Error on a failure.
  std::size_t read(char* to, std::size_t size);

 private:
  std::string path_;
  std::unique_ptr<char[]> buffer_;  // declared before file_: it outlives the stream
  std::FILE* file_ = nullptr;
};

// A file written whole or not at all. A regular file (new or replaced) is written into an
// anonymous temporary file beside it (O_TMPFILE; where the file system has none, a
// temporary named path.tmp<pid>) that is given a name and renamed over it only once it is
// complete, so a killed writer leaves nothing. A symbolic link is followed and its final
// target replaced. What cannot be replaced, a device or a FIFO, is written directly, and
// so are "-" (standard output) and the open descriptors /dev/stdout, /dev/stderr and
// /dev/fd/N.
class AtomicOutputFile {
 public:
  // Opens the temporary file or the direct target; throws Error naming path when it
  // cannot, when path is empty or names a folder.
  explicit AtomicOutputFile(std::string path);
  // Without commit() the temporary file goes and path stays as it was.
  ~AtomicOutputFile();
  AtomicOutputFile(const AtomicOutputFile&) = delete;
  AtomicOutputFile& operator=(const AtomicOutputFile&) = delete;

  void write(std::string_view bytes);
  // finish(), then publish(); throws Error on a failure.
  void commit();
  // Completes the file and gives the temporary its name beside the target (temporary());
  // throws Error on a failure, removing the temporary.
  void finish();
  // Renames the finished temporary to the target; throws Error on a failure.
  void publish();

  // Whether the target is written directly, without a temporary.
  bool direct() const { return direct_; }
  // The temporary's name, once it has one (empty for an anonymous temporary before
  // finish() and for a direct target).
  const std::string& temporary() const { return named_ ? temporary_ : none_; }

 private:
  void fail(const std::string& reason);
  void discard();

  std::string path_;       // as given, for messages
  std::string target_;     // the file replaced: path with its links followed
  std::string temporary_;  // target_.tmp<pid>
  std::string none_;
  bool direct_ = false, named_ = false, finished_ = false;
  int fd_ = -1;  // an anonymous temporary's descriptor, for linking it at finish()
  std::unique_ptr<char[]> buffer_;
  std::FILE* file_ = nullptr;
};

}  // namespace velmor
