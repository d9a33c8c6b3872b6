// The text detector image: the reader takes the file a chunk at a time, one list field
// per pixel, straight into the image; the writer formats the rows of one progress step at
// a time and streams them to the file.
#include "imageview/textimage.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <limits>
#include <memory>
#include <thread>
#include <vector>

#include "common/error.hpp"
#include "common/filenumber.hpp"
#include "common/filestream.hpp"
#include "common/numbers.hpp"
#include "imageview/imagegrid.hpp"
#include "imageview/imagesize.hpp"

namespace velmor::imageview {
namespace {

constexpr int headerLines = 6;
constexpr std::size_t chunk = 1 << 20;
constexpr std::size_t headerRoom = 64 << 10;
constexpr std::size_t pixelRoom = 32;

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

// The fields of the text, from memory or from a file a chunk at a time.
class FieldScanner {
 public:
  FieldScanner(std::string_view text, const std::string& name)
      : data_(text.data()), end_(text.size()), name_(name) {}
  FieldScanner(InputFile& file, const std::string& name)
      : file_(&file),
        buffer_(new char[chunk]),
        capacity_(chunk),
        data_(buffer_.get()),
        name_(name) {}

  int line() const { return line_; }

  // Skips one whole line; false when the text has ended.
  bool skipLine() {
    if (peek() < 0) return false;
    for (;;) {
      while (pos_ < end_ && data_[pos_] != '\r' && data_[pos_] != '\n') ++pos_;
      if (pos_ < end_ || !more(pos_)) break;
    }
    skipLineEnd();
    return true;
  }

  // Skips blanks and line ends; true when no field is left.
  bool atEnd() {
    for (;;) {
      const int c = peek();
      if (c < 0) return true;
      if (c == ' ' || c == '\t') {
        ++pos_;
      } else if (c == '\r' || c == '\n') {
        skipLineEnd();
      } else {
        return false;
      }
    }
  }

  // The next field as a number; call after atEnd() gave false. An empty field between two
  // commas is 0, as list input reads it.
  double next() {
    if (data_[pos_] == ',') {
      ++pos_;
      return 0.0;
    }
    // Detector counts are whole numbers: read their digits while finding the field's end.
    std::uint64_t whole = 0;
    std::size_t i = pos_;
    const std::size_t digitsEnd = std::min(end_, pos_ + 16);
    while (i < digitsEnd && isDigit(data_[i])) whole = whole * 10 + (data_[i++] - '0');
    if (i > pos_ && i < end_ && separators[static_cast<unsigned char>(data_[i])]) {
      pos_ = i;
      skipFieldEnd();
      return static_cast<double>(whole);
    }
    std::size_t start = pos_;
    for (;;) {
      while (pos_ < end_ && !separators[static_cast<unsigned char>(data_[pos_])]) ++pos_;
      if (pos_ < end_ || !more(start)) break;
    }
    const double value = number(std::string_view(data_ + start, pos_ - start));
    skipFieldEnd();
    return value;
  }

 private:
  // The next character, or -1 at the end of the text.
  int peek() {
    if (pos_ == end_ && !more(pos_)) return -1;
    return static_cast<unsigned char>(data_[pos_]);
  }

  // Reads on, keeping the characters from keep; keep and the position move with them.
  // False when nothing more came.
  bool more(std::size_t& keep) {
    if (file_ == nullptr) return false;
    const std::size_t kept = end_ - keep;
    if (kept == capacity_) {
      // A field longer than the chunk: make room for it.
      std::unique_ptr<char[]> larger(new char[2 * capacity_]);
      std::memcpy(larger.get(), buffer_.get(), kept);
      buffer_ = std::move(larger);
      capacity_ *= 2;
    } else if (keep > 0) {
      std::memmove(buffer_.get(), buffer_.get() + keep, kept);
    }
    pos_ -= keep;
    keep = 0;
    end_ = kept;
    data_ = buffer_.get();
    const std::size_t got = file_->read(buffer_.get() + end_, capacity_ - end_);
    end_ += got;
    return got > 0;
  }

  // Blanks after a field and the comma that ends it.
  void skipFieldEnd() {
    for (int c = peek(); c == ' ' || c == '\t'; c = peek()) ++pos_;
    if (peek() == ',') ++pos_;
  }

  void skipLineEnd() {
    if (peek() == '\r') ++pos_;
    if (peek() == '\n') ++pos_;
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
      if (ec == std::errc() && end == field.data() + field.size())
        return inFloatRange(value, field, name_, line_);
    }
    if (beginsWithNumber(field)) return fileNumber(field, name_, line_);
    throw Error("Not a number: \"" + printableExcerpt(field) + "\"", name_, line_);
  }

  InputFile* file_ = nullptr;
  std::unique_ptr<char[]> buffer_;
  std::size_t capacity_ = 0;
  const char* data_ = nullptr;
  std::size_t pos_ = 0, end_ = 0;
  const std::string& name_;
  int line_ = 1;
};

// Reads the pixels row by row into rows.target(y), calling rows.done(y) after each row.
template <typename Rows>
void readPixels(FieldScanner& scanner, const std::string& name, int columns, int rows,
                const Progress& progress, Rows& sink) {
  for (int k = 0; k < headerLines; ++k)
    if (!scanner.skipLine())
      throw Error("The file ends inside its six header lines", name, scanner.line());
  if (columns == 0 || rows == 0) return;
  if (scanner.atEnd()) throw Error("No pixel values after the six header lines", name);

  for (int y = 1; y <= rows; ++y) {
    if (y % 100 == 0) progress.report("Loading ", 0.0, static_cast<double>(y) / rows, 1.0);
    float* row = sink.target(y);
    for (int x = 0; x < columns; ++x) {
      row[x] = static_cast<float>(scanner.next());
      if (scanner.atEnd()) {
        if (y < rows) throw Error("Wrong num of pixels", name, scanner.line());
        std::fill(row + x + 1, row + columns, 0.0f);
        sink.done(y);
        return;
      }
    }
    sink.done(y);
  }
}

// Rows straight into an image.
struct ImageRows {
  Image image;
  float* target(int y) { return image.row(y); }
  void done(int) {}
};

// Rows through one row's buffer to a callback.
struct CallbackRows {
  CallbackRows(int columns, const RowSink& sink)
      : row(static_cast<std::size_t>(columns)), sink(sink) {}
  float* target(int) { return row.data(); }
  void done(int y) { sink(y, row); }

  std::vector<float> row;
  const RowSink& sink;
};

Image readImage(FieldScanner& scanner, const std::string& name, int xsize, int ysize,
                const Progress& progress) {
  ImageRows rows{Image::unfilled(xsize, ysize)};
  readPixels(scanner, name, rows.image.xsize(), rows.image.ysize(), progress, rows);
  return std::move(rows.image);
}

// The header's size lines take the size as leading-blank number text.
std::string header(const Image& image) {
  std::string text = "(DAS)^2 2-D text output of image region:\r\n";
  text += "Number of pixels in X direction =      " +
          leadingBlankText(static_cast<float>(image.xsize())) + "\r\n";
  text += "Number of pixels in Y direction =      " +
          leadingBlankText(static_cast<float>(image.ysize())) + "\r\n";
  text += "X starting pixel of ROI =          1\r\n";
  text += "Y starting pixel of ROI =          1\r\n";
  text += "ROI pixel values follow (X-direction changing fastest, bottom left first):\r\n";
  return text;
}

// Pixel lines of some rows, in a buffer reused from step to step. Modelled images repeat
// values (zeros outside the disc, one profile value over many pixels), so the last line
// is kept rather than formatted again.
class PixelLines {
 public:
  void clear() { used_ = 0; }

  void row(const float* values, int count) {
    const std::size_t room = used_ + static_cast<std::size_t>(count) * longest;
    if (room > buffer_.size()) buffer_.resize(room);
    char* at = buffer_.data() + used_;
    for (int x = 0; x < count; ++x) {
      if (std::memcmp(&values[x], &last_, sizeof last_) != 0) remember(values[x]);
      std::memcpy(at, text_, longest);
      at += length_;
    }
    used_ = static_cast<std::size_t>(at - buffer_.data());
  }
  std::string_view text() const { return {buffer_.data(), used_}; }

 private:
  // The longest number text and CR LF fit.
  static constexpr std::size_t longest = leadingBlankLongest + 2;

  void remember(float value) {
    length_ = writeLeadingBlankText(value, text_);
    text_[length_++] = '\r';
    text_[length_++] = '\n';
    last_ = value;
  }

  std::vector<char> buffer_;
  std::size_t used_ = 0;
  float last_ = 0;
  char text_[longest] = {' ', '0', '\r', '\n'};
  std::size_t length_ = 4;
};

// Formats the image in steps of 40 rows, each split among up to threads threads, and
// hands each step's text to put in order after reporting the step.
template <typename Put>
void formatRows(const Image& image, const Progress& progress, std::string_view caption, int threads,
                Put put) {
  constexpr int every = 40;
  const int rows = image.ysize(), columns = image.xsize();
  if (rows < 1) return;
  std::vector<PixelLines> parts(static_cast<std::size_t>(std::clamp(threads, 1, every)));
  const auto format = [&](PixelLines& lines, int first, int end) {
    lines.clear();
    for (int y = first; y < end; ++y) lines.row(image.row(y), columns);
  };
  for (int first = 1, end = 1; first <= rows; first = end) {
    if (first % every == 0) progress.report(caption, 0.0, first, rows);
    end = std::min((first / every + 1) * every, rows + 1);
    const int count = std::clamp(static_cast<int>(parts.size()), 1, end - first);
    const auto from = [&](int part) { return first + (end - first) * part / count; };
    std::vector<std::jthread> helpers;
    for (int part = 1; part < count; ++part)
      helpers.emplace_back([&, part] { format(parts[part], from(part), from(part + 1)); });
    format(parts[0], from(0), from(1));
    helpers.clear();  // joins
    for (int part = 0; part < count; ++part) put(parts[part].text());
  }
}

}  // namespace

Image parseTextImage(std::string_view text, const std::string& name, int xsize, int ysize,
                     const Progress& progress) {
  FieldScanner scanner(text, name);
  return readImage(scanner, name, xsize, ysize, progress);
}

std::optional<StatedSize> textImageStatedSize(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::string line;
  const auto stated = [&](std::string_view label) -> std::optional<int> {
    if (!std::getline(in, line) || line.rfind(label, 0) != 0) return std::nullopt;
    const std::size_t equals = line.find('=', label.size());
    if (equals == std::string::npos) return std::nullopt;
    const double value = numericValue(std::string_view(line).substr(equals + 1));
    if (!(value >= 1 && value <= std::numeric_limits<int>::max()) || value != std::floor(value))
      return std::nullopt;
    return static_cast<int>(value);
  };
  if (!std::getline(in, line)) return std::nullopt;  // the title line
  const std::optional<int> columns = stated("Number of pixels in X direction");
  const std::optional<int> rows =
      columns ? stated("Number of pixels in Y direction") : std::nullopt;
  if (!columns || !rows) return std::nullopt;
  return StatedSize{*columns, *rows};
}

std::size_t textImageLimit(int xsize, int ysize) {
  // Below 2^62 pixels; the bytes saturate rather than wrap for the largest detectors.
  const std::size_t pixels =
      static_cast<std::size_t>(std::max(xsize, 0)) * static_cast<std::size_t>(std::max(ysize, 0));
  const std::size_t most = std::numeric_limits<std::size_t>::max();
  if (pixels > (most - headerRoom) / pixelRoom) return most;
  return headerRoom + pixelRoom * pixels;
}

Image readTextImage(const std::string& path, int xsize, int ysize, const Progress& progress) {
  InputFile file(path, textImageLimit(xsize, ysize), detectorNote(xsize, ysize));
  FieldScanner scanner(file, path);
  return readImage(scanner, path, xsize, ysize, progress);
}

void readTextImageRows(const std::string& path, int xsize, int ysize, const RowSink& sink,
                       const Progress& progress) {
  const int columns = std::max(xsize, 0), rows = std::max(ysize, 0);
  InputFile file(path, textImageLimit(columns, rows), detectorNote(columns, rows));
  FieldScanner scanner(file, path);
  CallbackRows buffer(columns, sink);
  readPixels(scanner, path, columns, rows, progress, buffer);
}

Image readTextImage(const std::string& path, const experiment::Instrument& instrument,
                    const Progress& progress) {
  return readTextImage(path, detectorColumns(instrument), detectorRows(instrument), progress);
}

void writeTextImage(const std::string& path, const Image& image, const Progress& progress,
                    std::string_view caption, int threads) {
  AtomicOutputFile file(path);
  writeTextImage(
      image, [&](std::string_view text) { file.write(text); }, progress, caption, threads);
  file.commit();
}

void writeTextImage(const Image& image, const std::function<void(std::string_view)>& put,
                    const Progress& progress, std::string_view caption, int threads) {
  put(header(image));
  formatRows(image, progress, caption, threads, put);
}

std::string textImageText(const Image& image, int threads) {
  std::string text;
  writeTextImage(
      image, [&](std::string_view part) { text += part; }, {}, {}, threads);
  return text;
}

}  // namespace velmor::imageview
