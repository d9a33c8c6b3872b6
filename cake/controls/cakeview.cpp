#include "cake/controls/cakeview.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <tuple>

#include "common/numbers.hpp"
#include "imageview/colourbar.hpp"
#include "imageview/colourstyles.hpp"
#include "imageview/contrast.hpp"
#include "platform/labelspace.hpp"
#include "platform/ticks.hpp"

namespace velmor::cake {

namespace {

int twoThetaBins(const azimuthal::Cake& cake) {
  return static_cast<int>(cake.twoThetaDeg.size());
}
int chiBins(const azimuthal::Cake& cake) {
  return static_cast<int>(cake.chiDeg.size());
}

// Linear in the bins through the centres; one centre alone spans a bin of 1°.
double along(const std::vector<double>& centres, double v) {
  if (centres.empty()) return 0;
  const double step =
      centres.size() > 1 ? (centres.back() - centres.front()) / (centres.size() - 1) : 1;
  return centres.front() + (v - 0.5) * step;
}

double binOf(const std::vector<double>& centres, double value) {
  if (centres.empty()) return 0;
  const double step =
      centres.size() > 1 ? (centres.back() - centres.front()) / (centres.size() - 1) : 1;
  return 0.5 + (value - centres.front()) / step;
}

// A tick label with as many decimals as the step needs.
std::string tickText(double value, double step) {
  const int decimals = std::clamp(static_cast<int>(std::ceil(-std::log10(step) - 1e-9)), 0, 6);
  char text[32];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return text;
}

// The labelled values of an axis of pixels pixels over from..to, labels of extent `extent`.
std::vector<double> ticks(double from, double to, int pixels,
                          const std::function<double(const std::string&)>& extent, double& step) {
  const platform::AxisRange range{from, to, pixels / std::max(std::abs(to - from), 1e-12)};
  step = platform::readableStep(
      range, 0, [&](double v) { return extent(tickText(v, std::abs(to - from) / 10)); }, 12);
  return platform::multiplesWithin(range, step);
}

std::string hklText(float h, float k, float l) {
  const long i[] = {nearestInt(h), nearestInt(k), nearestInt(l)};
  const bool compact =
      std::all_of(std::begin(i), std::end(i), [](long v) { return v >= 0 && v < 10; });
  std::string text;
  for (long v : i) {
    if (!compact && !text.empty()) text += ' ';
    text += std::to_string(v);
  }
  return text;
}

}  // namespace

Region wholeCake(const azimuthal::Cake& cake) {
  return {0, 0, static_cast<float>(twoThetaBins(cake)), static_cast<float>(chiBins(cake))};
}

double twoThetaAt(const azimuthal::Cake& cake, double x) {
  return along(cake.twoThetaDeg, x);
}

double chiAt(const azimuthal::Cake& cake, double y) {
  return along(cake.chiDeg, y);
}

double xOfTwoTheta(const azimuthal::Cake& cake, double twoThetaDeg) {
  return binOf(cake.twoThetaDeg, twoThetaDeg);
}

double yOfChi(const azimuthal::Cake& cake, double chiDeg) {
  return binOf(cake.chiDeg, chiDeg);
}

std::optional<int> binAt(double v, int bins) {
  if (!(v >= 0) || v >= bins) return std::nullopt;
  return static_cast<int>(v);
}

void unzoom(CakeView& view, const azimuthal::Cake& cake) {
  view.shown = wholeCake(cake);
  view.previous.reset();
}

void zoomTo(CakeView& view, const azimuthal::Cake& cake, float x1, float y1, float x2, float y2) {
  const Region whole = wholeCake(cake);
  Region r{std::clamp(std::min(x1, x2), whole.xmin, whole.xmax),
           std::clamp(std::min(y1, y2), whole.ymin, whole.ymax),
           std::clamp(std::max(x1, x2), whole.xmin, whole.xmax),
           std::clamp(std::max(y1, y2), whole.ymin, whole.ymax)};
  // Too narrow a band widens about its middle, as a wheel zoom would stop there.
  r = imageview::zoomAbout(r, (r.xmin + r.xmax) / 2, (r.ymin + r.ymax) / 2, 1, whole,
                           std::min({smallestSpan, whole.xmax, whole.ymax}));
  view.previous = view.shown;
  view.shown = r;
}

void wheelZoom(CakeView& view, const azimuthal::Cake& cake, float x, float y, double notches) {
  const Region whole = wholeCake(cake);
  const Region next =
      imageview::zoomAbout(view.shown, x, y, std::pow(imageview::wheelZoomStep, notches), whole,
                           std::min({smallestSpan, whole.xmax, whole.ymax}));
  if (next == view.shown) return;
  view.previous = view.shown;
  view.shown = next;
}

bool zoomPrev(CakeView& view) {
  if (!view.previous) return false;
  std::swap(view.shown, *view.previous);
  return true;
}

void setViewScale(platform::Canvas& canvas, const Region& shown) {
  canvas.setScale(shown.xmin, shown.ymax, shown.xmax, shown.ymin);
}

platform::Rgb divergingColour(float value, float limit) {
  constexpr platform::Rgb below{33, 102, 172}, above{178, 24, 43};
  const double t = limit > 0 && std::isfinite(value) ? std::clamp(value / limit, -1.0f, 1.0f) : 0;
  const platform::Rgb& end = t < 0 ? below : above;
  const double w = std::abs(t);
  const auto mix = [w](std::uint8_t c) { return std::uint8_t(std::lround(255 + (c - 255) * w)); };
  return {mix(end.r), mix(end.g), mix(end.b)};
}

PaintRange paintCake(platform::RasterCanvas& canvas, const azimuthal::Cake& cake,
                     const Region& shown, const imageview::ColourChoice& choice,
                     bool signedValues) {
  setViewScale(canvas, shown);
  const int width = canvas.pixelWidth(), height = canvas.pixelHeight();
  const int nt = twoThetaBins(cake), nc = chiBins(cake);
  // The bins under each pixel column and row, once.
  std::vector<int> columnBin(width, -1), rowBin(height, -1);
  for (int px = 0; px < width; ++px)
    columnBin[px] = binAt(canvas.toUserX(px + 0.5), nt).value_or(-1);
  for (int py = 0; py < height; ++py) rowBin[py] = binAt(canvas.toUserY(py + 0.5), nc).value_or(-1);

  // The range over the bins shown that some pixel reaches.
  std::vector<float> shownValues;
  const auto binIndex = [nt](int t, int c) { return static_cast<std::size_t>(c) * nt + t; };
  const int t0 = std::max(0, static_cast<int>(shown.xmin)),
            t1 = std::min(nt, static_cast<int>(std::ceil(shown.xmax)));
  const int c0 = std::max(0, static_cast<int>(shown.ymin)),
            c1 = std::min(nc, static_cast<int>(std::ceil(shown.ymax)));
  for (int c = c0; c < c1; ++c)
    for (int t = t0; t < t1; ++t)
      if (cake.count[binIndex(t, c)] > 0) shownValues.push_back(cake.intensity[binIndex(t, c)]);
  PaintRange range;
  if (!shownValues.empty()) {
    if (signedValues) {
      // Percentiles of the sizes, so that a few outliers do not wash the rest out to white.
      std::vector<float> sizes(shownValues.size());
      std::transform(shownValues.begin(), shownValues.end(), sizes.begin(),
                     [](float v) { return std::abs(v); });
      const auto r = imageview::percentileRange(std::move(sizes), 0, imageview::highPercentile);
      const float limit = r ? r->hi : 0;
      range = {-limit, limit};
    } else if (imageview::autoContrast(choice)) {
      const auto r = imageview::percentileRange(shownValues);
      range = {r->lo, r->hi};
    } else {
      const auto [lo, hi] = std::minmax_element(shownValues.begin(), shownValues.end());
      range = {*lo, *hi};
    }
  }

  std::uint32_t* bits = canvas.bits();
  const auto pack = [](platform::Rgb c) {
    return 0xff000000u | (std::uint32_t(c.r) << 16) | (std::uint32_t(c.g) << 8) |
           std::uint32_t(c.b);
  };
  const std::uint32_t empty = pack(emptyBinColour);
  for (int py = 0; py < height; ++py)
    for (int px = 0; px < width; ++px) {
      const int t = columnBin[px], c = rowBin[py];
      std::uint32_t& out = bits[static_cast<std::size_t>(py) * width + px];
      if (t < 0 || c < 0 || cake.count[binIndex(t, c)] <= 0) {
        out = empty;
        continue;
      }
      const float v = cake.intensity[binIndex(t, c)];
      out = pack(signedValues ? divergingColour(v, range.hi)
                              : imageview::colour(range.lo, range.hi, v, choice,
                                                  imageview::WindowKind::Model));
    }
  return range;
}

void drawCakeColourBar(platform::Canvas& bar, const imageview::ColourChoice& choice,
                       bool signedValues) {
  if (!signedValues) {
    imageview::drawColourBar(bar, choice);
    return;
  }
  const int height = bar.pixelHeight();
  bar.setScale(0, 0, bar.pixelWidth(), height);
  bar.clear();
  for (int py = 0; py < height; ++py) {
    const float v = 1.0f - 2.0f * (py + 0.5f) / float(std::max(height, 1));
    bar.fillBox(0, py, bar.pixelWidth(), py + 1, divergingColour(v, 1.0f));
  }
}

std::optional<ChiProfile> chiProfileAt(const azimuthal::Cake& cake, double x) {
  const int nt = twoThetaBins(cake);
  const std::optional<int> t = binAt(x, nt);
  if (!t) return std::nullopt;
  ChiProfile profile;
  profile.twoThetaDeg = cake.twoThetaDeg[*t];
  for (std::size_t c = 0; c < cake.chiDeg.size(); ++c) {
    const std::size_t k = c * nt + *t;
    if (cake.count[k] <= 0) continue;
    profile.chiDeg.push_back(cake.chiDeg[c]);
    profile.intensity.push_back(cake.intensity[k]);
  }
  if (profile.chiDeg.empty()) return std::nullopt;
  return profile;
}

void handChiProfile(const ChiProfile& profile, profile::ProfileReceiver& cut1d) {
  const std::size_t n = profile.chiDeg.size();
  cut1d.arnew(static_cast<float>(n));
  for (std::size_t k = 0; k < n; ++k)
    cut1d.asng(static_cast<float>(k + 1), static_cast<float>(profile.intensity[k]),
               static_cast<float>(profile.chiDeg[k] * pi / 180));
  cut1d.asngend("arc");
}

void drawChiProfile(platform::Canvas& canvas, const std::optional<ChiProfile>& profile,
                    const azimuthal::Cake& cake, const Region& shown) {
  canvas.clear();
  if (!profile) return;
  const double top = *std::max_element(profile->intensity.begin(), profile->intensity.end());
  // Intensity 0..top across the canvas with a margin; the cake's χ bins along y.
  canvas.setScale(-0.05 * top, shown.ymax, top > 0 ? 1.05 * top : 1, shown.ymin);
  const double step = cake.chiDeg.size() > 1 ? cake.chiDeg[1] - cake.chiDeg[0] : 1;
  const auto yOf = [&](double chi) { return 0.5 + (chi - cake.chiDeg.front()) / step; };
  const platform::Rgb blue{0, 0, 160};
  for (std::size_t k = 0; k < profile->chiDeg.size(); ++k) {
    const double y = yOf(profile->chiDeg[k]);
    const double i = profile->intensity[k];
    // Neighbouring bins are joined; a gap of unreached bins stays open.
    if (k > 0 && profile->chiDeg[k] - profile->chiDeg[k - 1] < 1.5 * step)
      canvas.line(profile->intensity[k - 1], yOf(profile->chiDeg[k - 1]), i, y, blue);
    else
      canvas.point(i, y, blue);
  }
  canvas.line(0, shown.ymin, 0, shown.ymax, platform::Rgb{128, 128, 128});
}

void drawTwoThetaAxis(platform::Canvas& strip, const azimuthal::Cake& cake, const Region& shown) {
  strip.clear();
  if (cake.twoThetaDeg.empty()) return;
  const int width = strip.pixelWidth(), height = strip.pixelHeight();
  strip.setScale(shown.xmin, 0, shown.xmax, height);
  double step = 1;
  const std::vector<double> values = ticks(
      twoThetaAt(cake, shown.xmin), twoThetaAt(cake, shown.xmax), width,
      [&](const std::string& t) { return strip.textWidth(t) * width / (shown.xmax - shown.xmin); },
      step);
  const platform::Rgb black{0, 0, 0};
  for (double v : values) {
    const double x = xOfTwoTheta(cake, v);
    strip.line(x, 0, x, 4, black);
    const std::string text = tickText(v, step);
    strip.moveTo(x - strip.textWidth(text) / 2, 5);
    strip.text(text);
  }
}

void drawChiAxis(platform::Canvas& strip, const azimuthal::Cake& cake, const Region& shown) {
  strip.clear();
  if (cake.chiDeg.empty()) return;
  const int width = strip.pixelWidth(), height = strip.pixelHeight();
  strip.setScale(0, shown.ymax, width, shown.ymin);
  const double unitsPerPixel = (shown.ymax - shown.ymin) / std::max(height, 1);
  double step = 1;
  const std::vector<double> values = ticks(
      chiAt(cake, shown.ymin), chiAt(cake, shown.ymax), height,
      [&](const std::string& t) { return strip.textHeight(t) / unitsPerPixel; }, step);
  const platform::Rgb black{0, 0, 0};
  for (double v : values) {
    const double y = yOfChi(cake, v);
    strip.line(width - 4, y, width, y, black);
    const std::string text = tickText(v, step);
    // Right-aligned against the tick, centred on it.
    strip.moveTo(width - 6 - strip.textWidth(text), y + strip.textHeight(text) / 2);
    strip.text(text);
  }
}

std::vector<ReflectionLine> reflectionLines(const diffraction::ReflectionList& list,
                                            const azimuthal::Cake& cake, const Region& shown) {
  // One line per angle (to a hundredth of a bin) where a retained reflection lies; its label
  // the hkl with the fewest negative indices among those merged there, then the highest
  // first index (111 before -1-1-1, 200 before 002).
  struct Group {
    ReflectionLine line;
    int negatives = 4;
    std::tuple<float, float, float> hkl;
    bool retained = false;
  };
  std::map<double, Group> byAngle;
  const std::size_t n = std::min({list.nscan(), list.reftth.size(), list.refint.size(),
                                  list.refh.size(), list.refk.size(), list.refl.size()});
  for (std::size_t k = 0; k < n; ++k) {
    const double tth = list.reftth[k];
    if (!(tth > 0)) continue;  // weak entries carry no angle
    const double x = xOfTwoTheta(cake, tth);
    if (x < shown.xmin || x > shown.xmax) continue;
    Group& g = byAngle[std::round(x * 100) / 100];
    if (list.refoff[k] != -1 && list.refint[k] > 0) g.retained = true;
    const int negatives = (list.refh[k] < 0) + (list.refk[k] < 0) + (list.refl[k] < 0);
    const auto hkl = std::tuple(list.refh[k], list.refk[k], list.refl[k]);
    if (negatives < g.negatives || (negatives == g.negatives && hkl > g.hkl)) {
      g.hkl = hkl;
      g.negatives = negatives;
      g.line = {x, tth, hklText(list.refh[k], list.refk[k], list.refl[k])};
    }
  }
  std::vector<ReflectionLine> lines;
  for (auto& [key, g] : byAngle)
    if (g.retained) lines.push_back(std::move(g.line));
  return lines;
}

void drawReflectionLines(platform::Canvas& canvas, const std::vector<ReflectionLine>& lines,
                         const Region& shown, platform::Rgb colour) {
  setViewScale(canvas, shown);
  platform::LabelSpace space;
  canvas.setForeColour(colour);
  for (const ReflectionLine& line : lines) {
    canvas.line(line.x, shown.ymin, line.x, shown.ymax, colour);
    // The label just right of the line at the top, where it covers no other label.
    canvas.moveTo(line.x + 2 * (shown.xmax - shown.xmin) / std::max(canvas.pixelWidth(), 1),
                  shown.ymax);
    // Labels keep a few pixels apart, so that two never read as one.
    platform::PixelRect rect = platform::textRect(canvas, line.hkl);
    rect.right += 4;
    if (space.claim(rect)) canvas.text(line.hkl);
  }
}

}  // namespace velmor::cake
