#include "crystal/radii.hpp"

#include <gtest/gtest.h>

#include "common/error.hpp"
#include "platform/scripted/scripted.hpp"

namespace velmor::crystal {
namespace {

const std::string fixtures = std::string(VELMOR_SOURCE_DIR) + "/tests/crystal/fixtures";

TEST(Radii, ReadsNinetyNineRecords) {
  RadiiTable t = readRadii(radiiPath(fixtures + "/data"));
  ASSERT_TRUE(t.radloaded);
  EXPECT_EQ(t.radzn.size(), 99u);
  EXPECT_EQ(t.radsym[77], "Pt");
  EXPECT_EQ(t.radius(78), 1.95f);  // 780 / 400
  EXPECT_EQ(t.radius(0), 0.0f);    // not in the table
  EXPECT_EQ(RadiiTable{}.radius(78), 0.15f);
}

TEST(Radii, BrokenTablesAreRefusedAndTheOldOneKept) {
  struct Case {
    const char* folder;  // loadradii reads <folder>/atomic_radi.dat
    std::string lastMessage;
    std::vector<std::string> picker;
  } cases[] = {
      {"cells", "Need to browse atomic_radi.dat location", {"Space Group location"}},
      {"radii_short",
       "The file ends before record 4 of 99\n(" + fixtures +
           "/radii_short/atomic_radi.dat, line 4)",
       {}},
      {"radii_star",
       "Record 5 is incomplete\n(" + fixtures + "/radii_star/atomic_radi.dat, line 5)",
       {}},
  };
  RadiiTable table = readRadii(radiiPath(fixtures + "/data"));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.folder);
    platform::ScriptedScreen s;
    EXPECT_FALSE(loadradii(table, fixtures + "/" + c.folder, s.screen()));
    EXPECT_EQ(s.picker.shown, c.picker);
    ASSERT_FALSE(s.dialogs.messages().empty());
    EXPECT_EQ(s.dialogs.messages().back(), c.lastMessage);
    EXPECT_EQ(table.radsym[77], "Pt");
    EXPECT_TRUE(table.radloaded);
  }
}

}  // namespace
}  // namespace velmor::crystal
