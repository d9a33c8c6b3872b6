// The binary detector-image reader: two bytes per pixel, most significant first, read a
// row at a time straight into the image.
#include "imageview/binaryimage.hpp"

#include <algorithm>
#include <cstring>
#include <vector>

#include "common/filestream.hpp"
#include "imageview/imagegrid.hpp"
#include "imageview/imagesize.hpp"

namespace velmor::imageview {
namespace {

std::size_t binaryImageBytes(int xsize, int ysize) {
  return 2 * static_cast<std::size_t>(std::max(xsize, 0)) *
         static_cast<std::size_t>(std::max(ysize, 0));
}

// Decodes rows whose bytes fill(to, n) delivers (fewer than n only at the end) into
// rows.target(y), calling rows.done(y) after each row; returns the missing pixels and the
// warning, in a BinaryImage without image.
template <typename Fill, typename Rows>
BinaryImage decode(const std::string& name, long columns, long rows, const Progress& progress,
                   Fill fill, Rows& sink) {
  std::vector<unsigned char> bytes(static_cast<std::size_t>(2 * columns));
  long held = 0;  // whole pixels read
  bool ended = false;
  for (long y = 1; y <= rows; ++y) {
    if (y % 100 == 0) progress.report("Loading ", 0.0, static_cast<double>(y) / rows, 1.0);
    float* row = sink.target(y);
    // A lone last byte does not make a pixel.
    const long present = ended ? 0 : static_cast<long>(fill(bytes.data(), bytes.size()) / 2);
    ended = present < columns;
    for (long x = 0; x < present; ++x)
      row[x] = static_cast<float>(bytes[2 * x] * 256 + bytes[2 * x + 1]);
    std::fill(row + present, row + columns, 0.0f);
    held += present;
    sink.done(y);
  }
  BinaryImage result;
  result.missing = columns * rows - held;
  if (result.missing > 0)
    result.warning = name + " is shorter than " + std::to_string(columns) + " x " +
                     std::to_string(rows) + " pixels: the last " + std::to_string(result.missing) +
                     " pixels are 0";
  return result;
}

struct ImageRows {
  Image image;
  float* target(long y) { return image.row(y); }
  void done(long) {}
};

struct CallbackRows {
  CallbackRows(long columns, const RowSink& sink)
      : row(static_cast<std::size_t>(columns)), sink(sink) {}
  float* target(long) { return row.data(); }
  void done(long y) { sink(static_cast<int>(y), row); }

  std::vector<float> row;
  const RowSink& sink;
};

template <typename Fill>
BinaryImage decodeImage(const std::string& name, int xsize, int ysize, const Progress& progress,
                        Fill fill) {
  ImageRows rows{Image::unfilled(xsize, ysize)};
  BinaryImage result = decode(name, rows.image.xsize(), rows.image.ysize(), progress, fill, rows);
  result.image = std::move(rows.image);
  return result;
}

// Reads whole requests from the file, fewer bytes only at its end.
auto fileFill(InputFile& file) {
  return [&file](unsigned char* to, std::size_t size) {
    std::size_t got = 0;
    while (got < size) {
      const std::size_t n = file.read(reinterpret_cast<char*>(to) + got, size - got);
      if (n == 0) break;
      got += n;
    }
    return got;
  };
}

}  // namespace

BinaryImage parseBinaryImage(std::string_view bytes, const std::string& name, int xsize, int ysize,
                             const Progress& progress) {
  std::size_t at = 0;
  return decodeImage(name, xsize, ysize, progress, [&](unsigned char* to, std::size_t size) {
    const std::size_t n = std::min(size, bytes.size() - at);
    std::memcpy(to, bytes.data() + at, n);
    at += n;
    return n;
  });
}

BinaryImage readBinaryImage(const std::string& path, int xsize, int ysize,
                            const Progress& progress) {
  InputFile file(path, binaryImageBytes(xsize, ysize), detectorNote(xsize, ysize));
  return decodeImage(path, xsize, ysize, progress, fileFill(file));
}

BinaryImage readBinaryImageRows(const std::string& path, int xsize, int ysize, const RowSink& sink,
                                const Progress& progress) {
  const long columns = std::max(xsize, 0), rows = std::max(ysize, 0);
  InputFile file(path, binaryImageBytes(xsize, ysize), detectorNote(xsize, ysize));
  CallbackRows buffer(columns, sink);
  return decode(path, columns, rows, progress, fileFill(file), buffer);
}

BinaryImage readBinaryImage(const std::string& path, const experiment::Instrument& instrument,
                            const Progress& progress) {
  return readBinaryImage(path, detectorColumns(instrument), detectorRows(instrument), progress);
}

}  // namespace velmor::imageview
