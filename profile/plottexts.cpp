#include "profile/plottexts.hpp"

#include <algorithm>
#include <cmath>

#include "common/numbers.hpp"
#include "platform/plotframe.hpp"
#include "platform/ticks.hpp"

namespace velmor::profile {
namespace {

using platform::Anchor;
using platform::textAt;
using platform::textPixelHeight;
using platform::textPixelWidth;

constexpr double gap = 3;  // pixels between a text and what it stands beside

std::string number(double value) {
  return printedText(static_cast<float>(value));
}

// Where the plot's texts go, in pixels of pic under its current scale.
struct TextRows {
  double lineHeight;
  double angleRowTop;     // the angle numbers, below the longest ticks
  double titleRowTop;     // the abscissa's title, below the numbers
  double intensityRight;  // right end of the intensity numbers, left of their ticks
};

TextRows rows(const PlotLayout& layout, const ProfileArrays& a, const platform::Canvas& pic) {
  const double lineHeight = textPixelHeight(pic, "0");
  const double angleRowTop = pic.toPixelY(-0.1 * a.ytop) + gap;
  return {lineHeight, angleRowTop, angleRowTop + lineHeight + 1,
          pic.toPixelX(layout.xbottom - 0.08 * layout.span(a.xtop)) - gap};
}

double widestIntensity(const PlotLayout& layout, const platform::Canvas& pic) {
  double widest = 0;
  for (const auto* pass : {&layout.intensityLabels, &layout.intensityHalfLabels})
    for (double w : *pass) widest = std::max(widest, textPixelWidth(pic, number(w)));
  return widest;
}

// The finest step of the layout's labels: the halves when it has them, the fives when
// any label is not a multiple of twenty.
double intensityBase(const PlotLayout& layout) {
  const std::vector<double>& finest =
      layout.intensityHalfLabels.empty() ? layout.intensityLabels : layout.intensityHalfLabels;
  return finest.size() >= 2 ? finest[1] - finest[0] : 0.0;
}

double angleBase(const PlotLayout& layout) {
  for (double t : layout.angleLabels)
    if (std::fmod(t, 20.0) != 0.0) return 5;
  return 20;
}

}  // namespace

std::string angleTitle(const std::string& imgpnt) {
  return imgpnt == "arc" ? "azimuth (°)" : "2θ (°)";
}

platform::UserScale framedPlotScale(const PlotLayout& layout, const ProfileArrays& a,
                                    platform::Canvas& pic) {
  if (!(a.xtop > 0) || !(a.ytop > 0)) return layout.scale;
  // The layout's scale leaves the intensity ticks (and below an xtop of about 7, the
  // last angle) outside the area; there the plot is widened to hold them.
  const platform::UserScale& given = layout.scale;
  platform::UserScale inner = given;
  inner.left = std::min({given.left, given.right, layout.xbottom - 0.08 * layout.span(a.xtop)});
  inner.right = std::max({given.left, given.right, double(a.xtop)});
  // The intensity title sits above the axis; the numbers and the abscissa's title need
  // whatever the layout's own margins lack. A wider margin narrows the plot a little, so
  // the shortfall is measured again until it is gone.
  platform::Margins margins{0, textPixelHeight(pic, intensityTitle) + 2, 0, 0};
  const double leftNeeded = widestIntensity(layout, pic) + gap + 1;
  const double lastHalf = textPixelWidth(pic, number(a.xtop)) / 2 + 1;
  platform::UserScale scale = inner;
  for (int round = 0; round < 8; ++round) {
    scale = platform::framedScale(inner, pic.pixelWidth(), pic.pixelHeight(), margins);
    pic.setScale(scale.left, scale.top, scale.right, scale.bottom);
    const TextRows r = rows(layout, a, pic);
    const double leftShort = leftNeeded - r.intensityRight;
    const double bottomShort = r.titleRowTop + r.lineHeight + 1 - pic.pixelHeight();
    const double rightShort = pic.toPixelX(a.xtop) + lastHalf - pic.pixelWidth();
    if (leftShort <= 0.5 && bottomShort <= 0.5 && rightShort <= 0.5) break;
    margins.left += std::max(leftShort, 0.0);
    margins.bottom += std::max(bottomShort, 0.0);
    margins.right += std::max(rightShort, 0.0);
  }
  return scale;
}

void drawPlotTexts(const PlotLayout& layout, const ProfileArrays& a, platform::Canvas& pic) {
  const TextRows r = rows(layout, a, pic);
  const double left = layout.xbottom, span = layout.span(a.xtop);
  const platform::AxisRange angles{left, a.xtop, pic.toPixelX(1) - pic.toPixelX(0)};
  const double angleStep = platform::readableStep(
      angles, angleBase(layout), [&](double t) { return textPixelWidth(pic, number(t)); }, gap);
  if (!layout.angleLabels.empty())
    for (double t : platform::multiplesWithin(angles, angleStep))
      textAt(pic, pic.toPixelX(t), r.angleRowTop, Anchor::TopCentre, number(t));

  const double base = intensityBase(layout);
  if (!layout.intensityLabels.empty()) {
    const platform::AxisRange intensities{0, a.ytop, pic.toPixelY(1) - pic.toPixelY(0)};
    const double step = base > 0 ? platform::readableStep(
                                       intensities, base, [&](double) { return r.lineHeight; }, 1)
                                 : a.ytop;
    for (double w : platform::multiplesWithin(intensities, step))
      textAt(pic, r.intensityRight, pic.toPixelY(w), Anchor::MiddleRight, number(w));
  }

  textAt(pic, pic.toPixelX(left) + gap, 1, Anchor::TopLeft, intensityTitle);
  // The angle axis runs to 1.1·xtop, past the area's edge when xtop is small.
  const double titleRight = std::min(pic.toPixelX(left + 1.1 * span), pic.pixelWidth() - 1.0);
  textAt(pic, titleRight, r.titleRowTop, Anchor::TopRight, angleTitle(a.imgpnt()));
}

}  // namespace velmor::profile
