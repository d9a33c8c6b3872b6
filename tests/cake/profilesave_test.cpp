#include "cake/controls/profilesave.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "platform/scripted/scripted.hpp"

namespace velmor::cake {
namespace {

namespace fs = std::filesystem;

struct Folder {
  Folder() : path(fs::temp_directory_path() / ("velmor-cake-" + std::to_string(::getpid()))) {
    fs::create_directories(path);
  }
  ~Folder() { fs::remove_all(path); }
  std::string file(const std::string& name) const { return (path / name).string(); }
  fs::path path;
};

azimuthal::RadialProfile accurate() {
  azimuthal::RadialProfile p;
  p.position = {10, 10.5, 11};
  p.intensity = {4, 9, 16};
  p.sigma = {2, 3, 4};
  p.count = {1, 1, 1};
  return p;
}

bool written(const std::string& path) {
  return fs::exists(path) && fs::file_size(path) > 0;
}

TEST(ShownProfile, AccurateWhileItIsTheOneShown) {
  profile::ProfileArrays cut1d;
  std::optional<AccurateProfile> kept;
  EXPECT_FALSE(shownProfile(cut1d, kept));  // nothing shown yet
  handRadialProfile(accurate(), cut1d, cut1d, kept);
  EXPECT_EQ(cut1d.imgpnt(), "itr");
  EXPECT_NEAR(cut1d.expx[1], 10.5, 1e-5);
  std::optional<azimuthal::RadialProfile> shown = shownProfile(cut1d, kept);
  ASSERT_TRUE(shown);
  EXPECT_EQ(shown->sigma, accurate().sigma);
  EXPECT_EQ(shown->position, accurate().position);
  // Another profile handed over replaces it: its points, without σ.
  cut1d.arnew(2);
  cut1d.asng(1, 5, 0.1f);
  cut1d.asng(2, 6, 0.2f);
  cut1d.asngend("lin");
  shown = shownProfile(cut1d, kept);
  ASSERT_TRUE(shown);
  EXPECT_TRUE(shown->sigma.empty());
  EXPECT_EQ(shown->intensity, (std::vector<double>{5, 6}));
  EXPECT_NEAR(shown->position[1], 0.2 * 180 / 3.14159265358979, 1e-4);
}

TEST(WriteShownProfile, FormatFromTheNameAndRefusals) {
  Folder folder;
  azimuthal::RadialProfile withoutSigma = accurate();
  withoutSigma.sigma.clear();
  const struct {
    const char* name;
    bool sigma, azimuthal, written;
    const char* says;  // part of the message, for a refusal; the column header when written
  } cases[] = {
      {"a.xy", true, false, true, "# 2th_deg intensity"},
      {"a.xye", true, false, true, ""},
      {"a.chi", true, false, true, ""},
      {"a.fxye", true, false, true, ""},
      {"b.xy", false, false, true, ""},
      {"b.chi", false, false, true, ""},
      {"b.xye", false, false, false, "no σ"},
      {"b.fxye", false, false, false, "no σ"},
      {"c.xy", false, true, true, "# azimuth_deg intensity"},
      {"c.chi", false, true, false, "azimuthal"},
      {"d.txt", true, false, false, ".xy, .xye, .chi or .fxye"},
      {"d", true, false, false, ".xy, .xye, .chi or .fxye"},
      {"missing/e.xy", true, false, false, "missing/e.xy"},
  };
  for (const auto& c : cases) {
    platform::ScriptedDialogs dialogs;
    const std::string path = folder.file(c.name);
    const bool ok =
        writeShownProfile(path, c.sigma ? accurate() : withoutSigma, c.azimuthal, dialogs);
    EXPECT_EQ(ok, c.written) << c.name;
    EXPECT_EQ(written(path), c.written) << c.name;
    if (c.written) {
      EXPECT_TRUE(dialogs.shown.empty()) << c.name;
      std::ifstream in(path);
      std::string title, columns;
      std::getline(in, title);
      std::getline(in, columns);
      if (!columns.empty() && columns.back() == '\r') columns.pop_back();
      if (*c.says != '\0') {
        EXPECT_EQ(columns, c.says) << c.name;
      }
    } else {
      ASSERT_EQ(dialogs.messages().size(), 1u) << c.name;
      EXPECT_NE(dialogs.messages()[0].find(path), std::string::npos) << c.name;
      EXPECT_NE(dialogs.messages()[0].find(c.says), std::string::npos) << dialogs.messages()[0];
    }
  }
}

TEST(SaveShownProfile, AsksForTheFile) {
  Folder folder;
  profile::ProfileArrays cut1d;
  std::optional<AccurateProfile> kept;
  platform::ScriptedDialogs dialogs;
  EXPECT_FALSE(saveShownProfile(cut1d, kept, dialogs));
  EXPECT_EQ(dialogs.messages(), (std::vector<std::string>{"There is no profile to save."}));

  handRadialProfile(accurate(), cut1d, cut1d, kept);
  dialogs = {};
  dialogs.type(std::nullopt);  // cancelled: nothing written, nothing said
  EXPECT_FALSE(saveShownProfile(cut1d, kept, dialogs));
  EXPECT_TRUE(dialogs.messages().empty());
  dialogs.type(folder.file("p.xye"));
  EXPECT_TRUE(saveShownProfile(cut1d, kept, dialogs));
  EXPECT_TRUE(written(folder.file("p.xye")));
  EXPECT_TRUE(dialogs.allUsed());
}

TEST(SaveCake, TiffAndAxes) {
  Folder folder;
  platform::ScriptedDialogs dialogs;
  EXPECT_FALSE(saveCake(nullptr, dialogs));
  EXPECT_EQ(dialogs.messages(), (std::vector<std::string>{"There is no cake to save."}));

  azimuthal::Cake cake;
  cake.twoThetaDeg = {10, 11};
  cake.chiDeg = {-90, 90};
  cake.intensity = {1, 2, 3, 4};
  cake.count = {1, 1, 1, 1};
  dialogs = {};
  dialogs.type(folder.file("c.tif"));
  EXPECT_TRUE(saveCake(&cake, dialogs));
  EXPECT_TRUE(written(folder.file("c.tif")));
  EXPECT_TRUE(written(folder.file("c.csv")));
  dialogs.type(folder.file("none/c.tif"));
  EXPECT_FALSE(saveCake(&cake, dialogs));
  ASSERT_EQ(dialogs.messages().size(), 1u);
  EXPECT_NE(dialogs.messages()[0].find(folder.file("none/c.tif")), std::string::npos);
}

}  // namespace
}  // namespace velmor::cake
