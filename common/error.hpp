// The one way the core fails: an Error with a message for the user and, when the
// fault comes from a file, the file and line. Windows show it, the batch command prints it.
#pragma once

#include <stdexcept>
#include <string>

namespace velmor {

class Error : public std::runtime_error {
 public:
  explicit Error(const std::string& message);
  // line 0 means the fault is in the file as a whole (unreadable, empty, ...).
  Error(const std::string& message, const std::string& file, int line = 0);

  const std::string& message() const { return message_; }
  const std::string& file() const { return file_; }
  int line() const { return line_; }

 private:
  std::string message_;
  std::string file_;
  int line_ = 0;
};

}  // namespace velmor
