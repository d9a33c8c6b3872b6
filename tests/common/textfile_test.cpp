#include "common/textfile.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "common/error.hpp"
#include "common/filestream.hpp"

namespace velmor {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> allLines(const std::string& text) {
  TextReader reader(text, "t");
  std::vector<std::string> lines;
  while (auto line = reader.readLine()) lines.push_back(*line);
  return lines;
}

std::vector<std::string> allFields(const std::string& text) {
  TextReader reader(text, "t");
  std::vector<std::string> fields;
  while (auto field = reader.readField()) fields.push_back(*field);
  return fields;
}

using Lines = std::vector<std::string>;

TEST(TextReader, WholeLines) {
  struct Case {
    const char* name;
    std::string text;
    Lines lines;
  } cases[] = {
      {"CR LF", "a\r\nb\r\n", {"a", "b"}},
      {"LF", "a\nb\n", {"a", "b"}},
      {"lone CR", "a\rb\r", {"a", "b"}},
      {"missing final line end", "a\r\nb", {"a", "b"}},
      {"empty lines kept", "\r\n\r\nx\r\n", {"", "", "x"}},
      {"blanks kept", " 1.5 , 2 \r\n", {" 1.5 , 2 "}},
      {"empty file", "", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(allLines(c.text), c.lines);
  }
}

TEST(TextReader, ListFields) {
  struct Case {
    const char* name;
    std::string text;
    Lines fields;
  } cases[] = {
      {"commas and line ends", "a,b\r\nc\r\n", {"a", "b", "c"}},
      {"leading blanks dropped", "  a,\t b\n", {"a", "b"}},
      {"trailing blanks kept", "a ,b\n", {"a ", "b"}},
      {"quoted field holds commas", "\"x, y\",z\r\n", {"x, y", "z"}},
      {"text after a closing quote is dropped", "\"q\" junk,r\n", {"q", "r"}},
      {"empty field between commas", "a,,b\n", {"a", "", "b"}},
      {"empty line is one empty field", "a\r\n\r\nb\r\n", {"a", "", "b"}},
      {"missing final line end", "1,2", {"1", "2"}},
      {"LF only", "7\n8\n", {"7", "8"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(allFields(c.text), c.fields);
  }
}

TEST(TextReader, FieldThenLineReadsTheRestOfTheLine) {
  // A value line " 123.8, 5": the field stops at the comma, the rest is the next line.
  TextReader reader("Dist\r\n 123.8, 5\r\nNext\r\n", "cfg");
  EXPECT_EQ(reader.line("the label"), "Dist");
  EXPECT_EQ(reader.field("the value"), "123.8");
  EXPECT_EQ(reader.line("the next label"), " 5");
  EXPECT_EQ(reader.line("the next label"), "Next");
  EXPECT_TRUE(reader.atEnd());
}

TEST(TextReader, EndOfFileNamesFileAndLine) {
  TextReader reader("one\r\ntwo\r\n", "cell.txt");
  reader.line("a");
  reader.line("b");
  EXPECT_EQ(reader.lineNumber(), 3);
  try {
    reader.line("the atom count");
    FAIL() << "expected an Error";
  } catch (const Error& e) {
    EXPECT_EQ(e.file(), "cell.txt");
    EXPECT_EQ(e.line(), 3);
    EXPECT_NE(std::string(e.what()).find("the atom count"), std::string::npos);
    EXPECT_NE(std::string(e.what()).find("cell.txt, line 3"), std::string::npos);
  }
}

class TextFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("velmor-textfile-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
            "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  fs::path dir_;
};

TEST_F(TextFiles, WriterEndsLinesWithCrLfAndLeavesNoTemporary) {
  TextWriter writer;
  writer.line("Xmax");
  writer.line(" 2300");
  std::string path = (dir_ / "cfg.txt").string();
  writer.save(path);
  EXPECT_EQ(readWholeFile(path), "Xmax\r\n 2300\r\n");
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
}

TEST_F(TextFiles, FailedSaveLeavesTheOldFileAndSaysWhere) {
  std::string path = (dir_ / "keep.txt").string();
  std::ofstream(path) << "old";
  fs::permissions(dir_, fs::perms::owner_read | fs::perms::owner_exec);
  TextWriter writer;
  writer.line("new");
  bool refused = false;
  try {
    writer.save(path);
  } catch (const Error& e) {
    refused = true;
    EXPECT_EQ(e.file(), path);
  }
  fs::permissions(dir_, fs::perms::owner_all);
  // root may write anyway; then the file must be whole and new.
  EXPECT_EQ(readWholeFile(path), refused ? "old" : "new\r\n");
}

// Nothing but a regular file within the size limit is read: a FIFO would block the
// reader for ever and /dev/zero never ends. Each refusal names the file and says why.
TEST_F(TextFiles, UnreadablePathsAreErrorsNamingTheFile) {
  const std::string fifo = (dir_ / "fifo").string();
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::string large = (dir_ / "large.cel").string();
  std::ofstream(large) << std::string(100, 'x');
  const struct {
    std::string path;
    std::size_t limit;
    const char* reason;
  } cases[] = {{(dir_ / "missing.txt").string(), noSizeLimit, "No such file"},
               {dir_.string(), noSizeLimit, "it is a folder"},
               {fifo, noSizeLimit, "it is not a regular file"},
               {"/dev/zero", smallFileLimit, "it is not a regular file"},
               {large, 99, "it is larger than 99 bytes"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    try {
      TextReader::open(c.path, c.limit);
      FAIL() << "expected an Error";
    } catch (const Error& e) {
      EXPECT_EQ(e.file(), c.path);
      EXPECT_NE(e.message().find(c.reason), std::string::npos) << e.message();
    }
  }
  EXPECT_EQ(readWholeFile(large, 100).size(), 100u);  // the limit itself is allowed
}

// The streamed reader of the images refuses by size before reading, with the same text
// and what sets the limit.
TEST_F(TextFiles, InputFileRefusesALargerFileBeforeReading) {
  const std::string large = (dir_ / "large.asc").string();
  std::ofstream(large) << std::string(100, 'x');
  try {
    InputFile file(large, 99, "the most a 1 x 1 detector image takes");
    FAIL() << "expected an Error";
  } catch (const Error& e) {
    EXPECT_EQ(e.file(), large);
    EXPECT_EQ(e.message(),
              "Cannot read the file: it is larger than 99 bytes, the most a 1 x 1 detector "
              "image takes");
  }
  InputFile file(large, 100);
  char bytes[128];
  EXPECT_EQ(file.read(bytes, sizeof bytes), 100u);
}

}  // namespace
}  // namespace velmor
