#include "common/error.hpp"

namespace velmor {
namespace {

std::string describe(const std::string& message, const std::string& file, int line) {
  if (file.empty()) return message;
  std::string where = file;
  if (line > 0) where += ", line " + std::to_string(line);
  return message + "\n(" + where + ")";
}

}  // namespace

Error::Error(const std::string& message) : std::runtime_error(message), message_(message) {}

Error::Error(const std::string& message, const std::string& file, int line)
    : std::runtime_error(describe(message, file, line)),
      message_(message),
      file_(file),
      line_(line) {}

}  // namespace velmor
