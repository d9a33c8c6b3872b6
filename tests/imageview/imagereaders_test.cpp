#include "imageview/binaryimage.hpp"
#include "imageview/textimage.hpp"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "common/error.hpp"

namespace velmor::imageview {
namespace {

namespace fs = std::filesystem;

const std::string header =
    "(DAS)^2 2-D text output of image region:\r\n2\r\n3\r\nh4\r\nh5\r\nh6\r\n";

// A text image of `count` values 1, 2, 3, ... one per line.
std::string textImage(int count) {
  std::string text = header;
  for (int v = 1; v <= count; ++v) text += std::to_string(v) + "\r\n";
  return text;
}

TEST(TextImage, CompleteFileKeepsEveryPixelTopRightIncluded) {
  const Image image = parseTextImage(textImage(6), "a.asc", 2, 3);
  EXPECT_EQ(image.at(1, 1), 1.0f);  // bottom row first, x fastest
  EXPECT_EQ(image.at(2, 1), 2.0f);
  EXPECT_EQ(image.at(1, 2), 3.0f);
  EXPECT_EQ(image.at(2, 3), 6.0f);
}

TEST(TextImage, ListFieldsMayBeSeparatedByCommasBlanksAndLineEnds) {
  const std::string text = header + "1, 2 3\n4,5\r\n  -6.5E1 ,7D1\r\n.25\n";
  const Image image = parseTextImage(text, "a.asc", 4, 2);
  const float expected[] = {1, 2, 3, 4, 5, -65, 70, 0.25f};
  for (int k = 0; k < 8; ++k) EXPECT_EQ(image.at(k % 4 + 1, k / 4 + 1), expected[k]) << k;
}

TEST(TextImage, SurplusValuesAreIgnored) {
  const Image image = parseTextImage(textImage(10), "a.asc", 2, 2);
  EXPECT_EQ(image.at(2, 2), 4.0f);
}

struct Truncation {
  const char* name;
  int values;   // values in a file for a 3 x 3 grid
  int missing;  // pixels of the last row left 0; -1: "Wrong num of pixels"
};

TEST(TextImage, FileEndingEarly) {
  const Truncation cases[] = {
      {"lacks the last value", 8, 1},      {"lacks the whole last row but one value", 7, 2},
      {"lacks the whole last row", 6, -1}, {"ends inside an earlier row", 4, -1},
      {"holds one value", 1, -1},
  };
  for (const Truncation& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.missing < 0) {
      try {
        parseTextImage(textImage(c.values), "short.asc", 3, 3);
        ADD_FAILURE() << "no error";
      } catch (const Error& e) {
        EXPECT_EQ(e.message(), "Wrong num of pixels");
        EXPECT_EQ(e.file(), "short.asc");
        EXPECT_EQ(e.line(), 7 + c.values);
      }
      continue;
    }
    const Image image = parseTextImage(textImage(c.values), "short.asc", 3, 3);
    EXPECT_EQ(image.at(c.values - 6, 3), float(c.values));
    for (int x = 4 - c.missing; x <= 3; ++x) EXPECT_EQ(image.at(x, 3), 0.0f);
  }
}

TEST(TextImage, UnreadableFilesNameTheFileAndLine) {
  struct Case {
    const char* name;
    std::string text;
    std::string message;
    int line;
  };
  const Case cases[] = {
      {"five lines", "a\r\nb\r\nc\r\nd\r\ne\r\n", "The file ends inside its six header lines", 6},
      {"empty", "", "The file ends inside its six header lines", 1},
      {"no values", header + "\r\n  \r\n", "No pixel values after the six header lines", 0},
      {"a word", header + "1\r\n2\r\nabc\r\n4\r\n", "Not a number: \"abc\"", 9},
      {"not a number", header + "1\r\nnan\r\n", "Not a number: \"nan\"", 8},
      // Beyond the 32-bit range, on each of the reader's paths to a number.
      {"beyond 32 bits", header + "1\r\n1e40\r\n", "The number \"1e40\" is beyond the 32-bit range",
       8},
      {"beyond double", header + "1 2 1e400\r\n", "The number \"1e400\" is beyond the 32-bit range",
       7},
      {"D exponent", header + "1\r\n2\r\n-3D39\r\n",
       "The number \"-3D39\" is beyond the 32-bit range", 9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      parseTextImage(c.text, "bad.asc", 2, 2);
      ADD_FAILURE() << "no error";
    } catch (const Error& e) {
      EXPECT_EQ(e.message(), c.message);
      EXPECT_EQ(e.file(), "bad.asc");
      EXPECT_EQ(e.line(), c.line);
    }
  }
  EXPECT_THROW(readTextImage("/nonexistent/Platinum_2D_XRD.asc", 2, 2), Error);
}

// The size a header states, as the writer puts it and as other writers might; anything
// that is not two whole sizes in their lines states none.
TEST(TextImage, StatedSizeFromTheHeader) {
  const auto withHeader = [](const std::string& x, const std::string& y) {
    return "(DAS)^2 2-D text output of image region:\r\n" + x + "\r\n" + y +
           "\r\nX starting pixel of ROI =          1\r\n";
  };
  const struct {
    const char* name;
    std::string text;
    int columns, rows;  // 0: none stated
  } cases[] = {
      {"the writer's",
       withHeader("Number of pixels in X direction =       2300",
                  "Number of pixels in Y direction =       516"),
       2300, 516},
      {"no blanks, LF only",
       "t\nNumber of pixels in X direction =3\nNumber of pixels in Y direction =4\n", 3, 4},
      {"Y missing", withHeader("Number of pixels in X direction =       2300", "h3"), 0, 0},
      {"a fraction",
       withHeader("Number of pixels in X direction =  2.5", "Number of pixels in Y direction =  2"),
       0, 0},
      {"zero",
       withHeader("Number of pixels in X direction =  0", "Number of pixels in Y direction =  2"),
       0, 0},
      {"no equals sign",
       withHeader("Number of pixels in X direction 5", "Number of pixels in Y direction 5"), 0, 0},
      {"the test header", header, 0, 0},
      {"empty", "", 0, 0},
  };
  const fs::path dir = fs::path(::testing::TempDir()) / "velmor_statedsize";
  fs::create_directories(dir);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = (dir / "image.asc").string();
    std::ofstream(path, std::ios::binary) << c.text;
    const auto stated = textImageStatedSize(path);
    EXPECT_EQ(stated.has_value(), c.columns > 0);
    if (stated) {
      EXPECT_EQ(stated->columns, c.columns);
      EXPECT_EQ(stated->rows, c.rows);
    }
  }
  fs::remove_all(dir);
  EXPECT_FALSE(textImageStatedSize("/nonexistent/image.asc"));
}

// A file larger than the detector can hold is refused before reading, by both readers
// and both ways of reading; the limit itself is read.
TEST(ImageFiles, LargerThanTheDetectorRefusedBeforeReading) {
  const std::string path =
      (fs::temp_directory_path() / ("velmor-readers-" + std::to_string(::getpid()))).string();
  const std::size_t textLimit = textImageLimit(2, 2);
  const std::string text = textImage(4);
  struct Case {
    const char* name;
    std::string bytes;
    bool binary;
    std::size_t limit;  // 0: accepted
  } cases[] = {
      {"text at the limit", text + std::string(textLimit - text.size(), ' '), false, 0},
      {"text above", text + std::string(textLimit - text.size() + 1, ' '), false, textLimit},
      {"binary at the limit", std::string(8, '\1'), true, 0},
      {"binary above", std::string(9, '\1'), true, 8},
  };
  const auto ignore = [](int, std::span<const float>) {};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::ofstream(path, std::ios::binary) << c.bytes;
    const std::function<void()> reads[] = {
        [&] { c.binary ? void(readBinaryImage(path, 2, 2)) : void(readTextImage(path, 2, 2)); },
        [&] {
          c.binary ? void(readBinaryImageRows(path, 2, 2, ignore))
                   : readTextImageRows(path, 2, 2, ignore);
        }};
    for (const auto& read : reads) {
      if (c.limit == 0) {
        EXPECT_NO_THROW(read());
        continue;
      }
      try {
        read();
        ADD_FAILURE() << "accepted";
      } catch (const Error& e) {
        EXPECT_EQ(e.file(), path);
        EXPECT_EQ(e.message(), "Cannot read the file: it is larger than " +
                                   std::to_string(c.limit) +
                                   " bytes, the most a 2 x 2 detector image takes");
      }
    }
  }
  fs::remove(path);
}

TEST(TextImage, ProgressEveryHundredRows) {
  std::vector<double> done;
  parseTextImage(textImage(250), "a.asc", 1, 250, Progress([&](const ProgressStep& step) {
                   EXPECT_EQ(step.caption, "Loading ");
                   done.push_back(step.done);
                   return true;
                 }));
  EXPECT_EQ(done, (std::vector<double>{100.0 / 250, 200.0 / 250}));
  // A stop asked for ends the read.
  EXPECT_THROW(parseTextImage(textImage(250), "a.asc", 1, 250,
                              Progress([](const ProgressStep&) { return false; })),
               Cancelled);
}

TEST(BinaryImage, BigEndianSixteenBitPixels) {
  struct Case {
    std::string bytes;
    float first, second;
  };
  const Case cases[] = {{std::string("\x01\x2C\xFF\xFF", 4), 300, 65535},
                        {std::string("\x00\x01\xFF\xFF", 4), 1, 65535}};
  for (const Case& c : cases) {
    const BinaryImage read = parseBinaryImage(c.bytes, "a.bin", 2, 1);
    EXPECT_EQ(read.image.at(1, 1), c.first);
    EXPECT_EQ(read.image.at(2, 1), c.second);
    EXPECT_EQ(read.missing, 0);
    EXPECT_EQ(read.warning, "");
  }
}

TEST(BinaryImage, RowsFromTheBottomAndShortFilesPaddedWithZero) {
  const std::string bytes("\x00\x01\x00\x02\x00\x03\x00\x04\x00\x05\x01", 11);
  const BinaryImage full = parseBinaryImage(std::string_view(bytes.data(), 8), "a.bin", 2, 2);
  EXPECT_EQ(full.image.at(1, 2), 3.0f);
  EXPECT_EQ(full.image.at(2, 2), 4.0f);

  // 5 whole pixels and a lone byte
  const BinaryImage shortFile = parseBinaryImage(bytes, "a.bin", 2, 4);
  EXPECT_EQ(shortFile.missing, 3);
  EXPECT_EQ(shortFile.warning, "a.bin is shorter than 2 x 4 pixels: the last 3 pixels are 0");
  EXPECT_EQ(shortFile.image.at(1, 3), 5.0f);
  EXPECT_EQ(shortFile.image.at(2, 3), 0.0f);
  EXPECT_EQ(shortFile.image.at(2, 4), 0.0f);
}

}  // namespace
}  // namespace velmor::imageview
