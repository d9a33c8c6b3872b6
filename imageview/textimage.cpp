// The text detector-image reader: one pass over the file in memory, one list field per
// pixel.
#include <array>
#include <charconv>
#include <cstdint>

#include "common/error.hpp"
#include "common/numbers.hpp"
#include "common/textfile.hpp"
#include "imageview/imagereaders.hpp"

namespace velmor::imageview {
namespace {

constexpr int headerLines = 6;

// Characters that end a list field.
constexpr std::array<bool, 256> separators = [] {
  std::array<bool, 256> table{};
  for (unsigned char c : {' ', '\t', ',', '\r', '\n'}) table[c] = true;
  return table;
}();

bool isDigit(char c) {
  return c >= '0' && c <= '9';
}

// Whether a field begins with a number as the lenient conversion reads it.
bool beginsWithNumber(std::string_view field) {
  std::size_t i = 0;
  if (i < field.size() && (field[i] == '+' || field[i] == '-')) ++i;
  if (i < field.size() && field[i] == '.') ++i;
  return i < field.size() && isDigit(field[i]);
}

class FieldScanner {
 public:
  FieldScanner(std::string_view text, const std::string& name) : text_(text), name_(name) {}

  int line() const { return line_; }

  // Reads one whole line; false when the text has ended.
  bool skipLine(std::string* kept) {
    if (pos_ >= text_.size()) return false;
    std::size_t end = text_.find_first_of("\r\n", pos_);
    if (end == std::string_view::npos) end = text_.size();
    if (kept) *kept = std::string(text_.substr(pos_, end - pos_));
    pos_ = end;
    skipLineEnd();
    return true;
  }

  // Skips blanks and line ends; true when no field is left.
  bool atEnd() {
    while (pos_ < text_.size()) {
      char c = text_[pos_];
      if (c == ' ' || c == '\t') {
        ++pos_;
      } else if (c == '\r' || c == '\n') {
        skipLineEnd();
      } else {
        return false;
      }
    }
    return true;
  }

  // The next field as a number; call after atEnd() gave false. An empty field between two
  // commas is 0, as list input reads it.
  double next() {
    if (text_[pos_] == ',') {
      ++pos_;
      return 0.0;
    }
    const std::size_t start = pos_;
    while (pos_ < text_.size() && !separators[static_cast<unsigned char>(text_[pos_])]) ++pos_;
    std::string_view field = text_.substr(start, pos_ - start);
    while (pos_ < text_.size() && (text_[pos_] == ' ' || text_[pos_] == '\t')) ++pos_;
    if (pos_ < text_.size() && text_[pos_] == ',') ++pos_;
    return number(field);
  }

 private:
  void skipLineEnd() {
    if (pos_ < text_.size() && text_[pos_] == '\r') ++pos_;
    if (pos_ < text_.size() && text_[pos_] == '\n') ++pos_;
    ++line_;
  }

  double number(std::string_view field) const {
    // Plain decimal numbers take the fast path; signs, D exponents and trailing text go
    // through the lenient conversion; text that holds no number at all is refused.
    if (field.size() <= 16) {
      // Whole numbers, the common case of detector counts, exactly and without from_chars.
      const bool negative = field[0] == '-';
      std::uint64_t whole = 0;
      std::size_t i = negative ? 1 : 0;
      const std::size_t digitsFrom = i;
      while (i < field.size() && isDigit(field[i])) whole = whole * 10 + (field[i++] - '0');
      if (i == field.size() && i > digitsFrom)
        return negative ? -static_cast<double>(whole) : static_cast<double>(whole);
    }
    const char first = field[0];
    if (isDigit(first) || ((first == '-' || first == '.') && field.size() > 1 &&
                           (isDigit(field[1]) || field[1] == '.'))) {
      double value = 0.0;
      auto [end, ec] = std::from_chars(field.data(), field.data() + field.size(), value);
      if (ec == std::errc() && end == field.data() + field.size()) return value;
    }
    if (beginsWithNumber(field)) return numericValue(field);
    throw Error("Not a number: \"" + std::string(field) + "\"", name_, line_);
  }

  std::string_view text_;
  const std::string& name_;
  std::size_t pos_ = 0;
  int line_ = 1;
};

}  // namespace

TextImage parseTextImage(std::string_view text, const std::string& name, int xsize, int ysize,
                         const RowProgress& progress) {
  TextImage image{Image(xsize, ysize), {}, 0};
  const int columns = image.patrn.xsize();
  const int rows = image.patrn.ysize();
  FieldScanner scanner(text, name);
  image.header.resize(headerLines);
  for (std::string& line : image.header)
    if (!scanner.skipLine(&line))
      throw Error("The file ends inside its six header lines", name, scanner.line());
  if (columns == 0 || rows == 0) return image;
  if (scanner.atEnd()) throw Error("No pixel values after the six header lines", name);

  for (int y = 1; y <= rows; ++y) {
    if (y % 100 == 0 && progress) progress(y, rows);
    float* row = image.patrn.row(y);
    for (int x = 0; x < columns; ++x) {
      row[x] = static_cast<float>(scanner.next());
      if (scanner.atEnd()) {
        if (y < rows) throw Error("Wrong num of pixels", name, scanner.line());
        image.missing = columns - 1 - x;
        return image;
      }
    }
  }
  return image;
}

TextImage readTextImage(const std::string& path, int xsize, int ysize,
                        const RowProgress& progress) {
  return parseTextImage(readWholeFile(path), path, xsize, ysize, progress);
}

}  // namespace velmor::imageview
