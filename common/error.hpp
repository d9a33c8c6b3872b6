// The one way the core fails: an Error with a message for the user and, when the
// fault comes from a file, the file and line. Windows show it, the batch command prints it.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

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

// Text from a file or a command line as a message may quote it: printable ASCII and whole
// UTF-8 characters kept, every other byte shown as '?', cut after maxLength characters
// with "...". A binary file's bytes then cannot garble the message or the terminal.
std::string printableExcerpt(std::string_view text, std::size_t maxLength = 40);

}  // namespace velmor
