#include "detector/tifffile.hpp"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <memory>
#include <vector>

#include <sys/stat.h>
#include <tiffio.h>
#include <unistd.h>

#include "common/error.hpp"
#include "common/filestream.hpp"
#include "detector/filebytes.hpp"
#include "detector/pilatusheader.hpp"
#include "detector/samples.hpp"

namespace velmor::detector {
namespace {

// libtiff reports through handlers: ours keep its first error for our Error and drop its
// warnings, so nothing reaches stderr. No exception may cross libtiff's C frames.
struct Messages {
  std::string error;
};

int keepError(TIFF*, void* data, const char*, const char* format, va_list arguments) {
  auto* messages = static_cast<Messages*>(data);
  if (messages->error.empty()) {
    char text[512];
    std::vsnprintf(text, sizeof text, format, arguments);
    messages->error = text;
  }
  return 1;
}

int dropWarning(TIFF*, void*, const char*, const char*, va_list) {
  return 1;
}

// libtiff's largest single allocation: a strip or tile buffer, never the image.
constexpr tmsize_t largestAllocation = tmsize_t(1) << 30;

class TiffFile {
 public:
  explicit TiffFile(const std::string& path) : path_(path) {
    // The few messages libtiff gives before a file has its handlers would go to stderr.
    static const bool silenced = [] {
      TIFFSetErrorHandler(nullptr);
      TIFFSetWarningHandler(nullptr);
      return true;
    }();
    (void)silenced;
    const int fd = openRegularFile(path);
    struct stat status {};
    if (::fstat(fd, &status) == 0) size_ = static_cast<std::uint64_t>(status.st_size);
    std::unique_ptr<TIFFOpenOptions, void (*)(TIFFOpenOptions*)> options(TIFFOpenOptionsAlloc(),
                                                                         TIFFOpenOptionsFree);
    TIFFOpenOptionsSetErrorHandlerExtR(options.get(), keepError, &messages_);
    TIFFOpenOptionsSetWarningHandlerExtR(options.get(), dropWarning, nullptr);
    TIFFOpenOptionsSetMaxSingleMemAlloc(options.get(), largestAllocation);
    tiff_ = TIFFFdOpenExt(fd, path.c_str(), "r", options.get());
    if (tiff_ == nullptr) {
      ::close(fd);
      fail("its header cannot be read, or it is truncated");
    }
  }
  ~TiffFile() { TIFFClose(tiff_); }
  TiffFile(const TiffFile&) = delete;
  TiffFile& operator=(const TiffFile&) = delete;

  TIFF* get() const { return tiff_; }
  const std::string& path() const { return path_; }
  std::uint64_t size() const { return size_; }

  // An Error naming the file (and page) with libtiff's own reason when it gave one.
  [[noreturn]] void fail(const std::string& what, int page = -1) const {
    std::string message = "Cannot read the TIFF file";
    if (page >= 0) message += " (frame " + std::to_string(page) + ")";
    message += ": " + what;
    if (!messages_.error.empty()) message += " (" + printableExcerpt(messages_.error, 200) + ")";
    throw Error(message, path_);
  }

  int pages() const {
    // Counting follows the chain of directories; libtiff stops at a loop.
    const tdir_t count = TIFFNumberOfDirectories(tiff_);
    return static_cast<int>(std::min<tdir_t>(count, 1 << 20));
  }

 private:
  std::string path_;
  std::uint64_t size_ = 0;
  Messages messages_;
  TIFF* tiff_ = nullptr;
};

struct Layout {
  std::uint32_t columns = 0, rows = 0;
  SampleType type = SampleType::UInt8;
  bool tiled = false;
  std::uint32_t tileColumns = 0, tileRows = 0, rowsPerStrip = 0;
};

Layout layoutOf(const TiffFile& file, int page) {
  TIFF* tiff = file.get();
  Layout layout;
  std::uint16_t bits = 1, format = SAMPLEFORMAT_UINT, samples = 1, compression = COMPRESSION_NONE;
  TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &layout.columns);
  TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &layout.rows);
  TIFFGetFieldDefaulted(tiff, TIFFTAG_BITSPERSAMPLE, &bits);
  TIFFGetFieldDefaulted(tiff, TIFFTAG_SAMPLEFORMAT, &format);
  TIFFGetFieldDefaulted(tiff, TIFFTAG_SAMPLESPERPIXEL, &samples);
  TIFFGetFieldDefaulted(tiff, TIFFTAG_COMPRESSION, &compression);
  checkImageSize(file.path(), "TIFF", layout.columns, layout.rows);
  if (samples != 1)
    file.fail("it holds " + std::to_string(samples) + " samples per pixel, not one intensity",
              page);
  if (!TIFFIsCODECConfigured(compression))
    file.fail("unknown compression (scheme " + std::to_string(compression) + ")", page);
  std::optional<SampleType> type;
  if (bits % 8 == 0 && (format == SAMPLEFORMAT_UINT || format == SAMPLEFORMAT_INT))
    type = integerSample(bits / 8, format == SAMPLEFORMAT_INT);
  else if (bits % 8 == 0 && format == SAMPLEFORMAT_IEEEFP)
    type = floatSample(bits / 8);
  if (!type)
    file.fail("unknown data type (" + std::to_string(bits) + "-bit samples of format " +
                  std::to_string(format) + ")",
              page);
  layout.type = *type;
  layout.tiled = TIFFIsTiled(tiff) != 0;
  if (layout.tiled) {
    TIFFGetField(tiff, TIFFTAG_TILEWIDTH, &layout.tileColumns);
    TIFFGetField(tiff, TIFFTAG_TILELENGTH, &layout.tileRows);
    if (layout.tileColumns == 0 || layout.tileRows == 0) file.fail("its tiles have no size", page);
  } else {
    TIFFGetFieldDefaulted(tiff, TIFFTAG_ROWSPERSTRIP, &layout.rowsPerStrip);
    layout.rowsPerStrip = std::clamp<std::uint32_t>(layout.rowsPerStrip, 1, layout.rows);
  }
  return layout;
}

void readStrips(const TiffFile& file, int page, const Layout& layout, Image& image,
                const Progress& progress) {
  TIFF* tiff = file.get();
  const std::size_t bytes = sampleBytes(layout.type);
  const std::size_t columns = layout.columns;
  // Four-byte samples are decoded straight into the image's rows and turned into floats
  // where they lie; other widths pass through one strip's buffer.
  const bool inPlace = bytes == 4;
  std::vector<unsigned char> buffer(inPlace ? 0 : columns * layout.rowsPerStrip * bytes);
  const std::uint32_t strips = (layout.rows + layout.rowsPerStrip - 1) / layout.rowsPerStrip;
  if (TIFFNumberOfStrips(tiff) < strips) file.fail("it has fewer strips than rows", page);
  for (std::uint32_t strip = 0; strip < strips; ++strip) {
    const std::uint32_t first = strip * layout.rowsPerStrip;
    const std::uint32_t rows = std::min(layout.rowsPerStrip, layout.rows - first);
    const auto size = static_cast<tmsize_t>(rows * columns * bytes);
    float* target = image.row(first + 1);
    unsigned char* into = inPlace ? reinterpret_cast<unsigned char*>(target) : buffer.data();
    const tmsize_t got = TIFFReadEncodedStrip(tiff, strip, into, size);
    if (got < 0) file.fail("strip " + std::to_string(strip) + " cannot be read", page);
    if (got < size) file.fail("it is truncated (strip " + std::to_string(strip) + ")", page);
    // libtiff has put the samples into this machine's byte order.
    toFloats(into, layout.type, std::endian::native == std::endian::big, target, rows * columns);
    if (strip % 16 == 15) progress.report("Loading ", 0.0, double(first) / layout.rows, 1.0);
  }
}

void readTiles(const TiffFile& file, int page, const Layout& layout, Image& image,
               const Progress& progress) {
  TIFF* tiff = file.get();
  const std::size_t bytes = sampleBytes(layout.type);
  const tmsize_t tileSize = TIFFTileSize(tiff);
  const std::size_t rowBytes = layout.tileColumns * bytes;
  // A tile reaches at most to the next multiple of 16 beyond the image (TIFF 6.0, section
  // 15): a larger one is a damaged file, whose tile buffer could take all memory.
  const auto padded = [](std::uint32_t n) {
    return std::max<std::uint64_t>(16, (n + 15ull) / 16 * 16);
  };
  if (layout.tileColumns > padded(layout.columns) || layout.tileRows > padded(layout.rows))
    file.fail("its tiles are larger than the image", page);
  if (tileSize <= 0 || static_cast<std::size_t>(tileSize) < rowBytes * layout.tileRows ||
      static_cast<std::size_t>(tileSize) > 4 * rowBytes * layout.tileRows)
    file.fail("its tiles do not hold their pixels", page);
  std::vector<unsigned char> buffer(static_cast<std::size_t>(tileSize));
  const bool big = std::endian::native == std::endian::big;
  for (std::uint32_t top = 0; top < layout.rows; top += layout.tileRows) {
    for (std::uint32_t left = 0; left < layout.columns; left += layout.tileColumns) {
      const ttile_t tile = TIFFComputeTile(tiff, left, top, 0, 0);
      const tmsize_t got = TIFFReadEncodedTile(tiff, tile, buffer.data(), tileSize);
      if (got < 0) file.fail("tile " + std::to_string(tile) + " cannot be read", page);
      if (got < tileSize) file.fail("it is truncated (tile " + std::to_string(tile) + ")", page);
      // Tiles at the right and bottom edges are padded beyond the image.
      const std::uint32_t rows = std::min(layout.tileRows, layout.rows - top);
      const std::uint32_t columns = std::min(layout.tileColumns, layout.columns - left);
      for (std::uint32_t r = 0; r < rows; ++r)
        toFloats(buffer.data() + r * rowBytes, layout.type, big, image.row(top + r + 1) + left,
                 columns);
    }
    progress.report("Loading ", 0.0, double(top) / layout.rows, 1.0);
  }
}

void choosePage(const TiffFile& file, const std::string& path, int frame) {
  const int pages = file.pages();
  if (frame < 0 || frame >= pages) throw frameOutOfRange(path, frame, pages);
  if (frame > 0 && !TIFFSetDirectory(file.get(), static_cast<tdir_t>(frame)))
    file.fail("its page cannot be read", frame);
}

}  // namespace

FileInfo probeTiff(const std::string& path) {
  TiffFile file(path);
  FileInfo info;
  info.format = Format::Tiff;
  info.frames = file.pages();
  const Layout layout = layoutOf(file, 0);
  info.xsize = static_cast<int>(layout.columns);
  info.ysize = static_cast<int>(layout.rows);
  char* description = nullptr;
  if (TIFFGetField(file.get(), TIFFTAG_IMAGEDESCRIPTION, &description) && description != nullptr)
    readPilatusHeader(description, info.metadata);
  return info;
}

Image readTiffFrame(const std::string& path, int frame, const Progress& progress) {
  TiffFile file(path);
  choosePage(file, path, frame);
  const Layout layout = layoutOf(file, frame);
  // A compressed page may claim far more pixels than its bytes could hold: no codec
  // expands more than about a thousand times, so a larger claim is refused unread.
  const std::uint64_t fileSize = file.size();
  const std::uint64_t decoded =
      std::uint64_t(layout.columns) * layout.rows * sampleBytes(layout.type);
  if (decoded / 4096 > fileSize)
    file.fail("its image size " + std::to_string(layout.columns) + " x " +
                  std::to_string(layout.rows) + " does not fit its " + std::to_string(fileSize) +
                  " bytes",
              frame);
  Image image = Image::unfilled(static_cast<int>(layout.columns), static_cast<int>(layout.rows));
  if (layout.tiled)
    readTiles(file, frame, layout, image, progress);
  else
    readStrips(file, frame, layout, image, progress);
  return image;
}

}  // namespace velmor::detector
