// Numbers read from files. Values are stored as 32-bit floats, so a number beyond that
// range would become an infinity and then NaN in every result computed from it: readers
// refuse it here, naming the file and line, instead.
#pragma once

#include <string>
#include <string_view>

namespace velmor {

// value, the number a reader took from text; throws Error quoting text, naming file and
// line, when a 32-bit float cannot hold it.
double inFloatRange(double value, std::string_view text, const std::string& file, int line);

// The lenient conversion of text (numericValue), refused as above when out of range.
double fileNumber(std::string_view text, const std::string& file, int line);

}  // namespace velmor
