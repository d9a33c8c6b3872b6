#include "profile/profilearrays.hpp"

#include <gtest/gtest.h>

#include "common/numbers.hpp"

namespace velmor::profile {
namespace {

TEST(ProfileArrays, HandOverKeepsDegreesAndRunningMaxima) {
  ProfileArrays a;
  a.arnew(3);
  EXPECT_EQ(a.expx, (std::vector<float>{1, 2, 3}));
  EXPECT_EQ(a.expy, (std::vector<float>{0, 0, 0}));
  a.asng(2, 7, velmor::pi / 2);  // any order
  a.asng(1, 9, velmor::pi / 4);
  a.asng(3, 5, velmor::pi / 6);
  EXPECT_EQ(a.expy, (std::vector<float>{9, 7, 5}));
  EXPECT_FLOAT_EQ(a.expx[0], 45);
  EXPECT_FLOAT_EQ(a.expx[1], 90);
  EXPECT_EQ(a.expmaxy, 9.0f);
  EXPECT_EQ(a.expmaxx, a.expx[1]);
  EXPECT_FALSE(a.ready);
  a.asngend("lin");
  EXPECT_TRUE(a.ready);
  EXPECT_TRUE(a.first);
  EXPECT_EQ(a.imgpnt(), "lin");

  // A new hand-over starts its maxima afresh, even below the old ones.
  a.arnew(1);
  a.asng(1, -2, 0.1f);
  EXPECT_EQ(a.expmaxy, -2.0f);
}

TEST(ProfileArrays, ModelSeriesIsSeparateAndStrayPointsAreIgnored) {
  ProfileArrays a;
  a.arnew(2);
  a.asng(1, 4, 0.5f);
  a.asngend("lin");
  a.arnewmod(2);
  a.asngmod(2.4f, 200, 0.2f);  // position rounds to 2
  a.asngmod(3, 999, 3);        // outside the series
  a.asngmod(0, 999, 3);
  a.asngend("pwd");
  EXPECT_EQ(a.mody, (std::vector<float>{0, 200}));
  EXPECT_EQ(a.modmaxy, 200.0f);
  EXPECT_EQ(a.expy, (std::vector<float>{4, 0}));
  EXPECT_EQ(a.nmod, 2.0f);
}

TEST(ProfileArrays, InformShowsAngmax) {
  ProfileArrays a;
  EXPECT_EQ(a.informText(), " 0");
  a.angmax = 0.5f;
  EXPECT_EQ(a.informText(), " .5");
}

}  // namespace
}  // namespace velmor::profile
