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

std::string printableExcerpt(std::string_view text, std::size_t maxLength) {
  std::string out;
  std::size_t characters = 0;
  for (std::size_t i = 0; i < text.size(); ++characters) {
    if (characters == maxLength) return out + "...";
    const auto byte = static_cast<unsigned char>(text[i]);
    // Length of a well-formed UTF-8 sequence starting here, 0 for anything else.
    std::size_t length = byte >= 0x20 && byte < 0x7f             ? 1
                         : (byte & 0xe0) == 0xc0 && byte >= 0xc2 ? 2
                         : (byte & 0xf0) == 0xe0                 ? 3
                         : (byte & 0xf8) == 0xf0 && byte <= 0xf4 ? 4
                                                                 : 0;
    for (std::size_t k = 1; k < length; ++k)
      if (i + k >= text.size() || (static_cast<unsigned char>(text[i + k]) & 0xc0) != 0x80)
        length = 0;
    if (length == 0) {
      out += '?';
      ++i;
    } else {
      out.append(text.substr(i, length));
      i += length;
    }
  }
  return out;
}

}  // namespace velmor
