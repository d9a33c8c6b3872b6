#include "crystal/tryfile.hpp"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

namespace velmor::crystal {

std::optional<Error> openFailure(const std::string& path) {
  std::error_code ec;
  std::string reason;
  if (std::filesystem::is_directory(path, ec)) {
    reason = "Is a directory";
  } else if (std::FILE* file = std::fopen(path.c_str(), "rb")) {
    std::fclose(file);
    return std::nullopt;
  } else {
    reason = std::strerror(errno);
  }
  return Error("Cannot open the file: " + reason, path);
}

bool missingFile(const std::string& path) {
  std::error_code ec;
  const std::filesystem::file_status status = std::filesystem::status(path, ec);
  return status.type() == std::filesystem::file_type::not_found || ec == std::errc::not_a_directory;
}

}  // namespace velmor::crystal
