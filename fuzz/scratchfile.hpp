// The fuzzer's bytes as a file, for readers that take a path: one file per process,
// rewritten for each input and removed at exit.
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
    const char* folder = std::getenv("TMPDIR");
    std::string name = std::string(folder != nullptr ? folder : "/tmp") + "/velmor-fuzz-" +
                       std::to_string(::getpid());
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
