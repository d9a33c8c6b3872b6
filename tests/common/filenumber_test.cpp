#include "common/filenumber.hpp"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>

#include "common/error.hpp"
#include "common/numbers.hpp"

namespace velmor {
namespace {

// In range, a file's number is the lenient conversion unchanged; beyond the 32-bit range,
// where the stored float would be an infinity, it is refused naming file and line.
TEST(FileNumber, LenientInRangeRefusedBeyondThirtyTwoBits) {
  const struct {
    const char* text;
    bool refused;
  } cases[] = {
      {" 3.91", false},         {"1 2", false},          {"x", false},
      {"1e-50", false},         {"-1e-50", false},       {"3.4028234e38", false},
      {"3.40282356e38", false},  // rounds down to the largest float
      {"3.4028236e38", true},   {"-3.4028236e38", true}, {"1e40", true},
      {"-1e308", true},         {"1e400", true},         {"1D39", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    if (!c.refused) {
      const double value = fileNumber(c.text, "a.cel", 4);
      EXPECT_EQ(value, numericValue(c.text));
      EXPECT_TRUE(std::isfinite(static_cast<float>(value)));
      continue;
    }
    try {
      fileNumber(c.text, "a.cel", 4);
      FAIL() << "expected an Error";
    } catch (const Error& e) {
      EXPECT_EQ(e.file(), "a.cel");
      EXPECT_EQ(e.line(), 4);
      EXPECT_EQ(e.message(),
                std::string("The number \"") + c.text + "\" is beyond the 32-bit range");
    }
  }
}

TEST(FileNumber, QuotesTheTextPrintably) {
  try {
    inFloatRange(1e39, "1e39\x01\xff", "img.asc", 9);
    FAIL() << "expected an Error";
  } catch (const Error& e) {
    EXPECT_EQ(e.message(), "The number \"1e39??\" is beyond the 32-bit range");
  }
  EXPECT_EQ(inFloatRange(FLT_MAX, "", "img.asc", 9), FLT_MAX);
}

}  // namespace
}  // namespace velmor
