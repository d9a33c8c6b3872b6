#include "common/error.hpp"

#include <gtest/gtest.h>

namespace velmor {
namespace {

// What a message may quote of a file's bytes.
TEST(PrintableExcerpt, KeepsTextAndMasksTheRest) {
  const struct {
    const char* name;
    std::string text;
    std::size_t maxLength;
    std::string expected;
  } cases[] = {
      {"plain", "12.5e3", 40, "12.5e3"},
      {"control bytes", std::string("a\0b\x1b[2Jc\n", 9), 40, "a?b?[2Jc?"},
      {"UTF-8 kept whole", "2\xce\xb8 \xc3\x85", 40, "2\xce\xb8 \xc3\x85"},
      {"broken UTF-8",
       "\xce"
       "A\xff\xfe",
       40, "?A??"},
      {"cut", "abcdefghij", 4, "abcd..."},
      {"exactly the length", "abcd", 4, "abcd"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(printableExcerpt(c.text, c.maxLength), c.expected) << c.name;
}

}  // namespace
}  // namespace velmor
