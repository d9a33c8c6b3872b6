// The fuzzer's bytes as a file, for readers that take a path (their checks of the path
// and size included): one file per process, rewritten for each input, removed at exit.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <unistd.h>

namespace velmor::fuzz {

inline const std::string& scratchFile(const std::uint8_t* data, std::size_t size) {
  static const std::string path = [] {
    // Memory-backed when there is /dev/shm: a disk file costs several times the run.
    const char* folder = std::getenv("TMPDIR");
    if (folder == nullptr) folder = ::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    std::string name = std::string(folder) + "/velmor-fuzz-" + std::to_string(::getpid());
    static const std::string removed = name;
    std::atexit([] { std::remove(removed.c_str()); });
    return name;
  }();
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) std::abort();
  if (size > 0 && std::fwrite(data, 1, size, file) != size) std::abort();
  std::fclose(file);
  return path;
}

}  // namespace velmor::fuzz
