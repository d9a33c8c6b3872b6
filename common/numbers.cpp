#include "common/numbers.hpp"

#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <limits>

#include <locale.h>

namespace velmor {
namespace {

bool skipped(char c) {
  return c == ' ' || c == '\t' || c == '\n';
}
bool digit(char c) {
  return c >= '0' && c <= '9';
}

// Rare texts that from_chars cannot take (out of range) go through strtod in the
// C locale, whatever locale the toolkit set for the process.
double parseInCLocale(const std::string& number) {
  static locale_t c_locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
  return strtod_l(number.c_str(), nullptr, c_locale);
}

template <typename Int>
Int saturate(double value) {
  if (std::isnan(value)) return 0;
  double r = nearest(value);
  if (r <= static_cast<double>(std::numeric_limits<Int>::min()))
    return std::numeric_limits<Int>::min();
  if (r >= static_cast<double>(std::numeric_limits<Int>::max()))
    return std::numeric_limits<Int>::max();
  return static_cast<Int>(r);
}

}  // namespace

double numericValue(std::string_view text) {
  // Collect sign, mantissa and exponent, skipping blanks wherever they stand.
  std::string number;
  std::size_t i = 0;
  const std::size_t n = text.size();
  auto skip = [&] {
    while (i < n && skipped(text[i])) ++i;
  };
  skip();
  if (i < n && (text[i] == '+' || text[i] == '-')) {
    if (text[i] == '-') number += '-';
    ++i;
  }
  bool digits = false;
  bool point = false;
  for (skip(); i < n; ++i, skip()) {
    if (digit(text[i])) {
      number += text[i];
      digits = true;
    } else if (text[i] == '.' && !point) {
      number += '.';
      point = true;
    } else {
      break;
    }
  }
  if (!digits) return 0.0;
  if (i < n && (text[i] == 'E' || text[i] == 'e' || text[i] == 'D' || text[i] == 'd')) {
    std::string exponent = "e";
    ++i;
    skip();
    if (i < n && (text[i] == '+' || text[i] == '-')) {
      if (text[i] == '-') exponent += '-';
      ++i;
    }
    bool exponentDigits = false;
    for (skip(); i < n && digit(text[i]); ++i, skip()) {
      exponent += text[i];
      exponentDigits = true;
    }
    if (exponentDigits) number += exponent;
  }
  double value = 0.0;
  auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), value);
  if (ec != std::errc() || end != number.data() + number.size()) value = parseInCLocale(number);
  return value;
}

std::string generalText(float value) {
  if (value == 0.0f) return "0";  // also -0
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0 ? "Inf" : "-Inf";
  char buffer[32];
  auto [end, ec] =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 7);
  std::string text(buffer, ec == std::errc() ? end : buffer);
  for (char& c : text)
    if (c == 'e') c = 'E';
  return text;
}

std::string leadingBlankText(float value) {
  std::string text = generalText(value);
  if (text.rfind("0.", 0) == 0) text.erase(0, 1);
  if (text.rfind("-0.", 0) == 0) text.erase(1, 1);
  if (text[0] != '-') text.insert(text.begin(), ' ');
  return text;
}

std::string printedText(float value) {
  return leadingBlankText(value) + ' ';
}

double nearest(double value) {
  double below = std::floor(value);
  double fraction = value - below;  // exact for finite values
  if (fraction > 0.5) return below + 1.0;
  if (fraction < 0.5) return below;
  return std::fmod(below, 2.0) == 0.0 ? below : below + 1.0;
}

std::int32_t nearestInt(double value) {
  return saturate<std::int32_t>(value);
}
std::int16_t nearestInt16(double value) {
  return saturate<std::int16_t>(value);
}

}  // namespace velmor
