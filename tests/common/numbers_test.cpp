#include "common/numbers.hpp"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace velmor {
namespace {

struct TextCase {
  float value;
  const char* general;
  const char* leadingBlank;
};

TEST(NumberText, GeneralAndLeadingBlankForms) {
  const TextCase cases[] = {
      {3.91f, "3.91", " 3.91"},
      {90.0f, "90", " 90"},
      {0.0f, "0", " 0"},
      {-0.0f, "0", " 0"},
      {0.25f, "0.25", " .25"},
      {-0.25f, "-0.25", "-.25"},
      {-1.0f, "-1", "-1"},
      {225.0f, "225", " 225"},
      {1e-05f, "1E-05", " 1E-05"},
      {1.5e7f, "1.5E+07", " 1.5E+07"},
      {6.6666665f, "6.666667", " 6.666667"},
      {1.0f / 6.6666665f, "0.15", " .15"},
      {0.97354f, "0.97354", " .97354"},
      {123.8f, "123.8", " 123.8"},
      {1146.5f, "1146.5", " 1146.5"},
      {1144.9f, "1144.9", " 1144.9"},
      {9999999.0f, "9999999", " 9999999"},
      {12345678.0f, "1.234568E+07", " 1.234568E+07"},
      {0.0001f, "0.0001", " .0001"},
      {-0.00001234f, "-1.234E-05", "-1.234E-05"},
      {1.0f / 3.0f, "0.3333333", " .3333333"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.general);
    EXPECT_EQ(generalText(c.value), c.general);
    EXPECT_EQ(leadingBlankText(c.value), c.leadingBlank);
  }
}

// Whole numbers take a shortcut past the general conversion: below 10^7 and around that
// edge they must read exactly as the general conversion writes them.
TEST(NumberText, WholeNumbersAsTheGeneralConversionWritesThem) {
  const auto general = [](float v) {
    char text[32];
    const auto end = std::to_chars(text, text + 32, v, std::chars_format::general, 7).ptr;
    std::string out(text, end);
    for (char& c : out)
      if (c == 'e') c = 'E';
    return out;
  };
  const auto check = [&](int k) {
    for (const auto v : {static_cast<float>(k), -static_cast<float>(k)})
      ASSERT_EQ(generalText(v), general(v)) << v;
  };
  // Every one up to a million, then every 997th, then the last ten below 10^7.
  for (int k = 1; k < 1'000'000; ++k) check(k);
  for (int k = 1'000'000; k < 10'000'000; k += 997) check(k);
  for (int k = 9'999'990; k < 10'000'000; ++k) check(k);
  for (float v : {9999999.5f, 1e7f, -1e7f, 16777216.0f, 3e9f, 2.5f, -1234.75f})
    EXPECT_EQ(generalText(v), general(v)) << v;
}

TEST(NumberText, PrintedAddsOneTrailingBlank) {
  EXPECT_EQ(printedText(20.0f), " 20 ");
  EXPECT_EQ(printedText(-0.5f), "-.5 ");
}

TEST(NumberText, RoundTripsThroughTheLenientConversion) {
  for (float v : {0.97354f, 6.6666665f, 1146.5f, -3.2e-12f, 4.7e15f, 0.1f, 172.5f}) {
    EXPECT_EQ(static_cast<float>(numericValue(leadingBlankText(v))),
              static_cast<float>(numericValue(generalText(v))));
    EXPECT_NEAR(numericValue(generalText(v)), v, std::fabs(v) * 1e-6);
  }
}

struct ValueCase {
  const char* text;
  double value;
};

TEST(LenientConversion, TakesTheLeadingNumber) {
  const ValueCase cases[] = {
      {"345", 345},       {"345 mm", 345}, {" 123.8", 123.8},
      {"\t 1 2 3", 123},  {"1\n5", 15},    {"-.25", -0.25},
      {"+7", 7},          {"- 5", -5},     {".5", 0.5},
      {"5.", 5},          {"1.2.3", 1.2},  {"1E-05", 1e-05},
      {"1.5E+07", 1.5e7}, {"2e3", 2000},   {"2D2", 200},
      {"2d-1", 0.2},      {"3E", 3},       {"3E+", 3},
      {"3Ex", 3},         {"12abc", 12},   {"1,5", 1},
      {"abc", 0},         {"", 0},         {"   ", 0},
      {".", 0},           {"-", 0},        {"E5", 0},
      {"+-5", 0},         {"Text1", 0},    {"0.97354", 0.97354},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_DOUBLE_EQ(numericValue(c.text), c.value);
  }
}

TEST(LenientConversion, OutOfRangeExponentsSaturate) {
  EXPECT_EQ(numericValue("1E999"), std::numeric_limits<double>::infinity());
  EXPECT_EQ(numericValue("-1E999"), -std::numeric_limits<double>::infinity());
  EXPECT_EQ(numericValue("1E-999"), 0.0);
}

TEST(Rounding, NearestTakesHalvesToEven) {
  const double cases[][2] = {{0.5, 0},   {1.5, 2},           {2.5, 2},     {3.5, 4}, {-0.5, 0},
                             {-1.5, -2}, {-2.5, -2},         {2.4, 2},     {2.6, 3}, {-2.6, -3},
                             {7, 7},     {1e15 + 0.5, 1e15}, {-0.49999, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c[0]);
    EXPECT_EQ(nearest(c[0]), c[1]);
  }
  EXPECT_EQ(nearestInt(1146.5), 1146);
  EXPECT_EQ(nearestInt(1147.5), 1148);
}

TEST(Rounding, IntegerStoresSaturateInsteadOfOverflowing) {
  EXPECT_EQ(nearestInt16(40000.0), 32767);
  EXPECT_EQ(nearestInt16(-40000.0), -32768);
  EXPECT_EQ(nearestInt(1e20), std::numeric_limits<std::int32_t>::max());
  EXPECT_EQ(nearestInt(std::nan("")), 0);
}

TEST(Pi, IsTheFloatOfFourArctanOne) {
  EXPECT_EQ(pi, static_cast<float>(4.0 * std::atan(1.0)));
}

}  // namespace
}  // namespace velmor
