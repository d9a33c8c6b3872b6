#include "textured/controls/fitcontrols.hpp"

#include <cstdlib>
#include <string_view>

#include "common/numbers.hpp"
#include "texture/strictnumber.hpp"

namespace velmor::textured {

namespace {

std::optional<FitJob> refuse(platform::Dialogs& dialogs, const std::string& message) {
  dialogs.message(message);
  return std::nullopt;
}

}  // namespace

std::optional<FitJob> fitJob(const workbench::Workbench& bench, const diffraction::Redresip& w,
                             const texture::PoleFigureControls& polefigr,
                             const std::string& dataFolder, const FitFields& fields,
                             platform::Dialogs& dialogs) {
  const Image& image = bench.measuredImage();
  if (image.empty())
    return refuse(dialogs, "There is no measured image to fit: open one in the Hybrid window.");
  const texture::PoleFigure& figure = polefigr.model;
  if (!w.cell.cellok || !figure.hasCrystal()) return refuse(dialogs, "No Cell");
  if (figure.poles.empty())
    return refuse(dialogs,
                  "There is no preferred pole to start the fit from: add one with Pref Pole.");
  const std::optional<double> cone = texture::strictNumber(fields.cone);
  if (!cone || !(*cone > 0 && *cone <= 90))
    return refuse(dialogs, "The cone of a free direction must be a number of degrees in 0..90.");
  const std::optional<double> rotation = texture::strictNumber(polefigr.fields.txtfigrot);
  if (!rotation) return refuse(dialogs, "The Rotation must be a number of degrees.");

  FitJob job;
  job.image = std::make_shared<const Image>(image);
  // A mask of another size belongs to an image no longer shown.
  const imageview::Mask& mask = bench.measuredMask();
  const bool masked =
      !mask.empty() && mask.xsize() == image.xsize() && mask.ysize() == image.ysize();
  job.mask = std::make_shared<const imageview::Mask>(masked ? mask : imageview::Mask());
  job.geometry = bench.geometry();
  job.crystal = {w.cell, figure, w.hkl.box, w.bri, w.crsz, dataFolder};
  texturefit::FitOptions& o = job.options;
  for (const texture::PreferredPole& pole : figure.poles)
    o.poles.push_back({pole, fields.freeDirection, *cone});
  o.rotationDeg = *rotation;
  o.freeRotation = fields.freeRotation;
  o.linearBackground = fields.linearBackground;
  o.robust = fields.robust;
  o.solidAngle = fields.solidAngle;
  return job;
}

texturefit::FitResult runFitJob(const FitJob& job, const Progress& progress) {
  return texturefit::fitTexture(*job.image, *job.mask, job.geometry, job.crystal, job.options,
                                progress);
}

namespace {

// "window 2 background" with the window's 2θ range: "window 2 (31.2–35.0°) background".
std::string withRange(const std::string& name, const texturefit::FitResult& result) {
  constexpr std::string_view prefix = "window ";
  if (name.rfind(prefix, 0) != 0) return name;
  const std::size_t end = name.find(' ', prefix.size());
  const std::size_t index = std::strtoul(name.c_str() + prefix.size(), nullptr, 10);
  if (end == std::string::npos || index < 1 || index > result.windows.size()) return name;
  const texturefit::FitWindow& w = result.windows[index - 1];
  return name.substr(0, end) + " (" + significantText(w.fromDeg, 4) + "\u2013" +
         significantText(w.toDeg, 4) + "\u00b0)" + name.substr(end);
}

}  // namespace

std::string fitWarning(const texturefit::FitResult& result) {
  std::string warning;
  // A large χ² alone may come of an image not in counts; one the fit barely lowered says
  // the model does not describe the image.
  if (result.reducedChiSquare > 10 && result.cost > 0.5 * result.startCost)
    warning = "reduced χ² " + significantText(result.reducedChiSquare, 5) +
              ": the model is far from the image";
  for (const texturefit::FittedPole& pole : result.poles)
    if (pole.width > 20) {
      warning += std::string(warning.empty() ? "" : "; ") + "a pole " +
                 significantText(pole.width, 3) + "° wide is hardly a texture";
      break;
    }
  if (!warning.empty()) warning += " (check the geometry, the crystal and the poles to start from)";
  return warning;
}

std::vector<FitRow> fitRows(const texturefit::FitResult& result) {
  std::vector<FitRow> rows;
  for (std::size_t i = 0; i < result.names.size(); ++i)
    rows.push_back({withRange(result.names[i], result),
                    i < result.values.size() ? significantText(result.values[i], 6) : "",
                    i < result.deviations.size() ? significantText(result.deviations[i], 3) : ""});
  rows.push_back({"cost", significantText(result.cost, 6), ""});
  rows.push_back({"cost at the start", significantText(result.startCost, 6), ""});
  rows.push_back({"reduced χ²", significantText(result.reducedChiSquare, 5), ""});
  rows.push_back({"iterations", std::to_string(result.iterations), ""});
  rows.push_back({"converged", result.converged ? "yes" : "no", ""});
  if (const std::string warning = fitWarning(result); !warning.empty())
    rows.push_back({"poor fit: " + warning, "", ""});
  return rows;
}

std::vector<texture::PreferredPole> fittedPoles(const texturefit::FitResult& result) {
  std::vector<texture::PreferredPole> poles;
  for (const texturefit::FittedPole& pole : result.poles) poles.push_back(pole.fitted);
  return poles;
}

std::string rotationText(const texturefit::FitResult& result) {
  return significantText(result.rotationDeg, 6);
}

}  // namespace velmor::textured
