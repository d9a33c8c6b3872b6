/*
 * Tests the widget-free picker model. Each test builds a Picker on a folder, sets its caption to
 * choose a mode, and fills the path or name fields or clicks a file. It then calls ok with a
 * RecordedTargets that logs each call as "operation path". The checks cover which single operation
 * ok dispatches to, how txtfile is assembled from folder and name, Enter navigation on a real
 * temporary tree, and the filter list of each mode.
 */
#include "shell/picker.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "common/error.hpp"

namespace velmor::shell {
namespace {

// Records which operation "Ok" called, with its path.
struct RecordedTargets : PickerTargets {
  // Every override goes through called, so a test sees each dispatch as one string such as "ldcell
  // /data/x.cel".
  void ldcell(const std::string& p) override { called("ldcell", p); }
  void savcell(const std::string& p) override { called("savcell", p); }
  void cnfgload(const std::string& p) override { called("cnfgload", p); }
  void cnfgsave(const std::string& p) override { called("cnfgsave", p); }
  void patternChosen(const std::string& p) override { called("pattern", p); }
  void dataFolderChosen(const std::string& p) override { called("symdir", p); }
  void detectorImageChosen(const std::string& p) override { called("image", p); }
  // The flag picks between two tags, so a test can tell whether ok passed rowsReversed through.
  void importGeometry(const std::string& p, bool reversed) override {
    called(reversed ? "import reversed" : "import", p);
  }
  void exportGeometry(const std::string& p) override { called("export", p); }
  void maskFileChosen(const std::string& p) override { called("mask", p); }
  void saveCalibration(const std::string& p) override { called("calibration", p); }
  void saveProfile(const std::string& p) override { called("profile", p); }
  void saveCake(const std::string& p) override { called("cake", p); }
  // The call is recorded before the throw, so a failing target still shows that it was reached;
  // setting fail makes every operation throw Error.
  void called(const char* op, const std::string& p) {
    calls.push_back(std::string(op) + " " + p);
    if (fail) throw Error("cannot");
  }
  std::vector<std::string> calls;
  bool fail = false;
};

// For every caption in the table, clicking "x.cel" in /data must make ok return true and log
// exactly one call. The caption must also survive the round trip pickerMode then modeCaption.
// "Space Group location" logs "symdir /data" because a file click in that mode keeps only the
// folder.
TEST(Picker, EachModeDispatchesToItsOperation) {
  const struct {
    const char* caption;
    const char* call;
  } cases[] = {
      {"Load Cell", "ldcell /data/x.cel"},          {"Save Cell", "savcell /data/x.cel"},
      {"Exp Config Load", "cnfgload /data/x.cel"},  {"Exp Config Save", "cnfgsave /data/x.cel"},
      {"XRD pattern Load", "pattern /data/x.cel"},  {"Space Group location", "symdir /data"},
      {"Detector Image Open", "image /data/x.cel"}, {"Geometry Import", "import /data/x.cel"},
      {"Geometry Export", "export /data/x.cel"},    {"Detector Image Open", "image /data/x.cel"},
      {"Mask File Open", "mask /data/x.cel"},       {"Calibration Save", "calibration /data/x.cel"},
      {"Profile Save", "profile /data/x.cel"},      {"Cake Save", "cake /data/x.cel"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.caption);
    // A fresh picker and fresh targets for each row keep calls from one row out of the next.
    Picker picker("/data");
    picker.caption = c.caption;
    picker.clickFile("x.cel");
    RecordedTargets targets;
    EXPECT_TRUE(picker.ok(targets));
    EXPECT_EQ(targets.calls, std::vector<std::string>{c.call});
    // ASSERT stops the row here, so the dereference on the next line happens only when the caption
    // maps to a mode.
    ASSERT_TRUE(pickerMode(c.caption));
    EXPECT_EQ(modeCaption(*pickerMode(c.caption)), c.caption);
  }
}

// rowsReversed is set before ok and must reach importGeometry as its second argument.
TEST(Picker, GeometryImportCarriesTheRowsChoice) {
  for (bool reversed : {false, true}) {
    Picker picker("/data");
    picker.caption = "Geometry Import";
    picker.rowsReversed = reversed;
    picker.clickFile("ceo2.poni");
    RecordedTargets targets;
    picker.ok(targets);
    EXPECT_EQ(targets.calls,
              std::vector<std::string>{std::string(reversed ? "import reversed" : "import") +
                                       " /data/ceo2.poni"});
  }
}

// Enter on a typed folder opens it, relative or absolute, with or without a trailing
// separator; a file, a name not there or an empty field is left for "Ok".
TEST(Picker, EnterOnAFolderOpensIt) {
  namespace fs = std::filesystem;
  // Builds root/run/frames and the file root/run/a.cfg under the test framework's temporary
  // folder, so Enter meets a real folder, a real file and a missing name.
  const fs::path root = fs::path(::testing::TempDir()) / "velmor_picker_enter";
  fs::create_directories(root / "run" / "frames");
  std::ofstream(root / "run" / "a.cfg") << "x";
  // The starting folder and every expected folder come from this one string. The "typed parent"
  // row therefore expects "run/.." to come back as exactly top.
  const std::string top = root.lexically_normal().string();
  const struct {
    const char* name;
    bool typedPath;
    std::string text;
    bool opens;
    std::string folder;
  } cases[] = {
      {"typed folder", true, top + "/run", true, top + "/run"},
      {"typed folder with separator", true, top + "/run/frames/", true, top + "/run/frames"},
      {"typed parent", true, top + "/run/..", true, top},
      {"typed file", true, top + "/run/a.cfg", false, top},
      {"typed missing", true, top + "/none", false, top},
      {"name of a sub-folder", false, "run", true, top + "/run"},
      {"name of nothing", false, "b.cfg", false, top},
  };
  // A row whose enter returns false must leave folder() at top.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Picker picker(top);
    picker.caption = "Exp Config Save";
    // A typed path goes straight into txtfile. A bare name goes through setName, which joins it to
    // the current folder, so "run" resolves to top/run.
    if (c.typedPath)
      picker.txtfile = c.text;
    else
      picker.setName(c.text);
    EXPECT_EQ(picker.enter(c.typedPath), c.opens);
    EXPECT_EQ(picker.folder(), c.folder);
  }
  // Removes the tree so a rerun starts from the same state.
  fs::remove_all(root);
}

// Caption matching is exact: a different case or a trailing space gives no mode, so ok returns
// false and calls nothing.
TEST(Picker, UnknownCaptionDoesNothing) {
  for (const char* caption : {"Pic up File", "load cell", "Load Cell "}) {
    Picker picker("/data");
    picker.caption = caption;
    picker.clickFile("x.cel");
    RecordedTargets targets;
    EXPECT_FALSE(picker.ok(targets));
    EXPECT_TRUE(targets.calls.empty());
  }
}

TEST(Picker, PathRules) {
  Picker picker("/home/u");
  picker.caption = "Exp Config Save";
  // A new picker shows the name "Text1" and an empty path until a folder or file is chosen.
  EXPECT_EQ(picker.txtname(), "Text1");
  EXPECT_EQ(picker.txtfile, "");

  // Choosing a folder clears the name, which leaves the folder and a separator.
  picker.chooseFolder("/home/u/run");
  EXPECT_EQ(picker.txtfile, "/home/u/run/");
  EXPECT_EQ(picker.txtname(), "");

  picker.setName("new.cfg");
  EXPECT_EQ(picker.txtfile, "/home/u/run/new.cfg");
  picker.setName("");
  EXPECT_EQ(picker.txtfile, "/home/u/run/");

  // With an empty name a folder choice fires no name change: the folder alone.
  picker.chooseFolder("/home/u/other");
  EXPECT_EQ(picker.txtfile, "/home/u/other");

  // A file click writes both fields: the name gets the file, the path gets folder, separator and
  // file.
  picker.clickFile("a.cfg");
  EXPECT_EQ(picker.txtfile, "/home/u/other/a.cfg");
  EXPECT_EQ(picker.txtname(), "a.cfg");

  // A drive (mount point) and a root folder do not double the separator.
  picker.chooseDrive("/");
  EXPECT_EQ(picker.folder(), "/");
  EXPECT_EQ(picker.txtfile, "/");
  picker.clickFile("b.cfg");
  EXPECT_EQ(picker.txtfile, "/b.cfg");
}

// In the data-folder mode a file click sets the path to the folder alone and leaves the name
// untouched. ok then hands over the folder.
TEST(Picker, FileClickInDataFolderModeChoosesTheFolder) {
  Picker picker("/opt/data");
  picker.caption = "Space Group location";
  picker.clickFile("g225.sym");
  EXPECT_EQ(picker.txtfile, "/opt/data");
  EXPECT_EQ(picker.txtname(), "Text1");
  RecordedTargets targets;
  picker.ok(targets);
  EXPECT_EQ(targets.calls, std::vector<std::string>{"symdir /opt/data"});
}

TEST(Picker, OkWithAnEmptyPathTakesTheSelection) {
  Picker picker("/data");
  picker.caption = "Load Cell";
  picker.clickFile("x.cel");
  picker.txtfile.clear();  // the user emptied the path field
  RecordedTargets targets;
  // With the path field empty, ok joins the folder with the selected file instead.
  picker.ok(targets);
  EXPECT_EQ(targets.calls, std::vector<std::string>{"ldcell /data/x.cel"});

  // No selection at all: the folder and a separator reach the operation.
  Picker fresh("/data");
  fresh.caption = "Exp Config Load";
  RecordedTargets none;
  fresh.ok(none);
  EXPECT_EQ(none.calls, std::vector<std::string>{"cnfgload /data/"});
}

// An Error thrown by the target passes out of ok to the caller.
TEST(Picker, FailedOperationReachesTheCaller) {
  Picker picker("/data");
  picker.caption = "Exp Config Load";
  picker.clickFile("x.cfg");
  RecordedTargets targets;
  targets.fail = true;
  EXPECT_THROW(picker.ok(targets), Error);
}

// Each of these modes has one specific filter followed by a catch-all "*" filter. Without a mode
// only one filter is offered.
TEST(Picker, FiltersPerModeEndWithAllFiles) {
  for (auto mode : {PickerMode::LoadCell, PickerMode::ConfigSave, PickerMode::PatternLoad,
                    PickerMode::DataFolder, PickerMode::GeometryImport}) {
    auto filters = modeFilters(mode);
    ASSERT_EQ(filters.size(), 2u);
    EXPECT_EQ(filters.back().patterns, std::vector<std::string>{"*"});
  }
  EXPECT_EQ(modeFilters(std::nullopt).size(), 1u);
  // Cells load from and save to CIFs too.
  for (auto mode : {PickerMode::LoadCell, PickerMode::SaveCell}) {
    // The vector is held in a named variable so the reference to its first element's patterns
    // stays valid.
    const std::vector<FileFilter> filters = modeFilters(mode);
    const std::vector<std::string>& patterns = filters.front().patterns;
    EXPECT_NE(std::find(patterns.begin(), patterns.end(), "*.cif"), patterns.end());
  }
}

}  // namespace
}  // namespace velmor::shell
