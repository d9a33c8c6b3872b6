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

class AtomicOutputFile {
 public:
  // Opens a temporary file beside path; throws Error naming path when it cannot.
  explicit AtomicOutputFile(std::string path);
  // Without commit() the temporary file is removed and path stays as it was.
  ~AtomicOutputFile();
  AtomicOutputFile(const AtomicOutputFile&) = delete;
  AtomicOutputFile& operator=(const AtomicOutputFile&) = delete;

  void write(std::string_view bytes);
  // Closes the temporary file and renames it to path; throws Error on a failure.
  void commit();

 private:
  void fail(const std::string& reason);

  std::string path_, temporary_;
  std::unique_ptr<char[]> buffer_;
  std::FILE* file_ = nullptr;
};

}  // namespace velmor
