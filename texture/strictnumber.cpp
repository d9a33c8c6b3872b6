#include "texture/strictnumber.hpp"

#include <cctype>

#include "common/error.hpp"
#include "common/numbers.hpp"

namespace velmor::texture {
namespace {

bool isBlank(char c) {
  return c == ' ' || c == '\t';
}
bool isDigit(char c) {
  return std::isdigit(static_cast<unsigned char>(c)) != 0;
}

}  // namespace

std::optional<double> strictNumber(std::string_view text) {
  while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
  std::size_t p = 0;
  const auto digits = [&] {
    const std::size_t start = p;
    while (p < text.size() && isDigit(text[p])) ++p;
    return p - start;
  };
  if (p < text.size() && (text[p] == '+' || text[p] == '-')) ++p;
  std::size_t mantissa = digits();
  if (p < text.size() && text[p] == '.') {
    ++p;
    mantissa += digits();
  }
  if (mantissa == 0) return std::nullopt;
  if (p < text.size() && (text[p] == 'E' || text[p] == 'e' || text[p] == 'D' || text[p] == 'd')) {
    ++p;
    if (p < text.size() && (text[p] == '+' || text[p] == '-')) ++p;
    if (digits() == 0) return std::nullopt;
  }
  if (p != text.size()) return std::nullopt;
  // The accepted text is exactly what the lenient conversion reads, so both agree.
  return numericValue(text);
}

float strictIndex(const std::string& text) {
  const auto value = strictNumber(text);
  if (!value) throw Error("The index \"" + text + "\" is not a number");
  return float(*value);
}

}  // namespace velmor::texture
