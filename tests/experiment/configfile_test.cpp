#include "experiment/configfile.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "common/error.hpp"
#include "common/textfile.hpp"

namespace velmor::experiment {
namespace {

namespace fs = std::filesystem;

class ConfigFile : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("velmor-config-" +
            std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::string path(const char* name) const { return (dir_ / name).string(); }
  std::string write(const char* name, const std::string& bytes) const {
    std::ofstream(path(name), std::ios::binary) << bytes;
    return path(name);
  }

  fs::path dir_;
};

const char* const startUpFile =
    "Dist Sampl-Detector\r\n 123.8\r\nDetector Diameter\r\n 345\r\nXmax\r\n 2300\r\n"
    "Ymax\r\n 2300\r\nLambda\r\n .97354\r\nX Direct Beam\r\n 1146.5\r\n"
    "Y Direct Beam\r\n 1144.9\r\n";

TEST_F(ConfigFile, SavedRightAfterStartUpAndLoadedBack) {
  StartupState s = startUp(".");
  cnfgsave(path("a.cfg"), s.rec);
  EXPECT_EQ(readWholeFile(path("a.cfg")), startUpFile);

  // Load into a workbench whose geometry differs everywhere.
  StartupState other = startUp(".");
  other.config = {"10", "20", "", "", "100", "50", "1.5", "3", "4"};
  applyConfig(other.config, other.rec);
  cnfgload(path("a.cfg"), other.config, other.rec);
  EXPECT_EQ(other.config.txtdistdet, "123.8");  // the leading blank is dropped
  EXPECT_EQ(other.config.txtlambd, ".97354");
  EXPECT_EQ(other.config.txtyc, "1144.9");
  EXPECT_EQ(other.config.txtpicmil, " 6.666667");
  EXPECT_EQ(other.rec.detectorDistance, s.rec.detectorDistance);
  EXPECT_EQ(other.rec.detectorRadius, s.rec.detectorRadius);
  EXPECT_EQ(other.rec.detectorWidth, s.rec.detectorWidth);
  EXPECT_EQ(other.rec.detectorHeight, s.rec.detectorHeight);
  EXPECT_EQ(other.rec.wavelength, s.rec.wavelength);
  EXPECT_EQ(other.rec.beamX, s.rec.beamX);
  EXPECT_EQ(other.rec.beamY, s.rec.beamY);
  EXPECT_EQ(other.rec.pixelsPerMm, 6.6666665f);
}

TEST_F(ConfigFile, SavesTheAppliedRecordNotEditedTexts) {
  StartupState s = startUp(".");
  s.config.txtdistdet = "250";
  cnfgsave(path("a.cfg"), s.rec);
  EXPECT_NE(readWholeFile(path("a.cfg")).find("\r\n 123.8\r\n"), std::string::npos);
}

TEST_F(ConfigFile, SaveThatCannotWriteIsAnError) {
  StartupState s = startUp(".");
  EXPECT_THROW(cnfgsave(path("no/such/folder/a.cfg"), s.rec), Error);
  EXPECT_THROW(cnfgsave(dir_.string(), s.rec), Error);
  EXPECT_TRUE(fs::is_directory(dir_));
  EXPECT_TRUE(fs::is_empty(dir_));  // no temporary file left behind
}

struct BadFile {
  const char* name;
  std::string bytes;
  const char* message;  // start of the message shown
  int line;             // line named, 0 for none
};

TEST_F(ConfigFile, RefusedFilesChangeNothing) {
  std::string good = startUpFile;
  auto replaced = [&](const std::string& from, const std::string& to) {
    std::string s = good;
    s.replace(s.find(from), from.size(), to);
    return s;
  };
  const BadFile cases[] = {
      {"first label", replaced("Dist Sampl-Detector", "Dist Sample-Detector"), "wrong format", 0},
      {"empty file", "", "wrong format", 0},
      {"label in lower case", replaced("Xmax", "xmax"), "This line should read \"Xmax\"", 5},
      {"label with a trailing blank", replaced("Lambda", "Lambda "),
       "This line should read \"Lambda\"", 9},
      // The rest of a value line after a comma is read as the next label.
      {"value with a second field", replaced(" 123.8\r\n", " 123.8, 5\r\n"),
       "This line should read \"Detector Diameter\"", 2},
      {"ends before a label", good.substr(0, good.find("Lambda")),
       "The file ends before the label \"Lambda\"", 9},
      {"ends before a value", good.substr(0, good.find(" 1144.9")),
       "The file ends before the value of \"Y Direct Beam\"", 14},
      {"diameter 0", replaced(" 345\r\n", " 0\r\n"), "The detector diameter must be", 0},
  };
  for (const BadFile& c : cases) {
    SCOPED_TRACE(c.name);
    StartupState s = startUp(".");
    s.config.txtlambd = "1.5";  // edited but not applied: must stay
    const ConfigTexts texts = s.config;
    const Experiment rec = s.rec;
    std::string file = write("bad.cfg", c.bytes);
    try {
      cnfgload(file, s.config, s.rec);
      ADD_FAILURE() << "loaded";
    } catch (const Error& e) {
      EXPECT_EQ(e.message().rfind(c.message, 0), 0u) << e.message();
      EXPECT_EQ(e.line(), c.line);
    }
    EXPECT_EQ(s.config.txtlambd, texts.txtlambd);
    EXPECT_EQ(s.config.txtdistdet, texts.txtdistdet);
    EXPECT_EQ(s.config.txtdetdiam, texts.txtdetdiam);
    EXPECT_EQ(s.config.txtpicmil, texts.txtpicmil);
    EXPECT_EQ(s.rec.detectorDistance, rec.detectorDistance);
    EXPECT_EQ(s.rec.pixelsPerMm, rec.pixelsPerMm);
    EXPECT_EQ(s.rec.detectorWidth, rec.detectorWidth);
  }
}

TEST_F(ConfigFile, UnreadablePathIsAnError) {
  StartupState s = startUp(".");
  EXPECT_THROW(cnfgload(path("missing.cfg"), s.config, s.rec), Error);
  EXPECT_THROW(cnfgload(dir_.string(), s.config, s.rec), Error);
  EXPECT_EQ(s.rec.pixelsPerMm, 6.6666665f);
}

TEST_F(ConfigFile, LoadTakesTheFirstFieldOfAValueLineLeniently) {
  StartupState s = startUp(".");
  std::string text = startUpFile;
  text.replace(text.find(" 345\r\n"), 6, "\"300\"\r\n");
  text.replace(text.find(" 2300\r\n"), 7, " 3000 px\r\n");
  cnfgload(write("a.cfg", text), s.config, s.rec);
  EXPECT_EQ(s.config.txtdetdiam, "300");
  EXPECT_EQ(s.config.xmaxtxt, "3000 px");
  EXPECT_EQ(s.rec.pixelsPerMm, 10.0f);
  EXPECT_EQ(s.config.txtpicsiz, " .1");
}

}  // namespace
}  // namespace velmor::experiment
