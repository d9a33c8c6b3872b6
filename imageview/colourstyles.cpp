// Ramps: each is split into n equal segments; within segment k the position
// s = (h − k/n)·n runs from 0 to 1 and every channel is off, full, rising (floor(255·s))
// or falling (floor(255·(1 − s))).
#include "imageview/colourstyles.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <span>

#include "common/numbers.hpp"
#include "imageview/colourmaps.hpp"

namespace velmor::imageview {
namespace {

enum Channel : std::uint8_t { Off, Full, Rise, Fall };
struct Segment {
  Channel r, g, b;
};

constexpr std::array<Segment, 3> heat{{{Rise, Off, Off}, {Full, Rise, Off}, {Full, Full, Rise}}};
constexpr std::array<Segment, 6> physicalRainbow{{{Rise, Off, Rise},
                                                  {Fall, Off, Full},
                                                  {Off, Rise, Fall},
                                                  {Rise, Full, Off},
                                                  {Full, Fall, Off},
                                                  {Full, Rise, Rise}}};
constexpr std::array<Segment, 7> darkBrightRainbow{{{Off, Off, Rise},
                                                    {Off, Rise, Fall},
                                                    {Rise, Fall, Off},
                                                    {Fall, Rise, Rise},
                                                    {Rise, Fall, Full},
                                                    {Full, Rise, Fall},
                                                    {Full, Full, Rise}}};
constexpr std::array<Segment, 1> gray{{{Rise, Rise, Rise}}};

enum class Scale { Linear, SquareRoot, FourthRoot, Logarithm };

// Position in the range for the perceptual maps. The logarithmic one starts at the range's
// bottom, or at a thousandth of its top where the bottom is not above 0.
double mapPosition(const ColourRange& range, double value, bool logarithmic) {
  const auto [lo, hi] = range;
  if (logarithmic && hi > 0.0) {
    const double floor = lo > 0.0 ? lo : hi / 1000.0;
    if (!(hi > floor)) return value >= hi ? 1.0 : 0.0;
    return std::log(std::max(value, floor) / floor) / std::log(hi / floor);
  }
  return hi != lo ? (value - lo) / (hi - lo) : 0.0;
}

// Styles 1..16 are ramp·4 + scale + 1; every other number is Heat, linear.
int rampOf(std::int16_t style) {
  return style >= 1 && style <= 16 ? (style - 1) / 4 : 0;
}
Scale scaleOf(std::int16_t style) {
  return style >= 1 && style <= 16 ? static_cast<Scale>((style - 1) % 4) : Scale::Linear;
}

std::span<const Segment> ramp(int index) {
  switch (index) {
    case 1:
      return physicalRainbow;
    case 2:
      return darkBrightRainbow;
    case 3:
      return gray;
    default:
      return heat;
  }
}

// Negative values under a root scale (possible in the Model window) count as 0.
double scaled(double x, Scale scale) {
  switch (scale) {
    case Scale::SquareRoot:
      return std::sqrt(std::max(x, 0.0));
    case Scale::FourthRoot:
      // Two square roots: several times faster than pow on every painted pixel, and the
      // same 32-bit colour position.
      return std::sqrt(std::sqrt(std::max(x, 0.0)));
    case Scale::Logarithm:
      return x > 1.0 ? std::log(x) : 0.0;
    case Scale::Linear:
      break;
  }
  return x;
}

int level(Channel channel, float s) {
  switch (channel) {
    case Full:
      return 255;
    case Rise:
      return static_cast<int>(std::floor(255.0 * s));
    case Fall:
      return static_cast<int>(std::floor(255.0 * (1.0 - s)));
    case Off:
      break;
  }
  return 0;
}

platform::Rgb rampColour(std::span<const Segment> segments, float h) {
  if (h >= 1.0f) return {255, 255, 255};
  if (!(h > 0.0f)) h = 0.0f;  // below the range, or no number at all
  const int n = static_cast<int>(segments.size());
  int k = n - 1;
  while (k > 0 && h < static_cast<float>(static_cast<double>(k) / n)) --k;
  const float s = static_cast<float>((h - static_cast<double>(k) / n) * n);
  const Segment& seg = segments[static_cast<std::size_t>(k)];
  // rgb() clamps: h just above a breakpoint rounded up can give s a hair below 0.
  return platform::rgb(level(seg.r, s), level(seg.g, s), level(seg.b, s));
}

}  // namespace

bool autoContrast(const ColourChoice& choice) {
  return choice.map && choice.logAuto;
}

bool logarithmic(const ColourChoice& choice) {
  return choice.map ? choice.logAuto : scaleOf(choice.style) == Scale::Logarithm;
}

ColourRange colourRange(float min, float max, WindowKind kind) {
  ColourRange range{min, max};
  if (min != 0.0f && max != 0.0f && min == max) {
    range.hi = static_cast<float>(static_cast<double>(max) + 1.0);
  } else if (kind == WindowKind::Hybrid && range.lo < 0.0) {
    range.lo = 0.0;
  }
  return range;
}

platform::Rgb rampAt(double h, const ColourChoice& choice) {
  if (choice.map) return mapColour(*choice.map, h);
  return rampColour(ramp(rampOf(choice.style)), static_cast<float>(h));
}

platform::Rgb colr(float min, float max, float i, std::int16_t stl, WindowKind kind) {
  const ColourRange range = colourRange(min, max, kind);
  double lo = range.lo, hi = range.hi, value = i;
  if (kind == WindowKind::Hybrid && value < 0.0) value = 0.0;

  const Scale scale = scaleOf(stl);
  lo = scaled(lo, scale);
  hi = scaled(hi, scale);
  value = scaled(value, scale);
  // An empty range (all values equal after the scale) colours like its bottom.
  const float h = hi != lo ? static_cast<float>((value - lo) / (hi - lo)) : 0.0f;
  return rampColour(ramp(rampOf(stl)), h);
}

platform::Rgb colour(float min, float max, float i, const ColourChoice& choice, WindowKind kind) {
  if (!choice.map) return colr(min, max, i, choice.style, kind);
  double value = i;
  if (kind == WindowKind::Hybrid && value < 0.0) value = 0.0;
  return mapColour(*choice.map, mapPosition(colourRange(min, max, kind), value, choice.logAuto));
}

StyleLabels stylelabels(std::int16_t style, WindowKind kind) {
  static constexpr const char* ramps[] = {"Heat", "Physical Rainbow", "Dark-Bright Rainbow",
                                          "Gray Scale"};
  static constexpr const char* scales[] = {"linear", "square root", "fourth  root", "Logarithm"};
  StyleLabels labels;
  labels.number = leadingBlankText(style);
  const int r = rampOf(style);
  labels.ramp = r == 3 && kind == WindowKind::Model ? "Graw Scale" : ramps[r];
  labels.scale = scales[static_cast<int>(scaleOf(style))];
  labels.paint = "[Color Syle] = " + labels.scale + ", " + labels.ramp;
  return labels;
}

StyleLabels stylelabels(const ColourChoice& choice, WindowKind kind) {
  StyleLabels labels = stylelabels(choice.style, kind);
  if (!choice.map) return labels;
  labels.ramp = mapName(*choice.map);
  labels.scale = choice.logAuto ? "log, auto" : "linear";
  labels.paint = "[Color Syle] = " + labels.scale + ", " + labels.ramp;
  return labels;
}

}  // namespace velmor::imageview
