// A JSON document written in order for other programs: objects and arrays opened and closed,
// each member or element on its own indented line, short arrays of numbers on one line.
// Numbers are written in the shortest form that reads back to the same value of their own
// type (1.16f as 1.16, 64-bit values with up to 17 digits); what is not finite becomes null.
#pragma once

#include <charconv>
#include <cmath>
#include <cstdio>
#include <span>
#include <string>
#include <string_view>
#include <system_error>

namespace velmor {

class JsonText {
 public:
  void open(char bracket) {
    text_ += bracket;
    ++depth_;
    first_ = true;
  }
  void close(char bracket) {
    --depth_;
    if (!first_) newline();
    text_ += bracket;
    first_ = false;
  }
  // The next member's name (inside an object) or nothing (an array element).
  JsonText& key(std::string_view name) {
    separate();
    string(name);
    text_ += ": ";
    return *this;
  }
  JsonText& element() {
    separate();
    return *this;
  }

  // The shortest text that reads back to the same value of its own type (1.16f as 1.16).
  template <typename Real>
  void number(Real value) {
    if (!std::isfinite(value)) {
      text_ += "null";
      return;
    }
    char digits[32];
    const auto [end, ec] = std::to_chars(digits, digits + sizeof digits, value);
    text_.append(digits, ec == std::errc() ? end : digits);
  }
  void integer(long long value) { text_ += std::to_string(value); }
  void boolean(bool value) { text_ += value ? "true" : "false"; }
  void string(std::string_view value) {
    text_ += '"';
    for (const char c : value) {
      switch (c) {
        case '"':
          text_ += "\\\"";
          break;
        case '\\':
          text_ += "\\\\";
          break;
        case '\n':
          text_ += "\\n";
          break;
        case '\r':
          text_ += "\\r";
          break;
        case '\t':
          text_ += "\\t";
          break;
        default:
          if (static_cast<unsigned char>(c) < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(c));
            text_ += escaped;
          } else {
            text_ += c;
          }
      }
    }
    text_ += '"';
  }
  // [a, b, ...] on one line.
  template <typename T>
  void numbers(std::span<const T> values) {
    text_ += '[';
    for (std::size_t i = 0; i < values.size(); ++i) {
      if (i > 0) text_ += ", ";
      number(values[i]);
    }
    text_ += ']';
  }

  std::string finish() { return std::move(text_) + '\n'; }

 private:
  void separate() {
    if (!first_) text_ += ',';
    newline();
    first_ = false;
  }
  void newline() {
    text_ += '\n';
    text_.append(2 * static_cast<std::size_t>(depth_), ' ');
  }

  std::string text_;
  int depth_ = 0;
  bool first_ = true;
};

}  // namespace velmor
