// The "HKL List" and "HKL scan" frames: their texts read into values, "Reset HKL" and the
// switches between the frames, and the steps of the box.
#include "diffraction/controls/hklfields.hpp"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace velmor::diffraction {
namespace {

TEST(HklFields, TextsReadAsTheLenientConversionGivesThem) {
  const struct {
    std::string text;
    float value;
  } cases[] = {
      {"-3", -3}, {" 1 2", 12}, {"2x", 2},     {"abc", 0},    {" ", 0},
      {"-", 0},   {"1e1", 10},  {"0.1", 0.1f}, {"+.5", 0.5f},
  };
  for (const auto& c : cases) {
    HklFields f;
    f.k2txt = c.text;
    f.listh[2] = std::string("1");
    f.listk[2] = std::string("1");
    f.listl[2] = c.text;  // a row counts once no text is empty, whatever it holds
    const ScanBox box = readBox(f);
    EXPECT_EQ(box.k2, c.value) << c.text;
    EXPECT_EQ(box.h1, -3) << c.text;
    EXPECT_EQ(box.l2, 3) << c.text;
    const std::vector<HklEntry> list = readList(f);
    ASSERT_EQ(list.size(), 1u) << c.text;
    EXPECT_EQ(list[0].l, c.value) << c.text;
  }
}

TEST(HklFields, ListKeepsOnlyCompleteRowsInOrder) {
  HklFields f;
  const auto row = [&f](std::size_t i, std::string h, std::string k, std::string l) {
    f.listh[i] = std::move(h);
    f.listk[i] = std::move(k);
    f.listl[i] = std::move(l);
  };
  row(7, "1", "0", "-1");
  row(1, "2", "2", "");  // no l: skipped
  row(4, "0", "3", "1");
  const std::vector<HklEntry> list = readList(f);
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].k, 3);
  EXPECT_EQ(list[1].h, 1);
  EXPECT_EQ(list[1].l, -1);
}

TEST(HklSelection, ResetAndSwitch) {
  HklFields f;
  HklSelection s;
  readSelection(f, s);
  EXPECT_EQ(s.box.count(), 343u);
  EXPECT_EQ(HklSelection{}.box.count(), 343u);
  f.listh[4] = f.listk[4] = f.listl[4] = std::string("1");
  f.h1txt = std::string("0");
  f.l2txt = std::string("5");
  readSelection(f, s);
  EXPECT_EQ(s.box.h1, 0);
  EXPECT_EQ(s.list.size(), 1u);
  showList(s);
  resetHkl(f);
  resetHkl(s);
  EXPECT_EQ(f.listh[4], "");
  EXPECT_EQ(f.h1txt, "-3");
  EXPECT_EQ(f.l2txt, "3");
  EXPECT_TRUE(s.list.empty());
  EXPECT_EQ(s.box.h1, -3);
  EXPECT_EQ(s.box.l2, 3);
  EXPECT_TRUE(s.listVisible) << "the reset keeps the frames";
  EXPECT_FALSE(s.scanVisible);
  showScan(s);
  EXPECT_TRUE(s.scanVisible);
  EXPECT_FALSE(s.listVisible);
}

TEST(HklSelection, BoxValuesStepFromTheirOwnStart) {
  EXPECT_EQ(boxValues(0.5f, 2), (std::vector<float>{0.5f, 1.5f}));
  EXPECT_EQ(boxValues(-1, 1), (std::vector<float>{-1, 0, 1}));
  EXPECT_EQ(boxValues(2, 2), (std::vector<float>{2}));
  EXPECT_TRUE(boxValues(3, 2).empty());
}

}  // namespace
}  // namespace velmor::diffraction
