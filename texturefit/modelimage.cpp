/*
 * Renders detector images of the texture model. modelImage takes starting poles with a given
 * rotation, scale and peak-width factor; fittedImage takes a fit result's fitted poles and
 * parameters and adds each fit window's linear background. Both rebuild the model through
 * prepareInputs and PointModel, then paint evaluates it at each pixel's 2θ and χ, one block of
 * rows at a time, splitting each block among threads and reporting progress after it.
 */
#include <algorithm>
#include <cmath>

#include "azimuthal/splittable.hpp"
#include "common/error.hpp"
#include "common/numbers.hpp"
#include "texturefit/cakemodel.hpp"
#include "texturefit/fitsetup.hpp"
#include "texturefit/texturefit.hpp"

namespace velmor::texturefit {
namespace {

// Rows per step of progress; each step's rows are shared among the threads.
constexpr int rowsPerStep = 64;

// value(2θ in degrees, ray) for every pixel, times its solid angle when asked.
template <typename Value>
Image paint(const geometry::DetectorGeometry& geometry, int width, int height, bool solidAngle,
            const Progress& progress, const Value& value) {
  if (width < 1 || height < 1) throw Error("The detector has no pixels");
  Image image(width, height);
  const geometry::PixelGeometry pixels(geometry);
  for (int first = 1; first <= height; first += rowsPerStep) {
    const int end = std::min(height + 1, first + rowsPerStep);
    const std::size_t rows = std::size_t(end - first);
    const std::size_t parts = azimuthal::threadsFor(rows * std::size_t(width), 1 << 14);
    azimuthal::runParts(parts, [&](std::size_t part) {
      // Integer split of the block's rows: 64 rows in 3 parts give rows 0–21, 21–42 and 42–64 of
      // the block, so parts write disjoint rows.
      for (int y = first + int(rows * part / parts); y < first + int(rows * (part + 1) / parts);
           ++y) {
        float* row = image.row(y);
        for (int x = 1; x <= width; ++x) {
          const geometry::Ray ray = pixels.rayTo(x, y);
          // The ray's 2θ is in radians and goes to the model in degrees; χ goes as the ray gives
          // it.
          const double v = value(ray.twoTheta * 180 / pi, ray.chi);
          // x − 1 because pixels count from 1 but the row buffer from 0.
          row[x - 1] = float(solidAngle ? v * ray.solidAngle : v);
        }
      }
    });
    // end − 1 is the last row painted, so the count reaches height after the last block.
    progress.report("Model ", 0, end - 1, height);
  }
  return image;
}

ModelParameters parametersOf(const std::vector<texture::PreferredPole>& poles, double rotationDeg,
                             double scale, double peakWidthFactor) {
  ModelParameters m;
  for (const texture::PreferredPole& p : poles)
    m.poles.push_back({0, 0, double(p.width), double(p.height)});
  m.rotationDeg = rotationDeg;
  m.scale = scale;
  m.peakWidthFactor = peakWidthFactor;
  return m;
}

}  // namespace

Image modelImage(const FitCrystal& crystal, const std::vector<texture::PreferredPole>& poles,
                 double rotationDeg, double scale, double peakWidthFactor,
                 const geometry::DetectorGeometry& geometry, int width, int height, bool solidAngle,
                 const Progress& progress) {
  const FitInputs inputs = prepareInputs(crystal, geometry, poles);
  const PointModel model(*inputs.profiles, inputs.reflections,
                         parametersOf(poles, rotationDeg, scale, peakWidthFactor));
  return paint(geometry, width, height, solidAngle, progress,
               [&](double tth, double chi) { return model.at(tth, chi); });
}

Image fittedImage(const FitResult& result, const FitCrystal& crystal,
                  const geometry::DetectorGeometry& geometry, int width, int height,
                  const FitOptions& options, const Progress& progress) {
  std::vector<texture::PreferredPole> poles;
  // The offsets are set to 0 below, so each pole's direction comes from the indices of p.fitted.
  for (const FittedPole& p : result.poles) poles.push_back(p.fitted);
  const FitInputs inputs = prepareInputs(crystal, geometry, poles);
  const PointModel model(
      *inputs.profiles, inputs.reflections,
      parametersOf(poles, result.rotationDeg, result.scale, result.peakWidthFactor));
  return paint(geometry, width, height, options.solidAngle, progress, [&](double tth, double chi) {
    double v = model.at(tth, chi);
    for (const FitWindow& w : result.windows)
      if (tth >= w.fromDeg && tth < w.toDeg)
        v += w.background + w.slope * (tth - (w.fromDeg + w.toDeg) / 2);
    return v;
  });
}

}  // namespace velmor::texturefit
